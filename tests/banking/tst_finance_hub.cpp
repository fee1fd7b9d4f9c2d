// The finance hub and its screens on a real database and settings file:
// balances after card and cheque payments, account forms (what they refuse
// and what they keep), the balance setting, delete behind a question, the
// banking preferences written to the settings file, the cheque register's
// chips, the cheque detail's buttons by status, the movement query and the
// three kinds of finance PDF read back with the poppler tools.
#include "banking/banking_messages.h"
#include "banking/banking_service.h"
#include "banking/cheque_image_storage.h"
#include "banking/cheque_register_filter.h"
#include "banking/finance_movement_filter.h"
#include "banking/ui/banks_screen.h"
#include "banking/ui/finance_confirm_dialog.h"
#include "banking/ui/cheque_detail_dialog.h"
#include "banking/ui/finance_account_actions_dialog.h"
#include "banking/ui/cheques_screen.h"
#include "banking/ui/finance_account_form_dialog.h"
#include "banking/ui/finance_account_card.h"
#include "banking/ui/finance_account_grid.h"
#include "banking/ui/finance_line_label.h"
#include "banking/ui/finance_filter_chip.h"
#include "banking/ui/finance_hero_total.h"
#include "banking/ui/finance_kpi_card.h"
#include "banking/ui/finance_query_panel.h"
#include "banking/ui/finance_report_rows.h"
#include "banking/ui/finance_set_balance_dialog.h"
#include "banking/ui/finance_settings_tab.h"
#include "banking/ui/finance_table_pdf.h"
#include "core/domain_context.h"
#include "foundation/bundled_fonts.h"
#include "foundation/ordered_json.h"
#include "foundation/service_exception.h"
#include "settings/store_settings_store.h"
#include "support/banking_test_scope.h"
#include "support/modal_script.h"
#include "support/pdf_probe.h"
#include "support/queued_events.h"
#include "support/screen_pictures.h"
#include "l10n/app_locale_state.h"

#include <QApplication>
#include <QScopeGuard>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

using Chip = ChequeRegisterFilter::Chip;
// The chip lists of chipCombinations pass through QTest::addColumn and QFETCH, which store cells
// by meta type, so the enum is declared to that system. The macro stands outside the unnamed
// namespace because it specialises a template of the global namespace.
Q_DECLARE_METATYPE(ChequeRegisterFilter::Chip)

namespace {
// The due dates below are written as offsets from this day, while several expected texts spell the
// result out: two days before it is "2026/03/08", one day before is "2026-03-09". Changing the day
// means changing those strings too. Checks such as "due today" hold when the screens read this
// same date as today.
const QDate kToday(2026, 3, 10);

// Builds a row in memory, without a database, for the subtitle table. Id and name are fixed
// because the subtitle is expected to depend on the kind, the number, the bank name and the active
// flag alone.
FinanceAccountRow account(FinanceAccountKind kind, const QString& number, const QString& bankName, bool active) {
    FinanceAccountRow r;
    r.kind = kind;
    r.id = QStringLiteral("a1");
    r.name = QStringLiteral("Acc");
    r.number = number;
    r.bankName = bankName;
    r.isActive = active;
    return r;
}

// Runs the event loop until the hub has finished its reload, for at most five seconds. It is
// needed after show(), reload() and actions that write, because totals and lists are compared
// right afterwards. On a timeout the macro records the failure and returns from this helper, not
// from the calling test.
void settle(BanksScreen& hub) { QTRY_VERIFY_WITH_TIMEOUT(!hub.isLoading(), 5000); }

// Reads the preferences straight from the disk, so the settings tests compare what was written and
// not what the hub remembers. A file that can't be opened, broken text and a file without
// "uiPrefs" all give an empty object: parsing is told not to throw, and contains() is false on a
// discarded result. That lets the function be polled while a write is still due.
OrderedJson uiPrefsOnDisk() {
    QFile f(StoreSettingsStore::storeSettingsJsonPath());
    if (!f.open(QIODevice::ReadOnly)) {
        return OrderedJson::object();
    }
    const OrderedJson all = OrderedJson::parse(f.readAll().toStdString(), nullptr, false);
    return all.contains("uiPrefs") ? all["uiPrefs"] : OrderedJson::object();
}

// Gives -1 for a key that is absent or not a number. The expected day counts are 4 to 6, so -1
// can't be taken for one of them, and a polling check simply goes on waiting.
int diskInt(const char* key) {
    const OrderedJson p = uiPrefsOnDisk();
    return p.contains(key) && p[key].is_number() ? p[key].get<int>() : -1;
}

// The same tolerant read as uiPrefsOnDisk(), but of the outer object, for a key that may stand
// beside "uiPrefs" and not inside it.
OrderedJson wholeFile() {
    QFile f(StoreSettingsStore::storeSettingsJsonPath());
    if (!f.open(QIODevice::ReadOnly)) {
        return OrderedJson::object();
    }
    return OrderedJson::parse(f.readAll().toStdString(), nullptr, false);
}

// Replaces the whole settings file with one that holds nothing but "uiPrefs". It has to run before
// the screen under test is created, so that the first load finds these values.
void writeUiPrefs(const OrderedJson& prefs) {
    OrderedJson all = OrderedJson::object();
    all["uiPrefs"] = prefs;
    TestAppData::writeFile(StoreSettingsStore::storeSettingsJsonPath(), QByteArray::fromStdString(all.dump(2)));
}

// A sale paid part by card (with its fee) and part by cheque on the bank.
void cardAndChequeSale(BankingTestScope& scope, const QString& bank, const QString& card, const QString& invoice,
                       double cardPart, double chequePart, const QString& number, const QDate& due) {
    // The fee is a fixed 5 and comes off the card's side: a card part of 300 raises the card
    // balance by 295. The totals expected in the hub, query and PDF tests are worked out with it,
    // so a different fee changes them as well.
    InvoiceSettlementInput in;
    in.invoiceId = invoice;
    in.side = DocumentSide::Sale;
    in.paymentKind = PaymentKind::Split;
    // The card part is entered with PaymentKind::Bank, and cardId below names the card that
    // receives it. The bank's balance doesn't move by this part; it rises when the cheque is
    // collected.
    in.paymentSplits = {{cardPart, PaymentKind::Bank}, {chequePart, PaymentKind::Check}};
    in.cardId = card;
    in.feeAmount = 5;
    // The draft carries the same amount as the cheque part of the split, so the cheque and the
    // payment agree.
    in.cheque = scope.draft(number, chequePart, bank, due);
    in.partnerName = QStringLiteral("Customer A");
    scope.banking().attachInvoiceSettlement(in);
}

// Finds a cheque made by cardAndChequeSale, which hands back no id. The default filter lists the
// cheques without narrowing them and the first match wins, so a test must use each number once. An
// unknown number gives an empty string.
QString chequeIdOf(BankingTestScope& scope, const QString& number) {
    for (const ChequeRow& c : scope.banking().queryCheques(ChequeQueryFilter())) {
        if (c.chequeNumber == number) return c.id;
    }
    return QString();
}
} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once per row of
// its "_data" partner. The class has no fields: a test that needs a database makes its own
// BankingTestScope, so accounts and cheques don't leak from one test to the next. The interface
// language is shared by the whole process, and the tests that change it set it back to Arabic.
class TstFinanceHub : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the other slots. The fonts must be there before label widths are measured
    // and before PDFs are built and checked for embedded fonts. If loading fails here, Qt Test
    // doesn't run the remaining tests.
    void initTestCase() { QVERIFY(BundledFonts::ensureLoaded()); }

    void accountSubtitles_data();
    void accountSubtitles();
    void accountGrid_data();
    void accountGrid();
    void accountCardKeepsItsFigureClear();
    void chipCombinations_data();
    void chipCombinations();
    void filterSubtitles();

    void hubTotalsAfterCardAndChequeSale();
    void searchSpansTheAccountTabs();
    void failedReloadKeepsTheLastState();
    void openingBalanceReading_data();
    void openingBalanceReading();
    void formKeepsBlankNameOpenAndTrims();
    void formShowsASaveFailure();
    void cardFormLinkedBank();
    void addButtonFollowsTheTab();
    void setBalanceWritesTheDifference();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void hubPagesOpenWithoutALoopOfTheirOwn_data();
    void hubPagesOpenWithoutALoopOfTheirOwn();
    void hubClosedWithItsQuestionOpen();
    void settingsRewriteUiPrefs();
    void settingsReadStoredValues_data();
    void settingsReadStoredValues();
    void settingsWriteFailureIsShown();
    void settlementNeedsTheRight();
    void accountWritesFollowTheCashRight_data();
    void accountWritesFollowTheCashRight();

    void chequesScreenChips();
    void chequesScreenSearchAndPeriod();
    void newestReloadWins();
    void detailButtonsFollowStatus_data();
    void detailButtonsFollowStatus();
    void detailActionsAskAndRefuse();
    void detailTexts();

    void queryPanelFiltersAndTotals();
    void pdfs();
    void pdfFailureIsShown();
    void chequeCardsComeInBatches();
};

// The rows fix the order of the parts: the number first, then a card's bank, then the mark of a
// stopped account, joined by " · ". Kinds are stored as int and cast back when the row is used.
void TstFinanceHub::accountSubtitles_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("bankName");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bank without number") << int(FinanceAccountKind::Bank) << "" << "" << true << "بدون معرف";
    QTest::newRow("bank number") << int(FinanceAccountKind::Bank) << "SA03 80" << "" << true << "SA03 80";
    // A card's number gets four dots in front, unlike a bank's, which is shown as entered.
    QTest::newRow("stopped card, no bank") << int(FinanceAccountKind::Card) << "5830" << "" << false
                                           << "•••• 5830 · متوقف";
    QTest::newRow("card with bank") << int(FinanceAccountKind::Card) << "4242" << "Riyad" << true << "•••• 4242 · Riyad";
    // With a bank name to show, a card without a number doesn't get the "no identifier" text; the
    // bank name stands alone.
    QTest::newRow("card, bank only") << int(FinanceAccountKind::Card) << "" << "Riyad" << true << "Riyad";
    // A number made of a single blank counts as no number, so the substitute text appears before
    // the stopped mark.
    QTest::newRow("stopped wallet without number") << int(FinanceAccountKind::Wallet) << " " << "" << false
                                                   << "بدون معرف · متوقف";
}

void TstFinanceHub::accountSubtitles() {
    QFETCH(int, kind);
    QFETCH(QString, number);
    QFETCH(QString, bankName);
    QFETCH(bool, active);
    QFETCH(QString, expected);
    QCOMPARE(BanksScreen::accountSubtitle(account(FinanceAccountKind(kind), number, bankName, active)), expected);
}

// Width and card count go in, the number of columns and the width of one card come out. 280 is the
// usual card width; the rows show when a card leaves it.
void TstFinanceHub::accountGrid_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("cardWidth");
    // Three cards of 280 take 840. A fourth would need 1120, more than the 1000 there is, so three
    // columns are expected.
    QTest::newRow("10 at 1000") << 1000 << 10 << 3 << 280;
    // A single card is stretched to the full 500 and does not stop at 280.
    QTest::newRow("1 at 500") << 500 << 1 << 1 << 500;
    // Six cards of 280 would take 1680 of the 2000, yet four columns are expected: a wide window
    // doesn't add columns beyond that.
    QTest::newRow("10 at 2000") << 2000 << 10 << 4 << 280;
    // There are no more columns than cards: two cards get two columns even where three would fit.
    QTest::newRow("2 at 1000") << 1000 << 2 << 2 << 280;
    QTest::newRow("3 at 600") << 600 << 3 << 2 << 280;
    // Below 280 one column is left and the card shrinks with the window, here to 240.
    QTest::newRow("narrow") << 240 << 5 << 1 << 240;
    // Four cards of 280 would need 1120 and there is 1100. Instead of dropping to three columns
    // the cards shrink: four of 267 take 1068 and leave 32 for the gaps.
    QTest::newRow("4 at 1100 share the room") << 1100 << 4 << 4 << 267;
}

// geometryFor is called without a grid object, so the arithmetic is checked apart from fonts,
// styles and window sizes.
void TstFinanceHub::accountGrid() {
    QFETCH(int, width);
    QFETCH(int, cards);
    QFETCH(int, columns);
    QFETCH(int, cardWidth);
    const FinanceAccountGrid::Geometry g = FinanceAccountGrid::geometryFor(width, cards);
    QCOMPARE(g.columns, columns);
    QCOMPARE(g.cardWidth, cardWidth);
}

void TstFinanceHub::accountCardKeepsItsFigureClear() {
    // One card alone takes the whole width: its long number must still end
    // before the balance.
    auto* card = new FinanceAccountCard(QStringLiteral("bank"), QStringLiteral("البنك الأهلي"),
                                        QStringLiteral("SA03 8000 0000 6080 1016 7519"),
                                        QStringLiteral("25,713.70 SAR"), QPixmap(), [] {});
    FinanceAccountGrid grid({card});
    // In a right-to-left layout the name and number start at the right and the balance stands at
    // the left, as in the Arabic interface. The long number therefore grows towards the balance.
    grid.setLayoutDirection(Qt::RightToLeft);
    grid.resize(580, 72);
    grid.show();
    // Child geometries are settled once the window is laid out and exposed; compared earlier, the
    // rectangles would say nothing about the overlap.
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QLabel* amount = card->findChild<QLabel*>(QStringLiteral("accountAmount"));
    QVERIFY(amount);
    QCOMPARE(card->width(), 580);
    // Each line label of the card except the amount itself is compared with the amount's
    // rectangle. On a failure the message is the text of the label that ran into it.
    for (QLabel* l : card->findChildren<FinanceLineLabel*>()) {
        if (l != amount) {
            QVERIFY2(!l->geometry().intersects(amount->geometry()), qPrintable(l->text()));
        }
    }
    // Not overlapping is not enough: the figure could still have been squeezed. At its size hint
    // or wider it is shown in full.
    QVERIFY(amount->width() >= amount->sizeHint().width());
}

// A row lists the taps in order, then the three parts of the filter they must leave and the chips
// that must be lit. An empty text stands for a part that is not set.
void TstFinanceHub::chipCombinations_data() {
    QTest::addColumn<QList<Chip>>("taps");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("quick");
    QTest::addColumn<QList<Chip>>("selected");
    QTest::newRow("start") << QList<Chip>{} << "" << "" << "" << QList<Chip>{Chip::All};
    // Overdue is a pair: the status "pending" together with the quick mark "overdue". Tapped after
    // a direction it keeps that direction.
    QTest::newRow("incoming then overdue") << QList<Chip>{Chip::Incoming, Chip::Overdue} << "incoming" << "pending"
                                           << "overdue" << QList<Chip>{Chip::Incoming, Chip::Overdue};
    // The same two chips in the other order give another result: tapping a direction drops the
    // state chosen before it, both the status and the quick mark.
    QTest::newRow("overdue then incoming") << QList<Chip>{Chip::Overdue, Chip::Incoming} << "incoming" << "" << ""
                                           << QList<Chip>{Chip::Incoming};
    // Cleared sets a quick mark and no status, since a cleared cheque may be "collected" or
    // "cashed" depending on its direction.
    QTest::newRow("outgoing then cleared") << QList<Chip>{Chip::Outgoing, Chip::Cleared} << "outgoing" << "" << "cleared"
                                           << QList<Chip>{Chip::Outgoing, Chip::Cleared};
    // Bounced is a status without a quick mark, so the "upcoming" mark left by the earlier tap has
    // to go; otherwise both chips would be lit.
    QTest::newRow("bounced clears the state") << QList<Chip>{Chip::Upcoming, Chip::Bounced} << "" << "bounced" << ""
                                              << QList<Chip>{Chip::Bounced};
    QTest::newRow("today keeps the direction") << QList<Chip>{Chip::Outgoing, Chip::Today} << "outgoing" << "pending"
                                               << "today" << QList<Chip>{Chip::Outgoing, Chip::Today};
    // All drops the direction as well as the state, which the other state chips leave alone.
    QTest::newRow("all clears everything") << QList<Chip>{Chip::Incoming, Chip::Bounced, Chip::All} << "" << "" << ""
                                           << QList<Chip>{Chip::All};
}

void TstFinanceHub::chipCombinations() {
    QFETCH(QList<Chip>, taps);
    QFETCH(QString, direction);
    QFETCH(QString, status);
    QFETCH(QString, quick);
    QFETCH(QList<Chip>, selected);
    ChequeRegisterFilter f;
    // A search text and a date are set before the taps, to show at the end that tapping leaves
    // them as they were.
    f.chequeNumber = QStringLiteral("12");
    f.from = QDate(2026, 1, 1);
    for (Chip c : taps) {
        f.tap(c);
    }
    // value_or turns an unset part into the empty text of the table, so one comparison covers both
    // the set and the unset case.
    QCOMPARE(f.direction.value_or(QString()), direction);
    QCOMPARE(f.status.value_or(QString()), status);
    QCOMPARE(f.quick.value_or(QString()), quick);
    // The chips are walked by index, so one that is lit without being expected fails the test too.
    // This relies on the chip values running from 0 to kChipCount - 1.
    for (int i = 0; i < ChequeRegisterFilter::kChipCount; ++i) {
        QCOMPARE(f.isSelected(Chip(i)), selected.contains(Chip(i)));
    }
    // No chip touches the search texts or the dates.
    QCOMPARE(f.chequeNumber, QStringLiteral("12"));
    QCOMPARE(f.from, std::optional<QDate>(QDate(2026, 1, 1)));
}

// Filter texts are put together without a screen or a database. First the cheque register's
// subtitle and query, then the movement filter's title, subtitle, flow toggle and amount bounds.
void TstFinanceHub::filterSubtitles() {
    ChequeRegisterFilter f;
    QCOMPARE(f.reportSubtitle(3, QStringLiteral("150.00")), QStringLiteral("3 شيك · الإجمالي 150.00"));
    f.tap(Chip::Incoming);
    f.tap(Chip::Overdue);
    f.from = QDate(2026, 3, 1);
    f.to = QDate(2026, 3, 31);
    // A drawer name narrows the list but is not printed: the subtitle expected below names the
    // direction, the state and the two dates, and leaves this text out.
    f.drawerName = QStringLiteral("hidden");
    QCOMPARE(f.reportSubtitle(1, QStringLiteral("9.00")),
             QStringLiteral("واردة · متأخرة · من 2026/03/01 · إلى 2026/03/31 · 1 شيك · الإجمالي 9.00"));
    QVERIFY(!f.query().chequeNumber.has_value()); // blank texts are left out

    FinanceMovementFilter m;
    QCOMPARE(m.reportTitle(), QStringLiteral("تقرير حركات كل الحسابات"));
    QCOMPARE(m.reportSubtitle(4, QStringLiteral("148.00")), QStringLiteral("كل الحسابات · 4 حركة · صافي 148.00"));
    // Flow chips are toggles: a second tap on "in" removes the flow again, while "out" after "in"
    // replaces it.
    m.tapFlow(QStringLiteral("in"));
    m.tapFlow(QStringLiteral("in"));
    QVERIFY(!m.flow.has_value());
    m.tapFlow(QStringLiteral("in"));
    m.tapFlow(QStringLiteral("out"));
    QCOMPARE(m.flow.value_or(QString()), QStringLiteral("out"));
    m.kind = FinanceAccountKind::Wallet;
    // "2,5" is read with the comma as a decimal mark and becomes 2.5. Text that is no number, such
    // as "abc", sets no bound instead of a bound of zero.
    m.minAmountText = QStringLiteral("2,5");
    m.maxAmountText = QStringLiteral("abc");
    const FinanceMovementQuery q = m.query();
    QCOMPARE(q.kind.value_or(QString()), QStringLiteral("wallet"));
    QCOMPARE(q.minAmount.value_or(-1), 2.5);
    QVERIFY(!q.maxAmount.has_value());
    QCOMPARE(m.reportTitle(), QStringLiteral("تقرير حركات محفظة"));
}

// Follows money from the payment to the hub's figures. Bank A opens with 1000, Card A with 0,
// Wallet A with 50; two split sales and one plain cheque come on top before the hub is opened.
void TstFinanceHub::hubTotalsAfterCardAndChequeSale() {
    BankingTestScope scope;
    const QString bank = scope.addBank(QStringLiteral("Bank A"), 1000);
    const QString card = scope.addCard(QStringLiteral("Card A"), 0);
    scope.addWallet(QStringLiteral("Wallet A"), 50);
    // Card part 300 (fee 5), cheque 500 due in 200 days; a second cheque is overdue.
    cardAndChequeSale(scope, bank, card, QStringLiteral("INV-1"), 300, 500, QStringLiteral("C-1"), kToday.addDays(200));
    // Adds 100 to the card, less the fee of 5. The cheque of 80 stays pending and three days late,
    // so it shows in the overdue count and not in the bank's balance.
    cardAndChequeSale(scope, bank, card, QStringLiteral("INV-2"), 100, 80, QStringLiteral("C-2"), kToday.addDays(-3));
    // C-3 is due on the day itself, the border between overdue and upcoming, and must fall into
    // neither count.
    scope.banking().createChequeForInvoice(scope.draft(QStringLiteral("C-3"), 40, bank, kToday), QStringLiteral("INV-3"),
                                           true, QStringLiteral("Customer A"));
    // The first cheque is collected: its amount reaches the bank.
    scope.banking().setChequeStatus(chequeIdOf(scope, QStringLiteral("C-1")), QStringLiteral("collected"));

    BanksScreen hub(scope.service());
    hub.resize(1400, 900);
    hub.show();
    settle(hub);
    // Bank: 1000 + 500 of the collected C-1 = 1500; the pending cheques of 80 and 40 add nothing.
    // Card: (300 - 5) + (100 - 5) = 390.
    QCOMPARE(hub.kindTotal(FinanceAccountKind::Bank), 1500.0);
    QCOMPARE(hub.kindTotal(FinanceAccountKind::Card), 390.0);
    QCOMPARE(hub.kindTotal(FinanceAccountKind::Wallet), 50.0);
    // C-2 is overdue; C-1 is collected and C-3 is due today: neither count.
    QCOMPARE(hub.overdueCount(), 1);
    // C-1 is due in 200 days but collected, so it no longer counts as upcoming.
    QCOMPARE(hub.upcomingCount(), 0);
    auto* hero = hub.tabPage(BanksScreen::Balances)->findChild<FinanceHeroTotal*>(QStringLiteral("hubHero"));
    QVERIFY(hero);
    // The headline figure adds the three kinds: 1500 + 390 + 50 = 1940. It is compared through the
    // hub's own money format, so the currency and decimals in use don't matter here.
    QCOMPARE(hero->value(), hub.money().format(1940));
    const auto overdue = hub.tabPage(BanksScreen::Balances)->findChild<FinanceKpiCard*>(QStringLiteral("hubKpiOverdue"));
    QVERIFY(overdue);
    QCOMPARE(overdue->value(), QStringLiteral("1"));
    // A stopped account keeps counting.
    scope.banking().upsertWallet(std::nullopt, QStringLiteral("Old"), QString(), std::nullopt, 20, std::nullopt, false);
    // The wallet was written through the service, without the hub, so the hub has to be told to
    // read again. Its 20 joins the 50 although the account is stopped.
    hub.reload();
    settle(hub);
    QCOMPARE(hub.kindTotal(FinanceAccountKind::Wallet), 70.0);
    QCOMPARE(hub.accounts(FinanceAccountKind::Wallet).size(), size_t(2));
    // The KPI card opens its tab.
    hub.tabPage(BanksScreen::Balances)->findChild<FinanceKpiCard*>(QStringLiteral("hubKpiOverdue"))->tap();
    // Tapping the overdue figure leads to the Cheques tab, where the cheques behind the number are
    // listed.
    QCOMPARE(hub.currentTab(), int(BanksScreen::Cheques));
}

// The account tabs have a search field each but share one text. Typing in one must filter the
// others, and the text must outlive a reload.
void TstFinanceHub::searchSpansTheAccountTabs() {
    BankingTestScope scope;
    scope.addBank(QStringLiteral("Alpha"));
    // The card is saved as stopped and carries its digits apart from its name, so finding it by
    // "5830" shows that the search reads the number and doesn't skip stopped accounts.
    scope.banking().upsertCard(std::nullopt, QStringLiteral("Mada"), std::nullopt, QString(), QStringLiteral("5830"),
                               std::nullopt, 0, std::nullopt, false);
    scope.addCard(QStringLiteral("Visa"));
    BanksScreen hub(scope.service());
    hub.show();
    settle(hub);
    hub.selectTab(BanksScreen::Cards);
    // Real key events are sent, so the filter runs as it does for a user typing, one character
    // after another.
    QTest::keyClicks(hub.searchField(FinanceAccountKind::Card), QStringLiteral("5830"));
    QCOMPARE(hub.shownAccounts(FinanceAccountKind::Card).size(), size_t(1));
    QCOMPARE(hub.searchField(FinanceAccountKind::Bank)->text(), QStringLiteral("5830"));
    // Alpha has no such number, so the shared text hides it on the Banks tab too, although nothing
    // was typed there.
    QVERIFY(hub.shownAccounts(FinanceAccountKind::Bank).empty());
    hub.reload();
    settle(hub);
    QCOMPARE(hub.searchText(), QStringLiteral("5830"));
    QCOMPARE(hub.shownAccounts(FinanceAccountKind::Card).size(), size_t(1));
    // A wallet tab without any wallet offers to add one; the PDF is disabled.
    auto* walletPdf = hub.tabPage(BanksScreen::Wallets)->findChild<QPushButton*>(QStringLiteral("hubAccountsPdf"));
    QVERIFY(walletPdf && !walletPdf->isEnabled());
}

void TstFinanceHub::failedReloadKeepsTheLastState() {
    BankingTestScope scope;
    scope.addBank(QStringLiteral("Bank A"), 300);
    BanksScreen hub(scope.service());
    QStringList notices;
    // Error notices are the ones collected, so a notice of another kind can't upset the count
    // below.
    hub.setNoticeHandler([&](const QString& m, FinanceNoticeDialog::Kind k) {
        if (k == FinanceNoticeDialog::Kind::Error) notices << m;
    });
    hub.show();
    settle(hub);
    QCOMPARE(hub.kindTotal(FinanceAccountKind::Bank), 300.0);
    // The banks table is damaged behind the hub's back: the reads fail.
    QSqlDatabase db = scope.db();
    // A banks table with a foreign column stays in the database, so the connection works as before
    // and it is the query on the expected columns that fails.
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("DROP TABLE banks")));
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE banks (x INTEGER)")));
    hub.reload();
    settle(hub);
    // One failed reload gives one message, and the figures of the last good load stay on screen
    // instead of dropping to zero.
    QCOMPARE(notices.size(), 1);
    QCOMPARE(hub.kindTotal(FinanceAccountKind::Bank), 300.0);
    QCOMPARE(hub.accounts(FinanceAccountKind::Bank).size(), size_t(1));

    QStringList chequeNotices;
    // The cheque register is opened for the first time on the damaged database. It has no earlier
    // state to keep, so its list stays empty, again with a single message.
    ChequesScreen cheques(scope.service(), true);
    cheques.setNoticeHandler([&](const QString& m) { chequeNotices << m; });
    cheques.show();
    QTRY_VERIFY(!cheques.isLoading());
    QCOMPARE(chequeNotices.size(), 1);
    QVERIFY(cheques.rows().empty());
}

// Typed text, whether the form takes it, and the balance held afterwards. The account starts with
// 1500, so a refused text must leave 1500.
void TstFinanceHub::openingBalanceReading_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<double>("stored");
    QTest::newRow("plain") << " 2000 " << true << 2000.0;
    // A comma followed by one digit is a decimal mark: "1,5" is stored as 1.5.
    QTest::newRow("decimal comma") << "1,5" << true << 1.5;
    // A comma that looks like grouping is refused, not guessed at. The stored 1500 equals what the
    // grouped reading would have given, so the expected refusal, not the amount, is what tells the
    // two apart in this row.
    QTest::newRow("grouped") << "1,500" << false << 1500.0;
    QTest::newRow("grouped decimals") << "1,234.5" << false << 1500.0;
    QTest::newRow("letters") << "abc" << false << 1500.0;
    // An emptied field is accepted and means zero; it replaces the 1500 and does not keep it.
    QTest::newRow("blank is zero") << "" << true << 0.0;
}

void TstFinanceHub::openingBalanceReading() {
    QFETCH(QString, typed);
    QFETCH(bool, saved);
    QFETCH(double, stored);
    BankingTestScope scope;
    const QString id = scope.addBank(QStringLiteral("Bank A"), 1500);
    BanksScreen hub(scope.service());
    hub.show();
    settle(hub);
    QString message;
    bool stillOpen = false;
    ModalScript script;
    // The script answers the dialog by its object name and must be set before editAccount opens
    // it. What the form showed is copied to local variables, because the checks after the script
    // no longer have the form.
    script.then(QStringLiteral("financeAccountForm"), [&](QWidget* w) {
        auto* form = static_cast<FinanceAccountFormDialog*>(w);
        // An edited account shows its stored opening balance as written.
        QCOMPARE(form->openingField()->text(), QStringLiteral("1500.0"));
        form->openingField()->setText(typed);
        form->save();
        // Message and visibility are taken straight after save(), before reject() below closes a
        // form that refused the text.
        message = form->messageText();
        stillOpen = form->isVisible();
        form->reject();
    });
    hub.editAccount(FinanceAccountKind::Bank, scope.banking().accountById(FinanceAccountKind::Bank, id));
    QTRY_VERIFY(script.finished());
    // A refusal shows in three ways at once: the form stays open, it gives a message, and the
    // stored opening balance is unchanged. An accepted text gives the opposite of the first two.
    QCOMPARE(stillOpen, !saved);
    QCOMPARE(message.isEmpty(), saved);
    QCOMPARE(scope.banking().accountById(FinanceAccountKind::Bank, id)->openingBalance, stored);
}

// A name of blanks keeps the form open without a message. The same form is then filled in
// properly, and name and number are stored without the blanks around them.
void TstFinanceHub::formKeepsBlankNameOpenAndTrims() {
    BankingTestScope scope;
    BanksScreen hub(scope.service());
    hub.show();
    settle(hub);
    ModalScript script;
    script.then(QStringLiteral("financeAccountForm"), [](QWidget* w) {
        auto* form = static_cast<FinanceAccountFormDialog*>(w);
        form->nameField()->setText(QStringLiteral("   "));
        form->save();
        QVERIFY(form->isVisible());
        QVERIFY(form->messageText().isEmpty());
        form->nameField()->setText(QStringLiteral("  Wallet X  "));
        form->numberField()->setText(QStringLiteral(" 0599 "));
        form->save();
    });
    // Passing no row makes the form create an account instead of editing one.
    hub.editAccount(FinanceAccountKind::Wallet, std::nullopt);
    QTRY_VERIFY(script.finished());
    settle(hub);
    QCOMPARE(hub.accounts(FinanceAccountKind::Wallet).size(), size_t(1));
    QCOMPARE(hub.accounts(FinanceAccountKind::Wallet)[0].name, QStringLiteral("Wallet X"));
    QCOMPARE(hub.accounts(FinanceAccountKind::Wallet)[0].number, QStringLiteral("0599"));
}

void TstFinanceHub::formShowsASaveFailure() {
    BankingTestScope scope;
    const QString id = scope.addWallet(QStringLiteral("Gone"));
    BanksScreen hub(scope.service());
    hub.show();
    settle(hub);
    // The row is copied before the wallet is deleted, so the form opens on an account that the
    // database no longer has.
    const FinanceAccountRow row = *scope.banking().accountById(FinanceAccountKind::Wallet, id);
    scope.banking().deleteWallet(id); // removed behind the screen's back
    QString message;
    ModalScript script;
    script.then(QStringLiteral("financeAccountForm"), [&](QWidget* w) {
        auto* form = static_cast<FinanceAccountFormDialog*>(w);
        form->nameField()->setText(QStringLiteral("Renamed"));
        form->save();
        // The message has to be read while the form is still there; reject() below closes it.
        message = form->messageText();
        QVERIFY(form->isVisible());
        form->reject();
    });
    hub.editAccount(FinanceAccountKind::Wallet, row);
    QTRY_VERIFY(script.finished());
    QVERIFY2(!message.isEmpty(), "a refused save must be said");
    // The refused save must not bring the wallet back as a new one, so the list stays empty.
    QVERIFY(scope.banking().listWallets(false).empty());
}

// The form is built directly with a callback that catches the values, without the hub. First a new
// card, then a card that is linked to a bank stopped since.
void TstFinanceHub::cardFormLinkedBank() {
    BankingTestScope scope;
    const QString active = scope.addBank(QStringLiteral("Active Bank"));
    const QString stopped = scope.banking().upsertBank(std::nullopt, QStringLiteral("Stopped Bank"), QString(),
                                                       std::nullopt, 0, std::nullopt, false);
    std::vector<FinanceAccountRow> banks = scope.banking().listBanks(false);
    FinanceAccountFormDialog::Values saved;
    FinanceAccountFormDialog fresh(FinanceAccountKind::Card, std::nullopt, banks,
                                   [&](const FinanceAccountFormDialog::Values& v) { saved = v; });
    // A new card has no last-4 or opening field; stopped banks are not offered.
    QVERIFY(!fresh.numberField() && !fresh.openingField());
    // Two entries: the one for "no linked bank" and the active bank. The stopped bank is in the
    // list handed over but is left out of the choice.
    QCOMPARE(fresh.bankChoice()->count(), 2);
    fresh.bankNameField()->setText(QStringLiteral("typed"));
    // Choosing a bank overwrites a typed bank name with the bank's own. Taking the choice back
    // below removes the link but leaves that name in the field.
    fresh.chooseBank(active);
    QCOMPARE(fresh.bankNameField()->text(), QStringLiteral("Active Bank"));
    fresh.chooseBank(QString());
    QVERIFY(!fresh.linkedBankId());
    QCOMPARE(fresh.bankNameField()->text(), QStringLiteral("Active Bank"));

    const QString cardId = scope.banking().upsertCard(std::nullopt, QStringLiteral("Card"), stopped,
                                                      QStringLiteral("Stopped Bank"), QStringLiteral("1111"),
                                                      std::nullopt, 10, std::nullopt, true);
    FinanceAccountFormDialog edit(FinanceAccountKind::Card, scope.banking().accountById(FinanceAccountKind::Card, cardId),
                                  banks, [&](const FinanceAccountFormDialog::Values& v) { saved = v; });
    QVERIFY(edit.numberField() && edit.openingField());
    // Saved without touching a field: the link to the stopped bank, the last digits and the
    // opening balance must come through unchanged. Were stopped banks left out here as they are
    // for a new card, the link would be lost by merely opening and saving.
    edit.save();
    QCOMPARE(saved.bankId.value_or(QString()), stopped);
    QCOMPARE(saved.number, QStringLiteral("1111"));
    QCOMPARE(saved.openingBalance, 10.0);
}

// The button belongs to the account tabs: hidden on the first tab and on Cheques, visible on Cards
// with a text that names the kind it adds.
void TstFinanceHub::addButtonFollowsTheTab() {
    BankingTestScope scope;
    BanksScreen hub(scope.service());
    hub.resize(1200, 800);
    hub.show();
    // isVisible() is true for a child when its window is shown, so the window must be up before
    // the button's state says something about the tab.
    QVERIFY(QTest::qWaitForWindowExposed(&hub));
    settle(hub);
    QVERIFY(!hub.addButton()->isVisible());
    hub.selectTab(BanksScreen::Cards);
    QVERIFY(hub.addButton()->isVisible());
    QCOMPARE(hub.addButton()->text(), QStringLiteral("إضافة بطاقة"));
    // A click on the button itself, where it is drawn, opens the new-card
    // form; a picked logo is stored with the card.
    const QString logo = scope.app().path(QStringLiteral("logo.png"));
    // A real image file is written, because the picker below hands it to the same import that
    // stores cheque pictures.
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(logo));
    ModalScript script;
    script.then(QStringLiteral("financeAccountForm"), [&](QWidget* w) {
        auto* form = static_cast<FinanceAccountFormDialog*>(w);
        QVERIFY(!form->numberField());
        // The file dialog is replaced by a function that imports the prepared picture at once. The
        // form hears back when the import gave a path; otherwise it keeps no logo.
        form->setLogoPicker([&logo](const std::function<void(const QString&)>& stored) {
            if (const auto kept = ChequeImageStorage::importFromPicker(logo)) {
                stored(*kept);
            }
        });
        form->pickLogo();
        QVERIFY(form->logoPath().has_value());
        form->nameField()->setText(QStringLiteral("New card"));
        form->save();
    });
    const QPoint centre = hub.addButton()->rect().center();
    // childAt gives the topmost widget at that point. If something covered the button, the click
    // sent to it below would still arrive in the test while a user's click would not.
    QWidget* under = hub.childAt(hub.addButton()->mapTo(&hub, centre));
    QCOMPARE(under, static_cast<QWidget*>(hub.addButton()));
    QTest::mouseClick(hub.addButton(), Qt::LeftButton, {}, centre);
    QTRY_VERIFY(script.finished());
    settle(hub);
    QCOMPARE(hub.accounts(FinanceAccountKind::Card).size(), size_t(1));
    // The card keeps the path of the imported copy, which starts with "cheque_images", and not the
    // path of the picked file.
    QVERIFY(hub.accounts(FinanceAccountKind::Card)[0].logoPath.value_or(QString()).startsWith(QStringLiteral("cheque_images")));
    hub.selectTab(BanksScreen::Cheques);
    QVERIFY(!hub.addButton()->isVisible());
}

// The wanted balance is typed, and the service books the gap as a movement instead of overwriting
// a figure. From 1200 to 1000 this is one "out" of 200.
void TstFinanceHub::setBalanceWritesTheDifference() {
    BankingTestScope scope;
    const QString id = scope.addWallet(QStringLiteral("W"), 1200);
    BanksScreen hub(scope.service());
    hub.show();
    settle(hub);
    ModalScript script;
    script.then(QStringLiteral("financeSetBalanceDialog"), [](QWidget* w) {
        auto* d = static_cast<FinanceSetBalanceDialog*>(w);
        // The field opens with the current balance in two decimals and without grouping, a form
        // that the field itself accepts.
        QCOMPARE(d->field()->text(), QStringLiteral("1200.00"));
        d->field()->setText(QStringLiteral("1,000"));
        d->save();
        QVERIFY(!d->messageText().isEmpty()); // grouping is refused
        QVERIFY(d->isVisible());
        d->field()->setText(QStringLiteral("1000"));
        d->save();
    });
    hub.adjustBalance(FinanceAccountKind::Wallet, id);
    QTRY_VERIFY(script.finished());
    settle(hub);
    QCOMPARE(hub.balanceOf(id), 1000.0);
    const auto moves = scope.banking().listWalletMovements(id);
    // One movement in total: the refused "1,000" before it left nothing behind.
    QCOMPARE(moves.size(), size_t(1));
    QCOMPARE(moves[0].movementType, QStringLiteral("out"));
    QCOMPARE(moves[0].amount, 200.0);
}

// Delete asks first; an unused account goes, one with movements is only
// stopped and the user is told so, in the interface language.
void TstFinanceHub::deleteAsksFirst_data() {
    // The kinds take different paths through the service, so each is tried, and the English row
    // shows that the text follows the interface language.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("told");
    QTest::newRow("bank") << int(FinanceAccountKind::Bank) << false
                          << QStringLiteral("لم يُحذف «Used» لأن له حركات؛ أُوقف ويبقى في القوائم موقوفاً.");
    QTest::newRow("wallet") << int(FinanceAccountKind::Wallet) << false
                            << QStringLiteral("لم يُحذف «Used» لأن له حركات؛ أُوقف ويبقى في القوائم موقوفاً.");
    QTest::newRow("card, English") << int(FinanceAccountKind::Card) << true
                                   << QStringLiteral("«Used» has movements, so it was stopped instead of deleted; it "
                                                     "stays in the lists as stopped.");
}

void TstFinanceHub::deleteAsksFirst() {
    QFETCH(int, kind);
    QFETCH(bool, english);
    QFETCH(QString, told);
    const auto k = FinanceAccountKind(kind);
    BankingTestScope scope;
    AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                   : AppLocaleState::Language::Arabic);
    // The language belongs to the whole process. The guard sets Arabic again also when a failed
    // check leaves the test early; otherwise later tests would compare Arabic texts with English
    // ones.
    const auto keepArabic = qScopeGuard([] { AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic); });
    const auto add = [&](const QString& name, double opening) {
        return k == FinanceAccountKind::Bank     ? scope.addBank(name, opening)
               : k == FinanceAccountKind::Wallet ? scope.addWallet(name, opening)
                                                 : scope.addCard(name, opening);
    };
    const QString unused = add(QStringLiteral("Unused"), 0);
    const QString used = add(QStringLiteral("Used"), 100);
    if (k == FinanceAccountKind::Bank) {
        // Moving the balance from 100 to 50 books a movement, which is what makes this account
        // "used". An opening balance alone is not a movement.
        scope.banking().setBankCurrentBalance(used, 50);
    } else if (k == FinanceAccountKind::Wallet) {
        scope.banking().setWalletCurrentBalance(used, 50);
    } else {
        scope.banking().setCardCurrentBalance(used, 50);
    }
    BanksScreen hub(scope.service());
    hub.show();
    settle(hub);
    QStringList asked;
    QStringList notices;
    bool answer = false;
    // Stands in for the question dialog: it notes the title and calls the "yes" function when the
    // test has chosen to agree. Not calling it is the same as answering no.
    hub.setQuestionHandler([&](const QString& title, const QString&, const std::function<void()>& yes) {
        asked << title;
        if (answer) {
            yes();
        }
    });
    hub.setNoticeHandler([&](const QString& m, FinanceNoticeDialog::Kind) { notices << m; });
    // A copy of the row is kept, so the same delete can be asked for twice, once refused and once
    // agreed to.
    const FinanceAccountRow unusedRow = *scope.banking().accountById(k, unused);
    hub.runAccountAction(k, unusedRow, QStringLiteral("delete"));
    QCOMPARE(asked.size(), 1);
    QVERIFY(scope.banking().accountById(k, unused)); // "no" keeps it
    answer = true;
    hub.runAccountAction(k, unusedRow, QStringLiteral("delete"));
    settle(hub);
    QVERIFY(!scope.banking().accountById(k, unused));
    QVERIFY(notices.isEmpty()); // removed for good: the card going says so
    // The used account gets the same question and the same "yes". The difference comes after it:
    // the account is stopped and the notice tells the user why it is still there.
    hub.runAccountAction(k, *scope.banking().accountById(k, used), QStringLiteral("delete"));
    settle(hub);
    QCOMPARE(notices, QStringList{told});
    // One account is left in the list, the stopped one; the unused one is gone.
    QCOMPARE(hub.accounts(k).size(), size_t(1));
    QVERIFY(!hub.accounts(k)[0].isActive);
}

// The hub and the cheque register open over the window as pages of their
// own and the opener returns at once; what runs on their closing runs only
// once they have closed.
void TstFinanceHub::hubPagesOpenWithoutALoopOfTheirOwn_data() {
    QTest::addColumn<bool>("cheques");
    QTest::addColumn<QString>("page");
    QTest::newRow("finance hub") << false << QStringLiteral("banksScreenPage");
    QTest::newRow("cheque register") << true << QStringLiteral("chequesScreenPage");
}

void TstFinanceHub::hubPagesOpenWithoutALoopOfTheirOwn() {
    QFETCH(bool, cheques);
    QFETCH(QString, page);
    BankingTestScope scope;
    QWidget host;
    host.resize(1600, 1000);
    host.show();
    int closed = 0;
    // Both openers return the dialog while it is still open. QPointer becomes null when the dialog
    // is destroyed, which is how the end of the test can wait for it.
    QPointer<QDialog> shown = cheques ? showChequesScreen(scope.service(), &host, [&closed] { ++closed; })
                                      : showBanksScreen(scope.service(), &host, [&closed] { ++closed; });
    QVERIFY(shown);
    QCOMPARE(shown->objectName(), page);
    QVERIFY(shown->isVisible());
    // Window modality blocks the host window and its parents, without the nested event loop that
    // exec() would start.
    QCOMPARE(shown->windowModality(), Qt::WindowModal);
    QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(shown.data()));
    // Over its host and on the screen, not beside or behind it; with
    // RUZIDOV_SCREENSHOT_DIR set it is saved as a picture.
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QVERIFY(shown->frameGeometry().intersects(host.frameGeometry()));
    if (const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR"); !dir.isEmpty()) {
        shown->grab().save(dir + QStringLiteral("/%1.png").arg(page));
    }
    // The callback must not have run yet: opening a page isn't closing it.
    QCOMPARE(closed, 0);
    QVERIFY(shown->close());
    // The dialog is deleted some turns after close(), so its end is awaited before the callback is
    // counted. It must have run once.
    QTRY_VERIFY(!shown);
    QCOMPARE(closed, 1);
}

// The hub is closed while its delete question is open: the question goes
// with it and nothing is deleted.
void TstFinanceHub::hubClosedWithItsQuestionOpen() {
    BankingTestScope scope;
    const QString wallet = scope.addWallet(QStringLiteral("Kept"));
    // The hub is made with new so that the test can delete it while its question is open.
    auto* hub = new BanksScreen(scope.service());
    hub->show();
    settle(*hub);
    hub->runAccountAction(FinanceAccountKind::Wallet, *scope.banking().accountById(FinanceAccountKind::Wallet, wallet),
                          QStringLiteral("delete"));
    // No question handler is set here, so the hub opens its real confirm dialog, which is then the
    // active modal widget.
    QPointer<QWidget> question = QApplication::activeModalWidget();
    QVERIFY(qobject_cast<FinanceConfirmDialog*>(question.data()));
    QVERIFY(question->isVisible());
    delete hub;
    QTRY_VERIFY(!question);
    // Work that was queued before the hub went gets its turn here. If the delete had been put off
    // instead of dropped, it would run now and the wallet check below would fail.
    QVERIFY(queuedEventsRun());
    QVERIFY(scope.banking().accountById(FinanceAccountKind::Wallet, wallet));
}

// Each change on the settings tab is followed from the click to the file and back to the control.
// Waiting for the file and then for the reload keeps one change from running into the next.
void TstFinanceHub::settingsRewriteUiPrefs() {
    BankingTestScope scope;
    QVERIFY(!QFile::exists(StoreSettingsStore::storeSettingsJsonPath()));
    BanksScreen hub(scope.service());
    hub.show();
    settle(hub);
    hub.selectTab(BanksScreen::Settings);
    // There is no settings file yet, so these are the defaults: three days, posting when the
    // cheque clears, cheque payments not put to the cash box, card payments put to it.
    QCOMPARE(hub.settingsTab()->daysLabel()->text(), QStringLiteral("3"));
    QVERIFY(hub.settingsTab()->onClearOption()->isChecked());
    QVERIFY(!hub.settingsTab()->chequeCashSwitch()->isChecked());
    QVERIFY(hub.settingsTab()->cardCashSwitch()->isChecked());
    for (int i = 0; i < 3; ++i) {
        hub.settingsTab()->increaseButton()->click();
        // The count goes 3, 4, 5, 6. Waiting for each value on the disk shows that each click
        // writes, and not just the last.
        QTRY_COMPARE(diskInt("chequeAlertDaysBefore"), 4 + i);
        settle(hub);
    }
    QCOMPARE(diskInt("chequeAlertDaysBefore"), 6);
    // The time of the change may stand at the top of the file or inside "uiPrefs"; either place is
    // accepted.
    QVERIFY(wholeFile().contains("updatedAt") || uiPrefsOnDisk().contains("updatedAt"));
    QCOMPARE(hub.settingsTab()->daysLabel()->text(), QStringLiteral("6"));
    hub.settingsTab()->onIssueOption()->click();
    QTRY_VERIFY(uiPrefsOnDisk().value("chequeBankPostingMode", std::string()) == "onIssue");
    settle(hub);
    QVERIFY(hub.settingsTab()->onIssueOption()->isChecked());
    hub.settingsTab()->cardCashSwitch()->click();
    // The fallback is the opposite of what is expected, so a key that wasn't written can't pass
    // for a change. The next switch is checked in the same way.
    QTRY_VERIFY(uiPrefsOnDisk().value("postBankPaymentsToCashBox", true) == false);
    settle(hub);
    hub.settingsTab()->chequeCashSwitch()->click();
    QTRY_VERIFY(uiPrefsOnDisk().value("postCheckPaymentsToCashBox", false) == true);
    settle(hub);
    QCOMPARE(hub.preferences().postCheckPaymentsToCashBox(), true);
    // Every other preference stays as it was.
    QCOMPARE(uiPrefsOnDisk().value("languageCode", std::string()), std::string("ar"));
}

// The stored value is given as JSON text, so that a row can hold a wrong type as well as a wrong
// number. The last two columns say which of the buttons may still be pressed.
void TstFinanceHub::settingsReadStoredValues_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("minusOn");
    QTest::addColumn<bool>("plusOn");
    // 400 is brought down to the upper limit of 365, where adding a day is switched off. In the
    // same way -5 is raised to 0, where taking one away is.
    QTest::newRow("400") << "400" << "365" << true << false;
    QTest::newRow("-5") << "-5" << "0" << false << true;
    // A text in place of a number is treated like an absent value: the default of 3 is shown and
    // both buttons work.
    QTest::newRow("text") << "\"x\"" << "3" << true << true;
    QTest::newRow("0") << "0" << "0" << false << true;
}

void TstFinanceHub::settingsReadStoredValues() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(bool, minusOn);
    QFETCH(bool, plusOn);
    BankingTestScope scope;
    OrderedJson prefs = OrderedJson::object();
    prefs["chequeAlertDaysBefore"] = OrderedJson::parse(stored.toStdString());
    prefs["chequeBankPostingMode"] = "ONISSUE";
    // Written before the hub exists, so its first load meets the odd values.
    writeUiPrefs(prefs);
    BanksScreen hub(scope.service());
    hub.show();
    settle(hub);
    QCOMPARE(hub.settingsTab()->daysLabel()->text(), shown);
    QCOMPARE(hub.settingsTab()->decreaseButton()->isEnabled(), minusOn);
    QCOMPARE(hub.settingsTab()->increaseButton()->isEnabled(), plusOn);
    QVERIFY(hub.settingsTab()->onClearOption()->isChecked()); // any other letter case reads as on-clear
}

// The hub loads first and the file is made unwritable afterwards, so the failure belongs to the
// change and not to the load.
void TstFinanceHub::settingsWriteFailureIsShown() {
    BankingTestScope scope;
    BanksScreen hub(scope.service());
    QStringList notices;
    hub.setNoticeHandler([&](const QString& m, FinanceNoticeDialog::Kind k) {
        if (k == FinanceNoticeDialog::Kind::Error) notices << m;
    });
    hub.show();
    settle(hub);
    // The settings file cannot be written: a folder stands in its place.
    QVERIFY(QDir().mkpath(StoreSettingsStore::storeSettingsJsonPath()));
    // Only the alert days are set in the change; a field left unset asks for no change.
    StoreUiPreferences::Changes c;
    c.chequeAlertDaysBefore = 9;
    hub.changePreferences(c);
    QCOMPARE(notices.size(), 1);
    QVERIFY(!notices[0].isEmpty());
    // The hub is ready again after the failure, and the label goes by the stored 3 and not by the
    // 9 that could not be saved.
    QVERIFY(!hub.isLoading());
    QCOMPARE(hub.settingsTab()->daysLabel()->text(), QStringLiteral("3"));
}

void TstFinanceHub::settlementNeedsTheRight() {
    BankingTestScope scope;
    BanksScreen hub(scope.service());
    QStringList notices;
    hub.setNoticeHandler([&](const QString& m, FinanceNoticeDialog::Kind) { notices << m; });
    int opened = 0;
    // Counts the openings in place of the settlement window. In both halves of the test it must
    // stay at zero, for different reasons.
    hub.setSettlementOpener([&](QWidget*, bool, const std::vector<PartnerRow>&, const std::function<void(double)>&) {
        ++opened;
    });
    hub.show();
    settle(hub);
    // With the scope's own session the action is allowed but there is nobody to settle with, so a
    // notice takes the place of an empty window.
    hub.settlePartner(true);
    QCOMPARE(opened, 0);
    QCOMPARE(notices.value(0), QStringLiteral("لا يوجد عملاء لتسديد ديونهم."));
    // The session changes while the hub is open. The next call must be refused, so the right is
    // read when the action is asked for and not remembered from the start.
    scope.service().context().setSession(AppUserSession{BankingTestScope::kOrg, BankingTestScope::kBranch,
                                                        QStringLiteral("u2"), QStringLiteral("stranger"),
                                                        QStringLiteral("stranger")});
    notices.clear();
    hub.settlePartner(false);
    QCOMPARE(opened, 0);
    QVERIFY(!notices.isEmpty());
}

// Adding, editing, setting the balance of and deleting an account are the
// cash box's kin: a role without the cash right sees the statements only,
// and an action it reaches all the same is refused before any form opens.
void TstFinanceHub::accountWritesFollowTheCashRight_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("mayChange");
    QTest::newRow("owner") << "owner" << true;
    QTest::newRow("accountant") << "accountant" << true;
    QTest::newRow("cashier") << "cashier" << true;
    QTest::newRow("distributor") << "distributor" << false;
}
void TstFinanceHub::accountWritesFollowTheCashRight() {
    QFETCH(QString, role);
    QFETCH(bool, mayChange);
    BankingTestScope scope;
    const QString bank = scope.addBank(QStringLiteral("Bank A"), 100);
    // The role is set before the hub is built, since the buttons checked below are laid out for
    // it.
    scope.service().context().setSession(
        AppUserSession{BankingTestScope::kOrg, BankingTestScope::kBranch, QStringLiteral("u2"), role, role});
    BanksScreen hub(scope.service());
    QStringList notices;
    hub.setNoticeHandler([&](const QString& m, FinanceNoticeDialog::Kind) { notices << m; });
    hub.resize(1200, 800);
    hub.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hub));
    settle(hub);
    hub.selectTab(BanksScreen::Banks);
    QCOMPARE(hub.mayChangeAccounts(), mayChange);
    QCOMPARE(hub.addButton()->isVisible(), mayChange);
    QStringList offered;
    // The action list is asked with the hub's own answer, so the menu and the add button are shown
    // to follow the same right. "moves" and "print" just read and stay for both.
    for (const auto& action : FinanceAccountActionsDialog::actions(FinanceAccountKind::Bank, hub.mayChangeAccounts())) {
        offered << action.id;
    }
    QCOMPARE(offered, mayChange ? QStringList({"moves", "print", "edit", "balance", "delete"})
                                : QStringList({"moves", "print"}));
    // Takes a picture of the screen in two sizes and two languages. There is no check inside the
    // loops, so the language is set back right after them without a guard.
    for (const QSize size : {QSize(1600, 1000), QSize(1024, 700)}) {
        for (const auto language : {AppLocaleState::Language::Arabic, AppLocaleState::Language::English}) {
            AppLocaleState::instance().setLanguage(language);
            hub.resize(size);
            ScreenPictures::save(&hub, QStringLiteral("banks_%1_%2x%3_%4")
                                           .arg(role)
                                           .arg(size.width())
                                           .arg(size.height())
                                           .arg(language == AppLocaleState::Language::English ? "en" : "ar"));
        }
    }
    AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    // The rest is about refusal, so it applies to a role without the right.
    if (mayChange) {
        return;
    }
    // The script has no step, so a form that opened all the same would count as a stuck dialog and
    // be reported below.
    ModalScript script; // no form may open
    const FinanceAccountRow row = hub.accounts(FinanceAccountKind::Bank).at(0);
    for (const char* code : {"edit", "balance", "delete"}) {
        // The actions are called past the menu that hides them, to show that the hub checks the
        // right again at the action itself.
        hub.runAccountAction(FinanceAccountKind::Bank, row, QString::fromLatin1(code));
    }
    // One refusal for each of the three codes, with the same text, and the account keeps its
    // balance and its place.
    QCOMPARE(notices, QStringList(3, BankingMessages::accountsChangeRefused()));
    QVERIFY(!script.closedStuckDialog());
    QCOMPARE(scope.banking().bankBalance(bank), 100.0);
    QCOMPARE(scope.banking().listBanks().size(), size_t(1));
}

// Seven cheques cover the directions, the settled and bounced states and the due dates around
// today. One screen is then taken through a chain of taps, so each result also depends on the taps
// before it.
void TstFinanceHub::chequesScreenChips() {
    BankingTestScope scope;
    const QString bank = scope.addBank();
    BankingService& b = scope.banking();
    auto cheque = [&](const QString& number, bool incoming, const QDate& due) {
        return b.createChequeForInvoice(scope.draft(number, 10, bank, due), QStringLiteral("I-") + number, incoming,
                                        QStringLiteral("P"));
    };
    cheque(QStringLiteral("IN-OVER"), true, kToday.addDays(-2));
    cheque(QStringLiteral("IN-NEXTYEAR"), true, kToday.addDays(300));
    cheque(QStringLiteral("IN-TODAY"), true, kToday);
    const QString outCashed = cheque(QStringLiteral("OUT-CASHED"), false, kToday.addDays(-1));
    b.setChequeStatus(outCashed, QStringLiteral("cashed"));
    const QString inCollected = cheque(QStringLiteral("IN-COLL"), true, kToday.addDays(-1));
    b.setChequeStatus(inCollected, QStringLiteral("collected"));
    const QString bounced = cheque(QStringLiteral("IN-BOUNCE"), true, kToday.addDays(-5));
    b.setChequeStatus(bounced, QStringLiteral("bounced"));
    cheque(QStringLiteral("OUT-OVER"), false, kToday.addDays(-4));

    ChequesScreen screen(scope.service(), true);
    screen.show();
    // Waits for the reload and gives the numbers sorted, so the checks don't depend on the list's
    // order. A lambda that returns a value can't use the QTRY macros, which return nothing on
    // failure; hence the warning.
    auto numbers = [&] {
        if (!QTest::qWaitFor([&] { return !screen.isLoading(); }, 5000)) {
            qWarning("the cheques did not finish loading");
        }
        QStringList out;
        for (const ChequeRow& r : screen.rows()) out << r.chequeNumber;
        out.sort();
        return out;
    };
    QCOMPARE(numbers().size(), 7);
    QVERIFY(screen.chip(Chip::All)->isSelected());
    // Upcoming has no far limit: a cheque due in 300 days is listed. The one due today is not
    // upcoming.
    screen.tapChip(Chip::Upcoming);
    QCOMPARE(numbers(), QStringList{QStringLiteral("IN-NEXTYEAR")});
    screen.tapChip(Chip::Incoming);
    // Three more cheques are past their day but don't appear: OUT-OVER goes the other way, and
    // IN-COLL and IN-BOUNCE are no longer pending.
    screen.tapChip(Chip::Overdue);
    QCOMPARE(numbers(), QStringList{QStringLiteral("IN-OVER")});
    // Tapping the direction again drops the overdue state and keeps the direction, so the five
    // incoming cheques come back.
    screen.tapChip(Chip::Incoming);
    QCOMPARE(numbers().size(), 5);
    screen.tapChip(Chip::Outgoing);
    screen.tapChip(Chip::Cleared);
    QCOMPARE(numbers(), QStringList{QStringLiteral("OUT-CASHED")});
    // Bounced replaces Cleared but keeps Outgoing, and the one bounced cheque is incoming. The
    // empty list must also switch the PDF button off.
    screen.tapChip(Chip::Bounced);
    QCOMPARE(numbers(), QStringList{});
    QVERIFY(!screen.pdfButton()->isEnabled());
    QCOMPARE(screen.emptyTitle(), QStringLiteral("لا توجد شيكات مطابقة"));
    // All is tapped first to drop the direction; the same Bounced chip then finds the cheque.
    screen.tapChip(Chip::All);
    screen.tapChip(Chip::Bounced);
    QCOMPARE(numbers(), QStringList{QStringLiteral("IN-BOUNCE")});
    QVERIFY(screen.pdfButton()->isEnabled());
    screen.tapChip(Chip::Today);
    QCOMPARE(numbers(), QStringList{QStringLiteral("IN-TODAY")});
    QVERIFY(screen.summaryText().startsWith(QStringLiteral("1 شيك · الإجمالي ")));
    QVERIFY(screen.summaryText().contains(QStringLiteral("10.00")));
}

void TstFinanceHub::chequesScreenSearchAndPeriod() {
    BankingTestScope scope;
    const QString bank = scope.addBank();
    BankingService& b = scope.banking();
    for (const QString& n : {QStringLiteral("120"), QStringLiteral("A-312"), QStringLiteral("999")}) {
        // The due day depends on the length of the number: "120" and "999" are due in three days,
        // "A-312" in five. The date checks below rest on that.
        b.createChequeForInvoice(scope.draft(n, 10, bank, kToday.addDays(n.size())), QStringLiteral("I") + n, true,
                                 QStringLiteral("P"));
    }
    ChequesScreen screen(scope.service(), false);
    int detailOpened = 0;
    // Takes the place of the detail window: it bounces the cheque and returns, like a user who
    // changed the status and closed it.
    screen.setDetailOpener([&](QWidget*, const QString& id) {
        ++detailOpened;
        b.setChequeStatus(id, QStringLiteral("bounced"));
    });
    screen.show();
    QTRY_VERIFY(!screen.isLoading());
    screen.searchField(0)->setText(QStringLiteral("12"));
    // Return submits the text. "12" is found at the start of "120" and in the middle of "A-312".
    QTest::keyClick(screen.searchField(0), Qt::Key_Return);
    QTRY_VERIFY(!screen.isLoading());
    QCOMPARE(screen.rows().size(), size_t(2));
    // A from date after the to date finds nothing; the to date keeps its day.
    screen.setFromDate(kToday.addDays(5));
    screen.setToDate(kToday.addDays(3));
    QTRY_VERIFY(!screen.isLoading());
    QVERIFY(screen.rows().empty());
    // From and to are now the same day. "120" is due on it and is found, so both ends belong to
    // the period; "999" is due then too but doesn't match the text "12".
    screen.setFromDate(kToday.addDays(3));
    QTRY_VERIFY(!screen.isLoading());
    QCOMPARE(screen.rows().size(), size_t(1));
    QCOMPARE(screen.rows()[0].chequeNumber, QStringLiteral("120"));
    // A cheque bounced from its detail shows so once the detail closes.
    screen.openCheque(screen.rows()[0].id);
    QTRY_VERIFY(!screen.isLoading());
    QCOMPARE(detailOpened, 1);
    QCOMPARE(screen.rows()[0].status, QStringLiteral("bounced"));
    // Created with false as its second argument, the screen has its own title bar.
    QVERIFY(screen.findChild<QLabel*>(QStringLiteral("chequesTitleBar")));
}

// Two requests follow each other without waiting, on the register, the query panel and the hub.
// Whatever order the reads finish in, the state shown must be that of the last request.
void TstFinanceHub::newestReloadWins() {
    BankingTestScope scope;
    const QString bank = scope.addBank();
    scope.banking().createChequeForInvoice(scope.draft(QStringLiteral("IN"), 10, bank, kToday), QStringLiteral("I1"),
                                           true, QStringLiteral("P"));
    scope.banking().createChequeForInvoice(scope.draft(QStringLiteral("OUT"), 20, bank, kToday), QStringLiteral("I2"),
                                           false, QStringLiteral("P"));
    ChequesScreen screen(scope.service(), true);
    screen.show();
    // Two taps before either query ran: the list, the total and the chips
    // agree with the second.
    screen.tapChip(Chip::Incoming);
    // Had the first answer been kept, the list would show "IN" with a total of 10 under a chip
    // that says outgoing.
    screen.tapChip(Chip::Outgoing);
    QTRY_VERIFY(!screen.isLoading());
    QCOMPARE(screen.rows().size(), size_t(1));
    QCOMPARE(screen.rows()[0].chequeNumber, QStringLiteral("OUT"));
    QCOMPARE(screen.total(), 20.0);
    QVERIFY(screen.chip(Chip::Outgoing)->isSelected());

    FinanceQueryPanel panel(scope.service());
    panel.show();
    QTRY_VERIFY(!panel.isLoading());
    panel.tapKind(FinanceAccountKind::Wallet);
    panel.tapKind(FinanceAccountKind::Bank);
    QTRY_VERIFY(!panel.isLoading());
    QCOMPARE(panel.appliedFilter().kind, std::optional<FinanceAccountKind>(FinanceAccountKind::Bank));

    BanksScreen hub(scope.service());
    hub.show();
    hub.reload();
    // The wallet is added between two reloads, so the first may not know it. Finding it shows that
    // the second request was not dropped because one was already under way.
    scope.addWallet(QStringLiteral("Late"));
    hub.reload();
    settle(hub);
    QCOMPARE(hub.accounts(FinanceAccountKind::Wallet).size(), size_t(1));
}

// The label follows the direction, the buttons follow the status. A settled cheque can still
// bounce or be voided, a bounced one can be collected again, and a voided one takes no further
// step.
void TstFinanceHub::detailButtonsFollowStatus_data() {
    QTest::addColumn<bool>("incoming");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("collectLabel");
    QTest::addColumn<bool>("collectOn");
    QTest::addColumn<bool>("bounceOn");
    QTest::addColumn<bool>("voidOn");
    QTest::newRow("pending in") << true << "pending" << "تحصيل" << true << true << true;
    QTest::newRow("pending out") << false << "pending" << "صرف" << true << true << true;
    QTest::newRow("collected") << true << "collected" << "تحصيل" << false << true << true;
    QTest::newRow("cashed") << false << "cashed" << "صرف" << false << true << true;
    QTest::newRow("bounced") << true << "bounced" << "تحصيل" << true << false << true;
    QTest::newRow("voided") << true << "voided" << "تحصيل" << false << false << false;
}

void TstFinanceHub::detailButtonsFollowStatus() {
    QFETCH(bool, incoming);
    QFETCH(QString, status);
    QFETCH(QString, collectLabel);
    QFETCH(bool, collectOn);
    QFETCH(bool, bounceOn);
    QFETCH(bool, voidOn);
    BankingTestScope scope;
    const QString bank = scope.addBank();
    const QString id = scope.banking().createChequeForInvoice(scope.draft(QStringLiteral("N1"), 10, bank, kToday.addDays(-2)),
                                                              QStringLiteral("I1"), incoming, QStringLiteral("P"));
    // A new cheque is pending already, so the status is set for the other rows alone.
    if (status != QLatin1String("pending")) {
        scope.banking().setChequeStatus(id, status);
    }
    ChequeDetailDialog dialog(scope.service(), id);
    QCOMPARE(dialog.collectButton()->text(), collectLabel);
    QCOMPARE(dialog.collectButton()->isEnabled(), collectOn);
    QCOMPARE(dialog.bounceButton()->isEnabled(), bounceOn);
    QCOMPARE(dialog.voidButton()->isEnabled(), voidOn);
    QVERIFY(dialog.imageButton()->isEnabled());
    QCOMPARE(dialog.imageButton()->text(), QStringLiteral("إضافة صورة"));
    // A cheque that still waits for its money is called late: pending and bounced. It is due two
    // days before today, 2026/03/08; once collected, cashed or voided the hint is empty.
    const bool hinted = status == QLatin1String("pending") || status == QLatin1String("bounced");
    QCOMPARE(dialog.dueHintText(), hinted ? QStringLiteral("متأخر عن الاستحقاق منذ 2026/03/08") : QString());
}

void TstFinanceHub::detailActionsAskAndRefuse() {
    BankingTestScope scope;
    const QString bank = scope.addBank(QStringLiteral("Bank A"), 100);
    // A cheque without a bank has no account for its money to go to, which the collect action must
    // notice.
    ChequeDraft noBank = scope.draft(QStringLiteral("NB"), 10, std::nullopt, kToday);
    const QString loose = scope.banking().createChequeForInvoice(noBank, QStringLiteral("I0"), true, QStringLiteral("P"));
    const QString id = scope.banking().createChequeForInvoice(scope.draft(QStringLiteral("C1"), 40, bank, kToday),
                                                              QStringLiteral("I1"), true, QStringLiteral("P"));
    QStringList notices;
    QStringList questions;
    bool answer = false;
    // Gives a dialog handlers that record instead of opening windows. They read the answer when a
    // question comes, so changing the variable later changes the reply.
    auto wire = [&](ChequeDetailDialog& d) {
        d.setNoticeHandler([&](const QString& m, FinanceNoticeDialog::Kind) { notices << m; });
        d.setQuestionHandler(
            [&](const QString& title, const QString&, const QString&, const QColor&, const std::function<void()>& yes) {
                questions << title;
                if (answer) {
                    yes();
                }
            });
    };
    {
        ChequeDetailDialog d(scope.service(), loose);
        wire(d);
        QVERIFY(d.showsNeedBankLine());
        // Refused with a notice before the question: there is no point in asking for a
        // confirmation that can't be carried out.
        d.requestStatus(QStringLiteral("collected"));
        QCOMPARE(notices, QStringList{QStringLiteral("اربط الشيك ببنك قبل التحصيل أو الصرف.")});
        QVERIFY(questions.isEmpty());
    }
    ChequeDetailDialog d(scope.service(), id);
    wire(d);
    QVERIFY(!d.showsNeedBankLine());
    QCOMPARE(d.dueHintText(), QStringLiteral("يستحق اليوم"));
    d.requestStatus(QStringLiteral("collected"));
    QCOMPARE(questions, QStringList{QStringLiteral("تأكيد التحصيل")});
    QCOMPARE(d.cheque()->status, QStringLiteral("pending")); // "back" changes nothing
    answer = true;
    d.requestStatus(QStringLiteral("collected"));
    QCOMPARE(d.cheque()->status, QStringLiteral("collected"));
    // 100 + 40 = 140 once the cheque is collected. Voiding it further down takes the 40 back and
    // the balance returns to 100.
    QCOMPARE(scope.banking().bankBalance(bank), 140.0);
    QVERIFY(!d.collectButton()->isEnabled());
    QVERIFY(d.events().size() >= 3);
    QCOMPARE(ChequeDetailDialog::eventTitle(d.events().front()), QStringLiteral("تغيير الحالة"));
    d.requestStatus(QStringLiteral("voided"));
    QCOMPARE(questions.last(), QStringLiteral("تأكيد إلغاء الشيك"));
    QCOMPARE(scope.banking().bankBalance(bank), 100.0);
    // The service refuses a change on a cheque it no longer holds: said, not busy.
    notices.clear();
    QSqlDatabase db = scope.db();
    // Moves the cheques to another organization behind the open dialog. The dialog still holds its
    // copy, so the refusal comes from the service when the change is asked for.
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("UPDATE cheques SET status = 'pending', organizationId = 'elsewhere'")));
    d.requestStatus(QStringLiteral("bounced"));
    QVERIFY(!d.isBusy());
    QCOMPARE(notices.size(), 1);
    // The refusal goes out as a notice; the error text of the dialog itself stays empty.
    QCOMPARE(d.errorText(), QString());
    QVERIFY(!d.cheque().has_value()); // read again: not found any more
    // Image replacement stores the picture and says it in the event log.
    QSqlQuery(db).exec(QStringLiteral("UPDATE cheques SET organizationId = 'org-1'"));
    // A new dialog reads the cheque after the organization has been set back; the one above has
    // already found it gone.
    ChequeDetailDialog withImage(scope.service(), id);
    wire(withImage);
    const QString picture = scope.app().path(QStringLiteral("pic.png"));
    QImage img(64, 36, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QVERIFY(img.save(picture));
    // The picker calls back at once with a real image file, so the import, the stored path and the
    // photo label are gone through without a file dialog.
    withImage.setImagePicker([&](QWidget*, const std::function<void(const QString&)>& picked) { picked(picture); });
    withImage.replaceImage();
    QVERIFY(withImage.cheque()->imagePath.has_value());
    QCOMPARE(withImage.imageButton()->text(), QStringLiteral("تغيير الصورة"));
    QVERIFY(withImage.findChild<QLabel*>(QStringLiteral("chequePhoto")));
}

// The texts are made from plain rows by functions of the dialog class that need no dialog, so odd
// values can be tried directly.
void TstFinanceHub::detailTexts() {
    ChequeRow c;
    c.invoiceKind = QStringLiteral("sale");
    // A UUID means nothing to a reader, so the text names the kind of invoice and leaves the id
    // out. A readable number such as "S-0042" is added.
    c.invoiceId = QStringLiteral("123e4567-e89b-42d3-a456-426614174000");
    QCOMPARE(ChequeDetailDialog::linkText(c), QStringLiteral("فاتورة بيع"));
    c.invoiceId = QStringLiteral("S-0042");
    QCOMPARE(ChequeDetailDialog::linkText(c), QStringLiteral("فاتورة بيع S-0042"));
    c.invoiceKind.reset();
    QCOMPARE(ChequeDetailDialog::linkText(c), QStringLiteral("فاتورة S-0042"));
    c.invoiceId.reset();
    QCOMPARE(ChequeDetailDialog::linkText(c), QStringLiteral("غير مرتبطة"));

    ChequeEventRow e;
    e.eventType = QStringLiteral("status_change");
    e.oldStatus = QStringLiteral("pending");
    e.newStatus = QStringLiteral("collected");
    e.createdAt = QStringLiteral("2026-03-10T10:00:00.000");
    QCOMPARE(ChequeDetailDialog::eventTitle(e), QStringLiteral("تغيير الحالة"));
    QCOMPARE(ChequeDetailDialog::eventLine(e), QStringLiteral("مستحق لاحقاً ← تم تحصيله · 2026/03/10"));
    // A note takes the place of the general title, without the blanks around it.
    e.note = QStringLiteral("  تحديث صورة الشيك ");
    QCOMPARE(ChequeDetailDialog::eventTitle(e), QStringLiteral("تحديث صورة الشيك"));
    e.note.reset();
    // An event type without a known title is shown as it is stored, so the entry doesn't go blank.
    e.eventType = QStringLiteral("custom");
    QCOMPARE(ChequeDetailDialog::eventTitle(e), QStringLiteral("custom"));

    c.status = QStringLiteral("pending");
    c.dueDate = QStringLiteral("2026-03-12T00:00:00.000");
    QCOMPARE(ChequeDetailDialog::dueHint(c, kToday)->text, QStringLiteral("يستحق في 2026/03/12"));
    c.status = QStringLiteral("cashed");
    QVERIFY(!ChequeDetailDialog::dueHint(c, kToday));
    c.status = QStringLiteral("pending");
    // A due date that can't be read gives no hint, not a wrong one; neither does a cheque that is
    // already cashed.
    c.dueDate = QStringLiteral("not a date");
    QVERIFY(!ChequeDetailDialog::dueHint(c, kToday));
    // On 1000 by 700 the height is 86 percent of the 700, that is 602, and the width stays at 680.
    // On 500 by 400 the width shrinks to 440, but the height stops at 480 where the same share
    // would give 344.
    QCOMPARE(ChequeDetailDialog::dialogSize(QSize(1000, 700)), QSize(680, 602));
    QCOMPARE(ChequeDetailDialog::dialogSize(QSize(500, 400)), QSize(440, 480));
}

void TstFinanceHub::queryPanelFiltersAndTotals() {
    BankingTestScope scope;
    const QString bank = scope.addBank(QStringLiteral("Bank A"));
    const QString card = scope.addCard(QStringLiteral("Card A"));
    cardAndChequeSale(scope, bank, card, QStringLiteral("INV-7"), 300, 500, QStringLiteral("Q-1"), kToday);
    scope.banking().setChequeStatus(chequeIdOf(scope, QStringLiteral("Q-1")), QStringLiteral("collected"));
    // The bank opened at zero and holds the 500 of the collected cheque, so setting it to 450
    // books the "out" of 50.
    scope.banking().setBankCurrentBalance(bank, 450); // an "out" of 50
    FinanceQueryPanel panel(scope.service());
    QList<FinanceTablePdf::Document> printed;
    // The sink receives the finished document in place of the real output, so its rows can be
    // inspected.
    panel.setPdfSink([&](QWidget*, const FinanceTablePdf::Document& d) { printed << d; });
    panel.show();
    QTRY_VERIFY(!panel.isLoading());
    QCOMPARE(panel.rows().size(), size_t(3));
    // In: 300 by card and 500 by cheque. Net: 800 - 50 out - 5 in fees = 745.
    QCOMPARE(panel.totals().in, 800.0);
    QCOMPARE(panel.totals().out, 50.0);
    QCOMPARE(panel.totals().fees, 5.0);
    QCOMPARE(panel.totals().net, 745.0);
    QCOMPARE(panel.kpiLabel(3), QStringLiteral("صافي · 3 حركة"));
    QVERIFY(panel.chip(0)->isSelected());
    panel.tapFlow(QStringLiteral("out"));
    QTRY_VERIFY(!panel.isLoading());
    QCOMPARE(panel.rows().size(), size_t(1));
    QVERIFY(panel.chip(5)->isSelected() && !panel.chip(4)->isSelected());
    // The second tap on the same chip takes the flow filter off, so the three movements come back
    // before the amount field is tried.
    panel.tapFlow(QStringLiteral("out"));
    // A typed text without Enter changes nothing.
    panel.field(2)->setText(QStringLiteral("400"));
    QTRY_VERIFY(!panel.isLoading());
    QCOMPARE(panel.rows().size(), size_t(3));
    // Enter applies the typed 400 as the lowest amount: of 300, 500 and 50 just the cheque's 500
    // is left.
    QTest::keyClick(panel.field(2), Qt::Key_Return);
    QTRY_VERIFY(!panel.isLoading());
    QCOMPARE(panel.rows().size(), size_t(1));
    panel.printPdf();
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed[0].summaryRows.size(), 3);
    // The net is the last of the three summary rows; its label stands in the cell before the
    // amount.
    QCOMPARE(printed[0].summaryRows.last().value(7), QStringLiteral("صافي"));
    panel.field(2)->setText(QStringLiteral("9999"));
    // submitFields() applies the typed texts without a key press. No movement reaches 9999, so the
    // list is empty and the PDF button goes off.
    panel.submitFields();
    QTRY_VERIFY(!panel.isLoading());
    QVERIFY(panel.rows().empty());
    QVERIFY(!panel.pdfButton()->isEnabled());
}

// Five documents are caught at the sink, compared with a table of expectations, then built as real
// PDFs and read back. Their order in the list is the order of the calls below.
void TstFinanceHub::pdfs() {
    BankingTestScope scope;
    const QString bank = scope.addBank(QStringLiteral("Bank A"), 1000);
    const QString card = scope.addCard(QStringLiteral("Card A"));
    // A stopped wallet puts the stopped status into the balance report and adds its 25 to the
    // total: 1000 + 295 + 25 = 1320. The cheque made below isn't collected, so the bank stays at
    // 1000.
    scope.banking().upsertWallet(std::nullopt, QStringLiteral("Old wallet"), QString(), std::nullopt, 25, std::nullopt,
                                 false);
    cardAndChequeSale(scope, bank, card, QStringLiteral("INV-9"), 300, 500, QStringLiteral("P-1"), kToday.addDays(-1));
    BanksScreen hub(scope.service());
    QList<FinanceTablePdf::Document> printed;
    hub.setPdfSink([&](QWidget*, const FinanceTablePdf::Document& d) { printed << d; });
    hub.show();
    settle(hub);
    hub.printAllBalances();
    hub.printAccounts(FinanceAccountKind::Card);
    hub.runAccountAction(FinanceAccountKind::Card, hub.accounts(FinanceAccountKind::Card)[0], QStringLiteral("print"));
    auto* cheques = hub.chequesScreen();
    // The hub's cheque register and query panel load on their own, apart from the hub, and have to
    // be waited for before they print.
    QTRY_VERIFY(!cheques->isLoading());
    cheques->printPdf();
    auto* query = hub.queryPanel();
    QTRY_VERIFY(!query->isLoading());
    query->printPdf();
    QCOMPARE(printed.size(), 5);

    const FinanceMoneyFormat m = hub.money();
    // Figures as the PDF prints them, without the currency word.
    const auto num = [&m](double v) { return FinanceMoneyFormat(QString(), m.decimals()).format(v); };
    // columns is the number of cells in a row of the document. It may be larger than the number of
    // headings listed, which are a sample to look for in the text.
    struct Expect {
        QString title;
        QStringList headings;
        QStringList cells;
        int columns;
    };
    // Entry i belongs to the i-th printed document, so a print call added or moved above needs the
    // same change here.
    const QList<Expect> expected{
        {QStringLiteral("تقرير أرصدة البنوك والمحافظ والبطاقات"), {"النوع", "الاسم", "التفاصيل", "الحالة", "الرصيد"},
         {"موقوف", "نشط", num(1000), num(295), num(1320), "الإجمالي"}, 5},
        {QStringLiteral("تقرير أرصدة بطاقة"), {"الاسم", "الرصيد"}, {"4242", num(295)}, 5},
        {QStringLiteral("كشف حساب بطاقة — Card A"), {"التاريخ", "الحساب", "المرجع", "الرسوم", "المبلغ"},
         {"Card A", num(300), num(5)}, 9},
        {QStringLiteral("تقرير الشيكات"), {"الاتجاه", "الاستحقاق", "الحالة", "المبلغ"},
         {"P-1", "2026-03-09", num(500), "الإجمالي"}, 8},
        {QStringLiteral("تقرير حركات كل الحسابات"), {"النوع", "الاتجاه", "الطرف"}, {"داخل", "خارج", "صافي"}, 9},
    };
    const QString shots = QDir::temp().filePath(QStringLiteral("ruzidov_finance_pdf"));
    // The page pictures go to the system's temporary folder and not to the test's own data, so
    // they can be looked at after the run.
    QDir().mkpath(shots);
    for (int i = 0; i < printed.size(); ++i) {
        const FinanceTablePdf::Document& d = printed[i];
        QCOMPARE(d.title, expected[i].title);
        // Checked first, because the next step reads the first row.
        QVERIFY(!d.rows.isEmpty());
        QCOMPARE(d.rows[0].size(), expected[i].columns);
        // A summary row must have as many cells as the table has columns, blanks included;
        // otherwise its figures would stand under the wrong headings.
        for (const QStringList& s : d.summaryRows) {
            QCOMPARE(s.size(), expected[i].columns);
        }
        PdfProbe probe(FinanceTablePdf::build(d, QStringLiteral("Store X")));
        QVERIFY(probe.isValid());
        // With the fonts in the file the Arabic text doesn't depend on what is installed where the
        // PDF is opened.
        QVERIFY(probe.allFontsEmbedded());
        const QString text = probe.text();
        for (const QString& h : expected[i].headings + expected[i].cells) {
            // Expected texts are normalised by the probe before they are looked for in the text
            // taken from the PDF. A failure names the report and the text.
            QVERIFY2(text.contains(PdfProbe::normalize(h)), qPrintable(QStringLiteral("%1: %2").arg(d.title, h)));
        }
        QVERIFY(text.contains(QStringLiteral("Store X")));
        const QStringList pngs = probe.renderPng(shots + QStringLiteral("/pdf%1").arg(i), 60);
        QVERIFY(!pngs.isEmpty());
        // Loading the first page picture shows that the page could be drawn, which reading the
        // text alone wouldn't tell.
        QVERIFY(!QImage(pngs[0]).isNull());
    }
    // The cheque report's total sits under the amount column.
    QCOMPARE(printed[3].summaryRows[0], (QStringList{"", "", "", "", "", "", "الإجمالي", m.format(500)}));
    // An empty report prints the no-data line.
    PdfProbe empty(FinanceTablePdf::build(FinanceTablePdf::Document{QStringLiteral("T"), QString(), {}, {}}, QString()));
    QVERIFY(empty.text().contains(PdfProbe::normalize(QStringLiteral("لا توجد بيانات"))));
}

void TstFinanceHub::pdfFailureIsShown() {
    BankingTestScope scope;
    scope.addBank();
    BanksScreen hub(scope.service());
    QStringList notices;
    hub.setNoticeHandler([&](const QString& m, FinanceNoticeDialog::Kind) { notices << m; });
    // The sink throws like a service that fails. The whole balance report, the list of one kind
    // and the statement of one account must each catch it and show its message unchanged, with no
    // exception leaving the hub.
    hub.setPdfSink([](QWidget*, const FinanceTablePdf::Document&) { throw ServiceException(QStringLiteral("printer on fire")); });
    hub.show();
    settle(hub);
    hub.printAllBalances();
    hub.printAccounts(FinanceAccountKind::Bank);
    hub.runAccountAction(FinanceAccountKind::Bank, hub.accounts(FinanceAccountKind::Bank)[0], QStringLiteral("print"));
    QCOMPARE(notices, (QStringList{"printer on fire", "printer on fire", "printer on fire"}));
}

// Makes main() with a QApplication, which widgets need. The class is declared in full above, so
// the body of its last slot may follow this macro.
QTEST_MAIN(TstFinanceHub)
// A long register builds its cards a batch at a time, the next ones as the
// list is scrolled to its end, until every cheque has its card.
void TstFinanceHub::chequeCardsComeInBatches() {
    BankingTestScope scope;
    const QString bank = scope.addBank();
    // Two full batches and ten more, so the last batch is a short one and the list needs two
    // further loads after the first.
    const int count = ChequesScreen::kCardBatch * 2 + 10;
    for (int i = 0; i < count; ++i) {
        // Numbers are padded to three digits, "B000" onwards, and the cheques share one due day,
        // so the batches differ in nothing but the cheques they show.
        scope.banking().createChequeForInvoice(scope.draft(QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0')), 10,
                                                           bank, kToday),
                                               QStringLiteral("I%1").arg(i), true, QStringLiteral("P"));
    }
    ChequesScreen screen(scope.service(), true);
    screen.resize(1000, 700);
    screen.show();
    // A batch's cards come over a few turns.
    QTRY_VERIFY(!screen.isLoading() && screen.cardsMade());
    // Counts the title labels that really exist, one per card, apart from what the screen says
    // about itself.
    const auto cards = [&] { return screen.findChildren<QLabel*>(QStringLiteral("chequeRowTitle")).size(); };
    QCOMPARE(int(screen.rows().size()), count);
    // The rows are all loaded while the cards of just the first batch exist; the list is held back
    // in widgets, not in data.
    QCOMPARE(int(cards()), ChequesScreen::kCardBatch);
    // QScrollArea puts its content into a viewport, so the list's parent is the viewport and the
    // parent above that is the scroll area. The cast and the check after it confirm this before
    // the scroll bar is used.
    auto* scroll = screen.findChild<QWidget*>(QStringLiteral("chequeList"))->parentWidget()->parentWidget();
    auto* area = qobject_cast<QScrollArea*>(scroll);
    QVERIFY(area);
    // Scrolled to its end each time the last batch is made, until every
    // cheque has its card.
    QTRY_VERIFY([&] {
        // The condition is evaluated again and again and scrolls as it goes. It waits for the
        // current batch to be finished, since the end of the list moves down while cards are
        // added.
        if (screen.cardsMade()) {
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        }
        return int(cards()) == count && screen.cardsMade();
    }());
    QCOMPARE(int(cards()), count);
    const QList<QLabel*> titles = screen.findChildren<QLabel*>(QStringLiteral("chequeRowTitle"));
    // Cards must follow the order of the rows across the batch borders, so that neither a doubled
    // nor a skipped cheque hides behind a correct count.
    for (int i = 0; i < count; ++i) {
        QVERIFY(titles[i]->text().startsWith(screen.rows()[size_t(i)].chequeNumber));
    }
    QCOMPARE(screen.cardsShown(), count);
}

#include "tst_finance_hub.moc"

// The finance kit and the shared finance dialogs: money texts, the movement
// row, the movement detail lines, the account actions, the statement with
// its totals, filter, search and print, the KPI grid and the hub page's
// tiles, on movements read back from a real database.
#include "banking/banking_service.h"
#include "banking/finance_money_format.h"
#include "banking/ui/finance_account_actions_dialog.h"
#include "banking/ui/finance_dialog_header.h"
#include "banking/ui/finance_empty_state.h"
#include "banking/ui/finance_filter_chip.h"
#include "banking/ui/finance_hub_page.h"
#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_kit_gallery.h"
#include "banking/ui/finance_kpi_card.h"
#include "banking/ui/finance_line_label.h"
#include "banking/ui/finance_movement_detail_dialog.h"
#include "banking/ui/finance_movement_row_view.h"
#include "banking/ui/finance_nav_tile.h"
#include "banking/ui/finance_notice_dialog.h"
#include "banking/ui/finance_statement_dialog.h"
#include "foundation/bundled_fonts.h"
#include "foundation/service_exception.h"
#include "l10n/app_locale_state.h"
#include "settings/store_settings_bundle.h"
#include "support/banking_test_scope.h"
#include "support/modal_script.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QPointer>
#include <QtTest>

// Checks the finance widgets and dialogs by comparing their visible Arabic texts, totals, colours
// and sizes with literal values. Formatting and layout rules are fed by data tables of hand-built
// movement rows, while the stored-movement, statement and gallery tests write sales and balance
// changes through the banking service of a test scope and read the rows back. Dialogs that open
// themselves are driven by a ModalScript step, set up before the call that opens the dialog and
// keyed by its object name; the other dialogs are built directly and asked for their state. The
// tests share just the constants and helpers below, so each one builds its own data.
Q_DECLARE_METATYPE(FinanceMovementRow)

namespace {
using Lines = QList<FinanceMovementDetailDialog::Line>;
// The " SAR" ending and the two decimals in the expected amounts come from this format, so
// changing it means changing those texts too.
const FinanceMoneyFormat kMoney(QStringLiteral("SAR"), 2);
// Stands in the tests for a machine identifier. It is used as a reference id, a cheque id, a
// cheque number and an invoice id, and in those places the detail lines must not show it as a
// number.
const QString kUuid = QStringLiteral("123e4567-e89b-42d3-a456-426614174000");

// Keeps the order of the lines, which detailLines() relies on when it checks that direction and
// amount come first.
QStringList labelsOf(const Lines& lines) {
    QStringList out;
    for (const auto& l : lines) out << l.label;
    return out;
}
QString valueOf(const Lines& lines, const QString& label) {
    for (const auto& l : lines) {
        if (l.label == label) return l.value;
    }
    return QStringLiteral("<none>");
}

// Sets the fields that the table tests vary and one readable date; everything else keeps its
// default. The date carries a time, so the row tests also show that the small line prints just
// 2026/03/07.
FinanceMovementRow row(const QString& type, double amount, const QString& reason = QString()) {
    FinanceMovementRow r;
    r.movementType = type;
    r.amount = amount;
    r.reason = reason;
    r.movementDate = QStringLiteral("2026-03-07T15:04:09.000");
    return r;
}

// Every sale gets the same partner id, whatever its partner name, so tests must tell these sales
// apart by invoice id, name or amount. No fee is set, so the wallet gains the full amount.
InvoiceSettlementInput walletSale(const QString& id, const QString& wallet, double amount, const QString& partner) {
    InvoiceSettlementInput in;
    in.invoiceId = id;
    in.paymentKind = PaymentKind::Wallet;
    in.paidAmount = amount;
    in.walletId = wallet;
    in.partnerName = partner;
    in.partnerId = QStringLiteral("p-1");
    return in;
}
} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data fills
// the table for the slot of the same name, which then runs once per table row.
class TstFinanceKit : public QObject {
    Q_OBJECT
private slots:
    // Runs before all the tests, and a failure here stops them from running. The checks on cut
    // labels measure text, so their result depends on which fonts are loaded.
    void initTestCase() { QVERIFY(BundledFonts::ensureLoaded()); }

    void moneyTexts_data();
    void moneyTexts();
    void movementRow_data();
    void movementRow();
    void movementRowOpensItsDetail();

    void detailLines_data();
    void detailLines();
    void detailOfStoredMovements();
    void noticeDefaultsToInformation();

    void actionsReturnTheChosenId_data();
    void actionsReturnTheChosenId();
    void actionsClosedReturnNothing();

    void statementSize_data();
    void statementSize();
    void statementTotalsFilterAndSearch();
    void statementEmptyStates();
    void statementPrintsTheShownRows();

    void hubPageTiles();
    void smallControls();

    void gallery();
};

// The values of each row must follow the order and types of the columns. Qt Test turns the plain
// string literals into QString, which is what the text columns need.
void TstFinanceKit::moneyTexts_data() {
    QTest::addColumn<QString>("currency");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("grouped") << "SAR" << 2 << 1500.0 << "1,500.00 SAR";
    // The third decimal is rounded away and the thousands are grouped: 1234567.891 becomes
    // 1,234,567.89.
    QTest::newRow("millions") << "SAR" << 2 << 1234567.891 << "1,234,567.89 SAR";
    QTest::newRow("no currency") << "" << 2 << 12.5 << "12.50";
    // With no decimals the amount is rounded, not cut: 99.6 gives 100, with no decimal point.
    QTest::newRow("no decimals") << "دولار" << 0 << 99.6 << "100 دولار";
    QTest::newRow("three decimals") << "JOD" << 3 << 0.1 << "0.100 JOD";
    // At two decimals -0.001 rounds to zero, and the zero must carry neither a minus sign nor
    // direction marks.
    QTest::newRow("tiny negative is zero") << "" << 2 << -0.001 << "0.00";
    // A negative amount is wrapped in left-to-right marks (U+200E), which keep the minus in front
    // of the digits inside right-to-left text. The marks are invisible, so a mismatch here can
    // look like two equal strings in the test output.
    QTest::newRow("negative") << "" << 2 << -450.25 << QString(QChar(0x200E)) + "-450.25" + QChar(0x200E);
    // A value that is not a number prints as zero instead of as "nan".
    QTest::newRow("nan") << "" << 2 << qQNaN() << "0.00";
}

// The second half does not depend on the table row: it checks that the store's base currency code
// and its number of decimals reach the format, so 1 with three decimals becomes "1.000 USD".
void TstFinanceKit::moneyTexts() {
    QFETCH(QString, currency);
    QFETCH(int, decimals);
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(FinanceMoneyFormat(currency, decimals).format(amount), text);
    StoreSettingsBundle store;
    store.baseCurrencyCode = QStringLiteral("USD");
    store.currencyParts = 3;
    QCOMPARE(FinanceMoneyFormat::fromStore(store).format(1), QStringLiteral("1.000 USD"));
}

void TstFinanceKit::movementRow_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<double>("fee");
    QTest::addColumn<bool>("withBalance");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("small");
    // Movement rows put U+2212 and a space before an outgoing amount, unlike the ASCII hyphen that
    // the money format writes for a negative number.
    const QString minus = QString(QChar(0x2212)) + QLatin1Char(' ');
    // A reason of blanks counts as no reason, so the title falls back to the word for the
    // direction. A zero fee and an unset balance add nothing to the small line, which leaves the
    // date alone.
    QTest::newRow("outgoing without reason") << "out" << "  " << 0.0 << false << "صادر" << minus + "30.00 SAR"
                                             << "2026/03/07";
    // The reason is trimmed for the title. The fee is not taken off the amount: 30 with a fee of 2
    // still reads "+ 30.00 SAR", and the fee gets its own part at the end of the small line, after
    // the balance.
    QTest::newRow("incoming with balance and fee")
        << "in" << " Sale " << 2.0 << true << "Sale" << "+ 30.00 SAR"
        << "2026/03/07 · الرصيد 120.00 SAR · رسوم 2.00 SAR";
    // Just the type "in" counts as incoming in these rows; an unknown type such as "adjust" gets
    // the outgoing title and the minus.
    QTest::newRow("any other type is outgoing") << "adjust" << "" << 0.0 << true << "صادر" << minus + "30.00 SAR"
                                                << "2026/03/07 · الرصيد 120.00 SAR";
}

void TstFinanceKit::movementRow() {
    QFETCH(QString, type);
    QFETCH(QString, reason);
    QFETCH(double, fee);
    QFETCH(bool, withBalance);
    QFETCH(QString, title);
    QFETCH(QString, amount);
    QFETCH(QString, small);
    FinanceMovementRow r = row(type, 30, reason);
    r.feeAmount = fee;
    // The balance is optional: left unset it drops out of the small line, which is a different
    // case from a balance of zero.
    if (withBalance) r.balanceAfter = 120;
    // The blanks around the account name are there to show that the view trims it.
    FinanceMovementRowView view(r, kMoney, QStringLiteral("  Main wallet "));
    QCOMPARE(view.titleText(), title);
    QCOMPARE(view.amountText(), amount);
    QCOMPARE(view.smallLineText(), small);
    QCOMPARE(view.accountText(), QStringLiteral("Main wallet"));
    QCOMPARE(view.metaText(), QString());
    // An unreadable date leaves the small line without it.
    r.movementDate = QStringLiteral("yesterday");
    // With the balance and the fee gone too, no part is left, so the line must be empty and not
    // hold a stray separator.
    r.balanceAfter.reset();
    r.feeAmount = 0;
    QCOMPARE(FinanceMovementRowView::smallLine(r, kMoney), QString());
}

void TstFinanceKit::movementRowOpensItsDetail() {
    FinanceMovementRow r = row(QStringLiteral("in"), 75, QStringLiteral("Receipt"));
    r.referenceType = QStringLiteral("customer_payment");
    QWidget window;
    window.resize(1024, 700);
    window.show();
    // The window owns the view and deletes it, so the test must not delete it. The empty account
    // name and the lack of a reason for extra details leave the reference type as the meta text.
    auto* view = new FinanceMovementRowView(r, kMoney, QString(), &window);
    QCOMPARE(view->metaText(), QStringLiteral("customer_payment"));
    QStringList seen;
    ModalScript script;
    // The step copies the labels out before it clicks close, because the test looks at them after
    // the dialog has been dealt with. The cast is unchecked, so this object name must belong to no
    // other dialog class.
    script.then(QStringLiteral("financeMovementDetailDialog"), [&](QWidget* w) {
        auto* d = static_cast<FinanceMovementDetailDialog*>(w);
        seen = labelsOf(d->shownLines());
        QCOMPARE(d->findChild<FinanceDialogHeader*>()->titleLabel()->text(), QStringLiteral("Receipt"));
        d->findChild<QPushButton*>(QStringLiteral("detailClose"))->click();
    });
    view->tap();
    // Runs the event loop until the step has been carried out; the labels in seen are not valid
    // before that.
    QTRY_VERIFY(script.finished());
    QCOMPARE(seen.first(), QStringLiteral("الاتجاه"));
    QVERIFY(seen.contains(QStringLiteral("المرجع")));
}

// Each row gives a movement, the labels it must show and those it must not. Several movements are
// copies of the one before with one thing changed, so editing an early one, such as linked, also
// changes the cases built on it.
void TstFinanceKit::detailLines_data() {
    QTest::addColumn<FinanceMovementRow>("movement");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // " 555 " and "555" are equal once trimmed, so the number appears once, as the cheque number,
    // and not again as the reference number.
    FinanceMovementRow chequeAsReference = row("in", 10);
    chequeAsReference.chequeNumber = QStringLiteral(" 555 ");
    chequeAsReference.referenceNumber = QStringLiteral("555");
    QTest::newRow("reference equal to cheque number") << chequeAsReference << QStringList{"رقم الشيك"}
                                                      << QStringList{"رقم المرجع"};
    // An invoice id in UUID form means nothing to a reader, so its line is left out; the next case
    // shows that a short id such as INV-7 is kept.
    FinanceMovementRow uuidInvoice = row("in", 10);
    uuidInvoice.referenceId = kUuid;
    QTest::newRow("uuid invoice id") << uuidInvoice << QStringList{} << QStringList{"رقم الفاتورة"};
    FinanceMovementRow shortInvoice = row("in", 10);
    shortInvoice.referenceId = QStringLiteral("INV-7");
    QTest::newRow("short invoice number") << shortInvoice << QStringList{"رقم الفاتورة"} << QStringList{};
    // The cheque number is itself a UUID here, so it is hidden, and the line saying that the
    // movement is linked to a cheque takes its place.
    FinanceMovementRow linked = row("out", 10);
    linked.chequeId = kUuid;
    linked.chequeNumber = kUuid;
    QTest::newRow("linked to a cheque") << linked << QStringList{"مرتبط بشيك"} << QStringList{"رقم الشيك", "صاحب الشيك"};
    // A known drawer name tells more than the bare link, so the drawer line replaces the link
    // line.
    FinanceMovementRow withDrawer = linked;
    withDrawer.drawerName = QStringLiteral("Drawer");
    QTest::newRow("drawer instead of link") << withDrawer << QStringList{"صاحب الشيك"} << QStringList{"مرتبط بشيك"};
    // After trimming, the partner is the same person as the drawer, so the partner line is dropped
    // even though its kind would give it the customer label.
    FinanceMovementRow partnerIsDrawer = withDrawer;
    partnerIsDrawer.partnerName = QStringLiteral(" Drawer ");
    partnerIsDrawer.partnerKind = QStringLiteral("customer");
    QTest::newRow("partner equal to drawer") << partnerIsDrawer << QStringList{"صاحب الشيك"}
                                             << QStringList{"عميل", "الطرف"};
    FinanceMovementRow supplier = row("out", 10);
    supplier.partnerName = QStringLiteral("Supplier A");
    supplier.partnerKind = QStringLiteral("supplier");
    QTest::newRow("supplier label") << supplier << QStringList{"مورد"} << QStringList{"الطرف"};
    // Without a partner kind the same name stays visible under the general party label.
    FinanceMovementRow party = supplier;
    party.partnerKind.reset();
    QTest::newRow("no partner kind") << party << QStringList{"الطرف"} << QStringList{"مورد"};
    // Shows what is left out: a zero fee, an unreadable movement date, an unset balance, an empty
    // reason, and the account kind of a row that is not marked as across accounts. The creation
    // time has its own line, so it survives the bad movement date.
    FinanceMovementRow noFee = row("in", 10);
    noFee.movementDate = QStringLiteral("not a date");
    noFee.createdAt = QStringLiteral("2026-03-07T15:04:09.123");
    QTest::newRow("no fee, unreadable date") << noFee << QStringList{"وقت التسجيل"}
                                             << QStringList{"الرسوم", "التاريخ", "الرصيد قبل", "النوع", "البيان"};
    // The kind is shown because the row is marked as across accounts. A balance before of 0 still
    // gets its line, since the value is set; the balance after is unset and gets none.
    FinanceMovementRow across = row("in", 10, QStringLiteral("r"));
    across.acrossAccounts = true;
    across.kind = FinanceAccountKind::Card;
    across.feeAmount = 1;
    across.balanceBefore = 0;
    QTest::newRow("query row with its kind") << across
                                             << QStringList{"النوع", "الرسوم", "البيان", "الرصيد قبل", "التاريخ"}
                                             << QStringList{"الرصيد بعد"};
}

void TstFinanceKit::detailLines() {
    QFETCH(FinanceMovementRow, movement);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const Lines lines = FinanceMovementDetailDialog::lines(movement, kMoney, QString());
    const QStringList labels = labelsOf(lines);
    // The message joins all the labels found, so a failing row shows what the dialog listed
    // instead.
    for (const QString& p : present) QVERIFY2(labels.contains(p), qPrintable(p + " in " + labels.join('|')));
    for (const QString& a : absent) QVERIFY2(!labels.contains(a), qPrintable(a + " in " + labels.join('|')));
    // Direction and amount lead in every case and are the accented lines; the loop below makes
    // sure that no later line is accented.
    QCOMPARE(labels.mid(0, 2), (QStringList{"الاتجاه", "المبلغ"}));
    QVERIFY(lines[0].accented && lines[1].accented);
    for (int i = 2; i < lines.size(); ++i) QVERIFY(!lines[i].accented);
}

void TstFinanceKit::detailOfStoredMovements() {
    // The fixed clock makes the date line predictable: 14:05:06 is expected as 2:05:06 with the
    // Arabic afternoon sign.
    BankingTestScope w(QDateTime(QDate(2026, 3, 10), QTime(14, 5, 6)));
    const QString card = w.addCard(QStringLiteral("Card A"), 100);
    InvoiceSettlementInput sale;
    sale.invoiceId = QStringLiteral("INV-1");
    sale.paymentKind = PaymentKind::Bank;
    sale.paidAmount = 50;
    sale.cardId = card;
    sale.feeAmount = 2;
    sale.partnerName = QStringLiteral("Omar");
    sale.referenceNumber = QStringLiteral("TRX-7");
    w.banking().attachInvoiceSettlement(sale);
    const auto moves = w.banking().listCardMovements(card);
    // The opening balance of 100 leaves no movement of its own, so the sale is the single row.
    QCOMPARE(moves.size(), size_t(1));
    const Lines lines = FinanceMovementDetailDialog::lines(moves.front(), kMoney, QStringLiteral("Card A"));
    QCOMPARE(valueOf(lines, "المبلغ"), QStringLiteral("+ 50.00 SAR"));
    QCOMPARE(valueOf(lines, "الرسوم"), QStringLiteral("2.00 SAR"));
    QCOMPARE(valueOf(lines, "الحساب"), QStringLiteral("Card A"));
    QCOMPARE(valueOf(lines, "عميل"), QStringLiteral("Omar"));
    QCOMPARE(valueOf(lines, "المرجع"), QStringLiteral("فاتورة بيع"));
    QCOMPARE(valueOf(lines, "رقم المرجع"), QStringLiteral("TRX-7"));
    QCOMPARE(valueOf(lines, "رقم الفاتورة"), QStringLiteral("INV-1"));
    QCOMPARE(valueOf(lines, "الرصيد قبل"), QStringLiteral("100.00 SAR"));
    // The fee comes off the balance but not off the amount line: 100 + 50 - 2 = 148, while the
    // amount stays 50.00.
    QCOMPARE(valueOf(lines, "الرصيد بعد"), QStringLiteral("148.00 SAR"));
    QCOMPARE(valueOf(lines, "التاريخ"), QStringLiteral("2026/03/10 - 2:05:06 م"));
    QVERIFY(!labelsOf(lines).contains("النوع"));

    // A collected cheque's bank movement names the cheque and its drawer;
    // its identifiers stay hidden.
    const QString bank = w.addBank();
    // The invoice id passed here is a UUID, so the detail of the resulting bank movement must not
    // offer it as an invoice number.
    const QString chequeId = w.banking().createChequeForInvoice(w.draft(QStringLiteral("A-0099"), 30, bank), kUuid,
                                                                true, QStringLiteral("Drawer"));
    w.banking().setChequeStatus(chequeId, QStringLiteral("collected"));
    const auto bankMoves = w.banking().listBankMovements(bank);
    // Once the cheque is collected the bank has exactly one movement, and that is the row examined
    // below.
    QCOMPARE(bankMoves.size(), size_t(1));
    const Lines chequeLines = FinanceMovementDetailDialog::lines(bankMoves.front(), kMoney, QString());
    QCOMPARE(valueOf(chequeLines, "رقم الشيك"), QStringLiteral("A-0099"));
    QCOMPARE(valueOf(chequeLines, "صاحب الشيك"), QStringLiteral("Drawer"));
    QCOMPARE(valueOf(chequeLines, "المرجع"), QStringLiteral("شيك"));
    QVERIFY(!labelsOf(chequeLines).contains("مرتبط بشيك"));
    QVERIFY(!labelsOf(chequeLines).contains("رقم الفاتورة"));

    // Rows of the cross-account query show their kind.
    const auto all = w.banking().queryFinanceMovements(FinanceMovementQuery{});
    // A query with no conditions set returns the movements of both accounts: the card sale and the
    // collected cheque.
    QCOMPARE(all.size(), size_t(2));
    for (const FinanceMovementRow& r : all) {
        const Lines l = FinanceMovementDetailDialog::lines(r, kMoney, QString());
        QCOMPARE(valueOf(l, "النوع"), r.kind == FinanceAccountKind::Card ? QStringLiteral("بطاقة") : QStringLiteral("بنك"));
    }
}

// Checks the title and header colour of the information kind first, then that show() called
// without a kind gives the same title.
void TstFinanceKit::noticeDefaultsToInformation() {
    FinanceNoticeDialog notice(QStringLiteral("m"), FinanceNoticeDialog::Kind::Info);
    QCOMPARE(notice.findChild<QLabel*>(QStringLiteral("noticeTitle"))->text(), QStringLiteral("تنبيه"));
    QCOMPARE(notice.findChild<FinanceDialogHeader*>(QStringLiteral("noticeHeader"))->color(), QColor(0x25, 0x63, 0xEB));
    QString shown;
    ModalScript script;
    script.then(QStringLiteral("financeNoticeDialog"), [&](QWidget* w) {
        shown = w->findChild<QLabel*>(QStringLiteral("noticeTitle"))->text();
        w->findChild<QPushButton*>(QStringLiteral("noticeOk"))->click();
    });
    FinanceNoticeDialog::show(nullptr, QStringLiteral("message"));
    QTRY_VERIFY(script.finished());
    QCOMPARE(shown, QStringLiteral("تنبيه"));
}

// The position in this list is part of the check: the test looks up each action by index and
// expects this id there.
void TstFinanceKit::actionsReturnTheChosenId_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("id");
    const QStringList ids = {"moves", "print", "edit", "balance", "delete"};
    for (int i = 0; i < ids.size(); ++i) QTest::newRow(qPrintable(ids[i])) << i << ids[i];
}

// Opens the dialog for a wallet once per action, clicks that action's card and expects its id in
// the callback. The title of the edit action must name the account kind, and the first action must
// use the kind's accent colour.
void TstFinanceKit::actionsReturnTheChosenId() {
    QFETCH(int, index);
    QFETCH(QString, id);
    const auto actions = FinanceAccountActionsDialog::actions(FinanceAccountKind::Wallet);
    QCOMPARE(actions.size(), 5);
    QCOMPARE(actions[index].id, id);
    QCOMPARE(actions[2].title, QStringLiteral("تعديل بيانات محفظة"));
    QCOMPARE(actions[0].accent, FinanceHubUi::kindAccent(FinanceAccountKind::Wallet));
    std::optional<QString> chosen;
    ModalScript script;
    script.then(QStringLiteral("financeAccountActionsDialog"), [&](QWidget* w) {
        // The cards are found by object name, the prefix plus the id, for example action_print.
        // Renaming an id therefore changes the widget name as well.
        auto* card = w->findChild<FinanceSoftCard*>(QStringLiteral("action_") + id);
        QVERIFY(card && card->isEnabled());
        QTest::mouseClick(card, Qt::LeftButton);
    });
    FinanceAccountActionsDialog::showFinanceAccountActionsDialog(
        nullptr, QStringLiteral("wallet"), QStringLiteral("Wallet A"), QString(), QStringLiteral("10.00"), QPixmap(), true,
        [&chosen](const QString& picked) { chosen = picked; });
    QTRY_VERIFY(script.finished());
    // Waits again after the script is done, so the callback may also arrive a little after the
    // click.
    QTRY_COMPARE(chosen.value_or(QStringLiteral("<none>")), id);
}

void TstFinanceKit::actionsClosedReturnNothing() {
    ModalScript script;
    script.then(QStringLiteral("financeAccountActionsDialog"), [](QWidget* w) {
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("actionsBalance"))->text(), QStringLiteral("1,000.00 SAR"));
        w->findChild<FinanceDialogHeader*>()->closeButton()->click();
    });
    bool chosen = false;
    // The pointer turns null when the dialog is destroyed, so the wait below checks that a closed
    // dialog deletes itself. The callback flag is read after that, which also covers a call made
    // during closing. The unknown kind "odd" must not keep the dialog from opening.
    QPointer<QDialog> shown = FinanceAccountActionsDialog::showFinanceAccountActionsDialog(
        nullptr, QStringLiteral("odd"), QStringLiteral("Bank"), QStringLiteral("sub"), kMoney.format(1000), QPixmap(),
        true, [&chosen](const QString&) { chosen = true; });
    QTRY_VERIFY(script.finished());
    QTRY_VERIFY(!shown);
    QVERIFY(!chosen);
}

// The heights fit 82 percent of the window, held between 420 and 720: 700 gives 574, 1200 would
// give 984 and is held at 720, and 480 would give 393.6 and is raised to 420. The width is 720
// where there is room and 420 in the window 500 wide.
void TstFinanceKit::statementSize_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("dialog");
    QTest::newRow("2000x1200") << QSize(2000, 1200) << QSize(720, 720);
    QTest::newRow("1000x700") << QSize(1000, 700) << QSize(720, 574);
    QTest::newRow("1280x480") << QSize(1280, 480) << QSize(720, 420);
    QTest::newRow("500x500") << QSize(500, 500) << QSize(420, 420);
}

void TstFinanceKit::statementSize() {
    QFETCH(QSize, window);
    QFETCH(QSize, dialog);
    QCOMPARE(FinanceStatementDialog::statementSize(window), dialog);
}

void TstFinanceKit::statementTotalsFilterAndSearch() {
    BankingTestScope w;
    const QString wallet = w.addWallet(QStringLiteral("Wallet A"), 0);
    w.banking().attachInvoiceSettlement(walletSale(QStringLiteral("INV-1"), wallet, 120, QStringLiteral("Omar")));
    w.banking().attachInvoiceSettlement(walletSale(QStringLiteral("INV-2"), wallet, 30, QStringLiteral("Sara")));
    w.banking().setWalletCurrentBalance(wallet, 125); // one "out" adjustment of 25
    const auto rows = w.banking().listWalletMovements(wallet);
    QCOMPARE(rows.size(), size_t(3));
    // The balance is handed over on its own and not worked out from the rows. Here both agree: 120
    // + 30 - 25 = 125.
    FinanceStatementDialog dialog(QStringLiteral("wallet"), QStringLiteral("Wallet A"), kMoney, {}, rows,
                                  w.banking().walletBalance(wallet));
    QCOMPARE(dialog.incomingTotal(), 150.0);
    QCOMPARE(dialog.outgoingTotal(), 25.0);
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("statementBalance"))->text(), QStringLiteral("125.00 SAR"));
    QCOMPARE(dialog.findChild<FinanceKpiCard*>(QStringLiteral("statementCount"))->value(), QStringLiteral("3"));
    // Counts the row widgets in the whole dialog. The same count after a filter is taken without
    // running the event loop, so replaced rows must have left the widget tree by the time the tap
    // returns.
    QCOMPARE(dialog.findChildren<FinanceMovementRowView*>().size(), 3);

    dialog.tapIncoming();
    QCOMPARE(dialog.filter().value_or(""), QStringLiteral("in"));
    QCOMPARE(dialog.shownRows().size(), size_t(2));
    QCOMPARE(dialog.findChildren<FinanceMovementRowView*>().size(), 2);
    QVERIFY(dialog.findChild<FinanceKpiCard*>(QStringLiteral("statementIn"))->highlight().isValid());
    // A second tap on the same card removes the filter and its highlight.
    dialog.tapIncoming();
    QVERIFY(!dialog.findChild<FinanceKpiCard*>(QStringLiteral("statementIn"))->highlight().isValid());
    QVERIFY(!dialog.filter());
    QCOMPARE(dialog.shownRows().size(), size_t(3));
    dialog.tapIncoming();
    // Tapping the other direction replaces the filter in one step; there is no need to clear the
    // first one.
    dialog.tapOutgoing();
    QCOMPARE(dialog.filter().value_or(""), QStringLiteral("out"));
    QCOMPARE(dialog.shownRows().size(), size_t(1));
    QCOMPARE(dialog.shownRows().front().referenceType.value_or(""), QStringLiteral("adjustment"));
    // Tapping the movement card through the mouse clears the filter.
    QTest::mouseClick(dialog.findChild<FinanceKpiCard*>(QStringLiteral("statementCount")), Qt::LeftButton);
    QVERIFY(!dialog.filter());

    // The search reads reason, partner, notes, references and the meta
    // line, with the letter case as typed.
    dialog.setSearchText(QStringLiteral(" Omar "));
    QCOMPARE(dialog.shownRows().size(), size_t(1));
    dialog.setSearchText(QStringLiteral("omar"));
    QCOMPARE(dialog.shownRows().size(), size_t(0));
    dialog.setSearchText(QStringLiteral("تسوية رصيد"));
    QCOMPARE(dialog.shownRows().size(), size_t(1));
    dialog.setSearchText(QStringLiteral("INV-2"));
    QCOMPARE(dialog.shownRows().size(), size_t(1));
    // Filter and search apply together. INV-2 is an incoming sale, so asking for outgoing rows as
    // well leaves nothing.
    dialog.tapOutgoing();
    QCOMPARE(dialog.shownRows().size(), size_t(0));
    // The totals stay those of all rows.
    QCOMPARE(dialog.incomingTotal(), 150.0);
    QCOMPARE(dialog.findChild<FinanceKpiCard*>(QStringLiteral("statementIn"))->value(), QStringLiteral("150.00 SAR"));
    QCOMPARE(dialog.findChild<FinanceKpiCard*>(QStringLiteral("statementOut"))->value(), QStringLiteral("25.00 SAR"));
}

// Two different empty cases: an account with no movements at all, and a search that matches none
// of the rows it has. While rows are shown the empty title is an empty string.
void TstFinanceKit::statementEmptyStates() {
    FinanceStatementDialog none(QStringLiteral("bank"), QStringLiteral("B"), kMoney, {}, {}, 0);
    QCOMPARE(none.emptyTitle(), QStringLiteral("لا توجد حركات بعد"));
    QVERIFY(!none.findChild<FinanceEmptyState*>()->actionButton());
    FinanceStatementDialog some(QStringLiteral("bank"), QStringLiteral("B"), kMoney, {},
                                {row("in", 5, QStringLiteral("x"))}, 5);
    QCOMPARE(some.emptyTitle(), QString());
    some.setSearchText(QStringLiteral("nothing like it"));
    QCOMPARE(some.emptyTitle(), QStringLiteral("لا توجد نتائج"));
    // Finds a single empty state, so changing the search must not leave a second one behind in the
    // dialog.
    QCOMPARE(some.findChildren<FinanceEmptyState*>().size(), 1);
}

void TstFinanceKit::statementPrintsTheShownRows() {
    std::vector<FinanceMovementRow> printed;
    int calls = 0;
    // The handler receives the rows as filtered at the time of the click. The three rows add up to
    // the balance passed in: 5 - 7 + 9 = 7.
    FinanceStatementDialog dialog(
        QStringLiteral("card"), QStringLiteral("C"), kMoney,
        [&](const std::vector<FinanceMovementRow>& rows) {
            ++calls;
            printed = rows;
        },
        {row("in", 5, QStringLiteral("a")), row("out", 7, QStringLiteral("b")), row("in", 9, QStringLiteral("c"))}, 7);
    dialog.tapIncoming();
    dialog.findChild<QToolButton*>(QStringLiteral("statementPdf"))->click();
    QCOMPARE(calls, 1);
    QCOMPARE(printed.size(), size_t(2));
    // The filter keeps the order of the rows: without "b", the second printed row is "c".
    QCOMPARE(printed[1].reason, QStringLiteral("c"));
    QCOMPARE(dialog.findChild<QToolButton*>(QStringLiteral("statementPdf"))->toolTip(), QStringLiteral("طباعة PDF"));

    // A print that fails is said in a notice and the dialog stays usable.
    FinanceStatementDialog failing(QStringLiteral("card"), QStringLiteral("C"), kMoney,
                                   [](const std::vector<FinanceMovementRow>&) {
                                       throw ServiceException(QStringLiteral("تعذر إنشاء ملف PDF"));
                                   },
                                   {row("in", 5)}, 5);
    QStringList notices;
    // The handler must be set before print(), as it collects the text of the exception; exactly
    // one notice is expected for one failed print.
    failing.setNoticeHandler([&](const QString& m) { notices << m; });
    failing.print();
    QCOMPARE(notices, QStringList{QStringLiteral("تعذر إنشاء ملف PDF")});
    QCOMPARE(failing.shownRows().size(), size_t(1));
}

void TstFinanceKit::hubPageTiles() {
    QList<int> selected;
    int extraTaps = 0;
    int backs = 0;
    FinanceHubPage::Options o;
    o.title = QStringLiteral("T");
    // Seven tabs, numbered 0 to 6, and two extra tiles make the nine tiles counted below.
    for (int i = 0; i < 7; ++i) o.tabs << FinanceHubTab{QStringLiteral("Tab %1").arg(i), QStringLiteral("bank"), Qt::blue, {}};
    o.extraTabs = {{QStringLiteral("X1"), QStringLiteral("add"), Qt::red, [&] { ++extraTaps; }},
                   {QStringLiteral("X2"), QStringLiteral("add"), Qt::red, {}}};
    // This is the index of the tab that the extra tiles follow, counted from zero: X1 and X2 come
    // after Tab 5, so Tab 6 moves to tile position 8.
    o.extraTabsAfter = 5;
    o.selectedIndex = 7; // outside the tabs
    o.onSelect = [&](int i) { selected << i; };
    FinanceHubPage page(o);
    page.resize(1600, 800);
    QCOMPARE(page.tiles().size(), 9);
    QStringList order;
    for (FinanceNavTile* t : page.tiles()) {
        order << t->tab().label;
        QVERIFY(!t->isSelected());
    }
    QCOMPARE(order, (QStringList{"Tab 0", "Tab 1", "Tab 2", "Tab 3", "Tab 4", "Tab 5", "X1", "X2", "Tab 6"}));
    QVERIFY(!page.backButton());
    // Positions 6 and 7 are the extra tiles. X1 runs its own action, X2 has none and does nothing,
    // and neither is reported as a selection. Tile 8 reports 6, the index among the tabs, not its
    // place in the strip.
    page.tiles()[6]->tap();
    page.tiles()[7]->tap();
    page.tiles()[8]->tap();
    QCOMPARE(extraTaps, 1);
    QCOMPARE(selected, QList<int>{6});
    QCOMPARE(page.refreshButton()->toolTip(), QStringLiteral("تحديث"));

    o.selectedIndex = 2;
    // Setting this callback is what makes the back button exist; the first page had none and
    // showed no button.
    o.onBack = [&] { ++backs; };
    FinanceHubPage second(o);
    second.resize(800, 600);
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QCOMPARE(second.tiles()[2]->isSelected(), true);
    int chosen = 0;
    for (FinanceNavTile* t : second.tiles()) chosen += t->isSelected() ? 1 : 0;
    QCOMPARE(chosen, 1);
    QVERIFY(second.backButton());
    QCOMPARE(second.backButton()->toolTip(), QStringLiteral("رجوع"));
    second.backButton()->click();
    QCOMPARE(backs, 1);
    // At a width of 800 the page is compact, with a strip of 92; at 1200 the same page leaves that
    // mode and the strip grows to 98. The layout must follow a resize and not just the first size.
    QVERIFY(second.isCompact());
    QCOMPARE(second.stripHeight(), 92);
    second.resize(1200, 600);
    QVERIFY(!second.isCompact());
    QCOMPARE(second.stripHeight(), 98);
}

void TstFinanceKit::smallControls() {
    // An empty state with a label but no action shows no button.
    FinanceEmptyState labelOnly(QStringLiteral("receipt"), QStringLiteral("t"), QStringLiteral("m"), Qt::blue,
                                QStringLiteral("Add"));
    QVERIFY(!labelOnly.actionButton());
    int adds = 0;
    FinanceEmptyState both(QStringLiteral("receipt"), QStringLiteral("t"), QStringLiteral("m"), Qt::blue,
                           QStringLiteral("Add"), [&] { ++adds; });
    both.actionButton()->click();
    QCOMPARE(adds, 1);
    // A chip reports every click, chosen or not; the owner decides.
    int taps = 0;
    // The chip starts selected and must still be selected after two clicks. It is not checkable,
    // so Qt does not flip any state by itself.
    FinanceFilterChip chip(QStringLiteral("وارد"), true, Qt::green, [&] { ++taps; });
    chip.click();
    chip.click();
    QCOMPARE(taps, 2);
    QVERIFY(chip.isSelected());
    QVERIFY(!chip.isCheckable());
    // A one-line label keeps its whole text and cuts only what it draws.
    FinanceLineLabel line(QStringLiteral("A rather long account name that does not fit"));
    // The text is far too long for 60 pixels, so the drawn text ends in an ellipsis (U+2026) while
    // text() still returns the full name.
    line.resize(60, 20);
    QVERIFY(line.shownText().endsWith(QChar(0x2026)));
    QCOMPARE(line.text(), QStringLiteral("A rather long account name that does not fit"));
}

// With RUZIDOV_BANKING_GALLERY set to a folder, writes pictures of the kit
// page and the three dialogs over windows of 1600×1000 and 1024×700, in
// Arabic and in English, for a person to look at. Either way it checks that
// no one-line text of the dialogs is cut at those sizes.
void TstFinanceKit::gallery() {
    // Empty when the variable is not set; then no folder is made and no picture is saved, but all
    // the size and text checks still run.
    const QString folder = qEnvironmentVariable("RUZIDOV_BANKING_GALLERY");
    BankingTestScope w(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
    const QString wallet = w.addWallet(QStringLiteral("محفظة جوال"), 200);
    w.banking().attachInvoiceSettlement(walletSale(QStringLiteral("INV-1"), wallet, 120, QStringLiteral("محمد أحمد")));
    w.banking().attachInvoiceSettlement(walletSale(QStringLiteral("INV-2"), wallet, 30, QStringLiteral("سارة")));
    // The wallet holds 200 + 120 + 30 = 350 at this point, so setting it to 300 records an
    // outgoing adjustment of 50 and gives the statement rows in both directions.
    w.banking().setWalletCurrentBalance(wallet, 300);
    const auto rows = w.banking().listWalletMovements(wallet);
    const double balance = w.banking().walletBalance(wallet);
    for (const bool arabic : {true, false}) {
        // Language and theme are set before the widgets of this pass are built, so that they are
        // created with the texts and style under test.
        AppLocaleState::instance().setLanguage(arabic ? AppLocaleState::Language::Arabic
                                                      : AppLocaleState::Language::English);
        AppDesign::applyTo(*qApp, AppTheme::instance().themeData());
        const QString lang = arabic ? QStringLiteral("ar") : QStringLiteral("en");
        for (const QSize& size : {QSize(1600, 1000), QSize(1024, 700)}) {
            const QString suffix = QStringLiteral("%1_%2x%3.png").arg(lang).arg(size.width()).arg(size.height());
            FinanceKitGallery page;
            page.resize(size);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            // Lets posted events run, so that pending layout work is done before the picture is
            // taken.
            QVERIFY(queuedEventsRun());
            if (!folder.isEmpty()) {
                QDir().mkpath(folder);
                page.grab().save(QStringLiteral("%1/kit_%2").arg(folder, suffix));
            }
            QWidget window;
            window.resize(size);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Shows one dialog centred over the window, checks that it fits and cuts no visible
            // one-line text, saves it if asked, and closes it. A failed check inside the lambda
            // leaves the lambda alone; the test goes on to the next dialog with the failure
            // recorded.
            auto shoot = [&](QDialog& d, const QString& name) {
                d.show();
                // The statement takes its size from statementSize(), so fitting it to its contents
                // would undo the size being tested.
                if (name != QLatin1String("statement")) {
                    d.adjustSize();
                }
                d.move(window.geometry().center() - d.rect().center());
                QVERIFY(queuedEventsRun());
                QVERIFY(d.width() <= size.width() && d.height() <= size.height());
                // The dialogs stay right-to-left in the English pass too.
                QCOMPARE(d.layoutDirection(), Qt::RightToLeft);
                for (FinanceLineLabel* l : d.findChildren<FinanceLineLabel*>()) {
                    // Hidden labels are skipped, since what they would draw is never seen.
                    if (l->isVisible()) {
                        QVERIFY2(l->shownText() == l->text(), qPrintable(name + ": " + l->text()));
                    }
                }
                if (!folder.isEmpty()) d.grab().save(QStringLiteral("%1/%2_%3").arg(folder, name, suffix));
                d.reject();
            };
            // The dialogs are local objects with the window as parent. They are declared after it
            // and so destroyed before it, which keeps the window from deleting them a second time.
            FinanceMovementDetailDialog detail(rows.front(), kMoney, QStringLiteral("محفظة جوال"), &window);
            shoot(detail, QStringLiteral("detail"));
            FinanceAccountActionsDialog actions(QStringLiteral("wallet"), QStringLiteral("محفظة جوال"),
                                                QStringLiteral("0599 123 456"), kMoney.format(balance), QPixmap(),
                                                &window);
            shoot(actions, QStringLiteral("actions"));
            FinanceStatementDialog statement(QStringLiteral("wallet"), QStringLiteral("محفظة جوال"), kMoney, {}, rows,
                                             balance, &window);
            // Compared before the dialog is shown: the constructor must already have taken its
            // size from the parent window.
            QCOMPARE(statement.size(), FinanceStatementDialog::statementSize(size));
            shoot(statement, QStringLiteral("statement"));
            FinanceNoticeDialog notice(QStringLiteral("تعذر إنشاء ملف PDF للكشف. تحقق من مساحة القرص ثم حاول مرة أخرى."),
                                       FinanceNoticeDialog::Kind::Error, &window);
            shoot(notice, QStringLiteral("notice"));
        }
    }
    // The language lives in a shared instance, so the English of the last pass would otherwise
    // outlast this test.
    AppLocaleState::instance().resetForTesting();
}

// Creates the QApplication that the widgets need and runs the slots. The include after it brings
// in the code moc generates, needed because the class with Q_OBJECT is defined in a source file
// and not in a header.
QTEST_MAIN(TstFinanceKit)
#include "tst_finance_kit.moc"

// The finance text rules and the two capture dialogs on a real database:
// smart fill of the bank, number and due date, the duplicate-number
// question, amount reading, the instrument pick with its reference and fee,
// and Cancel returning nothing and writing nothing.
#include "banking/banking_service.h"
#include "banking/finance_amount_text.h"
#include "banking/ui/cheque_capture_dialog.h"
#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_kpi_card.h"
#include "banking/ui/finance_kpi_grid.h"
#include "banking/ui/finance_set_balance_dialog.h"
#include "banking/ui/instrument_capture_dialog.h"
#include "l10n/amount_entry.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "storage/sql.h"
#include "support/screen_pictures.h"
#include "support/banking_test_scope.h"
#include "support/queued_events.h"

#include <QPointer>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QtTest>
#include <cmath>
#include <optional>

namespace {
// Builds a settlement for card tests. The amount stays at 50, and the card id goes in with the
// Bank payment kind. The arguments are the fields the instrument dialog later reads back for its
// suggestions: partner, reference and fee.
InvoiceSettlementInput cardSale(const QString& id, const QString& card, const QString& partner, const QString& ref,
                                double fee) {
    InvoiceSettlementInput in;
    in.invoiceId = id;
    in.paymentKind = PaymentKind::Bank;
    in.paidAmount = 50;
    in.cardId = card;
    in.partnerName = partner;
    in.referenceNumber = ref;
    in.feeAmount = fee;
    return in;
}
} // namespace

// The dialogs are driven through their own methods, with save, confirm or reject in place of
// clicks, and the outcome is read from draft() or pick(). Tests that touch the books build their
// own BankingTestScope, so the cheques and movements one test needs must be created inside it.
// Slots ending in _data feed the rows of the slot with the same name.
class TstBankingDialogs : public QObject {
    Q_OBJECT
private slots:
    void opaqueIds_data();
    void opaqueIds();
    void metaLineAndLabels();
    void nextNumbers_data();
    void nextNumbers();
    void kpiColumns_data();
    void kpiColumns();
    void amountTexts_data();
    void amountTexts();
    void setBalanceHoldsTheAmountRule_data();
    void setBalanceHoldsTheAmountRule();

    void chequeSmartFillPicksTheOnlyBank();
    void chequeWithoutBankHasNoSmartFillAndStops();
    void chequeCaptureOpensWithoutALoop();
    void instrumentCaptureOpensWithoutALoop();
    void chequeDueOffsetFollowsTheDrawer_data();
    void chequeDueOffsetFollowsTheDrawer();
    void chequeDuplicateNumberAsks();
    void chequeAmountReading_data();
    void chequeAmountReading();
    void chequeDatesKeepTheirOrder();
    void cancelReturnsNothingAndWritesNothing();

    void instrumentSingleAccountAndSearch();
    void instrumentSmartFillFromLastMovement();
    void instrumentFeeOnlyForCardCollections_data();
    void instrumentFeeOnlyForCardCollections();

    void gallery();
};

// Blank text counts as opaque, so it is treated like an id nobody can read. Beyond UUIDs, length
// decides for unbroken text: 27 characters are still readable and 28 are not. A space keeps even a
// 40-character text readable, and a UUID followed by a word is no longer a bare UUID.
void TstBankingDialogs::opaqueIds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opaque");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blank") << "   " << true;
    QTest::newRow("uuid") << "123e4567-e89b-42d3-a456-426614174000" << true;
    QTest::newRow("uuid upper") << "123E4567-E89B-42D3-A456-426614174000" << true;
    QTest::newRow("uuid and a word") << "123e4567-e89b-42d3-a456-426614174000 x" << false;
    QTest::newRow("27 without space") << QString(27, QLatin1Char('a')) << false;
    QTest::newRow("28 without space") << QString(28, QLatin1Char('a')) << true;
    QTest::newRow("40 with a space") << QString(20, QLatin1Char('a')) + " " + QString(19, QLatin1Char('b')) << false;
}

void TstBankingDialogs::opaqueIds() {
    QFETCH(QString, text);
    QFETCH(bool, opaque);
    QCOMPARE(FinanceHubUi::isOpaqueId(text), opaque);
}

// Checks which parts reach the line and in what order. The cheque holds 555 in two fields but
// shows it once, names the drawer rather than the partner, and leaves out the reference id because
// it is a UUID.
void TstBankingDialogs::metaLineAndLabels() {
    FinanceMovementRow cheque;
    cheque.referenceType = QStringLiteral("cheque");
    cheque.chequeNumber = QStringLiteral("555");
    cheque.referenceNumber = QStringLiteral("555");
    cheque.drawerName = QStringLiteral("Drawer");
    cheque.partnerName = QStringLiteral("Partner");
    cheque.referenceId = QStringLiteral("123e4567-e89b-42d3-a456-426614174000");
    QCOMPARE(FinanceHubUi::prettyMeta(cheque), QStringLiteral("شيك · Drawer · رقم 555"));
    // The type and the note carry outer spaces to show that both are trimmed. INV-7 is short
    // enough to be readable, so here the reference id does appear, after the separate reference
    // number.
    FinanceMovementRow sale;
    sale.referenceType = QStringLiteral(" sale ");
    sale.referenceId = QStringLiteral("INV-7");
    sale.referenceNumber = QStringLiteral("TRX-1");
    sale.notes = QStringLiteral(" note ");
    QCOMPARE(FinanceHubUi::prettyMeta(sale), QStringLiteral("فاتورة بيع · مرجع TRX-1 · رقم INV-7 · note"));
    QCOMPARE(FinanceHubUi::prettyMeta(FinanceMovementRow{}), QString());
    // A type without an Arabic label falls back to its own text, trimmed, rather than to an empty
    // label.
    QCOMPARE(FinanceHubUi::referenceLabelAr(QStringLiteral("  balance_adjust ")), QStringLiteral("balance_adjust"));
    QCOMPARE(FinanceHubUi::partnerKindLabelAr(QStringLiteral("supplier")), QStringLiteral("مورد"));
    // The prefix is the minus sign U+2212, not the ASCII hyphen, so code that looks for "-" will
    // not find it.
    QCOMPARE(FinanceHubUi::amountPrefix(false).at(0), QChar(0x2212));
}

// The last run of digits is raised by one and keeps its leading zeros, while the text around it
// stays: A-0099/B gives A-0100/B, and 12a34 changes only the 34. A run may grow when it must, as
// 99 becomes 100. Outer spaces are dropped, and text without digits gives no suggestion.
void TstBankingDialogs::nextNumbers_data() {
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("next"); // "-" for none
    QTest::newRow("TRX-0099") << "TRX-0099" << "TRX-0100";
    QTest::newRow("A-0099/B") << "A-0099/B" << "A-0100/B";
    QTest::newRow("99") << "99" << "100";
    QTest::newRow("ABC") << "ABC" << "-";
    QTest::newRow("000123") << "000123" << "000124";
    QTest::newRow("12a34") << "12a34" << "12a35";
    QTest::newRow("2024-05/17A") << " 2024-05/17A " << "2024-05/18A";
    QTest::newRow("A9") << "A9" << "A10";
    QTest::newRow("blank") << "  " << "-";
    // The number is beyond what a signed 64-bit integer holds, so the answer is no suggestion
    // rather than a wrapped or shortened number.
    QTest::newRow("too long to count") << "X99999999999999999999" << "-";
}

// Both dialogs must give the same answer for a previous number, so a change to one counting rule
// has to be made in the other too. A missing suggestion is turned into "-" to match the table.
void TstBankingDialogs::nextNumbers() {
    QFETCH(QString, previous);
    QFETCH(QString, next);
    const auto a = InstrumentCaptureDialog::nextRef(previous);
    const auto b = ChequeCaptureDialog::suggestNextChequeNumber(previous);
    QCOMPARE(a.value_or(QStringLiteral("-")), next);
    QCOMPARE(b.value_or(QStringLiteral("-")), next);
}

// The width sets the limit and the card count can lower it: at 1200, three cards take three
// columns but seven stop at five. At 800 a single card still gets a three-column layout. No cards
// gives 1 rather than 0, which matters because the width is divided by the column count.
void TstBankingDialogs::kpiColumns_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("columns");
    QTest::newRow("3 at 1200") << 1200 << 3 << 3;
    QTest::newRow("7 at 1200") << 1200 << 7 << 5;
    QTest::newRow("7 at 800") << 800 << 7 << 3;
    QTest::newRow("1 at 800") << 800 << 1 << 3;
    QTest::newRow("7 at 500") << 500 << 7 << 2;
    QTest::newRow("0 at 1200") << 1200 << 0 << 1;
}

void TstBankingDialogs::kpiColumns() {
    QFETCH(int, width);
    QFETCH(int, cards);
    QFETCH(int, columns);
    QCOMPARE(FinanceHubUi::kpiColumns(width, cards), columns);
    // The grid lays its cards out in those columns, equally wide, 10 apart,
    // wrapping to further rows.
    QList<QWidget*> list;
    for (int i = 0; i < cards; ++i) {
        list << new FinanceKpiCard(QStringLiteral("K%1").arg(i), QString::number(i), Qt::blue, QStringLiteral("info"));
    }
    FinanceKpiGrid grid(list);
    // The x check below counts from the left edge. A right-to-left layout would mirror the cards
    // and fail it.
    grid.setLayoutDirection(Qt::LeftToRight);
    // The height is asked for at the same width first, so the wrapped rows have the room the grid
    // itself says it needs.
    grid.resize(width, grid.heightForWidth(width));
    grid.show();
    QCOMPARE(grid.columns(), columns);
    // The gaps are taken off before dividing: 1200 with five columns gives (1200 - 40) / 5 = 232.
    // Card 6 is then in column 6 % 5 = 1, at x = 242. Integer division drops any remainder, as in
    // 1180 / 3 = 393.
    const int cardWidth = (width - (columns - 1) * FinanceKpiGrid::kGap) / columns;
    for (int i = 0; i < cards; ++i) {
        const QRect g = list[i]->geometry();
        QCOMPARE(g.width(), cardWidth);
        QCOMPARE(g.x(), (i % columns) * (cardWidth + FinanceKpiGrid::kGap));
        // The card one full row earlier sits directly above. QRect::bottom() is the last pixel row
        // inside the rectangle, so a gap of exactly kGap passes with one pixel to spare.
        if (i >= columns) QVERIFY(g.y() >= list[i - columns]->geometry().bottom() + FinanceKpiGrid::kGap);
    }
    if (cards > 0) QVERIFY(grid.heightForWidth(width) >= list.last()->geometry().bottom());
}

// A single comma followed by one or two digits is a decimal comma. "1,500" could mean one and a
// half or fifteen hundred, so it is refused instead of guessed, and so is a comma mixed with a
// point. "inf" needs its own refusal because Qt's number parsing accepts it.
void TstBankingDialogs::amountTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value"); // -1 for refused
    QTest::newRow("plain") << "150" << 150.0;
    QTest::newRow("decimal point") << " 12.5 " << 12.5;
    QTest::newRow("decimal comma") << "2,5" << 2.5;
    QTest::newRow("two decimals after comma") << "12,50" << 12.5;
    QTest::newRow("thousands comma") << "1,500" << -1.0;
    QTest::newRow("grouped with point") << "1,234.5" << -1.0;
    QTest::newRow("several commas") << "1,2,3" << -1.0;
    QTest::newRow("word") << "abc" << -1.0;
    QTest::newRow("hex") << "0x10" << -1.0;
    QTest::newRow("inf") << "inf" << -1.0;
    QTest::newRow("empty") << "" << -1.0;
}

// A refused text is mapped to -1 to match the table, so a row here cannot tell a parsed -1 from a
// refusal.
void TstBankingDialogs::amountTexts() {
    QFETCH(QString, text);
    QFETCH(double, value);
    const auto parsed = FinanceAmountText::parse(text);
    QCOMPARE(parsed.value_or(-1.0), value);
}

// The set-balance dialog reads what is typed by the books' rule and says
// why in the interface's language before the service is asked; what it
// lets through reaches the setter as whole cents.
void TstBankingDialogs::setBalanceHoldsTheAmountRule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("english");
    QTest::addColumn<double>("set");       // NaN: the setter is not called
    QTest::addColumn<QString>("message");  // "unreadable", "bound" or empty
    // NaN can mark "not called" because no accepted amount is NaN. It never equals itself, so the
    // test must recognise it with std::isnan and not with a comparison.
    const double no = std::nan("");
    // The rows run in both languages because the refusal is worded in the interface's language,
    // while the amounts accepted must not depend on it.
    for (const bool english : {false, true}) {
        const char* lang = english ? " (English)" : "";
        // 308 nines still fit a double, so the text reads as a finite number and it is the bound
        // that refuses it, not the parser. The message therefore has to be the one about the
        // bound.
        QTest::newRow(qPrintable(QStringLiteral("308 nines%1").arg(lang)))
            << QString(308, QLatin1Char('9')) << english << no << "bound";
        QTest::newRow(qPrintable(QStringLiteral("a barcode%1").arg(lang)))
            << "1000000000000000" << english << no << "bound";
        // Too small rather than too large: the value is finer than a whole cent, and it is
        // answered with the same message as an amount that is too big.
        QTest::newRow(qPrintable(QStringLiteral("half a cent%1").arg(lang))) << "0.005" << english << no << "bound";
        QTest::newRow(qPrintable(QStringLiteral("nan%1").arg(lang))) << "nan" << english << no << "unreadable";
        QTest::newRow(qPrintable(QStringLiteral("arabic digits%1").arg(lang))) << "١٢٣٫٤٥" << english << 123.45 << "";
        QTest::newRow(qPrintable(QStringLiteral("owed%1").arg(lang))) << "-20,5" << english << -20.5 << "";
        // The limit itself is accepted, so the comparison behind it must include 1e12. The barcode
        // row above, at 1e15, is past it.
        QTest::newRow(qPrintable(QStringLiteral("the bound%1").arg(lang))) << "1000000000000" << english << 1e12 << "";
    }
}

void TstBankingDialogs::setBalanceHoldsTheAmountRule() {
    QFETCH(QString, text);
    QFETCH(bool, english);
    QFETCH(double, set);
    QFETCH(QString, message);
    AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                   : AppLocaleState::Language::Arabic);
    // An optional tells a setter that never ran from one that was called with 0.
    std::optional<double> received;
    FinanceSetBalanceDialog dialog(FinanceAccountKind::Bank, 100, FinanceMoneyFormat(QStringLiteral("USD")),
                                   [&](double v) { received = v; });
    dialog.show();
    dialog.field()->setText(text);
    dialog.save();
    // The picture is taken while the row's language is still set, before the switch back below.
    if (message == QLatin1String("bound")) {
        ScreenPictures::save(&dialog, QStringLiteral("set_balance_refused_%1").arg(english ? "en" : "ar"));
    }
    // Arabic is restored before the first check because a failing QCOMPARE leaves the function at
    // once. The language state is shared by the whole program, so a failed English row would
    // otherwise hand English to the tests that follow.
    AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    QCOMPARE(received.has_value(), !std::isnan(set));
    if (received) {
        QCOMPARE(*received, set);
        QVERIFY(dialog.messageText().isEmpty());
        return;
    }
    // A refusal keeps the form open, so the user can correct the amount that was typed.
    QVERIFY(dialog.isVisible());
    // The expected texts are fetched without naming a language, so the row's language is set again
    // just for that and put back before the comparison.
    AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                   : AppLocaleState::Language::Arabic);
    const QString expected = message == QLatin1String("bound") ? AmountEntry::refusal(BookLimits::Sign::Either)
                                                               : AppLocalizations::finAmountUnreadable();
    AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    QCOMPARE(dialog.messageText(), expected);
}

// The only bank is chosen without any cheque history, but the number stays empty because there is
// no earlier one to count from. The customer name given to the constructor ends up as the drawer
// in the draft.
void TstBankingDialogs::chequeSmartFillPicksTheOnlyBank() {
    BankingTestScope w;
    const QString bank = w.addBank(QStringLiteral("Only Bank"));
    ChequeCaptureDialog dialog(w.service(), QStringLiteral("Customer"), true, 150);
    QCOMPARE(dialog.chosenBankId().value_or(QString()), bank);
    QCOMPARE(dialog.smartHint(), QStringLiteral("تم اختيار البنك الوحيد المتاح"));
    QVERIFY(dialog.numberText().isEmpty());
    dialog.setNumberText(QStringLiteral("  C-1 "));
    dialog.save();
    QVERIFY(dialog.draft());
    QCOMPARE(dialog.draft()->amount, 150.0);
    QCOMPARE(dialog.draft()->bankId.value(), bank);
    QCOMPARE(dialog.draft()->drawerName, QStringLiteral("Customer"));
    // Saving only fills the draft. Writing the cheque is left to whoever opened the dialog, so the
    // table must still be empty here.
    QCOMPARE(w.count("SELECT COUNT(*) FROM cheques"), 0);
}

// The earlier cheque 41 has no bank. Although 41 could be counted on to 42, the dialog offers
// neither hint nor number. With number, drawer and amount present, the missing bank alone stops
// the save, and no draft is left behind.
void TstBankingDialogs::chequeWithoutBankHasNoSmartFillAndStops() {
    BankingTestScope w;
    w.banking().createChequeForInvoice(w.draft(QStringLiteral("41"), 10, std::nullopt), "d", true, "Customer");
    ChequeCaptureDialog dialog(w.service(), QStringLiteral("Customer"), true, 10);
    QStringList notices;
    dialog.setNoticeHandler([&](const QString& m) { notices << m; });
    QVERIFY(dialog.smartHint().isEmpty());
    QVERIFY(dialog.numberText().isEmpty());
    dialog.setNumberText(QStringLiteral("42"));
    dialog.save();
    QCOMPARE(notices, QStringList{QStringLiteral("اختر البنك المرتبط بالشيك.")});
    QVERIFY(!dialog.draft());
}

// The opener returns with the form open; a save hands the cheque over once,
// a cancel hands nothing, and a parent closed under the form runs nothing.
void TstBankingDialogs::chequeCaptureOpensWithoutALoop() {
    BankingTestScope w;
    const QString bank = w.addBank(QStringLiteral("Only Bank"));
    // Created with new because the test deletes the parent itself while a form is open.
    auto* parent = new QWidget;
    parent->show();
    QList<ChequeDraft> captured;
    int left = 0;
    const auto take = [&captured](const ChequeDraft& d) { captured << d; };
    const auto leave = [&left] { ++left; };
    // QPointer turns null when the dialog is destroyed, so the checks for !dialog show that the
    // form is really gone and not just hidden.
    QPointer<ChequeCaptureDialog> dialog = ChequeCaptureDialog::openChequeCaptureDialog(
        w.service(), parent, QStringLiteral("Customer"), true, 150, take, leave);
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QVERIFY(captured.isEmpty());
    dialog->setNumberText(QStringLiteral("C-7"));
    dialog->save();
    // The handover and the deletion may need the event loop, so both are waited for with QTRY
    // macros instead of being checked straight after save().
    QTRY_COMPARE(captured.size(), 1);
    QCOMPARE(captured.front().amount, 150.0);
    QCOMPARE(captured.front().bankId.value_or(QString()), bank);
    QTRY_VERIFY(!dialog);
    QCOMPARE(left, 0);

    dialog = ChequeCaptureDialog::openChequeCaptureDialog(w.service(), parent, QStringLiteral("Customer"), true, 150,
                                                          take, leave);
    // This round ends in a cancel: the leave count goes from 0 to 1 and the captured list stays at
    // one cheque.
    dialog->reject();
    QTRY_VERIFY(!dialog);
    QCOMPARE(captured.size(), 1);
    QCOMPARE(left, 1);

    dialog = ChequeCaptureDialog::openChequeCaptureDialog(w.service(), parent, QStringLiteral("Customer"), true, 150,
                                                          take, leave);
    dialog->setNumberText(QStringLiteral("C-8"));
    // Deleting the parent destroys its child dialog within the same statement, so no waiting is
    // needed. The typed number must not be handed over, and the closing must not count as a cancel
    // either: both counters stay at 1.
    delete parent;
    QVERIFY(!dialog);
    QCOMPARE(captured.size(), 1);
    QCOMPARE(left, 1);
    QCOMPARE(w.count("SELECT COUNT(*) FROM cheques"), 0);
}

// No wallet: a notice and no form. With one, the opener returns with the
// form open, a confirm hands the pick over once, and a parent closed under
// the form runs nothing.
void TstBankingDialogs::instrumentCaptureOpensWithoutALoop() {
    BankingTestScope w;
    auto* parent = new QWidget;
    parent->show();
    QList<FinanceInstrumentPick> picks;
    int left = 0;
    const auto take = [&picks](const FinanceInstrumentPick& p) { picks << p; };
    const auto leave = [&left] { ++left; };
    // With no wallet the opener returns null and has already called leave by then, which is why
    // left is checked directly, without waiting.
    QVERIFY(!InstrumentCaptureDialog::openInstrumentCapture(parent, w.service(), FinanceAccountKind::Wallet, true,
                                                            QStringLiteral("P"), 10, take, leave));
    QCOMPARE(left, 1);
    QPointer<QWidget> notice = QApplication::activeModalWidget();
    QVERIFY(notice);
    QCOMPARE(notice->objectName(), QStringLiteral("financeNoticeDialog"));
    // The notice is modal, so it is closed and its deletion awaited before the form is opened on
    // the same parent.
    notice->close();
    QTRY_VERIFY(!notice);

    const QString only = w.addWallet(QStringLiteral("Only"));
    QPointer<InstrumentCaptureDialog> dialog = InstrumentCaptureDialog::openInstrumentCapture(
        parent, w.service(), FinanceAccountKind::Wallet, true, QStringLiteral("P"), 10, take, leave);
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QVERIFY(picks.isEmpty());
    // Confirming works without choosing anything because the only wallet is already selected.
    dialog->confirm();
    QTRY_COMPARE(picks.size(), 1);
    QCOMPARE(picks.front().accountId, only);
    QTRY_VERIFY(!dialog);

    // The 1 still comes from the notice. A confirm must not also run the leave callback.
    QCOMPARE(left, 1);

    dialog = InstrumentCaptureDialog::openInstrumentCapture(parent, w.service(), FinanceAccountKind::Wallet, true,
                                                            QStringLiteral("P"), 10, take, leave);
    dialog->reject();
    QTRY_VERIFY(!dialog);
    QCOMPARE(left, 2);
    QCOMPARE(picks.size(), 1);

    dialog = InstrumentCaptureDialog::openInstrumentCapture(parent, w.service(), FinanceAccountKind::Wallet, true,
                                                            QStringLiteral("P"), 10, take, leave);
    QVERIFY(dialog);
    delete parent;
    QVERIFY(!dialog);
    QCOMPARE(picks.size(), 1);
    QCOMPARE(left, 2);
}

// A drawer's last offset is reused only when it is reasonable: 30 days is taken over and selects
// its chip, while 200 days is ignored and the due date stays on the issue date, with chip 0.
void TstBankingDialogs::chequeDueOffsetFollowsTheDrawer_data() {
    QTest::addColumn<int>("lastOffset");
    QTest::addColumn<int>("expectedOffset");
    QTest::addColumn<int>("chip"); // -1 for none
    QTest::newRow("30 days") << 30 << 30 << 30;
    QTest::newRow("200 days leaves the due date") << 200 << 0 << 0;
}

// The clock is fixed at 1 June 2026 and the drawer's earlier cheque was issued on 1 May. In the
// first row it fell due on 31 May, and those 30 days are carried over to the new dates. What is
// reused is the distance between the dates, not the dates themselves.
void TstBankingDialogs::chequeDueOffsetFollowsTheDrawer() {
    QFETCH(int, lastOffset);
    QFETCH(int, expectedOffset);
    QFETCH(int, chip);
    BankingTestScope w(QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    const QString a = w.addBank(QStringLiteral("Alpha"));
    // A second bank rules out the only-bank choice, so Alpha can be picked only through the
    // drawer's last cheque.
    w.addBank(QStringLiteral("Beta"));
    auto d = w.draft(QStringLiteral("A-0099/B"), 10, a, QDate(2026, 5, 1).addDays(lastOffset));
    d.issueDate = QDateTime(QDate(2026, 5, 1), QTime(0, 0));
    d.drawerName = QStringLiteral("Omar Co");
    w.banking().createChequeForInvoice(d, "d", true, "P");

    ChequeCaptureDialog dialog(w.service(), QString(), true, 10);
    // Typed in lower case to show that the drawer is matched without regard to case. The smart
    // hint repeats the name as typed, while the drawer hints keep the stored spelling.
    dialog.setDrawerText(QStringLiteral("omar co"));
    dialog.submitDrawer();
    QCOMPARE(dialog.chosenBankId().value_or(QString()), a);
    QCOMPARE(dialog.numberText(), QStringLiteral("A-0100/B"));
    QCOMPARE(dialog.issueDay().daysTo(dialog.dueDay()), qint64(expectedOffset));
    QCOMPARE(dialog.selectedOffsetChip().value_or(-1), chip);
    // The second run of Enter finds the number filled: no number part.
    QVERIFY(!dialog.smartHint().contains(QStringLiteral("اقترحنا الرقم التالي")));
    QVERIFY(dialog.smartHint().startsWith(QStringLiteral("البنك من آخر شيك لـomar co")));
    QCOMPARE(dialog.drawerHints(), QStringList{QStringLiteral("Omar Co")});
}

void TstBankingDialogs::chequeDuplicateNumberAsks() {
    BankingTestScope w;
    const QString bank = w.addBank();
    w.banking().createChequeForInvoice(w.draft(QStringLiteral("77"), 10, bank), "d", true, "P");
    // A voided cheque gives its number back, so 88 can be used again without a question, while 77
    // stays taken.
    const QString voided = w.banking().createChequeForInvoice(w.draft(QStringLiteral("88"), 10, bank), "d", true, "P");
    w.banking().setChequeStatus(voided, QStringLiteral("voided"));

    ChequeCaptureDialog dialog(w.service(), QStringLiteral("P"), true, 10);
    QStringList questions;
    bool answer = false;
    // The question gets a callback for yes and none for no. Leaving it uncalled is the refusal, so
    // save() must finish without a draft until yes runs.
    dialog.setQuestionHandler([&](const QString& title, const QString& text, const std::function<void()>& yes) {
        questions << title + QLatin1Char('|') + text;
        if (answer) {
            yes();
        }
    });
    dialog.setNumberText(QStringLiteral("88"));
    QVERIFY(!dialog.numberTaken());
    // The comparison and the question use the trimmed number, so " 77 " meets the stored 77. The
    // field and the draft keep the spaces, and trimming for storage is not the dialog's work.
    dialog.setNumberText(QStringLiteral(" 77 "));
    QVERIFY(dialog.numberTaken());
    dialog.save();
    QCOMPARE(questions, QStringList{QStringLiteral("رقم شيك مكرر|يوجد شيك بنفس الرقم «77». هل تريد المتابعة؟")});
    QVERIFY(!dialog.draft());
    QCOMPARE(dialog.numberText(), QStringLiteral(" 77 "));
    answer = true;
    // A refused question leaves the dialog usable: the same form, unchanged, can be saved again
    // and this time gives a draft.
    dialog.save();
    QVERIFY(dialog.draft());
    QCOMPARE(dialog.draft()->chequeNumber, QStringLiteral(" 77 "));

    // A number that became taken after it was typed is still asked about.
    ChequeCaptureDialog late(w.service(), QStringLiteral("P"), true, 10);
    int asked = 0;
    late.setQuestionHandler([&](const QString&, const QString&, const std::function<void()>&) { ++asked; });
    late.setNumberText(QStringLiteral("99"));
    QVERIFY(!late.numberTaken());
    // The number is taken while the form is already open, after its check on typing said it was
    // free. save() has to look in the books again and not rely on that earlier result.
    w.banking().createChequeForInvoice(w.draft(QStringLiteral("99"), 10, bank), "d", true, "P");
    late.save();
    QCOMPARE(asked, 1);
    QVERIFY(!late.draft());
}

// Zero can be read as a number but is no cheque amount, so it gets the same message as text that
// cannot be read.
void TstBankingDialogs::chequeAmountReading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("amount"); // -1: the amount message
    QTest::newRow("decimal comma") << "12,5" << 12.5;
    QTest::newRow("grouped") << "1,234.5" << -1.0;
    QTest::newRow("zero") << "0" << -1.0;
}

void TstBankingDialogs::chequeAmountReading() {
    QFETCH(QString, text);
    QFETCH(double, amount);
    BankingTestScope w;
    // The single bank is selected automatically, and the number is filled in below. The amount is
    // then the only thing left that can stop the save, although the notice names number, drawer
    // and amount together.
    w.addBank();
    ChequeCaptureDialog dialog(w.service(), QStringLiteral("P"), false, 10);
    QStringList notices;
    dialog.setNoticeHandler([&](const QString& m) { notices << m; });
    dialog.setNumberText(QStringLiteral("1"));
    dialog.setAmountText(text);
    dialog.save();
    if (amount < 0) {
        QCOMPARE(notices, QStringList{QStringLiteral("أدخل رقم الشيك وصاحبه والقيمة.")});
        QVERIFY(!dialog.draft());
    } else {
        QCOMPARE(dialog.draft()->amount, amount);
    }
}

void TstBankingDialogs::chequeDatesKeepTheirOrder() {
    BankingTestScope w(QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    ChequeCaptureDialog dialog(w.service(), QStringLiteral("P"), true, 10);
    // Starting from 1 June, 15 days make the due date 16 June. Moving the issue day to 1 July
    // keeps the offset and gives 16 July.
    dialog.applyOffset(15);
    dialog.pickIssueDay(QDate(2026, 7, 1));
    QCOMPARE(dialog.dueDay(), QDate(2026, 7, 16));
    // 20 June lies before the issue day of 1 July. The due day just picked wins and the issue day
    // is pulled back to it, so the offset becomes 0 and chip 0 is selected. A due date never
    // precedes the issue date here.
    dialog.pickDueDay(QDate(2026, 6, 20));
    QCOMPARE(dialog.issueDay(), QDate(2026, 6, 20));
    QCOMPARE(dialog.selectedOffsetChip().value_or(-1), 0);
    // Dates read year first with Western digits.
    QCOMPARE(dialog.findChild<QDateEdit*>(QStringLiteral("issueDate"))->text(), QStringLiteral("2026/06/20"));
}

void TstBankingDialogs::cancelReturnsNothingAndWritesNothing() {
    BankingTestScope w;
    w.addBank();
    // Both tables are counted together before and after, so a row written to either one by opening
    // or cancelling would show.
    const qint64 before = w.count("SELECT COUNT(*) FROM cheques") + w.count("SELECT COUNT(*) FROM bank_movements");
    ChequeCaptureDialog cheque(w.service(), QStringLiteral("P"), true, 10);
    cheque.setNumberText(QStringLiteral("5"));
    cheque.reject();
    QVERIFY(!cheque.draft());
    InstrumentCaptureDialog bank(w.service(), FinanceAccountKind::Bank, true, w.banking().listBanks(), 10,
                                 QStringLiteral("P"));
    bank.reject();
    QVERIFY(!bank.pick());
    QCOMPARE(w.count("SELECT COUNT(*) FROM cheques") + w.count("SELECT COUNT(*) FROM bank_movements"), before);
    // No wallet at all: a notice, no dialog, and the cancel is told at once.
    int left = 0;
    // The opener must cope without a parent and with an empty take callback, since neither is
    // needed when there is nothing to choose from.
    QVERIFY(!InstrumentCaptureDialog::openInstrumentCapture(nullptr, w.service(), FinanceAccountKind::Wallet, true,
                                                            QString(), 10, {}, [&left] { ++left; }));
    QCOMPARE(left, 1);
    QPointer<QWidget> notice = QApplication::activeModalWidget();
    QVERIFY(notice);
    // Closed and awaited so that no modal window is left open for the next test.
    notice->close();
    QTRY_VERIFY(!notice);
}

void TstBankingDialogs::instrumentSingleAccountAndSearch() {
    BankingTestScope w;
    const QString only = w.addWallet(QStringLiteral("Only"));
    InstrumentCaptureDialog single(w.service(), FinanceAccountKind::Wallet, true, w.banking().listWallets(), 10, "P");
    QCOMPARE(single.selectedId(), only);
    QCOMPARE(single.hint(), QStringLiteral("تم اختيار الحساب الوحيد المتاح"));
    QVERIFY(!single.searchShown());
    single.confirm();
    QVERIFY(single.pick());
    // A reference and notes left blank come back as absent values, not as empty strings.
    QVERIFY(!single.pick()->referenceNumber);
    QVERIFY(!single.pick()->notes);

    // The search field appears from the seventh account on: one wallet plus these five makes six
    // and hides it, and the next one shows it.
    for (int i = 0; i < 5; ++i) w.addWallet(QStringLiteral("W%1").arg(i));
    InstrumentCaptureDialog six(w.service(), FinanceAccountKind::Wallet, true, w.banking().listWallets(), 10, "P");
    QVERIFY(!six.searchShown());
    w.addWallet(QStringLiteral("Seventh"));
    InstrumentCaptureDialog seven(w.service(), FinanceAccountKind::Wallet, true, w.banking().listWallets(), 10, "P");
    QVERIFY(seven.searchShown());
    // The search ignores case and outer spaces, so " SEV " finds "Seventh" and none of the other
    // six.
    seven.setSearchText(QStringLiteral(" SEV "));
    QCOMPARE(seven.visibleAccountIds().size(), 1);
}

void TstBankingDialogs::instrumentSmartFillFromLastMovement() {
    BankingTestScope w;
    const QString a = w.addCard(QStringLiteral("A card"));
    const QString b = w.addCard(QStringLiteral("B card"));
    // The order of these two calls matters. Sara's settlement is written first, which makes Omar's
    // on card B the newest movement, and the last two dialogs below depend on that.
    w.banking().attachInvoiceSettlement(cardSale("s2", a, QStringLiteral("Sara"), QStringLiteral("X-1"), 0));
    w.banking().attachInvoiceSettlement(cardSale("s1", b, QStringLiteral("Omar"), QStringLiteral("TRX-0099"), 3));

    // "OMAR" finds the movement stored for "Omar". It supplies the account, the next reference
    // from TRX-0099 to TRX-0100 and, because this is a card collection, the fee of 3.
    InstrumentCaptureDialog dialog(w.service(), FinanceAccountKind::Card, true, w.banking().listCards(), 50,
                                   QStringLiteral("OMAR"));
    QCOMPARE(dialog.selectedId(), b);
    QCOMPARE(dialog.referenceText(), QStringLiteral("TRX-0100"));
    QCOMPARE(dialog.hint(), QStringLiteral("الحساب من آخر عملية لـOMAR · المرجع التالي: TRX-0100 · العمولة كآخر تحصيل: 3.00"));
    dialog.confirm();
    QCOMPARE(dialog.pick()->accountId, b);
    // Confirming untouched suggestions returns them, so the proposed fee is a real field value and
    // not only part of the hint.
    QCOMPARE(dialog.pick()->feeAmount, 3.0);

    // The partner's own movement comes first even when it is older.
    InstrumentCaptureDialog sara(w.service(), FinanceAccountKind::Card, false, w.banking().listCards(), 50,
                                 QStringLiteral("Sara"));
    QCOMPARE(sara.selectedId(), a);
    QCOMPARE(sara.referenceText(), QStringLiteral("X-2"));
    // Another partner: the newest movement of all suggests its account; a
    // card payment takes no fee from it.
    InstrumentCaptureDialog other(w.service(), FinanceAccountKind::Card, false, w.banking().listCards(), 50,
                                  QStringLiteral("Nobody"));
    // Nobody has no movement, so Omar's newer one on card B is used. The hint words it as a
    // suggested account instead of naming a last operation with the partner, and leaves out the
    // stored fee of 3.
    QCOMPARE(other.selectedId(), b);
    QCOMPARE(other.hint(), QStringLiteral("الحساب المقترح: B card · •••• 4242 · Bank A · المرجع التالي: TRX-0100"));
}

// Only a card collection takes a fee. It follows the same comma rule as other amounts, an empty
// field means 0, and a text that cannot be read stops the confirm rather than counting as 0.
void TstBankingDialogs::instrumentFeeOnlyForCardCollections_data() {
    QTest::addColumn<bool>("incoming");
    QTest::addColumn<QString>("fee");
    QTest::addColumn<double>("picked"); // -1: refused with a notice
    QTest::newRow("card payment ignores a fee") << false << "5" << 0.0;
    QTest::newRow("comma fee") << true << "2,5" << 2.5;
    QTest::newRow("empty fee") << true << "" << 0.0;
    QTest::newRow("negative stays at 0") << true << "0" << 0.0;
    QTest::newRow("unreadable fee is refused") << true << "1,2,3" << -1.0;
}

void TstBankingDialogs::instrumentFeeOnlyForCardCollections() {
    QFETCH(bool, incoming);
    QFETCH(QString, fee);
    QFETCH(double, picked);
    BankingTestScope w;
    w.addCard();
    InstrumentCaptureDialog dialog(w.service(), FinanceAccountKind::Card, incoming, w.banking().listCards(), 10, "P");
    QStringList notices;
    dialog.setNoticeHandler([&](const QString& m) { notices << m; });
    QCOMPARE(dialog.feeShown(), incoming);
    // The text is set even when the fee field is not shown, so the payment row proves that a
    // leftover 5 is dropped from the pick.
    dialog.setFeeText(fee);
    dialog.confirm();
    if (picked < 0) {
        QVERIFY(!dialog.pick());
        QCOMPARE(notices.size(), 1);
    } else {
        QCOMPARE(dialog.pick()->feeAmount, picked);
    }
}

// With RUZIDOV_BANKING_GALLERY set to a folder, writes pictures of the two
// dialogs over windows of 1600×1000 and 1024×700 for a person to look at.
void TstBankingDialogs::gallery() {
    const QString folder = qEnvironmentVariable("RUZIDOV_BANKING_GALLERY");
    if (folder.isEmpty()) {
        QSKIP("no gallery folder");
    }
    QDir().mkpath(folder);
    BankingTestScope w;
    // The banks and the two earlier records give the dialogs enough content for the pictures: a
    // long account list and a history for the suggestions to draw on.
    for (int i = 0; i < 8; ++i) w.addBank(QStringLiteral("بنك %1").arg(i + 1));
    const QString card = w.addCard(QStringLiteral("بطاقة مدى"));
    w.banking().attachInvoiceSettlement(cardSale("s1", card, QStringLiteral("محمد"), QStringLiteral("TRX-0099"), 2));
    w.banking().createChequeForInvoice(w.draft(QStringLiteral("A-0099"), 10, w.banking().listBanks().front().id),
                                       "d", true, QStringLiteral("محمد"));
    for (const QSize& size : {QSize(1600, 1000), QSize(1024, 700)}) {
        QWidget window;
        window.resize(size);
        window.show();
        // A failing QVERIFY returns only from this lambda. The test is then marked as failed, but
        // the loop goes on to the remaining dialogs and sizes.
        auto shoot = [&](QDialog& d, const QString& name) {
            d.show();
            d.adjustSize();
            d.move(window.geometry().center() - d.rect().center());
            // Queued layout work has to run before the size is measured, or the limits and the
            // picture would show a form that has not settled. The width limit of 500 holds for
            // both windows, while the height must fit the current one.
            QVERIFY(queuedEventsRun());
            QVERIFY(d.width() <= 500);
            QVERIFY(d.height() <= size.height());
            d.grab().save(QStringLiteral("%1/%2_%3x%4.png").arg(folder, name).arg(size.width()).arg(size.height()));
            d.reject();
        };
        // The dialogs are locals with the window as parent. Being declared after it, they are
        // destroyed first and detach themselves, so the window does not try to delete objects on
        // the stack.
        ChequeCaptureDialog cheque(w.service(), QStringLiteral("محمد"), true, 150, &window);
        // Runs the drawer lookup that Enter would start, so the picture shows the bank and number
        // suggested from the earlier cheque.
        cheque.submitDrawer();
        shoot(cheque, QStringLiteral("cheque"));
        InstrumentCaptureDialog ins(w.service(), FinanceAccountKind::Card, true, w.banking().listCards(), 80,
                                    QStringLiteral("محمد"), &window);
        shoot(ins, QStringLiteral("card"));
    }
}

// The tests show widgets, so they need the QApplication that QTEST_MAIN creates. The GUI-less
// variant would not do.
QTEST_MAIN(TstBankingDialogs)
#include "tst_banking_dialogs.moc"

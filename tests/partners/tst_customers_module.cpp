// The customers module on a real database: the customer form's checks and
// its guard against a second press, a receipt from the directory to its
// voucher PDF, the four instrument captures and a closed capture, the
// voucher archive with reprint and cancel, the opening-balance form with
// its guard and voucher, the invoices that may be edited, and delete.
#include "banking/banking_service.h"
#include "banking/ui/cheque_capture_dialog.h"
#include "banking/ui/instrument_capture_dialog.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/uuid_text.h"
#include "l10n/amount_entry.h"
#include "partners/partner_service.h"
#include "partners/ui/customer_form_page.h"
#include "partners/ui/customer_receivables_reports.h"
#include "partners/ui/customer_report_period_dialog.h"
#include "partners/ui/customer_screen_toolbar_chip.h"
#include "partners/ui/partner_row_actions_dialog.h"
#include "partners/ui/customer_row_actions.h"
#include "partners/ui/customers_directory_page.h"
#include "partners/ui/opening_balance_form_page.h"
#include "partners/ui/partner_directory_query_bar.h"
#include "partners/ui/partner_invoice_row_delegate.h"
#include "partners/ui/partner_invoices_edit_dialog.h"
#include "partners/ui/partner_settlement_dialog.h"
#include "partners/ui/partner_voucher_archive_dialog.h"
#include "partners/ui/partner_voucher_printer.h"
#include "printing/report_export_helper.h"
#include "storage/sql.h"
#include "support/partner_test_context.h"
#include "support/banking_test_scope.h"
#include "support/modal_script.h"
#include "support/pdf_probe.h"
#include "support/test_rows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

namespace {
// Kept as a one-line wrapper so that pages, dialogs and voucher builders in these tests are handed
// the same kind of module context, built from whichever service the test owns.
PartnerModuleContext contextFor(AccountingService& service) { return partnerTestContext(service); }

// Writes the customer straight through the partner records, not through the form, so a test can
// set one up without depending on the form's checks. The fresh UUID is returned because later
// lookups, settlements and ledger queries go by id.
QString addCustomer(AccountingService& service, const QString& name, double limit = 0) {
    MasterEntity e;
    e.id = UuidText::v4();
    e.organizationId = BankingTestScope::kOrg;
    e.branchId = BankingTestScope::kBranch;
    e.name = name;
    e.creditLimit = limit;
    service.partners().records().addMaster(PartnerKind::Customer, e);
    return e.id;
}

// The result points into the rows the page holds, so a reload can leave it dangling. The tests
// therefore look the row up again after each action instead of keeping the pointer. An id the page
// does not list gives nullptr, which the delete test uses to see that a customer is gone.
const PartnerDirectoryRow* rowOf(const CustomersDirectoryPage& dir, const QString& id) {
    for (const PartnerDirectoryRow& r : dir.rows()) {
        if (r.id == id) return &r;
    }
    return nullptr;
}

// Closes the PDF preview the voucher printer opens.
void closePreview(ModalScript& script) {
    // Queue this before the call that prints. The step rejects the preview so the script can
    // finish; the PDF bytes are read afterwards from the printer's lastPdf(), not from the
    // preview.
    script.then("reportPdfPreviewDialog", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
}

// Keeps the event loop turning for up to eight seconds until the queued steps have run. The macro
// returns from this helper alone on a timeout: the failure is recorded, but the calling test goes
// on to its next line.
void waitFor(ModalScript& script) { QTRY_VERIFY_WITH_TIMEOUT(script.finished(), 8000); }
} // namespace

// Qt Test runs the private slots one after another, taking each _data slot as the table for the
// slot of the same name. There is no shared init or cleanup: a test that needs a database builds
// its own BankingTestScope first, so the pages and dialogs declared after it are destroyed before
// it. That scope is what lets tests expect the first partner number to be 1 and the first voucher
// to be Zorv-1.
class TestCustomersModule : public QObject {
    Q_OBJECT
private slots:
    void formChecks_data();
    void formChecks();
    void formSavesOnceOnADoublePress();
    void formEditClearsAlertDays();

    void receiptFromTheDirectoryPrintsItsVoucher();
    void capturePaths_data();
    void capturePaths();
    void closedCaptureWritesNothing_data();
    void closedCaptureWritesNothing();
    void settlementAmountChecks();
    void refusedInstrumentLeavesNoPaymentAndRetriesOnce();

    void archiveNewestFirstReprintAndCancel();
    void openingBalanceFormSavesOnceAndPrints();
    void openingBalanceSearch();

    void directorySummaryFollowsTheSearchNotTheView();
    void failedLoadOffersARetryAndKeepsRows();
    void invoicesEditLeavesOutOpeningBalancesAndQuotes();
    void deleteShowsTheRefusal();
    void receivablesSheetAndFileNames();
    void smallControls();
    void rowDialogsOpenWithoutALoopOfTheirOwn_data();
    void rowDialogsOpenWithoutALoopOfTheirOwn();
};

// Each row gives the three texts typed into the form and then what must follow: either a refusal
// with its exact sentence, or one stored customer with the given limit and alert days. The stored
// columns are not looked at in a refused row.
void TestCustomersModule::formChecks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("storedLimit");
    QTest::addColumn<qint64>("storedAlert"); // -1: none
    QTest::newRow("blank name") << "   " << "" << "" << false << QStringLiteral("الاسم مطلوب") << 0.0 << qint64(-1);
    QTest::newRow("empty limit saves 0") << "Sara" << "" << "" << true << QString() << 0.0 << qint64(-1);
    // The credit limit is forgiving where the settlement amount is not: "1.2.3" is stored here as
    // 0, while the settlement dialog refuses the same text with a notice.
    QTest::newRow("unreadable limit saves 0") << "Sara" << "1.2.3" << "" << true << QString() << 0.0 << qint64(-1);
    // The days are read as a number, so the padding is dropped and "007" is stored as 7.
    QTest::newRow("limit and padded days") << "Sara" << "1500.5" << "007" << true << QString() << 1500.5 << qint64(7);
    // Zero days is not the same as no alert. An empty field stores no value, but a typed 0 is
    // refused.
    QTest::newRow("zero alert days") << "Sara" << "" << "0" << false
                                     << QStringLiteral("عدد أيام التنبيه يجب أن يكون أكبر من صفر.") << 0.0 << qint64(-1);
    // Four hundred nines are past the largest finite double, about 1.8e308, so this row covers a
    // text made of plain digits that still has no usable value.
    QTest::newRow("endless limit") << "Sara" << QString(400, QLatin1Char('9')) << "" << false
                                   << QStringLiteral("سقف العميل يجب أن يكون صفر أو أكبر.") << 0.0 << qint64(-1);
    // Five million million is an ordinary finite double, so a check for infinity alone would let
    // it through. The form must also hold an upper bound, and it answers with the same sentence as
    // the row above.
    QTest::newRow("absurd limit") << "Sara" << "5000000000000" << "" << false
                                  << QStringLiteral("سقف العميل يجب أن يكون صفر أو أكبر.") << 0.0 << qint64(-1);
}

// One body serves both outcomes. A refused row must leave the table empty and the form ready for
// another try; a saved row must leave exactly one customer holding the expected values.
void TestCustomersModule::formChecks() {
    QFETCH(QString, name);
    QFETCH(QString, limit);
    QFETCH(QString, alert);
    QFETCH(bool, saved);
    QFETCH(QString, message);
    QFETCH(double, storedLimit);
    QFETCH(qint64, storedAlert);
    BankingTestScope w;
    CustomerFormPage form(w.service(), std::nullopt);
    // With no customer passed in, the form is in its adding state, and no number has been given
    // out yet, so a dash stands in for it.
    QCOMPARE(form.serialNumber(), QStringLiteral("—"));
    form.nameField()->setText(name);
    form.creditLimitField()->setText(limit);
    form.alertDaysField()->setText(alert);
    form.save();
    const std::vector<PartnerRow> rows = w.service().partners().records().listMaster(PartnerKind::Customer);
    QCOMPARE(int(rows.size()), saved ? 1 : 0);
    // value_or(false) treats a form that has set no result and one that answered false alike,
    // since both mean nothing was saved.
    QCOMPARE(form.result().value_or(false), saved);
    if (!saved) {
        QCOMPARE(form.lastMessage(), message);
        // A refusal has to release the saving guard and the button, otherwise the user could not
        // correct the field and press again.
        QVERIFY(!form.isSaving());
        QVERIFY(form.saveButton()->isEnabled());
        return;
    }
    QCOMPARE(rows[0].name, name.trimmed());
    QCOMPARE(rows[0].creditLimit, storedLimit);
    // Presence is checked before the value: -1 in the table stands for an empty optional, and the
    // optional is dereferenced only when a number is expected.
    QCOMPARE(rows[0].overdueAlertDays.has_value(), storedAlert >= 0);
    if (storedAlert >= 0) QCOMPARE(*rows[0].overdueAlertDays, storedAlert);
    QCOMPARE(rows[0].partnerNumber, QStringLiteral("1"));
}

// The guard has to hold after the save has succeeded as well as during it. The form is shown
// inside a host so that the two presses are real mouse clicks on the button.
void TestCustomersModule::formSavesOnceOnADoublePress() {
    BankingTestScope w;
    QWidget host;
    host.show();
    CustomerFormPage form(w.service(), std::nullopt, &host);
    form.show();
    form.nameField()->setText(QStringLiteral("Omar"));
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    // A direct call goes round the button. If the guard were only a disabled or hidden button, the
    // clicks above would pass and this line would add a second Omar.
    form.save();
    QCOMPARE(w.count("SELECT COUNT(*) FROM customers WHERE name = 'Omar'"), 1);
    QCOMPARE(form.result().value_or(false), true);
    QCOMPARE(form.lastMessage(), QStringLiteral("تمت إضافة العميل بنجاح."));
}

// Starts from a customer who already has a limit of 100 and 30 alert days, loads it into the form,
// empties one field and checks that this field alone loses its value.
void TestCustomersModule::formEditClearsAlertDays() {
    BankingTestScope w;
    const QString id = addCustomer(w.service(), QStringLiteral("Huda"));
    w.service().partners().records().updateCustomer(id, QStringLiteral("Huda"), {}, {}, 100, 30, {});
    // Passing a loaded customer instead of nullopt is what puts the form into editing, so saving
    // updates this row.
    CustomerFormPage form(w.service(),
                          w.service().partners().records().partnerById(PartnerKind::Customer, id));
    QVERIFY(form.isEdit());
    QCOMPARE(form.serialNumber(), QStringLiteral("1"));
    QCOMPARE(form.alertDaysField()->text(), QStringLiteral("30"));
    // The limit is shown with a decimal part, and that text is what save() reads back. The later
    // check for 100.0 shows that an untouched field survives the trip through text.
    QCOMPARE(form.creditLimitField()->text(), QStringLiteral("100.0"));
    // Clearing the field is the way to remove the alert: it must be stored as no value, not as 0,
    // which the form would refuse.
    form.alertDaysField()->clear();
    form.save();
    const auto row = w.service().partners().records().partnerById(PartnerKind::Customer, id);
    QVERIFY(!row->overdueAlertDays);
    QCOMPARE(row->creditLimit, 100.0);
    QCOMPARE(form.lastMessage(), QStringLiteral("تم تحديث بيانات العميل."));
}

// Follows one receipt from start to finish: the directory opens the settlement dialog, the dialog
// records 200 of the 500 due, the voucher is printed, and the directory shows the new balance
// without the test asking for a reload.
void TestCustomersModule::receiptFromTheDirectoryPrintsItsVoucher() {
    BankingTestScope w;
    const QString id = addCustomer(w.service(), QStringLiteral("Rami"));
    addCustomer(w.service(), QStringLiteral("Other"));
    // The true flag makes this a debt of the customer, so the balance due becomes 500. The cash
    // effect of none keeps the cash box empty, so the cash row counted at the end can only come
    // from the receipt.
    w.service().partners().openingBalances().addCustomerOpeningBalance(
        id, 500, true, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), {}, CustomerOpeningBalanceCashEffect::none);
    CustomersDirectoryPage dir(contextFor(w.service()), QStringLiteral("search"));
    dir.resize(1400, 800);
    dir.show();
    QCOMPARE(rowOf(dir, id)->balanceDue, 500.0);
    // Only the customers the directory shows are offered.
    dir.setSearchText(QStringLiteral("ram"));
    ModalScript script;
    // The steps are queued in the order the windows appear: first the settlement dialog, then the
    // preview. They must be in place before settle() is called.
    script.then("partnerSettlementDialog", [](QWidget* widget) {
        auto* d = static_cast<PartnerSettlementDialog*>(widget);
        // "ram" matches Rami without regard to case and leaves Other out, so one id is left to
        // choose from.
        QCOMPARE(d->filteredIds().size(), 1);
        // The amount starts as the whole balance due, written with two decimals. The test replaces
        // it to make a part payment.
        QCOMPARE(d->amountField()->text(), QStringLiteral("500.00"));
        d->amountField()->setText(QStringLiteral("200"));
        d->submit();
    });
    closePreview(script);
    dir.actions().settle(*rowOf(dir, id));
    waitFor(script);
    // 500 less 200 leaves 300. The row is looked up again because the page has loaded its rows
    // anew.
    QCOMPARE(rowOf(dir, id)->balanceDue, 300.0);
    // lastPdf() is static and holds the latest voucher printed by this process, so it must be read
    // before anything else prints.
    const PdfProbe pdf(PartnerVoucherPrinter::lastPdf());
    QVERIFY(pdf.isValid());
    QCOMPARE(pdf.pageCount(), 1);
    const QString text = pdf.text();
    // The opening balance took Zorv-1, so the receipt is the second voucher of this database.
    QVERIFY2(text.contains(QStringLiteral("Zorv-2")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Rami")));
    QVERIFY(text.contains(QStringLiteral("200.00")));
    // The voucher carries its Zorv number, and no text starting with PAY- may show up beside it.
    QVERIFY(!text.contains(QStringLiteral("PAY-")));
    QVERIFY(PartnerVoucherPrinter::lastFileName().endsWith(QStringLiteral(".pdf")));
    // The receipt went through the cash box.
    QCOMPARE(w.count("SELECT COUNT(*) FROM cashTransactions WHERE referenceType = 'customer_payment' AND amount = 200"), 1);
}

// These are the keys chooseMethod() takes. Cash is left out because it opens no capture dialog.
// The closed-capture test uses the same table, so a method added here is tried both confirmed and
// closed.
void TestCustomersModule::capturePaths_data() {
    QTest::addColumn<QString>("method");
    QTest::newRow("cheque") << "check";
    QTest::newRow("card") << "card";
    QTest::newRow("wallet") << "wallet";
    QTest::newRow("bank") << "bank_account";
}

// For each method, submitting opens a capture dialog, and confirming that dialog records the
// settlement. The checks then follow the money: the dialog's result, the customer's balance, the
// partner ledger, the table that belongs to the method, and the voucher list.
void TestCustomersModule::capturePaths() {
    QFETCH(QString, method);
    BankingTestScope w;
    // A bank, a wallet and a card exist in every row of the table, whichever method is tried, and
    // the id of each is kept so that the movement can be matched to the right account.
    const QString bank = w.addBank();
    const QString wallet = w.addWallet();
    const QString card = w.addCard();
    const QString id = addCustomer(w.service(), QStringLiteral("Nour"));
    w.service().partners().openingBalances().addCustomerOpeningBalance(
        id, 300, true, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), {}, CustomerOpeningBalanceCashEffect::none);
    QWidget host;
    host.show();
    // The list of pairs is the choice of customers offered, and the id after it is the one
    // selected at the start. That selection is why due() is 300 straight away.
    PartnerSettlementDialog dialog(w.service(), PartnerKind::Customer, FinanceMoneyFormat("USD", 2),
                                   {{id, QStringLiteral("Nour")}}, id, &host);
    dialog.show();
    QCOMPARE(dialog.due(), 300.0);
    dialog.chooseMethod(method);
    dialog.amountField()->setText(QStringLiteral("120"));
    dialog.noteField()->setText(QStringLiteral("part"));
    ModalScript script;
    // A cheque has its own capture dialog and needs a number; the other three methods share one
    // dialog, where a note is enough for this test.
    if (method == QLatin1String("check")) {
        script.then("chequeCaptureDialog", [](QWidget* wdg) {
            auto* c = static_cast<ChequeCaptureDialog*>(wdg);
            c->setNumberText(QStringLiteral("1001"));
            c->save();
        });
    } else {
        script.then("instrumentCaptureDialog", [](QWidget* wdg) {
            auto* c = static_cast<InstrumentCaptureDialog*>(wdg);
            c->setNotesText(QStringLiteral("ref note"));
            c->confirm();
        });
    }
    // The settlement is finished by the capture dialog's answer, so the result may be read only
    // after the script has run.
    dialog.submit();
    waitFor(script);
    QVERIFY(dialog.result());
    const SettlementResult r = *dialog.result();
    QCOMPARE(r.amount, 120.0);
    QCOMPARE(r.voucherNumber, QStringLiteral("Zorv-2"));
    // The capture note is joined to the settlement's own note with a middle dot, giving "part ·
    // ref note". The cheque path sets no second note, so "part" stays alone.
    QCOMPARE(r.notes, method == QLatin1String("check") ? QStringLiteral("part") : QStringLiteral("part · ref note"));
    // 300 less 120 leaves 180. The ledger holds the receipt as a row of -120 under the payment's
    // id.
    QCOMPARE(w.service().partners().ledger().partnerBalance(PartnerKind::Customer, id), 180.0);
    QCOMPARE(w.count("SELECT COUNT(*) FROM partnerLedger WHERE referenceId = ? AND amountSigned = -120", {r.paymentId}), 1);
    if (method == QLatin1String("check")) {
        QCOMPARE(w.count("SELECT COUNT(*) FROM cheques WHERE chequeNumber = '1001'"), 1);
    } else {
        // Each method other than the cheque leaves its trace in a movement table of its own, with
        // its own id column. The account picked just below must match the table chosen here.
        const QString sql = method == QLatin1String("card")     ? "SELECT COUNT(*) FROM card_movements WHERE cardId = ?"
                            : method == QLatin1String("wallet") ? "SELECT COUNT(*) FROM wallet_movements WHERE walletId = ?"
                                                                : "SELECT COUNT(*) FROM bank_movements WHERE bankId = ?";
        const QString account = method == QLatin1String("card") ? card : (method == QLatin1String("wallet") ? wallet : bank);
        QCOMPARE(w.count(sql, {account}), 1);
    }
    // Non-cash settlements can be found again in the archive.
    const auto vouchers =
        w.service().partners().vouchers().listPartnerPaymentVouchers("customer", {}, 80, id);
    // One voucher, although two numbers have been used: this list holds payments, so the opening
    // balance with Zorv-1 is not in it.
    QCOMPARE(int(vouchers.size()), 1);
    QCOMPARE(vouchers[0].voucherNumber, QStringLiteral("Zorv-2"));
}

void TestCustomersModule::closedCaptureWritesNothing_data() { capturePaths_data(); }

// Closing the capture is a change of mind, not a failure. Nothing may be written, and the
// settlement dialog must stay open and usable so that the user can choose again.
void TestCustomersModule::closedCaptureWritesNothing() {
    QFETCH(QString, method);
    BankingTestScope w;
    w.addBank();
    w.addWallet();
    w.addCard();
    const QString id = addCustomer(w.service(), QStringLiteral("Nour"));
    QWidget host;
    host.show();
    PartnerSettlementDialog dialog(w.service(), PartnerKind::Customer, FinanceMoneyFormat("USD", 2),
                                   {{id, QStringLiteral("Nour")}}, id, &host);
    dialog.show();
    dialog.chooseMethod(method);
    dialog.amountField()->setText(QStringLiteral("50"));
    // Adds up the rows of each table a settlement could touch. One number is enough here because a
    // stray payment, ledger, cheque, movement or cash row would raise it.
    const auto writes = [&w] {
        return w.count("SELECT COUNT(*) FROM customerPayments") + w.count("SELECT COUNT(*) FROM partnerLedger") +
               w.count("SELECT COUNT(*) FROM cheques") + w.count("SELECT COUNT(*) FROM bank_movements") +
               w.count("SELECT COUNT(*) FROM card_movements") + w.count("SELECT COUNT(*) FROM wallet_movements") +
               w.count("SELECT COUNT(*) FROM cashTransactions");
    };
    // Counted after the accounts are set up, so any row the setup itself wrote is already part of
    // the starting number.
    const qint64 before = writes();
    ModalScript script;
    // The dialog's name depends on the method, but both kinds are QDialogs, so the same reject()
    // closes either.
    script.then(method == QLatin1String("check") ? "chequeCaptureDialog" : "instrumentCaptureDialog",
                [](QWidget* wdg) { static_cast<QDialog*>(wdg)->reject(); });
    dialog.submit();
    waitFor(script);
    QVERIFY(!dialog.result());
    QVERIFY(!dialog.isBusy());
    QVERIFY(dialog.isVisible());
    QCOMPARE(writes(), before);
}

// The dialog is never shown and no method is chosen, so an accepted amount is recorded at once
// with no capture in between. One dialog is used throughout, which also shows that a refusal
// leaves it ready for the next amount.
void TestCustomersModule::settlementAmountChecks() {
    BankingTestScope w;
    const QString owes = addCustomer(w.service(), QStringLiteral("Owes"));
    const QString credit = addCustomer(w.service(), QStringLiteral("Credit"));
    w.service().partners().openingBalances().addCustomerOpeningBalance(
        owes, 250.5, true, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), {},
        CustomerOpeningBalanceCashEffect::none);
    // With false the balance is the other way round: the shop owes this customer 40, so there is
    // nothing due to fill in.
    w.service().partners().openingBalances().addCustomerOpeningBalance(
        credit, 40, false, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), {},
        CustomerOpeningBalanceCashEffect::none);
    PartnerSettlementDialog dialog(w.service(), PartnerKind::Customer, FinanceMoneyFormat("USD", 2),
                                   {{owes, "Owes"}, {credit, "Credit"}}, owes);
    QStringList notices;
    dialog.setNoticeHandler([&](bool, const QString& t) { notices << t; });
    QCOMPARE(dialog.amountField()->text(), QStringLiteral("250.50"));
    dialog.choosePartner(credit);
    // Changing to a customer in credit leaves the amount text as it was. 250.50 still belongs to
    // the first customer, and the fill button is disabled because the new one has nothing due.
    QCOMPARE(dialog.amountField()->text(), QStringLiteral("250.50"));
    QVERIFY(!dialog.fillDueEnabled());
    const qint64 before = w.count("SELECT COUNT(*) FROM partnerLedger");
    // Three kinds of bad input: text that is not a number, zero, and digits too long for a finite
    // double. Each submit must give exactly one notice, which makes three.
    for (const QString& bad : {QStringLiteral("1.2.3"), QStringLiteral("0"), QString(400, QLatin1Char('9'))}) {
        dialog.amountField()->setText(bad);
        dialog.submit();
    }
    QCOMPARE(notices.size(), 3);
    QCOMPARE(notices[0], QStringLiteral("يرجى إدخال مبلغ صحيح أكبر من صفر."));
    // A number the books do not take is told by the amount rule's sentence
    // before any capture opens.
    for (const QString& past : {QStringLiteral("0.005"), QStringLiteral("٠٫٠٠١")}) {
        dialog.amountField()->setText(past);
        dialog.submit();
        // The expected sentence is taken from the amount rule itself, so the dialog and the rule
        // cannot drift apart. Both texts are readable and above zero, 0.005 and 0.001, and so get
        // this sentence and not the earlier one.
        QCOMPARE(notices.last(), AmountEntry::refusal(BookLimits::Sign::Positive));
    }
    // Three notices from the first loop and two from the second. The ledger count on the next line
    // shows that none of the five attempts wrote anything.
    QCOMPARE(notices.size(), 5);
    QCOMPARE(w.count("SELECT COUNT(*) FROM partnerLedger"), before);
    dialog.setSearchText(QStringLiteral("ow"));
    QCOMPARE(dialog.filteredIds(), QStringList{owes});
    // A comma reads as the decimal mark, Arabic-Indic digits as digits.
    dialog.choosePartner(owes);
    dialog.amountField()->setText(QStringLiteral("١,٥"));
    dialog.submit();
    QVERIFY(dialog.result());
    QCOMPARE(dialog.result()->amount, 1.5);
    // 250.5 less 1.5 leaves 249.
    QCOMPARE(w.service().partners().ledger().partnerBalance(PartnerKind::Customer, owes), 249.0);
    // An empty list never opens the dialog.
    QVERIFY(!PartnerSettlementDialog::start(w.service(), nullptr, PartnerKind::Customer, FinanceMoneyFormat(), {}, {},
                                            [](const SettlementResult&) { QFAIL("nothing was recorded"); }));
}

// A receipt writes to several tables. This test makes the last of them refuse and checks that the
// others are undone too, then that a second press on the same dialog records the receipt once and
// not twice.
void TestCustomersModule::refusedInstrumentLeavesNoPaymentAndRetriesOnce() {
    BankingTestScope w;
    w.addWallet();
    const QString id = addCustomer(w.service(), QStringLiteral("Nour"));
    w.service().partners().openingBalances().addCustomerOpeningBalance(
        id, 300, true, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), {}, CustomerOpeningBalanceCashEffect::none);
    QSqlDatabase db = w.db();
    // The wallet side of the receipt is refused by the database itself.
    Sql::exec(db, "CREATE TEMP TRIGGER refuse_wallet BEFORE INSERT ON wallet_movements "
                  "BEGIN SELECT RAISE(ABORT, 'wallet refused'); END");
    QWidget host;
    host.show();
    PartnerSettlementDialog dialog(w.service(), PartnerKind::Customer, FinanceMoneyFormat("USD", 2),
                                   {{id, QStringLiteral("Nour")}}, id, &host);
    QStringList notices;
    // Replaces the message window, so the refusal is collected here and no extra dialog waits for
    // an answer.
    dialog.setNoticeHandler([&](bool isError, const QString& t) {
        QVERIFY(isError);
        notices << t;
    });
    dialog.show();
    dialog.chooseMethod(QStringLiteral("wallet"));
    dialog.amountField()->setText(QStringLiteral("100"));
    const auto confirmCapture = [](QWidget* wdg) { static_cast<InstrumentCaptureDialog*>(wdg)->confirm(); };
    ModalScript first;
    first.then("instrumentCaptureDialog", confirmCapture);
    dialog.submit();
    waitFor(first);
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices[0].startsWith(QStringLiteral("لم يُسجَّل التسديد: ")));
    QVERIFY(!dialog.result());
    QVERIFY(!dialog.isBusy());
    // The balance stays at 300, and neither the partner ledger nor the cash box keeps a row for
    // the refused receipt.
    QCOMPARE(w.service().partners().ledger().partnerBalance(PartnerKind::Customer, id), 300.0);
    QCOMPARE(w.count("SELECT COUNT(*) FROM partnerLedger WHERE referenceType = 'customer_payment'"), 0);
    QCOMPARE(w.count("SELECT COUNT(*) FROM cashTransactions WHERE referenceType = 'customer_payment'"), 0);
    // Pressing again once the wallet takes it records the receipt once.
    Sql::exec(db, "DROP TRIGGER refuse_wallet");
    // A script is used up once its steps have run, so the second press needs one of its own. The
    // method and the 100 are still set in the dialog from the first try.
    ModalScript second;
    second.then("instrumentCaptureDialog", confirmCapture);
    dialog.submit();
    waitFor(second);
    QVERIFY(dialog.result());
    // Exactly one row in all: a leftover from the refused attempt would make it two. The balance
    // then falls from 300 to 200.
    QCOMPARE(w.count("SELECT COUNT(*) FROM partnerLedger WHERE referenceType = 'customer_payment'"), 1);
    QCOMPARE(w.service().partners().ledger().partnerBalance(PartnerKind::Customer, id), 200.0);
    QCOMPARE(w.count("SELECT COUNT(*) FROM wallet_movements"), 1);
}

// Builds a history of two opening balances and two receipts on different days, with one receipt of
// another customer beside it. The archive's order and content are checked first, then a reprint, a
// declined and an accepted cancel, and finally a cancel by a user without the right to do it.
void TestCustomersModule::archiveNewestFirstReprintAndCancel() {
    BankingTestScope w(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    w.addBank();
    const QString id = addCustomer(w.service(), QStringLiteral("Laila"));
    const QString other = addCustomer(w.service(), QStringLiteral("Other"));
    PartnerService& p = w.service().partners();
    p.openingBalances().addCustomerOpeningBalance(id, 900, true, QDateTime(QDate(2026, 3, 1), QTime(9, 0)),
                                                  QStringLiteral("قديم"),
                                                  CustomerOpeningBalanceCashEffect::none);
    // A balance in the customer's favour. The archive must show it as a payment out, not as a
    // receipt.
    p.openingBalances().addCustomerOpeningBalance(id, 50, false, QDateTime(QDate(2026, 3, 2), QTime(9, 0)),
                                                  {}, CustomerOpeningBalanceCashEffect::none);
    // The test clock is moved along with the dates passed in, so the time of recording and the
    // date of the voucher agree.
    w.setNow(QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
    p.settlements().settlePartner(PartnerKind::Customer, id, QStringLiteral("cash one"),
                                  QDateTime(QDate(2026, 3, 4), QTime(10, 0)), {}, 100,
                                  PartnerSettlementInput{});
    w.setNow(QDateTime(QDate(2026, 3, 6), QTime(10, 0)));
    PartnerSettlementInput cheque;
    cheque.method = SettlementMethod::Check;
    // The draft stands for what the capture dialog would have gathered; calling the service
    // directly needs no dialog.
    cheque.cheque = w.draft(QStringLiteral("77"), 200, std::nullopt);
    cheque.partnerName = QStringLiteral("Laila");
    // The payment's id is kept because the cheque row is found by it after the cancel.
    const QString chequePayment =
        p.settlements().settlePartner(PartnerKind::Customer, id, QStringLiteral("by cheque"),
                                      QDateTime(QDate(2026, 3, 6), QTime(10, 0)), {}, 200, cheque);
    // Dated the 7th, later than anything of Laila's. If the archive let another customer's voucher
    // in, it would stand first and both the count and the order below would fail.
    p.settlements().settlePartner(PartnerKind::Customer, other, {},
                                  QDateTime(QDate(2026, 3, 7), QTime(10, 0)), {}, 5,
                                  PartnerSettlementInput{});

    QWidget host;
    host.show();
    PartnerVoucherArchiveDialog archive(contextFor(w.service()), PartnerKind::Customer, id, QStringLiteral("Laila"), &host);
    archive.show();
    // A reference to the archive's own list, not a copy, so it follows the archive. After the
    // cancel the test asks for lines() again.
    const auto& lines = archive.lines();
    QCOMPARE(int(lines.size()), 4);
    // Each line is compared with the one before it, starting at index 1. Equal dates are allowed,
    // since only a later date further down would break the order.
    for (size_t i = 1; i < lines.size(); ++i) {
        QVERIFY(lines[i - 1].date >= lines[i].date);
    }
    QCOMPARE(lines[0].amount, 200.0); // the cheque, with no cash-box row, is there and newest
    QCOMPARE(lines[0].source, PartnerVoucherArchiveDialog::Source::payment);
    QCOMPARE(lines[1].amount, 100.0);
    QCOMPARE(lines[2].amount, 50.0);
    // The amount is shown as plain 50 with no sign; the receipt flag is what tells the direction.
    QVERIFY(!lines[2].receipt);
    QCOMPARE(lines[3].amount, 900.0);
    QVERIFY(lines[3].receipt);
    QCOMPARE(lines[3].notes, QStringLiteral("قديم"));
    QCOMPARE(lines[3].voucherNumber, QStringLiteral("Zorv-1"));

    ModalScript script;
    closePreview(script);
    archive.reprint(0);
    waitFor(script);
    const QString text = PdfProbe(PartnerVoucherPrinter::lastPdf()).text();
    QVERIFY2(text.contains(lines[0].voucherNumber) && !lines[0].voucherNumber.isEmpty(), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Laila")));
    QVERIFY(text.contains(QStringLiteral("200.00")));

    // Cancelling the cheque receipt restores the balance and voids the cheque.
    const double before = p.ledger().partnerBalance(PartnerKind::Customer, id);
    QStringList notices;
    archive.setNoticeHandler([&](bool, const QString& t) { notices << t; });
    // The archive's question hands over a function to run on yes. This handler never calls it,
    // which is the same as answering no, so the balance must not move.
    archive.setQuestionHandler([](const QString&, const std::function<void()>&) {});
    archive.cancelVoucher(0);
    QCOMPARE(p.ledger().partnerBalance(PartnerKind::Customer, id), before);
    // Calling the function at once answers yes, and the cancel is complete by the time
    // cancelVoucher() returns.
    archive.setQuestionHandler([](const QString&, const std::function<void()>& yes) { yes(); });
    archive.cancelVoucher(0);
    QCOMPARE(p.ledger().partnerBalance(PartnerKind::Customer, id), before + 200);
    QCOMPARE(int(archive.lines().size()), 3);
    // The cheque is kept and marked voided, not deleted. Its invoiceId column holds the payment's
    // id here.
    QCOMPARE(w.count("SELECT COUNT(*) FROM cheques WHERE invoiceId = ? AND status = 'voided'", {chequePayment}), 1);
    QCOMPARE(notices.last(), QStringLiteral("تم إلغاء السند."));

    // A role that does not manage the cash box cannot cancel a receipt.
    w.service().context().setSession(AppUserSession{BankingTestScope::kOrg, BankingTestScope::kBranch, "user-2",
                                                    "distributor", "distributor"});
    const qint64 ledger = w.count("SELECT COUNT(*) FROM partnerLedger");
    ModalScript refused;
    refused.then("noPermissionDialog", [](QWidget* wdg) { static_cast<QDialog*>(wdg)->reject(); });
    // Index 0 is now the cash receipt of 100, since the cheque line is gone. The question handler
    // still answers yes, so only the missing right can stop this one.
    archive.cancelVoucher(0);
    waitFor(refused);
    QCOMPARE(w.count("SELECT COUNT(*) FROM partnerLedger"), ledger);
}

// Takes the form through its states in order: waiting for the voucher number, a refused zero, a
// single save despite two presses, and then the voucher built from what was saved.
void TestCustomersModule::openingBalanceFormSavesOnceAndPrints() {
    BankingTestScope w;
    const QString id = addCustomer(w.service(), QStringLiteral("Karim"));
    std::vector<PartnerRow> customers = w.service().partners().records().listMaster(PartnerKind::Customer);
    OpeningBalanceFormPage form(contextFor(w.service()), customers, id);
    QCOMPARE(form.selectedId(), id);
    // Before the number has been read, saving waits.
    QVERIFY(form.voucherLoading());
    form.setAmountText(QStringLiteral("750"));
    form.save(false);
    QCOMPARE(form.lastMessage(), QStringLiteral("انتظر حتى يُولَّد رقم السند."));
    // Asks for the number directly, so the test does not depend on when the form would do it. The
    // saved voucher must carry the same Zorv-1 that was shown.
    form.refreshVoucherNumber();
    QCOMPARE(form.voucherText(), QStringLiteral("Zorv-1"));
    form.setAmountText(QStringLiteral("0"));
    form.save(false);
    QCOMPARE(form.lastMessage(), QStringLiteral("أدخل مبلغاً صحيحاً أكبر من صفر."));
    form.setAmountText(QStringLiteral("750"));
    form.setNotesText(QStringLiteral("balance brought in"));
    // This choice adds a row in the cash box beside the ledger row. The two saves that follow must
    // leave one of each.
    form.setCashEffect(CustomerOpeningBalanceCashEffect::addToCashBox);
    form.save(false);
    form.save(false);
    QCOMPARE(w.count("SELECT COUNT(*) FROM partnerLedger WHERE partnerId = ?", {id}), 1);
    QCOMPARE(w.count("SELECT COUNT(*) FROM cashTransactions WHERE referenceType = 'customer_opening_balance'"), 1);
    QVERIFY(form.saved());
    QCOMPARE(form.saved()->voucherNumber, QStringLiteral("Zorv-1"));
    // The voucher is built from the saved record and not from the form's fields, so the PDF shows
    // what is in the books.
    const PdfProbe pdf(ReportExportHelper::buildOpeningBalanceVoucherPdfBytes(
        OpeningBalanceFormPage::voucherFor(*form.saved(), contextFor(w.service()))));
    const QString text = pdf.text();
    QVERIFY2(text.contains(QStringLiteral("Zorv-1")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Karim")));
    QVERIFY(text.contains(QStringLiteral("750.00")));
    QVERIFY(text.contains(QStringLiteral("balance brought in")));
    QVERIFY(text.contains(QStringLiteral("Test Store")));
    QCOMPARE(pdf.pageCount(), 1);
    QVERIFY(pdf.allFontsEmbedded());
    // Right to left: the voucher number box stands at the right of the
    // page; in English at the left.
    const double half = ReportExportHelper::kA4WidthPt / 2;
    QVERIFY(pdf.findWord(QStringLiteral("Zorv-1")).xMin > half);
    PartnerVoucherPdfInput english = OpeningBalanceFormPage::voucherFor(*form.saved(), contextFor(w.service()));
    // Only the direction is changed, so the box must move to the other side because of rtl and not
    // because of different content.
    english.rtl = false;
    const PdfProbe left(ReportExportHelper::buildOpeningBalanceVoucherPdfBytes(english));
    // The lower limit belongs to the check: without it, a negative position would also count as
    // left of the middle.
    QVERIFY(left.findWord(QStringLiteral("Zorv-1")).xMin >= 0);
    QVERIFY(left.findWord(QStringLiteral("Zorv-1")).xMax < half);
}

// The search is a static function over plain rows, so no database or form is needed. Thirty
// customers are made so that there are more matches than one answer may hold.
void TestCustomersModule::openingBalanceSearch() {
    std::vector<PartnerRow> customers;
    for (int i = 0; i < 30; ++i) {
        PartnerRow r;
        r.id = QString::number(i);
        r.name = QStringLiteral("Name %1").arg(i);
        r.phone = QStringLiteral("0599%1").arg(i);
        r.partnerNumber = QStringLiteral("C-%1").arg(i);
        customers.push_back(r);
    }
    // A query of spaces gives nothing, not the whole list.
    QCOMPARE(OpeningBalanceFormPage::customerPickMatches(customers, "   ").size(), size_t(0));
    // All thirty names match once case is ignored, but the answer stops at 25. The next check
    // shows that they keep the order of the list, so it is the last five that are left out.
    QCOMPARE(OpeningBalanceFormPage::customerPickMatches(customers, "NAME").size(), size_t(25));
    QCOMPARE(OpeningBalanceFormPage::customerPickMatches(customers, "name").front().id, QStringLiteral("0"));
    // Only row 17 has the phone 059917; row 1 has 05991, which is shorter than the query and does
    // not contain it.
    QCOMPARE(OpeningBalanceFormPage::customerPickMatches(customers, "059917").front().id, QStringLiteral("17"));
    QCOMPARE(OpeningBalanceFormPage::customerPickMatches(customers, "c-29").front().id, QStringLiteral("29"));
}

// Two filters act on the directory. The search narrows both the table and the summary, while the
// view narrows the table alone, so the cards keep their numbers when one of them is tapped.
void TestCustomersModule::directorySummaryFollowsTheSearchNotTheView() {
    BankingTestScope w;
    const QString a = addCustomer(w.service(), QStringLiteral("Adam"), 100);
    const QString b = addCustomer(w.service(), QStringLiteral("Basel"));
    addCustomer(w.service(), QStringLiteral("Celine"));
    PartnerService& p = w.service().partners();
    p.openingBalances().addCustomerOpeningBalance(a, 1000, true, QDateTime(QDate(2026, 3, 1), QTime(9, 0)),
                                                  {}, CustomerOpeningBalanceCashEffect::none);
    p.openingBalances().addCustomerOpeningBalance(b, 1000, true, QDateTime(QDate(2026, 3, 1), QTime(9, 0)),
                                                  {}, CustomerOpeningBalanceCashEffect::none);
    // Basel pays the full 1000, so the debt and the payment are equal. The net is 0, but both
    // sides still count in the summary.
    p.settlements().settlePartner(PartnerKind::Customer, b, {}, QDateTime(QDate(2026, 3, 2), QTime(9, 0)), {},
                                  1000, PartnerSettlementInput{});
    CustomersDirectoryPage dir(contextFor(w.service()), QStringLiteral("search"));
    dir.resize(1400, 800);
    const CustomersDirectoryPage::Sides basel = CustomersDirectoryPage::customerSides(*rowOf(dir, b));
    QCOMPARE(basel.due, 1000.0);
    QCOMPARE(basel.credit, 1000.0);
    QCOMPARE(basel.net, 0.0);
    auto s = dir.summary();
    QCOMPARE(s.count, 3);
    // Adam's 1000 and Basel's 1000 make the 2000 due, and Basel's payment is the 1000 credit. Only
    // Adam is over his limit, owing 1000 against 100.
    QCOMPARE(s.due, 2000.0);
    QCOMPARE(s.credit, 1000.0);
    QCOMPARE(s.overLimit, 1);
    QVERIFY(dir.overLimitCardShown());
    dir.tapSummaryCard(PartnerDirectoryView::overLimit);
    QCOMPARE(int(dir.visibleRows().size()), 1);
    // The table shows one customer now, yet the summary still counts three, because the card set
    // the view and not the search.
    QCOMPARE(dir.summary().count, 3);
    QCOMPARE(dir.queryBar()->shownText(), QStringLiteral("تجاوز السقف · حسب الرقم (الأقدم)"));
    QVERIFY(dir.queryBar()->isHighlighted());
    // The over-limit view is still on. The search finds Basel, so the summary counts 1, but he is
    // not over a limit: the card is hidden and the table is empty because of the filters, not for
    // want of customers.
    dir.setSearchText(QStringLiteral("bas"));
    QCOMPARE(dir.summary().count, 1);
    QVERIFY(!dir.overLimitCardShown());
    QCOMPARE(dir.body(), CustomersDirectoryPage::Body::Empty);
    QVERIFY(dir.emptyIsFiltered());
    // Clears the search and the view together; either one left behind would keep the table short
    // of three rows.
    dir.clearFilters();
    QCOMPARE(int(dir.visibleRows().size()), 3);
    QVERIFY(!dir.queryBar()->isHighlighted());
    QCOMPARE(dir.body(), CustomersDirectoryPage::Body::Table);
    // The "Inv." count is only known for customers with a balance due.
    QVERIFY(rowOf(dir, a)->postedInvoicesCount);
    QVERIFY(!rowOf(dir, b)->postedInvoicesCount);
    // The same call selects and deselects: pressing the chosen customer again leaves no selection.
    dir.toggleSelection(a);
    QCOMPARE(dir.selectedId(), a);
    dir.toggleSelection(a);
    QVERIFY(dir.selectedId().isEmpty());
}

// Covers a failure with nothing loaded yet, which shows the failed state, and a failure after a
// good load, which must keep the rows on screen and only give a notice.
void TestCustomersModule::failedLoadOffersARetryAndKeepsRows() {
    BankingTestScope w;
    addCustomer(w.service(), QStringLiteral("Maya"));
    QSqlDatabase db = w.db();
    // Moving the table away makes the page's own query fail inside the database, so the real error
    // path runs and no data is lost.
    Sql::exec(db, "ALTER TABLE customers RENAME TO customers_away");
    QStringList notices;
    // The first load fails while the page is built: no spinner is left,
    // the failure is said once the page shows and a retry is offered.
    ModalScript script;
    // The page is not built yet, so no notice handler can be set on it. This first failure
    // therefore comes through the real notice dialog, and the text is read before accept() closes
    // it.
    script.then("appNoticeDialog", [&notices](QWidget* wdg) {
        notices << wdg->findChild<QLabel*>("noticeMessage")->text();
        static_cast<QDialog*>(wdg)->accept();
    });
    CustomersDirectoryPage dir(contextFor(w.service()), QStringLiteral("search"));
    dir.resize(1400, 800);
    dir.show();
    QCOMPARE(dir.body(), CustomersDirectoryPage::Body::Failed);
    QVERIFY(dir.loadFailed());
    QVERIFY(!dir.isLoading());
    waitFor(script);
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices[0].startsWith(QStringLiteral("تعذّر تحميل العملاء: ")));
    notices.clear();
    // From here on the page exists, so notices come to the test directly and no script is needed
    // for the later failure.
    dir.setNoticeHandler([&](bool isError, const QString& t) {
        QVERIFY(isError);
        notices << t;
    });
    Sql::exec(db, "ALTER TABLE customers_away RENAME TO customers");
    dir.reload();
    QCOMPARE(dir.body(), CustomersDirectoryPage::Body::Table);
    QCOMPARE(int(dir.rows().size()), 1);
    // A narrow window lists the same customers as cards.
    dir.resize(700, 800);
    // The change to cards follows the resize, so it is waited for, not read at once. The rows are
    // the same; only the body that shows them changes.
    QTRY_COMPARE(dir.body(), CustomersDirectoryPage::Body::Cards);
    dir.resize(1400, 800);
    QTRY_COMPARE(dir.body(), CustomersDirectoryPage::Body::Table);
    // A later failure keeps the rows shown.
    Sql::exec(db, "ALTER TABLE customers RENAME TO customers_away");
    dir.reload();
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices[0].startsWith(QStringLiteral("تعذّر تحميل العملاء: ")));
    QCOMPARE(int(dir.rows().size()), 1);
    // The body stays Table, unlike in the first failure, because there are rows to show.
    QCOMPARE(dir.body(), CustomersDirectoryPage::Body::Table);
    Sql::exec(db, "ALTER TABLE customers_away RENAME TO customers");
}

// The first dialog is used without showing it, to check which invoices are listed and searched.
// The second is shown, because the edit button has to be found by its place on screen.
void TestCustomersModule::invoicesEditLeavesOutOpeningBalancesAndQuotes() {
    BankingTestScope w;
    const QString id = addCustomer(w.service(), QStringLiteral("Fadi"));
    w.service().partners().openingBalances().addCustomerOpeningBalance(
        id, 500, true, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), {}, CustomerOpeningBalanceCashEffect::none);
    QSqlDatabase db = w.db();
    // Inserts a deferred invoice directly into the tables with the columns this test needs, and
    // one item under it when asked.
    const auto invoice = [&](const QString& invoiceId, const QVariant& status, double total, bool items, int number) {
        TestRows::insert(db, "salesInvoices",
                         {{"id", invoiceId}, {"organizationId", BankingTestScope::kOrg}, {"branchId", BankingTestScope::kBranch},
                          {"customerId", id}, {"invoiceDate", "2026-03-05T10:00:00.000"}, {"total", total},
                          {"paymentType", "deferred"}, {"invoiceStatus", status}, {"invoiceNumber", number}});
        if (items) {
            TestRows::insert(db, "salesInvoiceItems", {{"id", invoiceId + "-1"}, {"invoiceId", invoiceId}});
        }
    };
    // The three invoices have the same customer, date and payment type, and each has an item, so
    // the status is what sets the listed one apart. The opening balance of 500 must not be listed
    // either.
    invoice("inv-posted", "posted", 150, true, 150);
    invoice("inv-voided", "voided", 20, true, 151);
    invoice("inv-quote", "quote", 30, true, 152);
    PartnerInvoicesEditDialog dialog(contextFor(w.service()), PartnerKind::Customer, id, QStringLiteral("Fadi"));
    QCOMPARE(dialog.filteredIds(), QStringList{"inv-posted"});
    dialog.setSearchText(QStringLiteral("150"));
    QCOMPARE(dialog.filteredIds(), QStringList{"inv-posted"});
    dialog.setSearchText(QStringLiteral("999"));
    QVERIFY(dialog.filteredIds().isEmpty());
    QVERIFY(dialog.canOpen());
    QString opened;
    // Puts a recorder in place of the real editor, so the test sees which id would be opened
    // without opening a page.
    dialog.setOpener([&](const QString& invoiceId) { opened = invoiceId; });
    dialog.openForEdit(QStringLiteral("inv-posted"));
    QCOMPARE(opened, QStringLiteral("inv-posted"));

    // Each row carries its edit button: resting on it says what it does,
    // and a tap on it opens the invoice.
    PartnerInvoicesEditDialog shown(contextFor(w.service()), PartnerKind::Customer, id, QStringLiteral("Fadi"));
    // The dialog needs a real size and an exposed window before the row rectangles used below mean
    // anything.
    shown.resize(520, 480);
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    auto* list = shown.findChild<QListWidget*>(QStringLiteral("invoicesList"));
    QVERIFY(list && list->count() == 1);
    QVERIFY(qobject_cast<PartnerInvoiceRowDelegate*>(list->itemDelegate()));
    QVERIFY(list->item(0)->data(PartnerInvoiceRowDelegate::kEditableRole).toBool());
    // Saves a picture only when the environment names a folder for it; otherwise the test leaves
    // no file behind.
    if (const QString pictures = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR"); !pictures.isEmpty()) {
        shown.grab().save(pictures + QStringLiteral("/partner-invoices-edit.png"));
    }
    const QRect row = list->visualItemRect(list->item(0));
    // The button belongs to the row delegate and not to a widget that could be clicked by name.
    // Its rectangle comes from the delegate's own function, which needs the list's direction
    // because the button changes sides with it.
    const QPoint button =
        PartnerInvoiceRowDelegate::editButtonRect(row, list->layoutDirection() == Qt::RightToLeft).center();
    // The tooltip is shared by the whole application, so any text left showing is cleared first
    // and cannot pass for this one.
    QToolTip::hideText();
    // The event is sent to the viewport, because that is where the row coordinates apply. It
    // carries the same point twice, once in the viewport and once on the screen.
    QHelpEvent help(QEvent::ToolTip, button, list->viewport()->mapToGlobal(button));
    QCoreApplication::sendEvent(list->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("فتح للتعديل"));
    QToolTip::hideText();
    // The first dialog left the same id in this variable, so without clearing it the last check
    // would pass even if the click did nothing.
    opened.clear();
    shown.setOpener([&](const QString& invoiceId) { opened = invoiceId; });
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button);
    QCOMPARE(opened, QStringLiteral("inv-posted"));
}

// Covers the answers to a delete in turn: no, yes but refused by the books, and yes and done.
// After that the directory's own question box is tried, since the handler had been standing in for
// it.
void TestCustomersModule::deleteShowsTheRefusal() {
    BankingTestScope w;
    const QString owes = addCustomer(w.service(), QStringLiteral("Owes"));
    const QString clear = addCustomer(w.service(), QStringLiteral("Clear"));
    w.service().partners().openingBalances().addCustomerOpeningBalance(
        owes, 10, true, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), {},
        CustomerOpeningBalanceCashEffect::none);
    CustomersDirectoryPage dir(contextFor(w.service()), QStringLiteral("search"));
    QStringList notices;
    dir.setNoticeHandler([&](bool, const QString& t) { notices << t; });
    // The handler here returns the answer itself, unlike the archive's, which is given a function
    // to run on yes.
    dir.actions().setQuestionHandler([](const QString&, const QString&) { return false; });
    dir.actions().deleteCustomer(*rowOf(dir, clear));
    QVERIFY(rowOf(dir, clear));
    QVERIFY(notices.isEmpty());
    dir.actions().setQuestionHandler([](const QString&, const QString&) { return true; });
    // Yes is answered, but a balance of 10 is still open, so the refusal comes from the delete
    // itself. The notice has to be a readable sentence with no exception name in it.
    dir.actions().deleteCustomer(*rowOf(dir, owes));
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices[0].startsWith(QStringLiteral("تعذّر الحذف: لا يمكن حذف عميل")));
    QVERIFY(!notices[0].contains(QStringLiteral("Exception")));
    // Selects the customer first, so that the delete also has to drop the selection and not leave
    // it on an id that no longer exists.
    dir.toggleSelection(clear);
    dir.actions().deleteCustomer(*rowOf(dir, clear));
    QCOMPARE(notices.last(), QStringLiteral("تم حذف العميل."));
    QVERIFY(!rowOf(dir, clear));
    QVERIFY(dir.selectedId().isEmpty());
    // The directory's own question: the press returns with it open, and only
    // its delete button deletes.
    const QString third = addCustomer(w.service(), QStringLiteral("Third"));
    // The customer was added behind the page's back, so the page has to load again before it has a
    // row to delete.
    dir.reload();
    QTRY_VERIFY(rowOf(dir, third));
    // An empty handler brings back the page's own message box.
    dir.actions().setQuestionHandler({});
    // No comes first because yes removes the customer, and the second round still needs the row.
    for (const bool yes : {false, true}) {
        notices.clear();
        dir.actions().deleteCustomer(*rowOf(dir, third));
        auto* box = dir.findChild<QMessageBox*>(QStringLiteral("customerDeleteQuestion"));
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        // Becomes null when the box is destroyed, which is how the test knows it has gone without
        // touching freed memory.
        QPointer<QMessageBox> held(box);
        for (QAbstractButton* b : box->buttons()) {
            // On yes this picks the button with the accept role, and on no the first button
            // without it. The loop stops after the click, since that click closes the box whose
            // buttons are being walked.
            if ((box->buttonRole(b) == QMessageBox::AcceptRole) == yes) {
                b->click();
                break;
            }
        }
        // The box has to be gone before the next round, because that round looks for a box with
        // the same name and must find the new one.
        QTRY_VERIFY(!held);
        QTRY_COMPARE(bool(rowOf(dir, third)), !yes);
        QCOMPARE(notices, yes ? QStringList{QStringLiteral("تم حذف العميل.")} : QStringList{});
    }
}

// Checks the report rows and the file name as plain values first, then reads the finished PDFs
// back as text. No database is used.
void TestCustomersModule::receivablesSheetAndFileNames() {
    std::vector<PartnerDirectoryRow> rows(2);
    rows[0].name = "One";
    rows[0].balanceDebit = 100;
    rows[0].balanceDue = 100;
    rows[1].name = "";
    rows[1].balanceDebit = 50;
    rows[1].balanceCredit = 80;
    rows[1].balanceDue = -30;
    const auto sheet = CustomerReceivablesReports::openingCashSheet(rows, [](double v) { return QString::number(v); });
    QCOMPARE(sheet.lines.size(), 2);
    // The columns are the number, the name, the credit, the debit and the balance. An empty name
    // becomes a dash, and 50 less 80 gives -30.
    QCOMPARE(sheet.lines[1], (QStringList{"2", QStringLiteral("—"), "80", "50", "-30"}));
    // The credits are 0 + 80, the debits 100 + 50 and the balances 100 - 30, so the last total
    // keeps the sign of the second row.
    QCOMPARE(sheet.totals, (QStringList{"", QStringLiteral("الإجمالي"), "80", "150", "70"}));
    // The space becomes an underscore, and the two slashes become a single one. The time is added
    // as date and then clock, so 8:09:10 reads 080910.
    QCOMPARE(CustomerReceivablesReports::singleFileName("a b//c", QDateTime(QDate(2026, 3, 10), QTime(8, 9, 10))),
             QStringLiteral("customer_receivables_a_b_c_20260310_080910.pdf"));
    const QByteArray pdf = ReportExportHelper::buildCustomersOpeningCashBalancesPdfBytes(
        sheet.lines, "لا توجد بيانات", "No data", true, QDate(2026, 3, 1), QDate(2026, 3, 10), sheet.totals);
    const QString text = PdfProbe(pdf).text();
    QVERIFY2(text.contains("Opening balances and cash for customers") && text.contains("150"), qPrintable(text));
    // The amounts come in different forms on purpose, one as a number and two as text. The
    // formatter passes each through amountOf() before printing two decimals.
    QList<ReceivablesPdfRow> debts{{"Owes", 150.0, QStringLiteral("50"), QStringLiteral("abc")}};
    const QString debtsText = PdfProbe(ReportExportHelper::buildCustomerReceivablesDebtsPdfBytes(
                                           true, [](const QVariant& v) { return QString::number(ReportExportHelper::amountOf(v), 'f', 2); },
                                           debts, QDate(2026, 3, 1), QDate(2026, 3, 10)))
                                  .text();
    QVERIFY2(debtsText.contains("Customer receivables") && debtsText.contains("150.00") && debtsText.contains("50.00") &&
                 debtsText.contains("0.00") && debtsText.contains("01-03-2026"),
             qPrintable(debtsText));
}

// Small parts that need no customer data are checked one after another. Most are never shown and
// are driven by calls; the query editor is the one that needs a script.
void TestCustomersModule::smallControls() {
    BankingTestScope w;
    // Toolbar chips: a blank label leaves the icon alone, a blank tooltip none.
    CustomerScreenToolbarChip blank("add", "  ", {}, {});
    QVERIFY(blank.iconOnly());
    QVERIFY(blank.toolTip().isEmpty());
    CustomerScreenToolbarChip::Options tip;
    tip.tooltip = QStringLiteral("Full report");
    int taps = 0;
    CustomerScreenToolbarChip chip("receipt", QStringLiteral("Receivables"), [&taps] { ++taps; }, tip);
    QCOMPARE(chip.labelText(), QStringLiteral("Receivables"));
    QCOMPARE(chip.toolTip(), QStringLiteral("Full report"));
    chip.resize(140, 36);
    QTest::mouseClick(&chip, Qt::LeftButton);
    QCOMPARE(taps, 1);

    // Money cells: a number and its text give the same, other text stays.
    const PartnerModuleContext ctx = contextFor(w.service());
    QCOMPARE(ctx.formatCell(12.5), QStringLiteral("12.50 USD"));
    QCOMPARE(ctx.formatCell(QStringLiteral("12.5")), QStringLiteral("12.50 USD"));
    // Text that is not a number is passed through unchanged with no currency added, and an empty
    // value becomes a dash, so the cells of a mixed column can all use this one function.
    QCOMPARE(ctx.formatCell(QStringLiteral("n/a")), QStringLiteral("n/a"));
    QCOMPARE(ctx.formatCell(QVariant()), QStringLiteral("-"));

    // The period dialog refuses a From after To and keeps both days.
    CustomerReportPeriodDialog period(nullptr, QDate(2025, 5, 17));
    // With 17 May given as today, the period starts on the first of that month and ends on the day
    // itself.
    QCOMPARE(period.fromDay(), QDate(2025, 5, 1));
    QCOMPARE(period.toDay(), QDate(2025, 5, 17));
    period.setFromDay(QDate(2025, 3, 10));
    // From the 10th to the 9th runs backwards, so confirm() gives no period and leaves the dialog
    // as it is.
    period.setToDay(QDate(2025, 3, 9));
    period.confirm();
    QVERIFY(!period.period());
    QCOMPARE(period.lastMessage(), QStringLiteral("تاريخ البداية يجب أن يكون قبل تاريخ النهاية أو مساوياً له."));
    // To is still the 9th from the refused try, so both days are now equal. A period of a single
    // day is allowed.
    period.setFromDay(QDate(2025, 3, 9));
    period.confirm();
    QCOMPARE(period.period()->from, QDate(2025, 3, 9));

    // The query bar and its editor: Reset in the editor applies nothing.
    PartnerDirectoryQueryBar bar(PartnerKind::Customer);
    // Watches from before the query is set, so the later count of 0 shows that neither setQuery()
    // nor a rejected editor reports a change.
    QSignalSpy changed(&bar, &PartnerDirectoryQueryBar::changed);
    bar.setQuery({PartnerDirectoryView::overLimit, PartnerDirectorySort::serialAsc});
    QVERIFY(bar.isHighlighted());
    QVERIFY(bar.resetShown());
    ModalScript script;
    script.then("partnerDirectoryQueryEditor", [](QWidget* wdg) {
        auto* editor = static_cast<PartnerDirectoryQueryEditor*>(wdg);
        QCOMPARE(int(editor->pending().view), int(PartnerDirectoryView::overLimit));
        // Reset in the editor changes only its pending query. Rejecting then throws that away, so
        // the bar still has the over-limit view afterwards.
        editor->reset();
        QVERIFY(editor->pending().isDefault());
        editor->reject();
    });
    bar.openEditor();
    waitFor(script);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(int(bar.query().view), int(PartnerDirectoryView::overLimit));
    // The bar's own reset works at once and reports one change. The text then names only the
    // sorting, as the default view is not mentioned.
    bar.pressReset();
    QCOMPARE(changed.count(), 1);
    QVERIFY(!bar.isHighlighted());
    QCOMPARE(bar.shownText(), QStringLiteral("حسب الرقم (الأقدم)"));

    // Row actions: the delete list wins over the single delete tile, a blank
    // name reads "(unnamed)" and a tap answers its id.
    PartnerRowActionsDialog::Options options;
    // Both the single action and the list are set, to show which one is used: tiles two and three
    // appear, and one does not.
    options.deleteAction = PartnerRowActionItem{"one", "close", "One", {}};
    options.deleteActions = {{"two", "close", "Two", {}}, {"three", "close", "Three", {}}};
    PartnerRowActionsDialog actions(CustomerRowActions::actionItems(), true, "  ", options);
    QCOMPARE(actions.shownName(), QStringLiteral("(بدون اسم)"));
    QCOMPARE(actions.kindLabel(), QStringLiteral("عميل"));
    QVERIFY(actions.tileIds().contains("two") && actions.tileIds().contains("three"));
    QVERIFY(!actions.tileIds().contains("one"));
    // The answer is the id of the tile that was tapped, kept in chosen(); nothing is settled here,
    // since the dialog only reports the choice.
    actions.tap("settle");
    QCOMPARE(actions.chosen().value_or(QString()), QStringLiteral("settle"));
}


// The directory's row dialogs open over it without a loop of their own:
// the action returns with its dialog shown, window-modal over the
// directory. Closing the directory then takes the dialog with it and runs
// none of its answer: the directory reloads nothing and records nothing.
void TestCustomersModule::rowDialogsOpenWithoutALoopOfTheirOwn_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("row actions") << "actions" << "PartnerRowActionsDialog";
    QTest::newRow("settlement") << "settle" << "PartnerSettlementDialog";
    QTest::newRow("edit form") << "edit" << "CustomerFormPage";
    QTest::newRow("voucher archive") << "archive" << "PartnerVoucherArchiveDialog";
    QTest::newRow("invoices") << "invoices" << "PartnerInvoicesEditDialog";
    QTest::newRow("delete question") << "delete" << "QMessageBox";
    QTest::newRow("query sheet") << "query" << "PartnerDirectoryQueryEditor";
    QTest::newRow("receivables list") << "receivables" << "CustomerReceivablesDialog";
}

void TestCustomersModule::rowDialogsOpenWithoutALoopOfTheirOwn() {
    QFETCH(QString, action);
    QFETCH(QString, dialog);
    BankingTestScope w;
    const QString id = addCustomer(w.service(), QStringLiteral("Rami"));
    w.service().partners().openingBalances().addCustomerOpeningBalance(
        id, 500, true, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), {}, CustomerOpeningBalanceCashEffect::none);
    // Made on the heap because the test destroys the page in the middle, while its dialog is still
    // open.
    auto* dir = new CustomersDirectoryPage(contextFor(w.service()), QStringLiteral("search"));
    dir->resize(1400, 800);
    dir->show();
    QTRY_VERIFY(rowOf(*dir, id));
    // Copied, not kept as a pointer, so that the actions get a row that does not depend on the
    // page's list.
    const PartnerDirectoryRow row = *rowOf(*dir, id);
    const qint64 ledger = w.count("SELECT COUNT(*) FROM partnerLedger");
    // A way out if an action does run a loop of its own: the call below would then not return, but
    // this timer would fire inside that loop and close the window, so the test fails instead of
    // hanging. With the page as its context, the connection ends when the page is deleted.
    QTimer rescue;
    rescue.setSingleShot(true);
    connect(&rescue, &QTimer::timeout, dir, [] {
        if (QWidget* held = QApplication::activeModalWidget()) {
            held->close();
        }
    });
    rescue.start(15000);
    if (action == "actions") {
        dir->actions().openActionsDialog(row);
    } else if (action == "settle") {
        dir->actions().settle(row);
    } else if (action == "edit") {
        dir->actions().openEdit(row);
    } else if (action == "archive") {
        dir->actions().openVoucherArchive(row);
    } else if (action == "delete") {
        dir->actions().deleteCustomer(row);
    } else if (action == "query") {
        dir->queryBar()->openEditor();
    } else if (action == "receivables") {
        CustomerReceivablesReports::openFull(*dir);
    } else {
        // The remaining key is "invoices".
        dir->actions().openEditInvoices(row);
    }
    // Reaching this line with the dialog still open is the point of the test: the action has
    // returned and the timer is no longer needed.
    rescue.stop();
    QPointer<QWidget> shown = QApplication::activeModalWidget();
    QVERIFY(shown);
    // Compares the exact class, so a different dialog that merely stands in front would not pass.
    QCOMPARE(QString(shown->metaObject()->className()), dialog);
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->windowModality(), Qt::WindowModal);
    // The parent's window must be the page itself. That ownership is what lets the delete below
    // take the dialog along.
    QCOMPARE(shown->parentWidget()->window(), static_cast<QWidget*>(dir));
    // Deleting a QWidget deletes its children, so the dialog goes without being accepted or
    // rejected by a user.
    delete dir;
    QTRY_VERIFY(!shown);
    QVERIFY(!QApplication::activeModalWidget());
    // No settlement was recorded and, on the next line, the customer is still there, so an
    // unanswered settlement or delete question has had no effect.
    QCOMPARE(w.count("SELECT COUNT(*) FROM partnerLedger"), ledger);
    QCOMPARE(w.count("SELECT COUNT(*) FROM customers"), 1);
}

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestCustomersModule)
#include "tst_customers_module.moc"

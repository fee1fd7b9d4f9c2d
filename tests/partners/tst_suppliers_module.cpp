// The suppliers module on a real database: the directory's order, sides,
// views, summary and empty and failed states; the supplier form's checks and
// what an edit keeps; the row actions with a payment printed as an expense
// voucher, the reports handed to the screen and delete; the opening-balance
// form that prints its voucher at once; and the screen's panels.
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/uuid_text.h"
#include "l10n/app_locale_state.h"
#include "partners/partner_service.h"
#include "partners/ui/partner_directory_query_bar.h"
#include "partners/ui/partner_row_actions_dialog.h"
#include "partners/ui/partner_settlement_dialog.h"
#include "partners/ui/partner_voucher_printer.h"
#include "partners/ui/supplier_form_page.h"
#include "partners/ui/supplier_opening_balance_form_page.h"
#include "partners/ui/supplier_report_chip_def.h"
#include "partners/ui/partner_statement_flow.h"
#include "partners/ui/supplier_row_actions.h"
#include "partners/ui/supplier_screen.h"
#include "partners/ui/suppliers_directory_page.h"
#include "storage/sql.h"
#include "support/partner_test_context.h"
#include "support/banking_test_scope.h"
#include "support/modal_script.h"
#include "support/pdf_probe.h"
#include "ui_kit/snack_bar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
PartnerModuleContext contextFor(AccountingService& service) { return partnerTestContext(service); }

// Adds a supplier through the service with no balance. An empty phone is not set at all, so the
// entity keeps its own default.
QString addSupplier(AccountingService& service, const QString& name, const QString& phone = {}) {
    MasterEntity e;
    e.id = UuidText::v4();
    e.organizationId = BankingTestScope::kOrg;
    e.branchId = BankingTestScope::kBranch;
    e.name = name;
    if (!phone.isEmpty()) e.phone = phone;
    service.partners().records().addMaster(PartnerKind::Supplier, e);
    return e.id;
}

// Returns a pointer into the page's own rows, or null when the supplier is not listed. Look it up
// again after anything that reloads the page, as the tests do after a payment or a delete, and do
// not keep it.
const PartnerDirectoryRow* rowOf(const SuppliersDirectoryPage& dir, const QString& id) {
    for (const PartnerDirectoryRow& r : dir.rows()) {
        if (r.id == id) return &r;
    }
    return nullptr;
}

QStringList namesOf(const std::vector<PartnerDirectoryRow>& rows) {
    QStringList out;
    for (const PartnerDirectoryRow& r : rows) out << r.name;
    return out;
}

// Queues a step that closes the print preview. Queue it before the action that prints, since the
// preview is modal and would otherwise wait for a user.
void closePreview(ModalScript& script) {
    script.then("reportPdfPreviewDialog", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
}

// Gives the queued dialogs up to eight seconds while events run. A timeout marks the test as
// failed but returns from this helper alone, so the caller's next lines still run.
void waitFor(ModalScript& script) { QTRY_VERIFY_WITH_TIMEOUT(script.finished(), 8000); }

// One fixed entry time for the opening balances, so the bookings do not depend on the day of the
// run.
const QDateTime kDay(QDate(2026, 3, 1), QTime(9, 0));
} // namespace

// Each test builds its own database scope and drives real pages on it. Where a modal dialog is
// expected the order matters: queue the steps in a ModalScript, trigger the action, then wait for
// the script, because the action may not return until its dialog is closed.
class TestSuppliersModule : public QObject {
    Q_OBJECT
private slots:
    // Most expected texts are Arabic and the language is one shared setting. Setting it back here
    // also covers a test that switched to English and then failed halfway.
    void cleanup() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic); }

    void directoryOrdersBySerial();
    void sides_data();
    void sides();
    void directoryShowsGrossSidesInEightColumns();
    void viewsSummaryAndEmptyStates();
    void failedLoadSaysWhyAndRetries();

    void formChecks_data();
    void formChecks();
    void formEditKeepsCreditLimitAndAlertDays();
    void formSavesOnceOnADoublePress();

    void rowActionsAndReportsGoToTheScreen();
    void paymentPrintsAnExpenseVoucher();
    void expenseVoucherTexts_data();
    void expenseVoucherTexts();
    void deleteRefusesWithABalanceAndRemovesWithout();

    void openingBalancePrintsItsVoucherAtOnce_data();
    void openingBalancePrintsItsVoucherAtOnce();
    void openingBalanceRefusals();

    void screenPanelsAndAddShortcut();
    void openingBalanceOfARowWithoutId();
};

void TestSuppliersModule::directoryOrdersBySerial() {
    BankingTestScope w;
    QSqlDatabase db = w.db();
    // Numbers first in numeric order (blanks ignored), then numbers that
    // are not numbers, then none; equal keys by the name in lower case.
    const QList<std::pair<QString, QString>> suppliers{
        {QStringLiteral("10"), QStringLiteral("ten")},   {QStringLiteral("9"), QStringLiteral("nine")},
        {QStringLiteral("Z9"), QStringLiteral("Beta")},  {QStringLiteral("A1"), QStringLiteral("a-one")},
        {QString(), QStringLiteral("none")},             {QStringLiteral(" 7 "), QStringLiteral("seven")},
        {QString(), QStringLiteral("alpha")},            {QStringLiteral(""), QStringLiteral("Blank")}};
    // The suppliers are added first and renumbered afterwards, so the order under test comes from
    // the numbers written below and not from the order of adding.
    QStringList ids;
    for (const auto& s : suppliers) ids << addSupplier(w.service(), s.second);
    for (int i = 0; i < suppliers.size(); ++i) {
        const QString number = suppliers[i].first;
        // A null string is stored as NULL and an empty one as empty text. Both count as having no
        // number, which is why "Blank" sorts between "alpha" and "none".
        Sql::exec(db, "UPDATE suppliers SET supplierNumber = ? WHERE id = ?",
                  {number.isNull() ? QVariant() : QVariant(number), ids[i]});
    }
    SuppliersDirectoryPage dir(contextFor(w.service()), QStringLiteral("search"));
    // Traced: 7, 9, 10 as numbers, where a text order would put 10 first; then A1 and Z9; then the
    // three without a number by name.
    QCOMPARE(namesOf(dir.rows()), (QStringList{"seven", "nine", "ten", "a-one", "Beta", "alpha", "Blank", "none"}));
    QCOMPARE(namesOf(dir.visibleRows()), namesOf(dir.rows()));
    // Descending turns the whole list round: the lowest number comes last, behind the suppliers
    // without one.
    dir.setQuery({PartnerDirectoryView::all, PartnerDirectorySort::serialDesc});
    QCOMPARE(dir.visibleRows().back().name, QStringLiteral("seven"));
}

// The rows pair a net and the two gross sums with the sides expected. The gross sums win when
// there are any; the net is split by its sign only when both are zero.
void TestSuppliersModule::sides_data() {
    QTest::addColumn<double>("net");
    QTest::addColumn<double>("debit");
    QTest::addColumn<double>("credit");
    QTest::addColumn<double>("payable");
    QTest::addColumn<double>("receivable");
    // With 500 and 200 booked, both sides are shown in full. Splitting the net of 300 would give
    // 300 and 0 and hide the smaller side.
    QTest::newRow("gross sums, not a split of the net") << 300.0 << 500.0 << 200.0 << 500.0 << 200.0;
    QTest::newRow("no sums: a negative net is receivable") << -40.0 << 0.0 << 0.0 << 0.0 << 40.0;
    QTest::newRow("no sums: a positive net is payable") << 25.0 << 0.0 << 0.0 << 25.0 << 0.0;
    // A remainder of 0.00005 is rounding noise and appears on neither side, yet the net itself is
    // handed back unchanged.
    QTest::newRow("no sums: a net within the tolerance is neither") << 0.00005 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestSuppliersModule::sides() {
    QFETCH(double, net);
    QFETCH(double, debit);
    QFETCH(double, credit);
    QFETCH(double, payable);
    QFETCH(double, receivable);
    PartnerDirectoryRow row;
    row.balanceDue = net;
    row.balanceDebit = debit;
    row.balanceCredit = credit;
    // The split is a static function of the row, so this test needs neither a page nor a database.
    const SuppliersDirectoryPage::Sides s = SuppliersDirectoryPage::supplierSides(row);
    QCOMPARE(s.payable, payable);
    QCOMPARE(s.receivable, receivable);
    QCOMPARE(s.net, net);
}

void TestSuppliersModule::directoryShowsGrossSidesInEightColumns() {
    BankingTestScope w;
    const QString id = addSupplier(w.service(), QStringLiteral("Delta Trading"), QStringLiteral("0591"));
    addSupplier(w.service(), QStringLiteral("Quiet"));
    PartnerService& p = w.service().partners();
    // True books an amount the store owes, false one the supplier owes. The two do not cancel in
    // the gross columns; they meet only in the net, 500 - 200 = 300.
    p.openingBalances().addSupplierOpeningBalance(id, 500, true, kDay, {});
    p.openingBalances().addSupplierOpeningBalance(id, 200, false, kDay, {});
    SuppliersDirectoryPage dir(contextFor(w.service()), QStringLiteral("search"));
    // The layout depends on the width: 1400 gives the table, and 700 further down gives the cards.
    dir.resize(1400, 800);
    dir.show();
    QCOMPARE(dir.body(), PartnerDirectoryPage::Body::Table);
    QTableWidget* t = dir.table();
    QCOMPARE(t->columnCount(), 8);
    QCOMPARE(t->horizontalHeaderItem(SuppliersDirectoryPage::ColPayable)->text(), QStringLiteral("له"));
    QCOMPARE(t->horizontalHeaderItem(SuppliersDirectoryPage::ColReceivable)->text(), QStringLiteral("عليه"));
    // The expected cells go through the same kind of formatter the page is checked against, so the
    // test does not spell out how money looks.
    const FinanceMoneyFormat money(QStringLiteral("USD"), 2);
    // Delta Trading was added first and has the lower number, so it is row 0 and Quiet is row 1.
    QCOMPARE(t->item(0, SuppliersDirectoryPage::ColName)->text(), QStringLiteral("Delta Trading"));
    QCOMPARE(t->item(0, SuppliersDirectoryPage::ColPayable)->text(), money.format(500));
    QCOMPARE(t->item(0, SuppliersDirectoryPage::ColReceivable)->text(), money.format(200));
    QCOMPARE(t->item(0, SuppliersDirectoryPage::ColNet)->text(), money.format(300));
    // A net the store owes is shown in red; the zero net of the second row keeps the plain colour.
    QCOMPARE(t->item(0, SuppliersDirectoryPage::ColNet)->foreground().color(), QColor(0xB7, 0x1C, 0x1C));
    // Zero sides show a dash; the net always shows, in the plain colour.
    QCOMPARE(t->item(1, SuppliersDirectoryPage::ColPayable)->text(), QStringLiteral("—"));
    QCOMPARE(t->item(1, SuppliersDirectoryPage::ColReceivable)->text(), QStringLiteral("—"));
    QCOMPARE(t->item(1, SuppliersDirectoryPage::ColNet)->text(), money.format(0));
    QCOMPARE(t->item(1, SuppliersDirectoryPage::ColLast)->text(), QStringLiteral("—"));
    // A timestamp loses its time and gets slashes. Text that is no date is shown as it is.
    QCOMPARE(SuppliersDirectoryPage::formatDateCell(QStringLiteral("2026-03-05T10:00:00.000")), QStringLiteral("2026/03/05"));
    QCOMPARE(SuppliersDirectoryPage::formatDateCell(QStringLiteral("soon")), QStringLiteral("soon"));
    // The summary adds up the gross sides, so it reports 500 and 200 and not a single 300.
    const SuppliersDirectoryPage::Summary s = dir.summary();
    QCOMPARE(s.count, 2);
    QCOMPARE(s.payable, 500.0);
    QCOMPARE(s.receivable, 200.0);
    // A narrow window lists the same suppliers as cards.
    dir.resize(700, 800);
    // The switch to cards may follow the resize only once events have run, so the check is
    // repeated until it holds.
    QTRY_COMPARE(dir.body(), PartnerDirectoryPage::Body::Cards);
}

void TestSuppliersModule::viewsSummaryAndEmptyStates() {
    BankingTestScope w;
    {
        // In a block of its own, so that this page is gone before the suppliers are added.
        SuppliersDirectoryPage empty(contextFor(w.service()), QStringLiteral("search"));
        QCOMPARE(empty.body(), PartnerDirectoryPage::Body::Empty);
        QCOMPARE(empty.findChild<QLabel*>("suppliersEmptyText")->text(), QStringLiteral("لا يوجد موردون بعد"));
        // An empty directory and a search without hits share one body. This flag and the text tell
        // them apart, and only the second case has filters to clear.
        QVERIFY(!empty.emptyIsFiltered());
    }
    const QString owed = addSupplier(w.service(), QStringLiteral("Owed Co"));
    // The letters in the phone number are there for the search below, which must find them in the
    // other case.
    const QString owes = addSupplier(w.service(), QStringLiteral("Owes Us"), QStringLiteral("05ab"));
    addSupplier(w.service(), QStringLiteral("Settled"));
    PartnerService& p = w.service().partners();
    // Three suppliers, one for each state: owed 800, owing 50, and settled without any booking.
    p.openingBalances().addSupplierOpeningBalance(owed, 800, true, kDay, {});
    p.openingBalances().addSupplierOpeningBalance(owes, 50, false, kDay, {});
    SuppliersDirectoryPage dir(contextFor(w.service()), QStringLiteral("search"));
    dir.resize(1400, 800);
    // The payable card shows what the store owes; tapping it twice goes back.
    dir.tapSummaryCard(PartnerDirectoryView::credit);
    // The credit view lists the suppliers the store owes, and debit those who owe the store. Mind
    // that the row's own fields run the other way: in the sides test the payable amount comes from
    // balanceDebit.
    QCOMPARE(namesOf(dir.visibleRows()), QStringList{"Owed Co"});
    dir.tapSummaryCard(PartnerDirectoryView::credit);
    QCOMPARE(dir.query().view, PartnerDirectoryView::all);
    dir.setQuery({PartnerDirectoryView::debit, PartnerDirectorySort::nameDesc});
    QCOMPARE(namesOf(dir.visibleRows()), QStringList{"Owes Us"});
    // Tapping a card changes the view alone; the sort picked before stays.
    dir.tapSummaryCard(PartnerDirectoryView::all);
    QCOMPARE(dir.query().sort, PartnerDirectorySort::nameDesc);
    dir.setQuery({PartnerDirectoryView::settled, PartnerDirectorySort::serialAsc});
    QCOMPARE(namesOf(dir.visibleRows()), QStringList{"Settled"});
    // The view does not narrow the summary: one supplier is visible, but all three are counted.
    // That keeps the cards' figures steady while the user taps from one to another.
    QCOMPARE(dir.summary().count, 3);
    // The search reaches name, phone and number, ignoring case and blanks,
    // and the summary follows it.
    dir.setQuery({});
    // The text is trimmed and compared without case, so "  AB " finds the phone "05ab". Unlike a
    // view, a search does narrow the summary, to one supplier with 50 receivable.
    dir.setSearchText(QStringLiteral("  AB "));
    QCOMPARE(namesOf(dir.visibleRows()), QStringList{"Owes Us"});
    QCOMPARE(dir.summary().count, 1);
    QCOMPARE(dir.summary().receivable, 50.0);
    QCOMPARE(dir.summary().payable, 0.0);
    dir.setSearchText(QStringLiteral("nobody"));
    // Suppliers exist but none match, so the same empty body now speaks of no matching results and
    // offers to clear the filters.
    QCOMPARE(dir.body(), PartnerDirectoryPage::Body::Empty);
    QCOMPARE(dir.findChild<QLabel*>("suppliersEmptyText")->text(), QStringLiteral("لا توجد نتائج مطابقة"));
    // The page is never shown in this test, so isVisible would be false for any child. isVisibleTo
    // asks whether the button would appear if the page did.
    QVERIFY(dir.findChild<QPushButton*>("suppliersClearFilters")->isVisibleTo(&dir));
    // Clearing drops the search text as well, so all three suppliers come back.
    dir.clearFilters();
    QCOMPARE(int(dir.visibleRows().size()), 3);
    QCOMPARE(dir.body(), PartnerDirectoryPage::Body::Table);
}

void TestSuppliersModule::failedLoadSaysWhyAndRetries() {
    BankingTestScope w;
    addSupplier(w.service(), QStringLiteral("Maya"));
    QSqlDatabase db = w.db();
    // Renaming the table makes the supplier query fail with a real database error and keeps the
    // data for the retry.
    Sql::exec(db, "ALTER TABLE suppliers RENAME TO suppliers_away");
    ModalScript script;
    QStringList notices;
    // Queued before the page is made, because the page loads on its own and the notice would
    // otherwise have nobody to close it.
    script.then("appNoticeDialog", [&notices](QWidget* wdg) {
        notices << wdg->findChild<QLabel*>("noticeMessage")->text();
        static_cast<QDialog*>(wdg)->accept();
    });
    SuppliersDirectoryPage dir(contextFor(w.service()), QStringLiteral("search"));
    dir.resize(1400, 800);
    dir.show();
    // No spinner is left behind: the failure is said and a retry offered.
    QCOMPARE(dir.body(), PartnerDirectoryPage::Body::Failed);
    QVERIFY(!dir.isLoading());
    waitFor(script);
    QCOMPARE(notices.size(), 1);
    // Only the start of the text is fixed. What follows is the reason for the failure, whose
    // wording belongs to the database.
    QVERIFY(notices[0].startsWith(QStringLiteral("تعذّر تحميل الموردين: ")));
    Sql::exec(db, "ALTER TABLE suppliers_away RENAME TO suppliers");
    // The table is back by now, and pressing retry alone must bring the list, without making a new
    // page.
    QTest::mouseClick(dir.findChild<QPushButton*>("suppliersRetry"), Qt::LeftButton);
    QCOMPARE(dir.body(), PartnerDirectoryPage::Body::Table);
    QCOMPARE(int(dir.rows().size()), 1);
}

// storedAlert is -1 when no alert days should be stored, both for a refused form and for one saved
// with the field left blank.
void TestSuppliersModule::formChecks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("message");
    QTest::addColumn<qint64>("storedAlert"); // -1: none
    QTest::newRow("blank name") << "   " << "" << false << QStringLiteral("الاسم مطلوب") << qint64(-1);
    QTest::newRow("name only") << " Atlas Supply " << "" << true << QStringLiteral("تمت إضافة المورد بنجاح.") << qint64(-1);
    // The digits are read as a number, so "007" is stored as 7.
    QTest::newRow("padded alert days") << "Atlas" << "007" << true << QStringLiteral("تمت إضافة المورد بنجاح.") << qint64(7);
    // Zero is refused although blank is accepted: blank means no alert, while an alert must have
    // at least one day.
    QTest::newRow("zero alert days") << "Atlas" << "0" << false
                                     << QStringLiteral("عدد أيام التنبيه يجب أن يكون أكبر من صفر.") << qint64(-1);
}

void TestSuppliersModule::formChecks() {
    QFETCH(QString, name);
    QFETCH(QString, alert);
    QFETCH(bool, saved);
    QFETCH(QString, message);
    QFETCH(qint64, storedAlert);
    BankingTestScope w;
    // One supplier exists beforehand, so the new one must get number 2, and the count tells 2
    // after a save from 1 after a refusal.
    addSupplier(w.service(), QStringLiteral("First"));
    SupplierFormPage form(w.service(), std::nullopt);
    QVERIFY(!form.isEdit());
    form.nameField()->setText(name);
    form.phoneField()->setText(QStringLiteral(" 0599 "));
    form.alertDaysField()->setText(alert);
    form.save();
    QCOMPARE(form.lastMessage(), message);
    // A refused form has no result yet and is still open, which value_or turns into false.
    QCOMPARE(form.result().value_or(false), saved);
    const std::vector<PartnerRow> rows = w.service().partners().records().listMaster(PartnerKind::Supplier);
    QCOMPARE(int(rows.size()), saved ? 2 : 1);
    if (!saved) {
        // After a refusal the button must work again, or the user could not correct the entry and
        // save.
        QVERIFY(form.saveButton()->isEnabled());
        return;
    }
    const auto added = std::find_if(rows.begin(), rows.end(), [](const PartnerRow& r) { return r.name == "Atlas Supply" || r.name == "Atlas"; });
    QVERIFY(added != rows.end());
    // Name and phone are stored without the blanks typed around them.
    QCOMPARE(added->name, name.trimmed());
    QCOMPARE(added->phone, QStringLiteral("0599"));
    QCOMPARE(added->partnerNumber, QStringLiteral("2"));
    QCOMPARE(added->overdueAlertDays.has_value(), storedAlert >= 0);
    if (storedAlert >= 0) QCOMPARE(*added->overdueAlertDays, storedAlert);
}

void TestSuppliersModule::formEditKeepsCreditLimitAndAlertDays() {
    BankingTestScope w;
    // As an import leaves it: a credit limit the form does not show.
    const QString id = w.service().partners().records().upsertSupplierByName(
        QStringLiteral("Imported"), QStringLiteral("0500"), {}, QStringLiteral("S-4"), 750.0);
    {
        // The first edit lives in its own block, so that the second form below starts from what
        // was really stored and not from this form's state.
        SupplierFormPage form(w.service(),
                              w.service().partners().records().partnerById(PartnerKind::Supplier, id));
        QVERIFY(form.isEdit());
        QCOMPARE(form.serialNumber(), QStringLiteral("S-4"));
        form.alertDaysField()->setText(QStringLiteral("15"));
        form.save();
        QCOMPARE(form.lastMessage(), QStringLiteral("تم تحديث بيانات المورد."));
    }
    auto row = w.service().partners().records().partnerById(PartnerKind::Supplier, id);
    // The limit has no field on the form. A save that wrote only what the form shows would lose
    // the 750, so the loaded value has to be carried through.
    QCOMPARE(row->creditLimit, 750.0);
    QCOMPARE(row->overdueAlertDays.value_or(-1), qint64(15));
    // A later edit shows the days and keeps them with the limit.
    SupplierFormPage again(w.service(), row);
    // The 15 days have gone through the database and back into the field, so saving another change
    // writes them again and does not clear them.
    QCOMPARE(again.alertDaysField()->text(), QStringLiteral("15"));
    // Only the address is touched here; the days and the limit must survive an edit that is not
    // about them.
    again.addressField()->setText(QStringLiteral("Old town"));
    again.save();
    row = w.service().partners().records().partnerById(PartnerKind::Supplier, id);
    QCOMPARE(row->address, QStringLiteral("Old town"));
    QCOMPARE(row->overdueAlertDays.value_or(-1), qint64(15));
    QCOMPARE(row->creditLimit, 750.0);
}

void TestSuppliersModule::formSavesOnceOnADoublePress() {
    BankingTestScope w;
    QWidget host;
    host.show();
    // The form gets a visible parent, as it has in the program, and is itself shown so that the
    // clicks reach a real button.
    SupplierFormPage form(w.service(), std::nullopt, &host);
    form.show();
    form.nameField()->setText(QStringLiteral("Omar Supply"));
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    // The direct call goes past the button, so a disabled button is not enough: the form itself
    // must know that it has already saved.
    form.save();
    QCOMPARE(w.count("SELECT COUNT(*) FROM suppliers WHERE name = 'Omar Supply'"), 1);
}

void TestSuppliersModule::rowActionsAndReportsGoToTheScreen() {
    BankingTestScope w;
    const QString id = addSupplier(w.service(), QStringLiteral("Nadia Foods"));
    SuppliersDirectoryPage dir(contextFor(w.service()), QStringLiteral("search"));
    // Reduces the items to their ids in order, so one comparison covers both which actions are
    // offered and where they stand.
    const auto ids = [](const QList<PartnerRowActionItem>& items) {
        QStringList out;
        for (const PartnerRowActionItem& i : items) out << i.id;
        return out;
    };
    // Without the screen's handlers the rows offer neither reports nor an
    // opening balance.
    QVERIFY(dir.actions().offeredReports().isEmpty());
    // Five actions need nothing from the screen. Delete is not among them; the dialog adds it at
    // the end.
    QCOMPARE(ids(dir.actions().offeredActions()), (QStringList{"edit", "edit_invoices", "keshf", "settle", "voucher_archive"}));
    QStringList asked;
    // Each call appends two entries, the report and the supplier, so a size of 2 further down
    // means exactly one call.
    dir.setReportHandler([&asked](ReportId report, const QString& supplierId) {
        asked << QString::number(int(report)) << supplierId;
    });
    PartnerDirectoryRow opened;
    dir.setOpeningBalanceHandler([&opened](const PartnerDirectoryRow& row) { opened = row; });
    // The opening balance takes its fixed place before settle and is not added at the end.
    QCOMPARE(ids(dir.actions().offeredActions()),
             (QStringList{"edit", "edit_invoices", "keshf", "opening_balances", "settle", "voucher_archive"}));
    const QList<PartnerRowActionItem> reports = dir.actions().offeredReports();
    QCOMPARE(reports.size(), 7);
    QCOMPARE(reports[0].id, SupplierReportChipDef::tileKey(ReportId::SupplierOpening));
    QCOMPARE(reports[6].id, SupplierReportChipDef::tileKey(ReportId::SupplierProducts));
    QCOMPARE(reports[1].label, QStringLiteral("فواتير لمورد"));
    // The labels follow the language, but the ids stay the same, so an id kept from one language
    // still runs its report in the other.
    AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
    QCOMPARE(SupplierRowActions::reportItems()[1].label, QStringLiteral("Invoices"));
    QCOMPARE(SupplierRowActions::reportItems()[1].id, reports[1].id);
    AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    // The statement action opens the supplier's detailed statement setup.
    std::optional<PartnerKind> statementKind;
    QString statementPartnerId;
    // Takes the place of the setup dialog and notes what it was asked for. The empty choice it
    // returns means cancelled, so no statement follows.
    PartnerStatementFlow::setSetupHandlerForTesting(
        [&](PartnerKind kind, const PartnerRow& partner, const std::vector<PartnerRow>&) {
            statementKind = kind;
            statementPartnerId = partner.id;
            return std::optional<PartnerStatementSetupDialog::Choice>();
        });
    // The id and the name are all this row holds; the partner handed to the setup must still be
    // the right one.
    PartnerDirectoryRow statementRow;
    statementRow.id = id;
    statementRow.name = QStringLiteral("Nadia Foods");
    dir.actions().run(QStringLiteral("keshf"), statementRow);
    // The handler is shared and captures this test's locals by reference, so it has to be removed
    // before they go away.
    PartnerStatementFlow::setSetupHandlerForTesting({});
    QCOMPARE(statementKind, std::optional<PartnerKind>(PartnerKind::Supplier));
    QCOMPARE(statementPartnerId, id);
    // The dialog shows them all, the supplier's name and delete last.
    ModalScript script;
    QStringList tiles;
    script.then("partnerRowActionsDialog", [&tiles](QWidget* wdg) {
        // The script finds the dialog by its object name, and the cast relies on that name
        // belonging to this class.
        auto* d = static_cast<PartnerRowActionsDialog*>(wdg);
        tiles = d->tileIds();
        QCOMPARE(d->shownName(), QStringLiteral("Nadia Foods"));
        // Tapping a report tile in the dialog must reach the same handler as running it directly;
        // the comparison of asked below shows it did.
        d->tap(SupplierReportChipDef::tileKey(ReportId::SupplierPayments));
    });
    dir.actions().openActionsDialog(*rowOf(dir, id));
    waitFor(script);
    // Six actions, seven reports and delete make 14 tiles.
    QCOMPARE(tiles.size(), 6 + 7 + 1);
    QCOMPARE(tiles.last(), QStringLiteral("delete"));
    QCOMPARE(asked, (QStringList{QString::number(int(ReportId::SupplierPayments)), id}));
    dir.actions().run(QStringLiteral("opening_balances"), *rowOf(dir, id));
    QCOMPARE(opened.id, id);
    // Unknown keys are passed over in silence. The supplier is a listed one each time, so the key
    // alone is what stops the run.
    dir.actions().run(QStringLiteral("unknown"), *rowOf(dir, id));
    // A key of a report the rows do not offer runs nothing.
    dir.actions().run(SupplierReportChipDef::tileKey(ReportId::SuppliersDeferred), *rowOf(dir, id));
    dir.actions().run(QStringLiteral("qr:x"), *rowOf(dir, id));
    // Still the two entries from the tapped tile: none of the three keys above reached the
    // handler.
    QCOMPARE(asked.size(), 2);
}

void TestSuppliersModule::paymentPrintsAnExpenseVoucher() {
    BankingTestScope w;
    const QString id = addSupplier(w.service(), QStringLiteral("Karim Wholesale"));
    const QString other = addSupplier(w.service(), QStringLiteral("Other"));
    // The first supplier is owed 900, and the second owes 40, which keeps that one out of the view
    // chosen below.
    w.service().partners().openingBalances().addSupplierOpeningBalance(id, 900, true, kDay, {});
    w.service().partners().openingBalances().addSupplierOpeningBalance(other, 40, false, kDay, {});
    SuppliersDirectoryPage dir(contextFor(w.service()), QStringLiteral("search"));
    dir.resize(1400, 800);
    dir.show();
    // The payees follow the view: only those the store owes.
    dir.setQuery(PartnerDirectoryQuery().copyWith(PartnerDirectoryView::credit));
    ModalScript script;
    // The steps run in the order they are queued: the settlement dialog first, then the preview
    // its voucher opens.
    script.then("partnerSettlementDialog", [](QWidget* widget) {
        auto* d = static_cast<PartnerSettlementDialog*>(widget);
        // The dialog offers the payees of the current view, so only the supplier that is owed may
        // appear.
        QCOMPARE(d->filteredIds().size(), 1);
        d->amountField()->setText(QStringLiteral("350"));
        d->submit();
    });
    closePreview(script);
    dir.actions().settle(*rowOf(dir, id));
    waitFor(script);
    // The directory has reloaded by itself: 900 - 350 = 550. The payment does not shrink the
    // payable side but stands as 350 on the other one.
    QCOMPARE(rowOf(dir, id)->balanceDue, 550.0);
    QCOMPARE(SuppliersDirectoryPage::supplierSides(*rowOf(dir, id)).receivable, 350.0);
    QCOMPARE(w.count("SELECT COUNT(*) FROM supplierPayments WHERE supplierId = ? AND amount = 350", {id}), 1);
    // Next to the payment row, the ledger holds the same amount with a minus sign, as a payment
    // lowers what the store owes. The two must agree, or the balance and the list of payments
    // would drift apart.
    QCOMPARE(w.count("SELECT COUNT(*) FROM partnerLedger WHERE partnerId = ? AND amountSigned = -350 "
                     "AND referenceType = 'supplier_payment'", {id}), 1);
    // Reads the text of the document printed last, so it must come after the preview has closed
    // and before anything else prints.
    const PdfProbe pdf(PartnerVoucherPrinter::lastPdf());
    QVERIFY(pdf.isValid());
    QCOMPARE(pdf.pageCount(), 1);
    const QString text = pdf.text();
    // The opening balances took Zorv-1 and Zorv-2.
    QVERIFY2(text.contains(QStringLiteral("Zorv-3")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Karim Wholesale")));
    QVERIFY(text.contains(QStringLiteral("350.00")));
}

void TestSuppliersModule::expenseVoucherTexts_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("shownNumber");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("footer");
    QTest::newRow("arabic, stored number") << false << "Zorv-8" << "Zorv-8" << QStringLiteral("سند صرف")
                                           << QStringLiteral("المورد: Sami") << QStringLiteral("سند صرف — تسديد ذمة مورد.");
    // Without a stored number one is made from the payment's date: 7 March 2026 gives
    // PAY-20260307.
    QTest::newRow("english, no number") << true << "" << "PAY-20260307" << QStringLiteral("Expense Voucher")
                                        << QStringLiteral("Supplier: Sami")
                                        << QStringLiteral("Expense voucher — supplier debt settlement.");
}

void TestSuppliersModule::expenseVoucherTexts() {
    QFETCH(bool, english);
    QFETCH(QString, number);
    QFETCH(QString, shownNumber);
    QFETCH(QString, title);
    QFETCH(QString, party);
    QFETCH(QString, footer);
    AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English : AppLocaleState::Language::Arabic);
    BankingTestScope w;
    // The result is filled in by hand and no payment is booked, so only the wording of the voucher
    // is under test.
    SettlementResult r;
    r.amount = 75;
    r.partnerName = QStringLiteral("Sami");
    r.voucherNumber = number;
    r.date = QDateTime(QDate(2026, 3, 7), QTime(15, 30));
    const PartnerVoucherPdfInput v = SupplierRowActions::settlementVoucher(r, contextFor(w.service()));
    QCOMPARE(v.voucherNumber, shownNumber);
    QCOMPARE(v.title, title);
    QCOMPARE(v.partyLine, party);
    QCOMPARE(v.footerNote, footer);
    // The time of 15:30 does not appear on the voucher; the day alone is printed.
    QCOMPARE(v.dateText, QStringLiteral("2026-03-07"));
    // The direction of the page follows the language and not the party's name, which is in Latin
    // letters in both rows.
    QCOMPARE(v.rtl, !english);
    QCOMPARE(v.directionLine, english ? QStringLiteral("Amount paid to supplier as debt settlement.")
                                      : QStringLiteral("مبلغ مصروف للمورد تسديداً لذمته."));
}

void TestSuppliersModule::deleteRefusesWithABalanceAndRemovesWithout() {
    BankingTestScope w;
    const QString owed = addSupplier(w.service(), QStringLiteral("Owed"));
    const QString clear = addSupplier(w.service(), QStringLiteral("Clear"));
    w.service().partners().openingBalances().addSupplierOpeningBalance(owed, 120, true, kDay, {});
    SuppliersDirectoryPage dir(contextFor(w.service()), QStringLiteral("search"));
    QStringList questions;
    // Takes the place of the confirmation box and always agrees, while keeping the title and text
    // for the checks below.
    dir.actions().setQuestionHandler([&questions](const QString& title, const QString& body) {
        questions << title << body;
        return true;
    });
    QList<std::pair<bool, QString>> notices;
    dir.setNoticeHandler([&notices](bool isError, const QString& text) { notices.append({isError, text}); });
    // The question comes even for a supplier with a balance. The refusal follows from the attempt
    // to delete and arrives as an error notice.
    dir.actions().deleteSupplier(*rowOf(dir, owed));
    QCOMPARE(questions.value(0), QStringLiteral("حذف المورد"));
    QCOMPARE(questions.value(1), QStringLiteral("حذف «Owed»؟ إن كان الرصيد صفراً يُحذف من القائمة (وتُحفظ فواتيره في السجل إن وُجدت)."));
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices[0].first);
    QVERIFY2(notices[0].second.startsWith(QStringLiteral("تعذر الحذف: ")), qPrintable(notices[0].second));
    // The reason is shown in words, without the name of an exception, and the size check below
    // makes sure that something does follow the prefix.
    QVERIFY(!notices[0].second.contains(QStringLiteral("Exception")));
    QVERIFY(notices[0].second.size() > QStringLiteral("تعذر الحذف: ").size());
    QVERIFY(rowOf(dir, owed));
    dir.actions().deleteSupplier(*rowOf(dir, clear));
    QCOMPARE(notices.size(), 2);
    QCOMPARE(notices[1], (std::pair<bool, QString>{false, QStringLiteral("تم حذف المورد.")}));
    // The row is gone from the page without an explicit reload, while the supplier whose delete
    // was refused is still listed.
    QVERIFY(!rowOf(dir, clear));
    QCOMPARE(int(dir.rows().size()), 1);
    // A refused question changes nothing.
    dir.actions().setQuestionHandler([](const QString&, const QString&) { return false; });
    dir.actions().deleteSupplier(*rowOf(dir, owed));
    // Saying no ends the action before anything is tried, so there is neither a success nor an
    // error notice.
    QCOMPARE(notices.size(), 2);
}

// One switch decides both the sign in the ledger and the kind of voucher: owed to the supplier is
// +250 with a payment voucher, owed by him is -250 with a receipt voucher.
void TestSuppliersModule::openingBalancePrintsItsVoucherAtOnce_data() {
    QTest::addColumn<bool>("weOwe");
    QTest::addColumn<double>("signedAmount");
    QTest::addColumn<QString>("title");
    QTest::newRow("for him: a payment voucher") << true << 250.0 << QStringLiteral("Payment voucher");
    QTest::newRow("due on him: a receipt voucher") << false << -250.0 << QStringLiteral("Receipt voucher");
}

void TestSuppliersModule::openingBalancePrintsItsVoucherAtOnce() {
    QFETCH(bool, weOwe);
    QFETCH(double, signedAmount);
    QFETCH(QString, title);
    AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
    BankingTestScope w;
    const QString id = addSupplier(w.service(), QStringLiteral("Hala Imports"));
    // The form works from the directory row it is given. The blanks around the number must not
    // reach the heading, which reads "Hala Imports · 1".
    PartnerDirectoryRow row;
    row.id = id;
    row.name = QStringLiteral("Hala Imports");
    row.partnerNumber = QStringLiteral(" 1 ");
    QWidget host;
    host.show();
    SupplierOpeningBalanceFormPage form(contextFor(w.service()), row, &host);
    form.show();
    QCOMPARE(form.findChild<QLabel*>("supplierOpeningName")->text(), QStringLiteral("Hala Imports · 1"));
    // The form starts on the side where the store owes. The explanation under it must change with
    // the switch, as it names the voucher about to be printed.
    QVERIFY(form.weOwe());
    form.setWeOwe(weOwe);
    QVERIFY(form.explanation().contains(weOwe ? QStringLiteral("payment voucher") : QStringLiteral("receipt voucher")));
    form.setAmountText(QStringLiteral("250"));
    form.setNotesText(QStringLiteral("brought over"));
    // The entry day is set apart from today, so the date found in the printed text can only be the
    // one chosen here.
    form.setEntryDay(QDate(2026, 2, 1));
    ModalScript script;
    // Saving prints at once and so opens the preview; its closing step has to be waiting before
    // save is called.
    closePreview(script);
    form.save();
    waitFor(script);
    QCOMPARE(form.result().value_or(false), true);
    QVERIFY(form.saved());
    QCOMPARE(form.saved()->voucherNumber, QStringLiteral("Zorv-1"));
    // Side, amount and voucher number are checked in one ledger row, so the number on paper is the
    // one that was booked.
    QCOMPARE(w.count("SELECT COUNT(*) FROM partnerLedger WHERE partnerId = ? AND amountSigned = ? AND voucherNumber = 'Zorv-1'",
                     {id, signedAmount}), 1);
    // Supplier opening balances never touch the cash box.
    QCOMPARE(w.count("SELECT COUNT(*) FROM cashTransactions"), 0);
    const PdfProbe pdf(PartnerVoucherPrinter::lastPdf());
    QVERIFY(pdf.isValid());
    const QString text = pdf.text();
    QVERIFY2(text.contains(title), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Zorv-1")));
    QVERIFY(text.contains(QStringLiteral("Supplier: Hala Imports")));
    QVERIFY(text.contains(QStringLiteral("2026-02-01")));
    // A second press after the save does nothing.
    form.save();
    QCOMPARE(w.count("SELECT COUNT(*) FROM partnerLedger WHERE partnerId = ?", {id}), 1);
}

void TestSuppliersModule::openingBalanceRefusals() {
    BankingTestScope w;
    const QString id = addSupplier(w.service(), QStringLiteral("Plain"));
    PartnerDirectoryRow row;
    row.id = id;
    row.name = QStringLiteral("Plain");
    // A row without a number shows the name alone, with no separator left hanging.
    QCOMPARE(SupplierOpeningBalanceFormPage::displayName(row), QStringLiteral("Plain"));
    SupplierOpeningBalanceFormPage form(contextFor(w.service()), row);
    // Nothing typed, zero, and text that is no number all end in the same message, before anything
    // is booked.
    for (const QString& amount : {QString(), QStringLiteral("0"), QStringLiteral("..")}) {
        form.setAmountText(amount);
        form.save();
        QCOMPARE(form.lastMessage(), QStringLiteral("أدخل مبلغاً صحيحاً أكبر من صفر."));
    }
    // No result means that the form is still open after the three refusals.
    QVERIFY(!form.result());
    // A supplier gone meanwhile: the refusal is said and the input stays.
    QSqlDatabase db = w.db();
    // Removes the supplier behind the form's back, so the amount is fine and the refusal comes
    // from the save itself.
    Sql::exec(db, "DELETE FROM suppliers WHERE id = ?", {id});
    form.setAmountText(QStringLiteral("10"));
    form.save();
    QCOMPARE(w.count("SELECT COUNT(*) FROM partnerLedger"), 0);
    QVERIFY2(form.lastMessage().startsWith(QStringLiteral("تعذر الحفظ: ")), qPrintable(form.lastMessage()));
    // The saving state has to be lifted after a failure too, otherwise the form would take no
    // further attempt.
    QVERIFY(!form.isSaving());
    QVERIFY(!form.result());
    PartnerDirectoryRow none;
    // Without an id the call gives up before a dialog is shown. No script is waiting here, so an
    // opened form would block the test.
    QVERIFY(!SupplierOpeningBalanceFormPage::open(contextFor(w.service()), none, nullptr));
}

void TestSuppliersModule::screenPanelsAndAddShortcut() {
    BankingTestScope w;
    addSupplier(w.service(), QStringLiteral("Listed"));
    ModalScript script;
    // Queued before the screen exists, because the true passed to its constructor makes it open
    // the supplier form on its own.
    script.then("supplierFormPage", [](QWidget* wdg) {
        auto* form = static_cast<SupplierFormPage*>(wdg);
        form->nameField()->setText(QStringLiteral("From shortcut"));
        form->save();
    });
    SupplierScreen screen(w.service(), true);
    screen.show();
    waitFor(script);
    // One supplier was there and one came from the form; the list picks up the new one by itself,
    // though perhaps only after some events.
    QTRY_COMPARE(int(screen.directory()->rows().size()), 2);
    QCOMPARE(screen.currentPanel(), SupplierMainPanel::directory);
    // A panel shows in the list's place with the header hidden, and is
    // made only once; toggling it again brings the list back.
    int made = 0;
    // The factory is only registered here. The counter shows that the panel is built once and
    // kept, although it is shown twice below.
    screen.setPanelFactory(SupplierMainPanel::deferredBalances, [&made](SupplierScreen& s) {
        ++made;
        auto* label = new QLabel(QStringLiteral("panel"), &s);
        label->setObjectName(QStringLiteral("testPanel"));
        return label;
    });
    // A panel without a factory cannot be shown: the request is passed over and the list stays.
    QVERIFY(!screen.hasPanel(SupplierMainPanel::outstanding));
    screen.showPanel(SupplierMainPanel::outstanding);
    QCOMPARE(screen.currentPanel(), SupplierMainPanel::directory);
    screen.togglePanel(SupplierMainPanel::deferredBalances);
    QCOMPARE(screen.currentPanel(), SupplierMainPanel::deferredBalances);
    QVERIFY(screen.directory()->shownPanel());
    // The query bar belongs to the list, so it goes away with it and has to be back once the panel
    // is toggled off.
    QVERIFY(!screen.directory()->queryBar()->isVisible());
    screen.togglePanel(SupplierMainPanel::deferredBalances);
    QCOMPARE(screen.currentPanel(), SupplierMainPanel::directory);
    QVERIFY(screen.directory()->queryBar()->isVisible());
    // The width is not set in this test, so either layout of the list is right.
    QVERIFY(screen.directory()->body() == PartnerDirectoryPage::Body::Table ||
            screen.directory()->body() == PartnerDirectoryPage::Body::Cards);
    screen.showPanel(SupplierMainPanel::deferredBalances);
    QCOMPARE(made, 1);
    // A row's report opens the report dialog for that supplier; another
    // runner takes the rows' reports over, and without one none are offered.
    QCOMPARE(screen.directory()->actions().offeredReports().size(), 7);
    // The first script is used up, so the report dialog gets a new one.
    ModalScript report;
    QString shown;
    report.then("supplierReportDialog", [&shown](QWidget* wdg) {
        shown = wdg->windowTitle();
        static_cast<QDialog*>(wdg)->reject();
    });
    screen.directory()->actions().run(SupplierReportChipDef::tileKey(ReportId::SupplierInvoices),
                                      screen.directory()->rows().front());
    waitFor(report);
    // The dialog did open and has a title; its wording is left open here.
    QVERIFY(!shown.isEmpty());
    // Without a runner the seven reports vanish from the rows, so no row offers a report that
    // nothing would carry out.
    screen.setReportRunner(nullptr);
    QVERIFY(screen.directory()->actions().offeredReports().isEmpty());
    std::optional<ReportId> ran;
    // A new runner brings the reports back and takes them over. No script is queued for the run
    // below, so it must not open the report dialog.
    screen.setReportRunner([&ran](SupplierScreen&, ReportId report, const QString&) { ran = report; });
    QCOMPARE(screen.directory()->actions().offeredReports().size(), 7);
    screen.directory()->actions().run(SupplierReportChipDef::tileKey(ReportId::SupplierInvoices),
                                      screen.directory()->rows().front());
    QCOMPARE(ran, std::optional<ReportId>(ReportId::SupplierInvoices));
}

// A row without an id opens no opening-balance form: the screen says to pick
// a supplier; a row of a listed supplier opens the form.
void TestSuppliersModule::openingBalanceOfARowWithoutId() {
    BankingTestScope w;
    addSupplier(w.service(), QStringLiteral("Listed"));
    // False keeps the supplier form from opening at the start, so no dialog is in the way.
    SupplierScreen screen(w.service(), false);
    screen.show();
    QTRY_COMPARE(int(screen.directory()->rows().size()), 1);
    PartnerDirectoryRow blank = screen.directory()->rows().front();
    // An id of blanks counts as no id; the rest of the row is that of a listed supplier, so the id
    // alone causes the refusal.
    blank.id = QStringLiteral("  ");
    screen.openOpeningBalance(blank);
    // The refusal is a passing message and not a dialog, so the call returns without anything to
    // close.
    QCOMPARE(SnackBar::lastMessage(), QStringLiteral("ابحث واختر مورداً أولاً."));
    ModalScript script;
    bool opened = false;
    // The step leaves a mark and cancels the form. Nothing is saved, so no voucher preview has to
    // be expected.
    script.then("supplierOpeningBalanceFormPage", [&opened](QWidget* wdg) {
        opened = true;
        static_cast<QDialog*>(wdg)->reject();
    });
    screen.openOpeningBalance(screen.directory()->rows().front());
    waitFor(script);
    QVERIFY(opened);
}

// These tests make widgets and therefore need the full application that this macro creates. The
// moc include must stay last, as the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSuppliersModule)
#include "tst_suppliers_module.moc"

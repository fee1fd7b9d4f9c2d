// Every report title through the dispatcher on a real shop database: the
// screens of their own, the table reports with their columns and first
// rows, the notices, the refusal without the right and a guest's access,
// and the pickers' rules.
#include "core/audit_log.h"
#include "core/domain_context.h"
#include "core/security_preferences.h"
#include "foundation/local_timestamp.h"
#include "foundation/ordered_json.h"
#include "inventory/warehouse_row.h"
#include "reports/query_report_formatters.h"
#include "reports/report_sql.h"
#include "reports/reports_service.h"
#include "reports/ui/query_report_spec_builder.h"
#include "reports/ui/query_reports_dispatcher.h"
#include "reports/report_catalogue.h"
#include "reports/ui/report_parameter_pickers.h"
#include "reports/ui/report_picker_dialogs.h"
#include "support/report_test_shop.h"

#include <QWidget>
#include <QtTest>
#include <set>

namespace {
using Item = ReportTestShop::Item;
// Both ends of the range that the requests here carry. Every dated row of the shop below falls on
// 5 to 10 March, well inside it, so an expected count of 0 means that no row is of the right kind,
// not that a date fell outside.
const QDate kFrom(2026, 3, 1);
const QDate kTo(2026, 3, 31);

// Answers the pickers with what the test chose and counts the questions.
class ScriptedPickers : public ReportParameterPickers {
public:
    // An unset value stands for a user who closes the picker: the question is still counted, but
    // the callback is never called. A test must therefore set the value that its report asks for,
    // or expect the cancelled outcome.
    std::optional<QString> customer, supplier, expenseTitle;
    std::optional<ReportWarehouseScope> scope;
    // Counts answered and unanswered questions alike, so a test can prove both that a picker was
    // asked and that one was left out.
    int asked = 0;
    // Each answers at once, or not at all for none.
    void pickCustomer(QWidget*, AccountingService&, Picked picked) override { answer(customer, picked); }
    void pickSupplier(QWidget*, AccountingService&, Picked picked) override { answer(supplier, picked); }
    void pickExpenseTitle(QWidget*, AccountingService&, Picked picked) override { answer(expenseTitle, picked); }
    // The initial warehouse id and the flag are ignored here, so these tests cover only what the
    // dispatcher does with a scope. The rules for those two arguments are checked on the real
    // dialogs in warehouseScope().
    void pickWarehouseScope(QWidget*, AccountingService&, const std::optional<QString>&, bool,
                            ScopePicked picked) override {
        ++asked;
        if (scope) {
            picked(*scope);
        }
    }

private:
    void answer(const std::optional<QString>& given, const Picked& picked) {
        // Counted before the callback runs, so the figure is right even when nothing is picked.
        // The callback runs inside the pick call itself, which lets a test read the final outcome
        // as soon as resolve() returns.
        ++asked;
        if (given) {
            picked(*given);
        }
    }
};

// One shop for March 2026: a customer and a supplier with cash and
// deferred invoices, returns, an expense, cash rows, ledger rows and two
// audit entries of deleted and edited sales invoices.
struct CatalogueShop {
    // Built before the constructor body runs, so the shop itself is set up while the clock is not
    // yet fixed. Only the records added in the body fall under the fixed time.
    ReportTestShop shop;
    QString customer, supplier, product;
    CatalogueShop() {
        // The audit entries at the end of this constructor are given no date of their own. The
        // clock is fixed at 12 March, inside kFrom to kTo, before they are recorded, so that the
        // reports on deleted and edited invoices can find them in the period whatever day the test
        // runs.
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 3, 12), QTime(9, 30)); });
        customer = shop.customer(QStringLiteral("Ali"));
        supplier = shop.supplier(QStringLiteral("Sami"));
        product = shop.product(QStringLiteral("Tea"), 5, 10);
        // The two sales differ in payment type and also in timestamp form, one with a T and
        // milliseconds, one with a blank and minutes only. Both must count as March: the sales
        // report expects 2 invoices, and the customer's invoice list expects 2 rows with the later
        // one, of 6 March, first.
        shop.sale("2026-03-05T10:00:00.000", 100, "cash", {}, customer, {Item{product, 2, 100}}, 0, {}, 7);
        shop.sale("2026-03-06 10:00", 80, "deferred", {}, customer, {Item{product, 1, 80}}, 0, {}, 8);
        // The only purchase is paid in cash. That is why the report on deferred purchases by
        // supplier expects no rows, while the one by payment type expects a single row.
        shop.purchase("2026-03-07 10:00", 60, "cash", {}, supplier, {Item{product, 3, 60}});
        shop.salesReturn("2026-03-08T10:00:00.000", 20);
        shop.purchaseReturn("2026-03-09T10:00:00.000", 15);
        shop.expense("2026-03-10T10:00:00.000", 40, QStringLiteral("Rent"));
        // Cash rows are entered by hand: the cash movement report expects exactly this one row,
        // although a cash sale, a cash purchase and an expense stand above it. Adding another cash
        // row here changes that count.
        shop.cash("2026-03-05T10:00:00.000", "in", 100, "sale");
        // The statements and settlement reports expect one row each, at the times given here. The
        // supplier's row is at 11:00 while the purchase is at 10:00, so the expected 11:00 shows
        // that the statement reads the ledger and not the invoice.
        shop.ledger("customer", customer, "sale_deferred", 80, "2026-03-06 10:00", "sale");
        shop.ledger("supplier", supplier, "purchase_deferred", 25, "2026-03-07 11:00", "purchase");
        AuditLog& audit = shop.service().context().audit();
        // The two entries carry different ids, so that a report that took the wrong action would
        // be noticed: the deleted sales must show inv-9 and the edited sales inv-7. Both are sales
        // invoices, hence 0 rows for cancelled purchases.
        audit.record(QStringLiteral("delete"), QStringLiteral("salesInvoice"), QStringLiteral("inv-9"),
                     QStringLiteral("removed"));
        audit.record(QStringLiteral("update"), QStringLiteral("salesInvoice"), QStringLiteral("inv-7"),
                     QStringLiteral("edited"));
    }
    // The test clock is set through a static call and outlives this object, so it is put back
    // here. A failed QCOMPARE returns from the test function, and the destructor still runs then,
    // which keeps the fixed time from reaching the next test.
    ~CatalogueShop() { LocalTimestamp::resetClock(); }
};

// Keeps the order of the columns, so comparing the joined text checks their sequence as well as
// their presence. Moving a column in a report breaks the expected list in the data table.
QString keysOf(const QueryReportSpec& spec) {
    QStringList keys;
    for (const QueryReportColumn& c : spec.columns) {
        keys << c.key;
    }
    return keys.join(QLatin1Char(','));
}

// The marker for a report without rows is a visible text on purpose: an empty expected value
// already means that the first cell is not compared, so it could not also stand for an empty
// table.
QString firstCell(const QueryReportSpec& spec) {
    if (spec.rows.isEmpty() || spec.columns.isEmpty()) {
        return QStringLiteral("<none>");
    }
    // Rows are looked up by column key, so the first cell is the one under the first column's key.
    // It passes through the display formatter, which is why a stored 2026-03-05T10:00:00.000 is
    // expected as 2026-03-05 10:00.
    return QueryReportFormatters::formatCell(ReportSql::value(spec.rows.first(), spec.columns.first().key));
}

// Turns the kind into a word, so that the data table stays readable and a failed comparison prints
// a name instead of a number.
QString kindName(QueryReportOutcome::Kind kind) {
    // There is no default branch, so a compiler that warns about unhandled enumerators points here
    // when a kind is added. Until it has a name, a new kind gives an empty text, which matches no
    // expected kind.
    switch (kind) {
    case QueryReportOutcome::Kind::Refused: return QStringLiteral("refused");
    case QueryReportOutcome::Kind::ChequesScreen: return QStringLiteral("cheques");
    case QueryReportOutcome::Kind::CapitalScreen: return QStringLiteral("capital");
    case QueryReportOutcome::Kind::InvoiceBrowser: return QStringLiteral("browser");
    case QueryReportOutcome::Kind::ProfitScreen: return QStringLiteral("profit");
    case QueryReportOutcome::Kind::Spec: return QStringLiteral("spec");
    case QueryReportOutcome::Kind::Notice: return QStringLiteral("notice");
    case QueryReportOutcome::Kind::Failed: return QStringLiteral("failed");
    case QueryReportOutcome::Kind::Cancelled: return QStringLiteral("cancelled");
    case QueryReportOutcome::Kind::Pending: return QStringLiteral("pending");
    case QueryReportOutcome::Kind::StoreMovementDashboard: return QStringLiteral("dashboard");
    case QueryReportOutcome::Kind::StoreMovementChart: return QStringLiteral("chart");
    case QueryReportOutcome::Kind::InventoryReport: return QStringLiteral("inventory");
    }
    return {};
}

// The Arabic texts are UTF-8 literals and must be decoded as such. Reading them as Latin-1 would
// garble every title and message compared here.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
} // namespace

// Qt Test runs each private slot as a test, and a slot with the suffix _data fills the table that
// its namesake is run over, once per row. Each test builds its own shop, so none depends on what
// another one stored.
class TestReportCatalogue : public QObject {
    Q_OBJECT
private slots:
    void catalogueHoldsFiftyThreeReports() {
        // The three groups add up to the whole catalogue: 13 + 35 + 5 = 53. A new report changes
        // the count of its group, the total of 53 below and the loop bound, and it needs a row in
        // the dispatcher table too.
        QCOMPARE(ReportCatalogue::dedicatedReports().size(), 13);
        QCOMPARE(ReportCatalogue::specReports().size(), 35);
        QCOMPARE(ReportCatalogue::unsupportedReports().size(), 5);
        const QList<ReportId> all = ReportCatalogue::allReports();
        // Counted through a set, so that an id listed twice cannot hide one that is left out.
        QCOMPARE(std::set<ReportId>(all.begin(), all.end()).size(), std::size_t(53));
        // Every id has its entry at its own place, and a title of its own.
        const QStringList titles = ReportCatalogue::titlesOf(all);
        QCOMPARE(QSet<QString>(titles.begin(), titles.end()).size(), 53);
        // Ids must run from 0 to 52 without a gap, with find() returning the entry that carries
        // the same number. An enumerator inserted without its entry at the same place shifts the
        // ones after it and fails here.
        for (int i = 0; i < 53; ++i) {
            const ReportCatalogue::Entry* entry = ReportCatalogue::find(ReportId(i));
            // Must come before the two checks below, because a failed QVERIFY leaves the function
            // and so keeps a null entry from being dereferenced.
            QVERIFY(entry);
            QCOMPARE(int(entry->id), i);
            QVERIFY(!entry->title().isEmpty());
        }
        // The first number past the end and the first below zero, the two edges where a lookup by
        // position would leave the table.
        QVERIFY(!ReportCatalogue::find(ReportId(53)));
        QVERIFY(!ReportCatalogue::find(ReportId(-1)));
        for (const ReportId report : ReportCatalogue::salesMenu() + ReportCatalogue::purchasesMenu()) {
            QVERIFY(all.contains(report));
        }
        QCOMPARE(ReportCatalogue::salesMenu().size(), 9);
        QCOMPARE(ReportCatalogue::purchasesMenu().size(), 4);
    }

    void eachTitleThroughTheDispatcher_data() {
        QTest::addColumn<ReportId>("report");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("first");
        // Dedicated screens.
        QTest::newRow("cheques") << ReportId::Cheques << u("استعلام الشيكات") << "cheques"
                                 << "" << 0 << "";
        QTest::newRow("capital") << ReportId::Capital << u("تقرير رأس المال") << "capital"
                                 << "" << 0 << "";
        QTest::newRow("sales invoices") << ReportId::SalesInvoices << u("عرض فواتير المبيعات") << "browser"
                                        << "" << 0 << "";
        QTest::newRow("purchase invoices")
            << ReportId::PurchaseInvoices << u("عرض فواتير المشتريات") << "browser"
            << "" << 0 << "";
        // The only dedicated screen with columns to check, because the test builds its table
        // itself from the profit query. Both sales hold the same product, so they merge into one
        // row.
        QTest::newRow("profit") << ReportId::Profit << u("تقارير الأرباح") << "profit"
                                << "productName,quantitySold,revenue,costEstimate,grossProfit" << 1 << "Tea";
        QTest::newRow("store movement") << ReportId::StoreMovement << u("عرض حركة المتجر") << "dashboard"
                                        << "" << 0 << "";
        QTest::newRow("store movement chart")
            << ReportId::StoreMovementChart << u("عرض حركة المتجر - الرسم البياني") << "chart"
            << "" << 0 << "";
        const std::pair<ReportId, const char*> inventory[] = {
            {ReportId::StockCount, "جرد مخزني"},
            {ReportId::StockCountByCategory, "جرد مخزني حسب التصنيف"},
            {ReportId::StockCountForProduct, "جرد مخزني لصنف"},
            {ReportId::Expiry, "تقرير بالمنتجات حسب تاريخ الإنتهاء"},
            {ReportId::ProductMovement, "تقرير بحركة منتج"},
            {ReportId::Damaged, "تقرير بالمنتجات التالفة"}};
        for (const auto& [report, title] : inventory) {
            QTest::newRow(title) << report << u(title) << "inventory"
                                 << "" << 0 << "";
        }
        // Table reports.
        auto spec = [](ReportId report, const char* title, const char* columns, int rows, const char* first) {
            // The title also serves as the name of the data row, so a failure names the report
            // directly. Column keys are plain ASCII and can be read as Latin-1, while the title
            // and first cell may be Arabic and go through u().
            QTest::newRow(title) << report << u(title) << "spec" << QString::fromLatin1(columns) << rows
                                 << u(first);
        };
        // The first column is the number of invoices, so 2 stands for the cash sale of 100 and the
        // deferred sale of 80.
        spec(ReportId::Sales, "تقرير بالمبيعات", "invoicesCount,totalSales,avgInvoice", 1, "2");
        // One row, as only the sale of 80 is deferred. Its first cell is left unchecked, and the
        // remaining amount is verified in computedFigures().
        spec(ReportId::DeferredSales, "تقرير بفواتير الآجل",
             "invoiceCode,invoiceDate,customerName,total,paidAmount,remaining,paymentType", 1, "");
        spec(ReportId::SaleReturns, "تقرير بالفواتير المرتجع - مبيعات",
             "returnCode,returnDate,customerName,total,refundType,originalInvoice,status", 1, "");
        spec(ReportId::CancelledSales, "تقرير بالفواتير التي تم إلغاؤها", "createdAt,action,entityId,details",
             1, "");
        spec(ReportId::TaxByProduct, "إجمالي الضرائب حسب الصنف", "productName,estimatedTax", 1, "Tea");
        spec(ReportId::TaxByCustomer, "إجمالي الضرائب حسب العميل", "customerName,estimatedTax", 1, "Ali");
        spec(ReportId::EditedSales, "الفواتير المعدلة مبيعات", "createdAt,entityId,details", 1, "");
        spec(ReportId::CashMovement, "تقرير بحركة الصندوق",
             "transactionDate,transactionType,amount,description,referenceType,referenceId", 1,
             "2026-03-05 10:00");
        spec(ReportId::Zakat, "حساب الزكاة", "cashBalance,stockValue,baseAmount,zakatDue", 1, "");
        spec(ReportId::Receivables, "ذمم العملاء",
             "name,balanceDeferredInvoices,balanceOpeningCash,balanceTotal", 1, "Ali");
        spec(ReportId::CustomerStatement, "كشف حساب العميل",
             "eventDate,movementKind,amount,paymentType,referenceId", 1, "2026-03-06 10:00");
        spec(ReportId::CustomerOpening, "تقرير بحركة رصيد الإفتتاحي للعملاء",
             "invoiceDate,total,paymentType,customerName,id", 0, "<none>");
        spec(ReportId::CustomerInvoices, "تقرير بالفواتير لعميل", "invoiceDate,total,paymentType,id", 2,
             "2026-03-06 10:00");
        spec(ReportId::CustomerInvoiceTotals, "تقرير بالفواتير لعميل - إجمالي", "invoicesCount,totalAmount",
             1, "2");
        spec(ReportId::CustomerReceipts, "تقرير بسندات القبض لعميل",
             "transactionDate,amount,description,invoiceId", 0, "<none>");
        spec(ReportId::CustomerSettlement, "تقرير بحركة التسديد لعميل",
             "eventDate,movementKind,amount,paymentType,referenceId", 1, "2026-03-06 10:00");
        // Tea is sold twice to the same customer, 2 and then 1, and the report groups by product,
        // so one row is expected rather than two.
        spec(ReportId::CustomerProducts, "تقرير إجمالي حسب الصنف لعميل", "productName,quantitySold,lineTotal",
             1, "Tea");
        spec(ReportId::CustomersDeferred, "تقرير بحركة السداد للعملاء",
             "customerName,invoicesCount,deferredTotal", 1, "Ali");
        // One group per payment type, cash and deferred, hence 2 rows. The cell must show the
        // Arabic label, not the stored word cash.
        spec(ReportId::CustomersByPayment, "تقرير بحركة السداد للعملاء حسب طريقة الدفع",
             "paymentType,invoicesCount,totalAmount", 2, "نقدي");
        spec(ReportId::Purchases, "تقارير المشتريات", "invoicesCount,totalPurchases,avgInvoice", 1, "1");
        spec(ReportId::PurchaseReturns, "تقرير بالفواتير المرتجعة",
             "returnCode,returnDate,supplierName,total,refundType,originalInvoice,status", 1, "");
        spec(ReportId::CancelledPurchases, "تقرير بالفواتير المشتريات التي تم إلغاؤها",
             "createdAt,action,entityId,details", 0, "<none>");
        spec(ReportId::SuppliersOutstanding, "تقرير بالمتبقي للموردين",
             "name,phone,balanceDue,invoicesCount,lastInvoiceDate", 1, "Sami");
        spec(ReportId::SupplierStatement, "كشف حساب المورد",
             "eventDate,movementKind,amount,paymentType,referenceId", 1, "2026-03-07 11:00");
        spec(ReportId::SupplierOpening, "تقرير بحركة الرصيد الإفتتاحي للمورد",
             "invoiceDate,total,paymentType,supplierName,id", 0, "<none>");
        spec(ReportId::SupplierInvoices, "تقرير بالفواتير لمورد", "invoiceDate,total,paymentType,id", 1,
             "2026-03-07 10:00");
        spec(ReportId::SupplierInvoiceTotals, "تقرير بالفواتير لمورد إجمالي", "invoicesCount,totalAmount", 1,
             "1");
        spec(ReportId::SupplierPayments, "تقرير بسندات الصرف لمورد",
             "transactionDate,amount,description,invoiceId", 0, "<none>");
        spec(ReportId::SupplierSettlement, "تقرير بحركة التسديد لمورد",
             "eventDate,movementKind,amount,paymentType,referenceId", 1, "2026-03-07 11:00");
        spec(ReportId::SupplierProducts, "تقرير إجمالي حسب الصنف لمورد",
             "productName,quantityPurchased,lineTotal", 1, "Tea");
        // Grouping here goes by deferred invoices. The supplier's ledger row of 25 is no invoice,
        // so the table stays empty even though the supplier does appear among those with an amount
        // outstanding.
        spec(ReportId::SuppliersDeferred, "تقرير بحركة السداد للموردين",
             "supplierName,invoicesCount,deferredTotal", 0, "<none>");
        spec(ReportId::SuppliersByPayment, "تقرير بحركة السداد للموردين حسب طريقة الدفع",
             "paymentType,invoicesCount,totalAmount", 1, "نقدي");
        spec(ReportId::Expenses, "تقرير بالمصروفات", "expenseDate,title,amount,paymentMethod,notes,entryId",
             1, "2026-03-10 10:00");
        spec(ReportId::ExpensesByAccount, "تقرير بالمصروفات حسب الحساب",
             "expenseTitle,entriesCount,totalAmount", 1, "Rent");
        spec(ReportId::ExpensesForAccount, "تقرير بالمصروفات لحساب",
             "expenseDate,title,amount,paymentMethod,notes,entryId", 1, "2026-03-10 10:00");
        // Notices.
        QTest::newRow("quotes") << ReportId::Quotes << u("تقرير بعروض الأسعار") << "notice"
                                << "" << 0 << u("لا توجد جداول عروض أسعار في النظام الحالي.");
        QTest::newRow("customer returns")
            << ReportId::CustomerReturns << u("تقرير بالفواتير المرتجع لعميل") << "notice"
            << "" << 0 << u("فواتير المرتجع غير مخزنة بعد.");
        QTest::newRow("customer payments")
            << ReportId::CustomerPayments << u("تقرير بسندات الصرف لعميل") << "notice"
            << "" << 0
            << u("لا توجد حركات «صرف» نقدية مرتبطة بالعملاء في النموذج الحالي (الصرف يُسجَّل للمشتريات/الموردين "
                 "أو "
                 "يدويًا).");
        QTest::newRow("purchase orders")
            << ReportId::PurchaseOrders << u("تقرير بطلبات الشراء") << "notice"
            << "" << 0 << u("لا توجد طلبات شراء منفصلة عن فواتير المشتريات في النظام الحالي.");
        QTest::newRow("supplier receipts")
            << ReportId::SupplierReceipts << u("تقرير بسندات القبض لمورد") << "notice"
            << "" << 0
            << u("سندات القبض للمورد غير مميزة في الصندوق الحالي؛ استخدم «كشف حساب المورد» أو المدفوعات "
                 "النقدية "
                 "للمشتريات.");
        // A value outside the catalogue (a damaged id) answers with the
        // general notice, never a crash.
        QTest::newRow("unknown") << ReportId(53) << QString() << "notice"
                                 << "" << 0 << u("لم يُربط هذا البند بعد.");
        QTest::newRow("negative id") << ReportId(-1) << QString() << "notice"
                                     << "" << 0 << u("لم يُربط هذا البند بعد.");
    }

    // Runs a single row of the table: builds a fresh shop, resolves the report and then checks as
    // much as its kind offers. Notices end at their message, dedicated screens at their kind, and
    // only tables and the profit screen go on to columns and rows.
    void eachTitleThroughTheDispatcher() {
        QFETCH(ReportId, report);
        QFETCH(QString, title);
        QFETCH(QString, kind);
        QFETCH(QString, columns);
        QFETCH(int, rows);
        QFETCH(QString, first);
        CatalogueShop fixture;
        ScriptedPickers pickers;
        pickers.customer = fixture.customer;
        pickers.supplier = fixture.supplier;
        pickers.expenseTitle = QStringLiteral("Rent");
        // A scope without a warehouse id stands for all warehouses. The profit query below is
        // likewise called without an id, so that its rows match the picked label.
        pickers.scope = ReportWarehouseScope{u("كل المخازن"), std::nullopt};
        QueryReportsDispatcher dispatcher(fixture.shop.service(), pickers);
        // The id is shown under the title of its text-table row.
        QCOMPARE(ReportCatalogue::titleOf(report), title);
        // The 15.0 is the tax percentage. Every report gets it, but the two tax reports depend on
        // it: with 0 they would answer with a notice instead of a table.
        const QueryReportOutcome outcome = dispatcher.resolve(nullptr, {report, kFrom, kTo, 15.0});
        // Everything below relies on this check. When the kind is spec, the optional table is
        // dereferenced further down without another test.
        QCOMPARE(kindName(outcome.kind), kind);
        if (kind == QLatin1String("notice")) {
            QCOMPARE(outcome.message, first);
            return;
        }
        if (kind != QLatin1String("spec") && kind != QLatin1String("profit")) {
            return;
        }
        if (kind == QLatin1String("profit")) {
            // The pick is made at once; the rows are read on a worker when
            // the screen is built, into this report.
            QVERIFY(!outcome.spec);
            QCOMPARE(outcome.warehouse, pickers.scope);
        }
        // For the profit screen the table is put together here from the query and the spec
        // builder, standing in for what the screen does on its worker. For the other kind it is
        // the table that the dispatcher returned.
        const QueryReportSpec spec =
            kind == QLatin1String("profit")
                ? QueryReportSpecBuilder::profitSpec(
                      fixture.shop.service().reports().profitByProductBetween(kFrom, kTo, std::nullopt), kFrom, kTo,
                      outcome.warehouse->label)
                : *outcome.spec;
        // The profit table is left out because it was built by a direct call and did not come from
        // the dispatcher.
        if (kind == QLatin1String("spec")) {
            QCOMPARE(spec.report, std::optional<ReportId>(report));
        }
        QCOMPARE(keysOf(spec), columns);
        QCOMPARE(spec.rows.size(), rows);
        if (!first.isEmpty()) {
            QCOMPARE(firstCell(spec), first);
        }
        QVERIFY(!spec.subtitle.isEmpty());
    }

    // The figures that the table reports compute themselves.
    void computedFigures() {
        CatalogueShop fixture;
        ScriptedPickers pickers;
        pickers.customer = fixture.customer;
        pickers.supplier = fixture.supplier;
        pickers.expenseTitle = QStringLiteral("Rent");
        QueryReportsDispatcher dispatcher(fixture.shop.service(), pickers);
        // Shortens the calls below and hands over a tax of 15 unless told otherwise. It
        // dereferences the table at once, so use it only for reports that answer with one under
        // the picks set above.
        auto spec = [&](ReportId report, double tax = 15) {
            return *dispatcher.resolve(nullptr, {report, kFrom, kTo, tax}).spec;
        };
        const QueryReportSpec deferred = spec(ReportId::DeferredSales);
        // Only the deferred sale counts: 1 invoice with 80 still open, while the cash sale of 100
        // stays out. Summary figures are compared as display text, so amounts need their two
        // decimals.
        QCOMPARE(ReportSql::value(*deferred.summary, u("عدد الفواتير")).toString(), QStringLiteral("1"));
        QCOMPARE(ReportSql::value(*deferred.summary, u("إجمالي المتبقي")).toString(), QStringLiteral("80.00"));
        QCOMPARE(deferred.subtitle, u("فواتير البيع الآجلة في الفترة من 2026-03-01 إلى 2026-03-31"));
        const QueryReportSpec tax = spec(ReportId::TaxByProduct);
        // The percentage is shown with two decimals, so the 15 from the lambda must appear as
        // 15.00.
        QVERIFY2(tax.subtitle.contains(QStringLiteral("15.00")), qPrintable(tax.subtitle));
        const QueryReportSpec returns = spec(ReportId::SaleReturns);
        QCOMPARE(ReportSql::value(*returns.summary, u("إجمالي قيمة المرتجعات")).toString(), QStringLiteral("20.00"));
        const QueryReportSpec oneAccount = spec(ReportId::ExpensesForAccount);
        // The title takes in the picked expense title, which tells this table from the report on
        // all expenses with its similar name.
        QCOMPARE(oneAccount.title, u("تقرير بالمصروفات — Rent"));
        const QueryReportSpec statement = spec(ReportId::CustomerStatement);
        // The customer's statement names the period in its title, whereas the supplier's title on
        // the next line has no dates. The two must not be made alike by accident.
        QCOMPARE(statement.title, u("كشف حساب العميل (2026-03-01 — 2026-03-31)"));
        QCOMPARE(spec(ReportId::SupplierStatement).title, u("كشف حساب المورد"));
        const QueryReportSpec deleted = spec(ReportId::CancelledSales);
        QCOMPARE(ReportSql::value(deleted.rows.first(), QStringLiteral("entityId")).toString(), QStringLiteral("inv-9"));
        // The profit screen's subtitle names the picked warehouse.
        const auto profitSubtitle = [&] {
            // Resolved again on every call, so that each change of pickers.scope below takes
            // effect; this works because the dispatcher uses the test's own pickers object and not
            // a copy. The table gets no rows, as only its subtitle matters, and without a
            // warehouse the empty text fails both checks.
            const QueryReportOutcome picked = dispatcher.resolve(nullptr, {ReportId::Profit, kFrom, kTo});
            return picked.warehouse ? QueryReportSpecBuilder::profitSpec({}, kFrom, kTo, picked.warehouse->label).subtitle
                                    : QString();
        };
        pickers.scope = ReportWarehouseScope{QStringLiteral("Main"), std::nullopt};
        QVERIFY(profitSubtitle().endsWith(u(" — Main")));
        // An empty label must leave no dangling dash: the subtitle then ends with the last day of
        // the period.
        pickers.scope = ReportWarehouseScope{};
        QVERIFY(profitSubtitle().endsWith(u("إلى 2026-03-31")));
        const QueryReportSpec edited = spec(ReportId::EditedSales);
        QCOMPARE(ReportSql::value(edited.rows.first(), QStringLiteral("entityId")).toString(), QStringLiteral("inv-7"));
    }

    // Zakat is 2.5 % of cash plus stock when that base is above 0, else 0.
    void zakatOnTheBase_data() {
        QTest::addColumn<double>("cash");
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("zakat");
        // 1000 in cash and -3000 in stock give a base of -2000. The base is still reported as it
        // is, and only the zakat stops at 0.
        QTest::newRow("negative base") << 1000.0 << -3000.0 << 0.0;
        // 4000 + 6000 = 10000, and 2.5 % of that is 250.
        QTest::newRow("positive base") << 4000.0 << 6000.0 << 250.0;
    }
    void zakatOnTheBase() {
        QFETCH(double, cash);
        QFETCH(double, stock);
        QFETCH(double, zakat);
        ReportTestShop shop;
        shop.cash("2026-03-05T10:00:00.000", "in", cash, "manual");
        // With 1 as the other factor, the stock value equals the fetched figure, so the expected
        // base is simply cash + stock. The shop has no other products or cash rows added to it.
        shop.product(QStringLiteral("Stock"), 1, stock);
        ScriptedPickers pickers;
        QueryReportsDispatcher dispatcher(shop.service(), pickers);
        const QueryReportSpec spec = *dispatcher.resolve(nullptr, {ReportId::Zakat, kFrom, kTo}).spec;
        const ReportRow row = spec.rows.first();
        QCOMPARE(ReportSql::value(row, QStringLiteral("baseAmount")).toDouble(), cash + stock);
        QCOMPARE(ReportSql::value(row, QStringLiteral("zakatDue")).toDouble(), zakat);
    }

    // The two reports word their notice differently: the one by product also says where in the
    // settings the percentage is found. Each text is therefore checked by itself.
    void estimatedTaxWithoutPercentIsANotice_data() {
        QTest::addColumn<ReportId>("report");
        QTest::addColumn<QString>("message");
        QTest::newRow("by product")
            << ReportId::TaxByProduct
            << u("اضبط نسبة الضريبة من الإعدادات (لوحة المتجر) لتفعيل هذا التقرير التقديري.");
        QTest::newRow("by customer") << ReportId::TaxByCustomer
                                     << u("اضبط نسبة الضريبة من الإعدادات لتفعيل هذا التقرير التقديري.");
    }
    void estimatedTaxWithoutPercentIsANotice() {
        QFETCH(ReportId, report);
        QFETCH(QString, message);
        ReportTestShop shop;
        ScriptedPickers pickers;
        // The last value of the request is the tax percentage, here 0. No picker has an answer,
        // and none is needed for the notice. The dispatcher lives only for this statement, while
        // the outcome is kept in a variable of its own.
        const QueryReportOutcome outcome =
            QueryReportsDispatcher(shop.service(), pickers).resolve(nullptr, {report, kFrom, kTo, 0});
        QCOMPARE(kindName(outcome.kind), QStringLiteral("notice"));
        QCOMPARE(outcome.message, message);
    }

    // No choice in a picker gives nothing, without a message; a supplier
    // handed in by the caller is never asked for.
    void pickersDecide() {
        CatalogueShop fixture;
        ScriptedPickers pickers;
        QueryReportsDispatcher dispatcher(fixture.shop.service(), pickers);
        // One report for each of the three text pickers: customer, supplier and expense title.
        // None has an answer set, so each must be asked once and then end as cancelled, which
        // makes 3 questions in all.
        for (const ReportId report :
             {ReportId::CustomerStatement, ReportId::SupplierInvoices, ReportId::ExpensesForAccount}) {
            const QueryReportOutcome outcome = dispatcher.resolve(nullptr, {report, kFrom, kTo});
            QCOMPARE(kindName(outcome.kind), QStringLiteral("cancelled"));
            QVERIFY(outcome.message.isEmpty());
        }
        QCOMPARE(pickers.asked, 3);
        QueryReportRequest request{ReportId::SupplierInvoices, kFrom, kTo};
        // The scripted supplier is still unset, so asking for it would end in a cancelled outcome.
        // A table with the one purchase, and a count that stays at 3, show that the id from the
        // request was used instead.
        request.preselectedSupplierId = fixture.supplier;
        const QueryReportOutcome outcome = dispatcher.resolve(nullptr, request);
        QCOMPARE(kindName(outcome.kind), QStringLiteral("spec"));
        QCOMPARE(outcome.spec->rows.size(), 1);
        QCOMPARE(pickers.asked, 3);
    }

    // A staff role without the right gets the refusal for every title,
    // before any picker; a guest opens everything.
    void permissionGate_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("refused");
        QTest::newRow("cashier without the right") << QStringLiteral("cashier") << true;
        QTest::newRow("guest") << QStringLiteral("guest") << false;
        QTest::newRow("owner") << QStringLiteral("owner") << false;
    }
    void permissionGate() {
        QFETCH(QString, role);
        QFETCH(bool, refused);
        CatalogueShop fixture;
        // The right is denied to cashier and guest alike. The guest is still expected to get in,
        // which shows that guest access does not hang on this setting; the owner is not listed at
        // all.
        fixture.shop.service().context().setSecurity(SecurityPreferences::fromJson(OrderedJson::parse(
            R"({"rolePermissions": {"cashier": {"viewFinancialReports": false}, "guest": {"viewFinancialReports": false}}})")));
        fixture.shop.scope().signInAs(role);
        ScriptedPickers pickers;
        pickers.customer = fixture.customer;
        pickers.supplier = fixture.supplier;
        pickers.expenseTitle = QStringLiteral("Rent");
        QueryReportsDispatcher dispatcher(fixture.shop.service(), pickers);
        // Goes through the whole catalogue, so a report added later is held to the same gate
        // without a change here.
        for (const ReportId report : ReportCatalogue::allReports()) {
            const QString title = ReportCatalogue::titleOf(report);
            const QueryReportOutcome outcome = dispatcher.resolve(nullptr, {report, kFrom, kTo, 15});
            if (refused) {
                QCOMPARE(kindName(outcome.kind), QStringLiteral("refused"));
                QCOMPARE(outcome.message, u("ليس لديك صلاحية عرض التقارير المالية."));
            } else {
                // Only refusal and failure are ruled out, as the kinds differ from report to
                // report. No warehouse scope is set, so a report that asks for one gets no answer,
                // and that must not count as a refusal.
                QVERIFY2(outcome.kind != QueryReportOutcome::Kind::Refused &&
                             outcome.kind != QueryReportOutcome::Kind::Failed,
                         qPrintable(title + QLatin1Char(' ') + outcome.message));
            }
        }
        // For the cashier no picker may have opened in any of the reports, so the count must still
        // be 0. For the other two roles it must have risen, which shows that the pickers were
        // really reached.
        QCOMPARE(pickers.asked > 0, !refused);
    }

    // A failing query answers with the load error, not an empty table.
    void failedQueryIsReported() {
        CatalogueShop fixture;
        QSqlDatabase db = fixture.shop.db();
        // The shop is filled first and the table is removed afterwards, so only the report query
        // meets the missing table. Copies of a QSqlDatabase share one connection, so the service
        // sees the change at once.
        QSqlQuery(db).exec(QStringLiteral("DROP TABLE expenses"));
        ScriptedPickers pickers;
        const QueryReportOutcome outcome = QueryReportsDispatcher(fixture.shop.service(), pickers)
                                               .resolve(nullptr, {ReportId::Expenses, kFrom, kTo});
        QCOMPARE(kindName(outcome.kind), QStringLiteral("failed"));
        QVERIFY2(outcome.message.startsWith(u("تعذر تحميل التقرير: ")), qPrintable(outcome.message));
        // The fixed opening words alone are not enough: some detail of the error must follow them.
        QVERIFY(outcome.message.size() > u("تعذر تحميل التقرير: ").size());
    }

    void tableBuilders() {
        CatalogueShop fixture;
        // Movements are entered by hand. The table below expects exactly 1 row, so the sales and
        // the purchase of the shop add none that this report would list.
        fixture.shop.movement(fixture.product, "2026-03-05T10:00:00.000", "out", 2);
        const QueryReportSpec movement = QueryReportSpecBuilder::storeMovementTableSpec(fixture.shop.service(), kFrom, kTo);
        QCOMPARE(movement.title, u("عرض حركة المتجر"));
        // Its rows show as movement cards on a narrow window.
        QCOMPARE(movement.report, std::optional<ReportId>(ReportId::StoreMovement));
        QVERIFY(ReportCatalogue::showsMovementCards(movement.report));
        QCOMPARE(keysOf(movement), QStringLiteral("movementDate,productName,movementType,quantityEffect,referenceType,referenceId"));
        QCOMPARE(movement.rows.size(), 1);
        QVERIFY(movement.subtitle.endsWith(u("من 2026-03-01 إلى 2026-03-31")));
        // Without any rows the builder must still give a full title and period, so that an empty
        // report keeps its heading.
        const QueryReportSpec empty = QueryReportSpecBuilder::expensesPeriodTableSpec({}, kFrom, kTo, {});
        QCOMPARE(empty.title, u("تقرير بالمصروفات"));
        QCOMPARE(empty.subtitle, u("من 2026-03-01 إلى 2026-03-31"));
    }

    void pickerRules() {
        // The search text is trimmed and then only needs to match part of one field: 0551 is found
        // at the start of the phone number although the name does not contain it.
        QVERIFY(ReportPickerDialogs::supplierPasses(QStringLiteral(" 0551 "), QStringLiteral("sami"), QStringLiteral("0551234"), {}));
        QVERIFY(ReportPickerDialogs::supplierPasses(QStringLiteral("SAMI"), QStringLiteral("sami"), {}, {}));
        // Neither the name nor the missing phone matches, so the id alone decides, and its letter
        // case does not count.
        QVERIFY(ReportPickerDialogs::supplierPasses(QStringLiteral("s-12"), QStringLiteral("x"), {}, QStringLiteral("S-12")));
        QVERIFY(!ReportPickerDialogs::supplierPasses(QStringLiteral("zz"), QStringLiteral("sami"), QStringLiteral("055"), {}));
        std::vector<WarehouseRow> rows(3);
        rows[0].id = QStringLiteral("a");
        rows[1].id = QStringLiteral("b");
        rows[1].isDefault = true;
        rows[2].id = QStringLiteral("c");
        // Shows the order of choice in three steps. With no id given, the default b is marked; a
        // given id, trimmed of blanks, wins over the default, so c is marked; and once no row is
        // the default, the first one, a, is taken.
        QCOMPARE(ReportPickerDialogs::markedWarehouse(rows, std::nullopt), std::optional<QString>(QStringLiteral("b")));
        QCOMPARE(ReportPickerDialogs::markedWarehouse(rows, QStringLiteral(" c ")), std::optional<QString>(QStringLiteral("c")));
        rows[1].isDefault = false;
        QCOMPARE(ReportPickerDialogs::markedWarehouse(rows, std::nullopt), std::optional<QString>(QStringLiteral("a")));
        // Without a start date the range goes back ten years and then to 1 January: 4 May 2026
        // gives 1 January 2016. A given start, as on the next line, is kept unchanged.
        QCOMPARE(ReportPickerDialogs::expenseTitleRangeStart(std::nullopt, QDate(2026, 5, 4)), QDate(2016, 1, 1));
        QCOMPARE(ReportPickerDialogs::expenseTitleRangeStart(QDate(2025, 2, 1), QDate(2026, 5, 4)), QDate(2025, 2, 1));
    }

    // One warehouse is taken without asking; an initial id that names a
    // listed warehouse is taken directly when asked to; the resolved scope
    // falls back to all warehouses.
    void warehouseScope() {
        ReportTestShop shop;
        AccountingService& service = shop.service();
        const QString main = shop.defaultWarehouse();
        ReportPickerDialogs pickers;
        std::optional<ReportWarehouseScope> single;
        // Must run while the shop has a single warehouse. The callback has to fire within the
        // call, without a dialog, or the value checked next is still empty. The flag is false, so
        // the choice rests only on there being one warehouse.
        pickers.pickWarehouseScope(nullptr, service, std::nullopt, false,
                                   [&single](const ReportWarehouseScope& scope) { single = scope; });
        QVERIFY(single.has_value());
        QCOMPARE(single->warehouseId, std::optional<QString>(main));
        // With a second warehouse the rule for a single one no longer applies, so the next pick
        // can succeed at once only through the initial id together with the flag set to true.
        const QString second = shop.scope().addWarehouse(QStringLiteral("W2"));
        std::optional<ReportWarehouseScope> direct;
        pickers.pickWarehouseScope(nullptr, service, second, true,
                                   [&direct](const ReportWarehouseScope& scope) { direct = scope; });
        QVERIFY(direct.has_value());
        QCOMPARE(direct->warehouseId, std::optional<QString>(second));
        // An id that matches no warehouse must not be carried on as a filter. The result is the
        // scope for all warehouses, with its label and no id.
        QCOMPARE(ReportPickerDialogs::resolveInitialWarehouse(service, QStringLiteral("nope")),
                 (ReportWarehouseScope{u("كل المخازن"), std::nullopt}));
        QCOMPARE(ReportPickerDialogs::resolveInitialWarehouse(service, second).warehouseId,
                 std::optional<QString>(second));
    }
};

// Provides main() with an application object, which the dialogs' widget code needs. The moc file
// is included after it because the Q_OBJECT class is declared in a source file and not in a
// header.
QTEST_MAIN(TestReportCatalogue)
#include "tst_report_catalogue.moc"

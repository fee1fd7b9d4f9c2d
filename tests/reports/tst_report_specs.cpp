// The 35 table reports of the catalogue on one shop: every title's columns
// with their Arabic labels and its subtitle word for word, and the figures
// each report computes against bare SQL on the same file (an overpaid
// deferred invoice adds nothing to what remains; zakat is in cents).
#include "cash/capital_snapshot.h"
#include "cash/zakat_estimate.h"
#include "core/audit_log.h"
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "reports/query_report_formatters.h"
#include "reports/report_catalogue.h"
#include "reports/report_spec_builders.h"
#include "reports/report_sql.h"
#include "reports/reports_service.h"
#include "reports/ui/query_reports_dispatcher.h"
#include "reports/ui/report_parameter_pickers.h"
#include "printing/report_export_helper.h"
#include "reports/ui/query_report_result_screen.h"
#include "support/exact_value.h"
#include "support/fixed_report_pickers.h"
#include "support/pdf_probe.h"
#include "support/report_test_shop.h"
#include "support/screen_pictures.h"
#include "ui_kit/adaptive_data_table.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QtTest>

namespace {
using Item = ReportTestShop::Item;
// Every report here is asked for this whole month, both days included. The bounds recur as plain
// text in the expected subtitles and in the inPeriod clause, so a change of either day has to be
// made there too, and the rows Shop stores have to stay between them.
const QDate kFrom(2026, 3, 1);
const QDate kTo(2026, 3, 31);

// Arabic literals in this file are UTF-8 bytes. Decoding them explicitly keeps the result
// independent of the local 8-bit encoding.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// A shown text without the marks that keep its runs in their order.
QString withoutMarks(QString text) {
    // The set covers the left-to-right and right-to-left marks, the embedding and override
    // controls, and the isolates. They take no visible space but would make two texts that read
    // alike compare unequal. The text comes in by value, so the caller's string keeps its marks.
    static const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    return text.remove(marks);
}

// March 2026: cash and deferred sales to Ali (one deferred invoice paid
// beyond its total), a purchase from Sami, returns, expenses, cash rows,
// ledger rows and audit lines of a deleted and an edited sales invoice.
struct Shop {
    // Declared first, so the database exists before the constructor body stores rows in it. Each
    // test builds a Shop of its own and may change or delete rows freely.
    ReportTestShop shop;
    // Ids handed back as the rows were stored. The tests put them into SQL, into the pickers and
    // into the expected ids, since their values are not known before the run.
    QString customer, supplier, product, overpaid, deferred, cashSale, purchase;
    Shop() {
        // The clock is pinned to a morning inside kFrom to kTo, so whatever is stamped from it
        // falls in the reported month on whatever day the tests run.
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 3, 12), QTime(9, 30)); });
        customer = shop.customer(QStringLiteral("Ali"));
        supplier = shop.supplier(QStringLiteral("Sami"));
        product = shop.product(QStringLiteral("Tea"), 5, 10);
        // Three sales of 100, 80 and 50 make the 230.00 and the mean of 76.67 that
        // periodTotalsCells expects. The last argument is the invoice number: 8 and 9 come back as
        // the first cell of the deferred rows in shownListRows.
        cashSale = shop.sale("2026-03-05T10:00:00.000", 100, "cash", {}, customer, {Item{product, 2, 100}}, 0, {}, 7);
        deferred =
            shop.sale("2026-03-06T10:00:00.000", 80, "deferred", {}, customer, {Item{product, 1, 80}}, 0, {}, 8);
        overpaid = shop.sale("2026-03-07T10:00:00.000", 50, "deferred", {}, customer, {Item{product, 1, 50}}, 0, {}, 9);
        // What remains is then 80 - 30 = 50 on the first deferred invoice and 50 - 70 = -20, shown
        // as 0.00, on the second. Both the 50.00 total and the deferred rows in shownListRows rest
        // on these two amounts.
        paid(deferred, 30);
        paid(overpaid, 70);
        purchase = shop.purchase("2026-03-07T10:00:00.000", 60, "cash", {}, supplier, {Item{product, 3, 60}});
        shop.salesReturn("2026-03-08T10:00:00.000", 20);
        shop.purchaseReturn("2026-03-09T10:00:00.000", 15);
        // Two expenses under two titles, so the list and the grouping by title both come to two
        // rows.
        shop.expense("2026-03-10T10:00:00.000", 40, QStringLiteral("Rent"));
        shop.expense("2026-03-11T10:00:00.000", 12.5, QStringLiteral("Power"));
        // Stored without a reference id or a description, which is why shownListRows expects a
        // dash in both of those cells for this row.
        shop.cash("2026-03-05T10:00:00.000", "in", 100, "sale");
        // Statements and balances are read from the partner ledger, so the partners need rows
        // there besides their invoices. The supplier's 25 stands in the ledger alone: the one
        // purchase invoice is a cash one of 60.
        shop.ledger("customer", customer, "sale_deferred", 80, "2026-03-06T10:00:00.000", "sale");
        shop.ledger("supplier", supplier, "purchase_deferred", 25, "2026-03-07T11:00:00.000", "purchase");
        // One deletion and one change on the same kind of entity. A report that chose its lines by
        // entity alone would show both, where figuresAgainstTheDatabase expects just inv-9 among
        // the cancelled invoices.
        AuditLog& audit = shop.service().context().audit();
        audit.record(QStringLiteral("delete"), QStringLiteral("salesInvoice"), QStringLiteral("inv-9"),
                     QStringLiteral("removed"));
        audit.record(QStringLiteral("update"), QStringLiteral("salesInvoice"), QStringLiteral("inv-7"),
                     QStringLiteral("edited"));
    }
    // The pinned clock is static state that outlives this object. A failed check returns from the
    // test function, which still runs this destructor, so the next test does not inherit the March
    // morning.
    ~Shop() { LocalTimestamp::resetClock(); }

    // Writes the paid amount straight into the stored invoice, leaving ledger and cash rows as
    // they are. It returns void because QVERIFY leaves its function with a bare return.
    void paid(const QString& invoice, double amount) {
        QSqlQuery q(shop.db());
        q.prepare(QStringLiteral("UPDATE salesInvoices SET paidAmount = ? WHERE id = ?"));
        q.addBindValue(amount);
        q.addBindValue(invoice);
        QVERIFY(q.exec());
    }
    // Gives the first column of the first row as the expected figure. A NULL, such as SUM over no
    // rows, reads as 0. Counts come back as doubles too, so callers cast them before comparing
    // with a list size.
    double sql(const QString& text) {
        QSqlQuery q(shop.db());
        if (!q.exec(text) || !q.next()) {
            // QVERIFY cannot be used in a function that returns a value, so a query that fails or
            // gives no row ends the whole run here with its text.
            qFatal("query failed: %s", qPrintable(text));
        }
        return q.value(0).toDouble();
    }
    // The tables below name each report by the title the user reads; the
    // report asked for is the one shown under that title.
    static ReportId reportTitled(const QString& title) {
        // The first report with an equal title wins, so the lookup depends on titles being
        // distinct in the catalogue. Titles stay Arabic in the English interface, so the same text
        // finds the report in both languages.
        for (const ReportId report : ReportCatalogue::specReports()) {
            if (ReportCatalogue::titleOf(report) == title) {
                return report;
            }
        }
        // qFatal does not return, which is why no value follows it. Tests that want a mere failure
        // for an unknown title check the catalogue first, as labelsAndSubtitles does.
        qFatal("no table report titled %s", qPrintable(title));
    }
    // Runs the report anew on each call, against the rows stored at that moment, so a test has to
    // finish its changes before asking. The default tax of 15 is the rate printed as 15.00 in the
    // subtitle of the taxes by item.
    QueryReportSpec spec(const QString& title, double tax = 15) {
        // The pickers answer with Ali and Sami, so reports for one customer or one supplier
        // resolve without anybody choosing on screen.
        FixedReportPickers pickers;
        pickers.customer = customer;
        pickers.supplier = supplier;
        QueryReportsDispatcher dispatcher(shop.service(), pickers);
        const QueryReportOutcome outcome =
            dispatcher.resolve(nullptr, {reportTitled(title), kFrom, kTo, tax});
        // An outcome without a table carries a message instead; it goes into the abort text so
        // that the reason is seen.
        if (!outcome.spec) {
            qFatal("no table for %s: %s", qPrintable(title), qPrintable(outcome.message));
        }
        // Returned as a copy, since the outcome, the dispatcher and the pickers all end with this
        // call.
        return *outcome.spec;
    }
};

// Writes the columns as key=label joined by bars, for example "total=الإجمالي|id=رقم الفاتورة".
// One text comparison then checks keys, labels, their number and their order.
QString labelsOf(const QueryReportSpec& spec) {
    QStringList out;
    for (const QueryReportColumn& c : spec.columns) {
        out << c.key + QLatin1Char('=') + c.label;
    }
    return out.join(QLatin1Char('|'));
}

// Summary figures are found by their Arabic label, not by a column key. A spec without a summary
// gives an empty text, so a comparison with a figure fails instead of reading an empty optional.
QString summaryText(const QueryReportSpec& spec, const QString& label) {
    return spec.summary ? ReportSql::value(*spec.summary, label).toString() : QString();
}
} // namespace

// Qt Test runs the private slots as tests, calling each one once for every row its _data partner
// adds. The interface language is application-wide state, so it is set before a spec is built and
// put back after each row.
class TestReportSpecs : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test row, failed ones included. Without it an English row would leave its
    // language to the next test, and several tests compare with Arabic words without setting a
    // language themselves.
    void cleanup() { AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("ar")); }

    // Every table title: its columns, labels and subtitle as the shop shows
    // them; in the English interface the same labels and the subtitle in
    // English.
    void labelsAndSubtitles_data() {
        // The columns are declared in the order in which each row streams its values, and QFETCH
        // later asks for them by these names.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("labels");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("language");
        const QString period = u("من 2026-03-01 إلى 2026-03-31");
        // Column sets shared by several reports, mostly the customer's and the supplier's version
        // of the same list, so a changed label is changed once for both.
        const QString invoices = u("invoiceDate=التاريخ|total=الإجمالي|paymentType=نوع الدفع|id=رقم الفاتورة");
        const QString totals = u("invoicesCount=عدد الفواتير|totalAmount=الإجمالي");
        const QString cashLinks = u("transactionDate=التاريخ|amount=المبلغ|description=البيان|invoiceId=فاتورة");
        const QString settlement = u("eventDate=التاريخ|movementKind=النوع|amount=المبلغ|paymentType=الدفع|"
                                     "referenceId=مرجع");
        const QString byPayment = u("paymentType=طريقة الدفع|invoicesCount=عدد الفواتير|totalAmount=الإجمالي");
        const QString audit = u("createdAt=التاريخ|entityId=معرف الفاتورة|details=التفاصيل");
        const QString expenses = u("expenseDate=التاريخ|title=البيان / الحساب|amount=المبلغ|paymentMethod=طريقة الدفع|"
                                   "notes=ملاحظات|entryId=رقم القيد");
        const QString expensePeriod = period;
        // The title stays as raw UTF-8 bytes and goes through u() when the row is added, while
        // labels and subtitle are decoded already.
        struct Row {
            const char* title;
            QString labels;
            QString subtitle;
        };
        // One entry for each table report, 35 in all. Each is tested in two languages, which makes
        // 70 test rows. A new report in the catalogue needs an entry here, and its subtitle needs
        // its fragments in inEnglish.
        const QList<Row> rows = {
            {"تقرير بالمبيعات",
             u("invoicesCount=عدد الفواتير|totalSales=إجمالي المبيعات|avgInvoice=متوسط قيمة الفاتورة"),
             u("الفترة: ") + period},
            {"تقرير بفواتير الآجل",
             u("invoiceCode=رقم الفاتورة|invoiceDate=التاريخ|customerName=العميل|total=إجمالي الفاتورة|"
               "paidAmount=المدفوع|remaining=المتبقي|paymentType=طريقة الدفع"),
             u("فواتير البيع الآجلة في الفترة ") + period},
            {"تقرير بالفواتير المرتجع - مبيعات",
             u("returnCode=رقم المرتجع|returnDate=التاريخ|customerName=العميل|total=المبلغ|refundType=نوع الاسترداد|"
               "originalInvoice=الفاتورة الأصلية|status=الحالة"),
             u("مرتجعات المبيعات ") + period},
            {"تقرير بالفواتير التي تم إلغاؤها",
             u("createdAt=التاريخ|action=الإجراء|entityId=معرف الفاتورة|details=التفاصيل"),
             u("من سجل التدقيق — فواتير البيع المحذوفة والملغاة.")},
            {"إجمالي الضرائب حسب الصنف", u("productName=الصنف|estimatedTax=ضريبة تقديرية"),
             u("تقدير من مجموع أسطر الفاتورة × 15.00٪ — الضريبة غير مخزنة منفصلة في القاعدة.")},
            {"إجمالي الضرائب حسب العميل", u("customerName=العميل|estimatedTax=ضريبة تقديرية"),
             u("تقدير من مجموع أسطر الفاتورة × النسبة المعروضة في الإعدادات.")},
            {"الفواتير المعدلة مبيعات", audit, u("من سجل التدقيق — تعديلات على فواتير البيع.")},
            {"تقرير بحركة الصندوق",
             u("transactionDate=التاريخ|transactionType=نوع الحركة|amount=المبلغ|description=البيان|"
               "referenceType=مرجع الحركة|referenceId=رقم المرجع"),
             u("حركات الصندوق ") + period + u(" — الأحدث أولاً.")},
            {"حساب الزكاة",
             u("cashBalance=الصندوق|stockValue=المخزون|baseAmount=الوعاء الزكوي التقديري|"
               "zakatDue=الزكاة التقديرية ٢٫٥٪"),
             u("تقدير مبسط (٢٫٥٪) على مجموع رصيد الصندوق التقديري + قيمة المخزون. للاستئناس فقط وليس حكمًا شرعيًا.")},
            {"ذمم العملاء",
             u("name=الاسم|balanceDeferredInvoices=الباقي من الفواتير الآجل|"
               "balanceOpeningCash=الباقي من الرصيد الافتتاحي والنقد|balanceTotal=الإجمالي"),
             u("الباقي من الفواتير الآجل: فواتير بيع آجل بأصناف. الباقي من الافتتاحي والنقد: فواتير آجل بدون أصناف "
               "(رصيد افتتاحي) مع توزيع تناسبي لدفعات المرتجعات وغيرها من حركات الدفتر.")},
            {"كشف حساب العميل",
             u("eventDate=التاريخ|movementKind=البيان|amount=المبلغ|paymentType=طريقة/نوع|referenceId=مرجع"),
             u("حركة الذمة من دفتر الشركاء (آجل، تسديد، إلغاء، مرتجعات). المبالغ موقعة: موجب يزيد الذمة على العميل، "
               "سالب يخفضها.")},
            {"تقرير بحركة رصيد الإفتتاحي للعملاء",
             u("invoiceDate=التاريخ|total=المبلغ|paymentType=نوع الدفع|customerName=العميل|id=المعرّف"),
             u("فواتير بدون أسطر أصناف (غالبًا أرصدة افتتاحية). ") + period},
            {"تقرير بالفواتير لعميل", invoices, period},
            {"تقرير بالفواتير لعميل - إجمالي", totals, period},
            {"تقرير بسندات القبض لعميل", cashLinks, u("مقبوضات نقدية مرتبطة بفواتير بيع للعميل. ") + period},
            {"تقرير بحركة التسديد لعميل", settlement, period},
            {"تقرير إجمالي حسب الصنف لعميل", u("productName=الصنف|quantitySold=الكمية|lineTotal=الإجمالي"), period},
            {"تقرير بحركة السداد للعملاء",
             u("customerName=العميل|invoicesCount=عدد الفواتير|deferredTotal=إجمالي الآجل"),
             u("فواتير آجل في الفترة — ") + period},
            {"تقرير بحركة السداد للعملاء حسب طريقة الدفع", byPayment, period},
            {"تقارير المشتريات",
             u("invoicesCount=عدد الفواتير|totalPurchases=إجمالي المشتريات|avgInvoice=متوسط الفاتورة"), period},
            {"تقرير بالفواتير المرتجعة",
             u("returnCode=رقم المرتجع|returnDate=التاريخ|supplierName=المورد|total=المبلغ|refundType=نوع الاسترداد|"
               "originalInvoice=الفاتورة الأصلية|status=الحالة"),
             u("مرتجعات المشتريات ") + period},
            {"تقرير بالفواتير المشتريات التي تم إلغاؤها",
             u("createdAt=التاريخ|action=الإجراء|entityId=معرف الفاتورة|details=التفاصيل"), u("من سجل التدقيق.")},
            {"تقرير بالمتبقي للموردين",
             u("name=المورد|phone=الهاتف|balanceDue=الرصيد المستحق|invoicesCount=عدد الفواتير|"
               "lastInvoiceDate=آخر فاتورة"),
             u("موردون لديهم رصيد ذمة موجب من دفتر الشركاء — عدد الفواتير المنشورة فقط.")},
            {"كشف حساب المورد",
             u("eventDate=التاريخ|movementKind=البيان|amount=المبلغ|paymentType=الدفع|referenceId=مرجع"),
             u("حركة الذمة من دفتر الشركاء (آجل، سداد، إلغاء، مرتجعات). المبالغ موقعة: موجب يزيد ما على المحل تجاه "
               "المورد، سالب يخفضه.")},
            {"تقرير بحركة الرصيد الإفتتاحي للمورد",
             u("invoiceDate=التاريخ|total=المبلغ|paymentType=نوع الدفع|supplierName=المورد|id=المعرّف"), period},
            {"تقرير بالفواتير لمورد", invoices, period},
            {"تقرير بالفواتير لمورد إجمالي", totals, period},
            {"تقرير بسندات الصرف لمورد", cashLinks, u("مدفوعات نقدية على فواتير شراء للمورد. ") + period},
            {"تقرير بحركة التسديد لمورد", settlement, period},
            {"تقرير إجمالي حسب الصنف لمورد", u("productName=الصنف|quantityPurchased=الكمية|lineTotal=الإجمالي"),
             period},
            {"تقرير بحركة السداد للموردين",
             u("supplierName=المورد|invoicesCount=عدد الفواتير|deferredTotal=إجمالي الآجل"),
             u("فواتير شراء آجل في الفترة.")},
            {"تقرير بحركة السداد للموردين حسب طريقة الدفع", byPayment, period},
            {"تقرير بالمصروفات", expenses, expensePeriod},
            {"تقرير بالمصروفات حسب الحساب",
             u("expenseTitle=البيان / الحساب|entriesCount=عدد القيود|totalAmount=الإجمالي"),
             u("تجميع حسب بيان المصروف كـ «حساب تشغيلي». ") + period},
            {"تقرير بالمصروفات لحساب", expenses, expensePeriod},
        };
        // The subtitles in the English interface: the same sentences in
        // English, the period too; titles and column labels stay Arabic.
        const QList<std::pair<QString, QString>> inEnglish = {
            {period, QStringLiteral("from 2026-03-01 to 2026-03-31")},
            {u("الفترة: "), QStringLiteral("Period: ")},
            {u("فواتير البيع الآجلة في الفترة "), QStringLiteral("Credit sales invoices in the period ")},
            {u("مرتجعات المبيعات "), QStringLiteral("Sales returns ")},
            {u("مرتجعات المشتريات "), QStringLiteral("Purchase returns ")},
            {u("من سجل التدقيق — فواتير البيع المحذوفة والملغاة."),
             QStringLiteral("From the audit log — deleted and voided sales invoices.")},
            {u("تقدير من مجموع أسطر الفاتورة × 15.00٪ — الضريبة غير مخزنة منفصلة في القاعدة."),
             QStringLiteral("Estimated from the invoice line totals × 15.00% — tax is not stored separately in the database.")},
            {u("تقدير من مجموع أسطر الفاتورة × النسبة المعروضة في الإعدادات."),
             QStringLiteral("Estimated from the invoice line totals × the rate set in the settings.")},
            {u("من سجل التدقيق — تعديلات على فواتير البيع."), QStringLiteral("From the audit log — changes to sales invoices.")},
            {u("حركات الصندوق "), QStringLiteral("Cash box entries ")},
            {u(" — الأحدث أولاً."), QStringLiteral(" — newest first.")},
            {u("تقدير مبسط (٢٫٥٪) على مجموع رصيد الصندوق التقديري + قيمة المخزون. للاستئناس فقط وليس حكمًا شرعيًا."),
             QStringLiteral("A simple estimate (2.5%) on the estimated cash box balance + the stock value. For guidance only, "
                            "not a religious ruling.")},
            {u("الباقي من الفواتير الآجل: فواتير بيع آجل بأصناف. الباقي من الافتتاحي والنقد: فواتير آجل بدون أصناف "
               "(رصيد افتتاحي) مع توزيع تناسبي لدفعات المرتجعات وغيرها من حركات الدفتر."),
             QStringLiteral("Remaining on credit invoices: credit sales invoices with items. Remaining on opening balances "
                            "and cash: credit invoices without items (opening balance), with returns, payments and other "
                            "ledger entries spread in proportion.")},
            {u("حركة الذمة من دفتر الشركاء (آجل، تسديد، إلغاء، مرتجعات). المبالغ موقعة: موجب يزيد الذمة على العميل، "
               "سالب يخفضها."),
             QStringLiteral("Balance movements from the partner ledger (credit, settlement, void, returns). Signed amounts: "
                            "positive raises what the customer owes, negative lowers it.")},
            {u("حركة الذمة من دفتر الشركاء (آجل، سداد، إلغاء، مرتجعات). المبالغ موقعة: موجب يزيد ما على المحل تجاه "
               "المورد، سالب يخفضه."),
             QStringLiteral("Balance movements from the partner ledger (credit, payment, void, returns). Signed amounts: "
                            "positive raises what the store owes the supplier, negative lowers it.")},
            {u("فواتير بدون أسطر أصناف (غالبًا أرصدة افتتاحية). "),
             QStringLiteral("Invoices without item lines (mostly opening balances). ")},
            {u("مقبوضات نقدية مرتبطة بفواتير بيع للعميل. "), QStringLiteral("Cash received against the customer's sales invoices. ")},
            {u("فواتير آجل في الفترة — "), QStringLiteral("Credit invoices in the period — ")},
            {u("من سجل التدقيق."), QStringLiteral("From the audit log.")},
            {u("موردون لديهم رصيد ذمة موجب من دفتر الشركاء — عدد الفواتير المنشورة فقط."),
             QStringLiteral("Suppliers with a positive balance in the partner ledger — posted invoices counted only.")},
            {u("مدفوعات نقدية على فواتير شراء للمورد. "), QStringLiteral("Cash paid on the supplier's purchase invoices. ")},
            {u("فواتير شراء آجل في الفترة."), QStringLiteral("Credit purchase invoices in the period.")},
            {u("تجميع حسب بيان المصروف كـ «حساب تشغيلي». "),
             QStringLiteral("Grouped by expense description as an «operating account». ")},
        };
        // Turns an Arabic subtitle into the expected English one by replacing fragments in list
        // order. The cash subtitle takes three: its opening, the period and the ending give "Cash
        // box entries from 2026-03-01 to 2026-03-31 — newest first." Fragments keep their
        // punctuation so that a short one does not match inside a longer sentence: "من سجل
        // التدقيق." with its full stop leaves "من سجل التدقيق — ..." alone. A fragment without a
        // pair stays Arabic.
        const auto english = [&inEnglish](QString text) {
            for (const auto& [ar, en] : inEnglish) {
                text.replace(ar, en);
            }
            return text;
        };
        // Fails as soon as the catalogue gains or loses a table report, so that a new one cannot
        // go without expected labels. It stands before the loop because a failure returns with no
        // rows added.
        QCOMPARE(rows.size(), ReportCatalogue::specReports().size());
        for (const Row& r : rows) {
            for (const char* language : {"ar", "en"}) {
                // The labels are the same for both languages; just the subtitle goes through the
                // translation.
                const bool en = QLatin1String(language) == QLatin1String("en");
                QTest::newRow(qPrintable(u(r.title) + QLatin1Char(' ') + QLatin1String(language)))
                    << u(r.title) << r.labels << (en ? english(r.subtitle) : r.subtitle) << QString::fromLatin1(language);
            }
        }
    }
    void labelsAndSubtitles() {
        QFETCH(QString, title);
        QFETCH(QString, labels);
        QFETCH(QString, subtitle);
        QFETCH(QString, language);
        // Set before the spec is built, because the subtitle arrives in it as finished text.
        AppLocaleState::instance().applySavedLanguageCode(language);
        Shop shop;
        // Checked ahead of spec(), whose title lookup aborts the program: a wrong title then fails
        // this row and leaves the others to run.
        QVERIFY(ReportCatalogue::titlesOf(ReportCatalogue::specReports()).contains(title));
        const QueryReportSpec spec = shop.spec(title);
        QCOMPARE(labelsOf(spec), labels);
        QCOMPARE(spec.subtitle, subtitle);
    }

    // The figures the reports compute, against the stored rows.
    void figuresAgainstTheDatabase() {
        Shop s;
        // Summary figures are texts with two decimals, so the SQL results pass through the same
        // formatter before they are compared.
        const auto money = [](double v) { return QueryReportFormatters::formatMoney(v); };
        // Stamps are ISO texts, so comparing them as text is comparing them in time. The upper
        // bound reaches the last millisecond of 31 March, which keeps that day in. The clause
        // already holds the WHERE, so further conditions are added with AND.
        const QString inPeriod =
            QStringLiteral(" WHERE invoiceDate >= '2026-03-01T00:00:00.000' AND invoiceDate <= '2026-03-31T23:59:59.999'");

        const QueryReportSpec sales = s.spec(u("تقرير بالمبيعات"));
        const ReportRow summary = sales.rows.first();
        // Here the raw cell values are compared, not their shown texts: three invoices, and below
        // it a sum of 230.
        QCOMPARE(ReportSql::value(summary, QStringLiteral("invoicesCount")).toDouble(),
                 s.sql(QStringLiteral("SELECT COUNT(*) FROM salesInvoices") + inPeriod));
        QCOMPARE(ReportSql::value(summary, QStringLiteral("totalSales")).toDouble(),
                 s.sql(QStringLiteral("SELECT SUM(total) FROM salesInvoices") + inPeriod));

        // Deferred: 80 paid 30 and 50 paid 70; what remains is 50 + 0, not 50 - 20.
        const QueryReportSpec deferred = s.spec(u("تقرير بفواتير الآجل"));
        const QString deferredWhere = inPeriod + QStringLiteral(" AND paymentType = 'deferred'");
        // Expects the two deferred sales and leaves out the cash one, which lies in the same
        // period.
        QCOMPARE(deferred.rows.size(), qsizetype(s.sql(QStringLiteral("SELECT COUNT(*) FROM salesInvoices") + deferredWhere)));
        QCOMPARE(summaryText(deferred, u("عدد الفواتير")), QStringLiteral("2"));
        QCOMPARE(summaryText(deferred, u("إجمالي الفواتير")),
                 money(s.sql(QStringLiteral("SELECT SUM(total) FROM salesInvoices") + deferredWhere)));
        QCOMPARE(summaryText(deferred, u("إجمالي المدفوع")),
                 money(s.sql(QStringLiteral("SELECT SUM(paidAmount) FROM salesInvoices") + deferredWhere)));
        // MAX with two arguments is SQLite's scalar function, so each invoice is held at zero
        // before the sum: max(0, 80 - 30) + max(0, 50 - 70) = 50. Holding the sum itself at zero
        // would give 130 - 100 = 30 and let one customer's overpayment hide another debt.
        QCOMPARE(summaryText(deferred, u("إجمالي المتبقي")),
                 money(s.sql(QStringLiteral("SELECT SUM(MAX(0, total - paidAmount)) FROM salesInvoices") +
                             deferredWhere)));
        // The figure is also written out, so the check does not rest on the SQL above alone.
        QCOMPARE(summaryText(deferred, u("إجمالي المتبقي")), QStringLiteral("50.00"));

        const QueryReportSpec purchases = s.spec(u("تقارير المشتريات"));
        // The one purchase of the month, 60, read from the first row of the summary table.
        QCOMPARE(ReportSql::value(purchases.rows.first(), QStringLiteral("totalPurchases")).toDouble(),
                 s.sql(QStringLiteral("SELECT SUM(total) FROM purchaseInvoices") + inPeriod));

        const QueryReportSpec totals = s.spec(u("تقرير بالفواتير لعميل - إجمالي"));
        // All three sales belong to Ali, so his total is the same 230 as that of the whole month.
        QCOMPARE(ReportSql::value(totals.rows.first(), QStringLiteral("totalAmount")).toDouble(),
                 s.sql(QStringLiteral("SELECT SUM(total) FROM salesInvoices") + inPeriod +
                       QStringLiteral(" AND customerId = '%1'").arg(s.customer)));

        const QueryReportSpec grouped = s.spec(u("تقرير بالمصروفات حسب الحساب"));
        // The expected counts take the whole table without the period, which holds because both
        // expenses of Shop lie in March. One stored outside the month would need the bounds on
        // expenseDate here.
        QCOMPARE(grouped.rows.size(), qsizetype(s.sql(QStringLiteral("SELECT COUNT(DISTINCT title) FROM expenses"))));
        const QueryReportSpec expenses = s.spec(u("تقرير بالمصروفات"));
        QCOMPARE(expenses.rows.size(), qsizetype(s.sql(QStringLiteral("SELECT COUNT(*) FROM expenses"))));

        // The cancelled invoices are the audit log's "delete" rows, named
        // for what happened (the voided ones: tst_cancelled_invoices_report).
        const QueryReportSpec deleted = s.spec(u("تقرير بالفواتير التي تم إلغاؤها"));
        // The line for inv-7 is an update and must stay out of this list.
        QCOMPARE(deleted.rows.size(), 1);
        // The log stores "delete" as the action, while the row carries the Arabic word for it.
        QCOMPARE(ReportSql::value(deleted.rows.first(), QStringLiteral("action")).toString(), u("حذف"));
        QCOMPARE(ReportSql::value(deleted.rows.first(), QStringLiteral("entityId")).toString(), QStringLiteral("inv-9"));

        // The customer statement carries its period; the supplier's does not.
        QCOMPARE(s.spec(u("كشف حساب العميل")).title, u("كشف حساب العميل (2026-03-01 — 2026-03-31)"));
        // The title a spec carries can thus differ from the one it was asked for by, so spec.title
        // is no key to look a report up again.
        QCOMPARE(s.spec(u("كشف حساب المورد")).title, u("كشف حساب المورد"));
    }

    // The totals of a period as their cells show them: sums and means of
    // some invoices with two decimals, of none a bare 0, as the database
    // gives them; counts whole either way.
    void periodTotalsCells_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("cells");
        // 100 + 80 + 50 = 230, and 230 / 3 = 76.666..., shown as 76.67. The count stays without
        // decimals.
        QTest::newRow("sales") << u("تقرير بالمبيعات") << false << "3|230.00|76.67";
        // With no invoices the mean has nothing to divide by, and it too has to show as 0, neither
        // blank nor 0.00.
        QTest::newRow("sales of an empty period") << u("تقرير بالمبيعات") << true << "0|0|0";
        QTest::newRow("purchases") << u("تقارير المشتريات") << false << "1|60.00|60.00";
        QTest::newRow("purchases of an empty period") << u("تقارير المشتريات") << true << "0|0|0";
        QTest::newRow("a customer's invoices") << u("تقرير بالفواتير لعميل - إجمالي") << false << "3|230.00";
        QTest::newRow("a customer's invoices, none") << u("تقرير بالفواتير لعميل - إجمالي") << true << "0|0";
        QTest::newRow("a supplier's invoices") << u("تقرير بالفواتير لمورد إجمالي") << false << "1|60.00";
        QTest::newRow("a supplier's invoices, none") << u("تقرير بالفواتير لمورد إجمالي") << true << "0|0";
    }
    void periodTotalsCells() {
        QFETCH(QString, title);
        QFETCH(bool, empty);
        QFETCH(QString, cells);
        Shop s;
        // Both invoice tables are emptied, so one flag serves the sales and the purchase titles
        // alike. The spec is asked for afterwards.
        if (empty) {
            QSqlQuery wipe(s.shop.db());
            QVERIFY(wipe.exec(QStringLiteral("DELETE FROM salesInvoices")));
            QVERIFY(wipe.exec(QStringLiteral("DELETE FROM purchaseInvoices")));
        }
        const QueryReportSpec spec = s.spec(title);
        // Totals come as one row even for a period without invoices. That also lets the cells
        // below be joined without marking where a row ends.
        QCOMPARE(spec.rows.size(), 1);
        QStringList shown;
        // Takes the rows in their shown form and runs each cell through the formatter, so that the
        // test compares what a reader sees.
        for (const ReportRow& row : spec.shownRows()) {
            for (const auto& cell : row) {
                shown << QueryReportFormatters::formatCell(cell.second);
            }
        }
        QCOMPARE(shown.join(QLatin1Char('|')), cells);
    }

    // The deferred sales are made into their shown rows straight from the
    // stored rows: cell for cell (type and null-ness included) and total
    // for total, what the typed list shows of the same invoices, with odd
    // stored values in the deferred invoice.
    void deferredRowsFromTheStoredRows_data() {
        // An SQL statement run before the report, with %1 standing for the id of the deferred
        // invoice of 80. The empty one leaves the shop as it was stored.
        QTest::addColumn<QString>("change");
        QTest::newRow("as posted") << QString();
        QTest::newRow("no number") << "UPDATE salesInvoices SET invoiceNumber = NULL WHERE id = '%1'";
        QTest::newRow("number as text") << "UPDATE salesInvoices SET invoiceNumber = ' 12 ' WHERE id = '%1'";
        QTest::newRow("number zero") << "UPDATE salesInvoices SET invoiceNumber = 0 WHERE id = '%1'";
        // Past 2^53 a double no longer holds each whole number: 12345678901234567 would come back
        // as 12345678901234568. A reading by way of double would therefore show a wrong last
        // digit.
        QTest::newRow("number of 17 digits")
            << "UPDATE salesInvoices SET invoiceNumber = 12345678901234567 WHERE id = '%1'";
        QTest::newRow("number as real") << "UPDATE salesInvoices SET invoiceNumber = 7.5 WHERE id = '%1'";
        // The two bytes are the digits "12", stored as a blob instead of as text or a number.
        QTest::newRow("number as bytes") << "UPDATE salesInvoices SET invoiceNumber = x'3132' WHERE id = '%1'";
        // The WHERE still matches the old text id. Afterwards the stored id is a blob, which
        // SQLite does not treat as equal to the text in s.deferred; nothing later in the test
        // looks the invoice up by it.
        QTest::newRow("id as bytes, no number")
            << "UPDATE salesInvoices SET invoiceNumber = NULL, id = CAST(id AS BLOB) WHERE id = '%1'";
        // This stamp and the two after it keep the day of 6 March, so they still lie between the
        // text bounds of the period and the list still has two rows.
        QTest::newRow("stamp without milliseconds")
            << "UPDATE salesInvoices SET invoiceDate = '2026-03-06T10:00:00' WHERE id = '%1'";
        QTest::newRow("stamp with a blank") << "UPDATE salesInvoices SET invoiceDate = '2026-03-06 10:00' WHERE id = '%1'";
        QTest::newRow("day alone") << "UPDATE salesInvoices SET invoiceDate = '2026-03-06' WHERE id = '%1'";
        QTest::newRow("total as text") << "UPDATE salesInvoices SET total = '80.50' WHERE id = '%1'";
        // Words where a number is expected. The test names no figure for them; it requires that
        // both ways of reading the row agree.
        QTest::newRow("paid as words") << "UPDATE salesInvoices SET paidAmount = 'n/a' WHERE id = '%1'";
        // -0.0 less 0.0 is -0.0, which compares equal to 0, so this puts what remains exactly on
        // the edge where it is held at zero.
        QTest::newRow("paid beyond, negative zero")
            << "UPDATE salesInvoices SET total = -0.0, paidAmount = 0.0 WHERE id = '%1'";
        // The id leads to no customer, and in the next row there is no id at all. The invoice must
        // still be listed, since two rows are expected either way; an inner join on customers
        // would lose it.
        QTest::newRow("customer gone") << "UPDATE salesInvoices SET customerId = 'gone' WHERE id = '%1'";
        QTest::newRow("no customer") << "UPDATE salesInvoices SET customerId = NULL WHERE id = '%1'";
        QTest::newRow("Arabic name")
            << u("UPDATE customers SET name = 'علي الحسن' WHERE id = (SELECT customerId FROM salesInvoices WHERE id = '%1')");
    }
    void deferredRowsFromTheStoredRows() {
        QFETCH(QString, change);
        Shop s;
        // The change goes in before either reading, so both sides see the same stored row. On
        // failure the database's own message is shown with the test row.
        if (!change.isEmpty()) {
            QSqlQuery q(s.shop.db());
            QVERIFY2(q.exec(change.arg(s.deferred)), qPrintable(q.lastError().text()));
        }
        const QueryReportSpec spec = s.spec(u("تقرير بفواتير الآجل"));
        // The expected side: the same period read as typed rows and then localized, where the spec
        // makes its rows directly. A new column or a changed rule has to reach both ways.
        const QList<DeferredSaleRow> typed = s.shop.service().reports().salesDeferredBetween(kFrom, kTo);
        const QList<ReportRow> expected = QueryReportFormatters::localizeDeferredSales(typed);
        QCOMPARE(spec.rows.size(), expected.size());
        // The comparison above would also pass for two empty lists; the fixed number makes sure
        // that there are rows to compare.
        QCOMPARE(spec.rows.size(), 2);
        for (qsizetype r = 0; r < expected.size(); ++r) {
            // Row lengths are compared first, so that the index below cannot run past the shorter
            // row.
            QCOMPARE(spec.rows[r].size(), expected[r].size());
            for (qsizetype c = 0; c < expected[r].size(); ++c) {
                QCOMPARE(spec.rows[r][c].first, expected[r][c].first);
                // Compared as values, not as shown texts, since a null and an empty text may look
                // the same once formatted. The message names the row, the column and both values.
                QVERIFY2(ExactValue::same(spec.rows[r][c].second, expected[r][c].second),
                         qPrintable(QStringLiteral("row %1 %2: %3 against %4")
                                        .arg(r)
                                        .arg(expected[r][c].first, ExactValue::describe(spec.rows[r][c].second),
                                             ExactValue::describe(expected[r][c].second))));
            }
        }
        // Has to hold before the summary is read through its pointer in the lines below.
        QVERIFY(spec.summary);
        const ReportRow summary = ReportSpecBuilders::deferredSummary(typed);
        QCOMPARE(spec.summary->size(), summary.size());
        for (qsizetype c = 0; c < summary.size(); ++c) {
            QCOMPARE(spec.summary->at(c).first, summary[c].first);
            // Summary cells are compared as text, unlike the row cells above.
            QCOMPARE(spec.summary->at(c).second.toString(), summary[c].second.toString());
        }
    }

    // A customer's receipts show their stamp and invoice as the stored
    // texts read: the day and time without its "T" and milliseconds, the
    // invoice's short code, whatever form the stamp was stored in.
    void receiptCellsShowTheStoredTexts_data() {
        // Each stamp is used twice: it is stored in the cash row, and it gives the expected text
        // through formatDateTime.
        QTest::addColumn<QString>("stamp");
        QTest::newRow("the program's own stamp") << "2026-03-13T14:07:09.123";
        QTest::newRow("no milliseconds") << "2026-03-13T14:07:09";
        QTest::newRow("a blank for the T") << "2026-03-13 14:07";
        QTest::newRow("the day alone") << "2026-03-13";
        QTest::newRow("a digit past the millisecond") << "2026-03-13T14:07:09.1234";
    }
    void receiptCellsShowTheStoredTexts() {
        QFETCH(QString, stamp);
        Shop s;
        // Tied to the cash sale by its reference id, which makes it a receipt of Ali's. The amount
        // 33.5 marks the row; no other cash row in the shop has it.
        s.shop.cash(stamp, "in", 33.5, "sale", s.cashSale);
        const QueryReportSpec spec = s.spec(u("تقرير بسندات القبض لعميل"));
        qsizetype found = 0;
        for (const ReportRow& row : spec.rows) {
            // An exact comparison is fine here: 33.5 is a whole number of halves, which a double
            // holds without rounding.
            if (ReportSql::value(row, QStringLiteral("amount")).toDouble() != 33.5) {
                continue;
            }
            ++found;
            QCOMPARE(QueryReportFormatters::formatCell(ReportSql::value(row, QStringLiteral("transactionDate"))),
                     QueryReportFormatters::formatDateTime(stamp));
            QCOMPARE(QueryReportFormatters::formatCell(ReportSql::value(row, QStringLiteral("invoiceId"))),
                     QueryReportFormatters::shortId(s.cashSale));
        }
        // Without this count the test would pass when the receipt is absent, because the loop
        // would then compare nothing.
        QCOMPARE(found, qsizetype(1));
    }

    // One zakat figure, in cents, for the report and the capital page.
    // The rows of the lists as shown, cell by cell (ids as their short code),
    // with stored values a typed read must keep: a payment type that is
    // null, blank or oddly cased, a total stored as text, a stamp without
    // milliseconds, notes with and without a payment method, in both
    // languages.
    void shownListRows_data() {
        // Expected rows are written with bars between cells and line breaks between rows. {id:...}
        // stands for an id known after the shop is built, and {pay:...} for a payment label that
        // depends on the language; shownListRows fills in both.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("rows");
        const QString customerRows = u("2026-03-20 08:15|12.50|{pay:}|{id:odd1}\n"
                                       "2026-03-19 18:00|7.00|{pay:CARD }|{id:odd2}\n"
                                       "2026-03-07 10:00|50.00|{pay:deferred}|{id:overpaid}\n"
                                       "2026-03-06 10:00|80.00|{pay:deferred}|{id:deferred}\n"
                                       "2026-03-05 10:00|100.00|{pay:cash}|{id:cash}");
        // The first purchase is stored with a single blank as its payment type and has to show the
        // label of an empty code, just as the customer's sale without any payment type does.
        const QString supplierRows = u("2026-03-21 09:00|3.25|{pay:}|{id:odd3}\n"
                                       "2026-03-07 10:00|60.00|{pay:cash}|{id:purchase}");
        // Stored by hand: an Arabic account with notes of U+FFFE (SQLite
        // reads it as U+FFFD), a stamp without milliseconds, an empty account and
        // notes cut inside a character; notes as bytes, a number and none,
        // and notes met again after rows of other notes.
        const QString expenseRows = u("2026-03-31 10:00|Rent|9.00|Card|paid at the bank|{id:e9}\n"
                                      "2026-03-30 10:00|Rent|6.00|-|-|{id:e8}\n"
                                      "2026-03-29 10:00|Rent|4.00|-|42|{id:e7}\n"
                                      "2026-03-28 10:00|Rent|3.00|Card|paid at the bank|{id:e6}\n"
                                      "2026-03-24 10:00|كهرباء|1.00|-|\uFFFD|{id:e5}\n"
                                      "2026-03-23 09:05|-|2.00|-|A\uFFFD|{id:e4}\n"
                                      "2026-03-22 11:30|Rent|5.00|Card|paid at the bank|{id:e3}\n"
                                      "2026-03-11 10:00|Power|12.50|-|-|{id:e2}\n"
                                      "2026-03-10 10:00|Rent|40.00|-|-|{id:e1}");
        // Newest first: a stamp with a blank for its "T", a reference id of
        // Arabic letters and no description; an upper-case kind with
        // blanks around its reference; the program's own stamp; the sale's
        // cash row without a reference.
        // Arabic under the report's Arabic labels in both languages.
        const QString cashRows = u("2026-03-27 10:00|x|0.50|-|odd_kind|عربي-123\n"
                                   "2026-03-26 09:30|وارد للصندوق|3.00|تحصيل فاتورة بيع|حركة يدوية|AB\n"
                                   "2026-03-25 08:00|صادر من الصندوق|2,567.50|سداد فاتورة شراء|فاتورة شراء|4F3A2B1C\n"
                                   "2026-03-05 10:00|وارد للصندوق|100.00|-|فاتورة بيع|-");
        // Newest first: the overpaid invoice owes nothing.
        const QString deferredRows = u("9|2026-03-07 10:00|Ali|50.00|70.00|0.00|آجل\n"
                                       "8|2026-03-06 10:00|Ali|80.00|30.00|50.00|آجل");
        // One expected text serves both languages; the parts that may change with the language are
        // left to the {pay:...} marks.
        for (const char* language : {"ar", "en"}) {
            QTest::addRow("cash movement, %s", language) << u("تقرير بحركة الصندوق") << language << cashRows;
            QTest::addRow("deferred sales, %s", language) << u("تقرير بفواتير الآجل") << language << deferredRows;
            QTest::addRow("customer invoices, %s", language)
                << u("تقرير بالفواتير لعميل") << language << customerRows;
            QTest::addRow("supplier invoices, %s", language)
                << u("تقرير بالفواتير لمورد") << language << supplierRows;
            QTest::addRow("expenses, %s", language) << u("تقرير بالمصروفات") << language << expenseRows;
        }
    }
    void shownListRows() {
        QFETCH(QString, title);
        QFETCH(QString, language);
        QFETCH(QString, rows);
        // Set before the labels are filled in and the spec is built, since both depend on the
        // language in force.
        AppLocaleState::instance().applySavedLanguageCode(language);
        Shop s;
        // From the names used in the expected rows to the ids stored in this shop. Names that a
        // list does not mention simply replace nothing.
        QHash<QString, QString> ids{{QStringLiteral("overpaid"), s.overpaid},
                                    {QStringLiteral("deferred"), s.deferred},
                                    {QStringLiteral("cash"), s.cashSale},
                                    {QStringLiteral("purchase"), s.purchase}};
        // Stored without a payment type; its total is then turned into the text '12.50' by the
        // update below.
        ids.insert(QStringLiteral("odd1"), s.shop.sale("2026-03-20T08:15:00.000", 12.5, {}, {}, s.customer));
        // A code in capitals with a trailing blank and a stamp without milliseconds, in one sale.
        ids.insert(QStringLiteral("odd2"), s.shop.sale("2026-03-19T18:00:00", 7, QStringLiteral("CARD "), {}, s.customer));
        ids.insert(QStringLiteral("odd3"), s.shop.purchase("2026-03-21T09:00:00.000", 3.25, QStringLiteral(" "), {},
                                                           s.supplier));
        QSqlQuery q(s.shop.db());
        QVERIFY(q.exec(QStringLiteral("UPDATE salesInvoices SET total = '12.50' WHERE id = '%1'").arg(ids["odd1"])));
        s.shop.expense("2026-03-22T11:30:00.000", 5, QStringLiteral("Rent"));
        // The prefix carries the payment method inside the notes. The list splits it in two:
        // "Card" goes to the method column and "paid at the bank" to the notes. The row is found
        // by its exact stamp, so no two expenses may share one.
        QVERIFY(q.exec(QStringLiteral("UPDATE expenses SET notes = 'Payment method: Card \u2014 paid at the bank' "
                                      "WHERE expenseDate = '2026-03-22T11:30:00.000'")));
        s.shop.expense("2026-03-23T09:05:00", 2, QStringLiteral("Rent"));
        s.shop.expense("2026-03-24T10:00:00.000", 1, u("كهرباء"));
        // The bytes 41 c3 are an "A" and the first half of a two-byte UTF-8 character, so the cell
        // has to read "A" with a replacement character after it. The emptied title shows as a
        // dash.
        QVERIFY(q.exec(QStringLiteral("UPDATE expenses SET title = '', notes = CAST(x'41c3' AS TEXT) "
                                      "WHERE expenseDate = '2026-03-23T09:05:00'")));
        QVERIFY(q.exec(QStringLiteral("UPDATE expenses SET notes = CAST(x'efbfbe' AS TEXT) "
                                      "WHERE expenseDate = '2026-03-24T10:00:00.000'")));
        // The notes are SQL expressions, not bound texts, because the kind of the stored value
        // matters: a blob, a whole number, NULL and a text. Days 28 to 31 become e6 to e9. The
        // last repeats the notes of the 22nd after rows with other notes, and each row has to show
        // its own.
        for (const auto& [day, amount, notes] :
             {std::tuple{"28", 3.0, "CAST('Payment method: Card \u2014 paid at the bank' AS BLOB)"},
              std::tuple{"29", 4.0, "42"}, std::tuple{"30", 6.0, "NULL"},
              std::tuple{"31", 9.0, "'Payment method: Card \u2014 paid at the bank'"}}) {
            const QString stamp = QStringLiteral("2026-03-%1T10:00:00.000").arg(QLatin1String(day));
            s.shop.expense(stamp, amount, QStringLiteral("Rent"));
            // Both values go in with one call of arg, so nothing inside the first is taken for a
            // place marker of the second.
            QVERIFY(q.exec(QStringLiteral("UPDATE expenses SET notes = %1 WHERE expenseDate = '%2'")
                               .arg(QString::fromUtf8(notes), stamp)));
        }
        // The reference shows as its first eight characters in capitals, 4F3A2B1C, and the amount
        // with a thousands separator, 2,567.50.
        s.shop.cash("2026-03-25T08:00:00.000", "out", 2567.5, "purchase", "4f3a2b1c-99aa");
        // "IN" in capitals must still read as the incoming kind, and the blanks around the
        // reference must go, leaving AB.
        s.shop.cash("2026-03-26T09:30:00", "IN", 3, "manual", "  ab  ");
        // An unknown kind and an unknown reference type are shown as stored, "x" and "odd_kind".
        // The reference keeps eight characters, Arabic letters counted like any other: "عربي-123".
        s.shop.cash("2026-03-27 10:00", "x", 0.5, "odd_kind", u("عربي-1234567"));
        QVERIFY(q.exec(QStringLiteral("UPDATE cashTransactions SET description = 'Purchase invoice payment' "
                                      "WHERE transactionDate = '2026-03-25T08:00:00.000'")));
        // Odd spacing and capitals must not keep a known description from being shown in Arabic;
        // this one reads the same as "sales invoice payment".
        QVERIFY(q.exec(QStringLiteral("UPDATE cashTransactions SET description = 'sales   invoice PAYMENT' "
                                      "WHERE transactionDate = '2026-03-26T09:30:00'")));
        // Numbers the expenses from the oldest: e1 is the rent of 10 March and e9 the row of the
        // 31st. Each lies on a day of its own, so the text order is the order in time even where
        // the milliseconds are absent. The list runs the other way, newest first.
        QVERIFY(q.exec(QStringLiteral("SELECT id FROM expenses ORDER BY expenseDate")));
        for (int n = 1; q.next(); ++n) {
            ids.insert(QStringLiteral("e%1").arg(n), q.value(0).toString());
        }
        // The expected rows name ids and payment codes; both are written out
        // as the list shows them.
        QString expected = rows;
        // The hash has no fixed order, which does not matter here: each mark is closed by its
        // brace, so none is the beginning of another.
        for (auto it = ids.constBegin(); it != ids.constEnd(); ++it) {
            expected.replace(QStringLiteral("{id:%1}").arg(it.key()), QueryReportFormatters::shortId(it.value()));
        }
        static const QRegularExpression pay(QStringLiteral("\\{pay:([^}]*)\\}"));
        // Searches again from the start after each replacement, because the positions of the old
        // match no longer fit the changed text. It ends when no mark is left. The code between the
        // colon and the brace may be empty or end in a blank, and is passed on as it stands.
        for (QRegularExpressionMatch m = pay.match(expected); m.hasMatch(); m = pay.match(expected)) {
            expected.replace(m.capturedStart(), m.capturedLength(), AppLocalizations::invoicePaymentMethodLabel(m.captured(1)));
        }
        // Asked for after the last change to the stored rows, since the spec holds the rows as
        // they were read.
        const QueryReportSpec spec = s.spec(title);
        QStringList shown;
        for (const ReportRow& row : spec.shownRows()) {
            QStringList cells;
            for (const auto& cell : row) {
                cells << QueryReportFormatters::formatCell(cell.second);
            }
            shown << cells.join(QLatin1Char('|'));
        }
        QCOMPARE(shown.join(QLatin1Char('\n')), expected);
        // The printed table writes the same cells: each plain ASCII one
        // (a day and time, an amount, a code) is in the PDF's text.
        const QByteArray pdf = ReportExportHelper::buildPdfBytes(
            AppLocalizations::emptyData(), &QueryReportFormatters::formatCell, {}, {},
            QueryReportResultScreen::rowsForPdf(spec, spec.rows), true, spec.title);
        // Reads the text back out of the finished PDF, so the check covers what was written and
        // not just what was handed to the export.
        PdfProbe printed(pdf);
        QVERIFY(printed.isValid());
        // At least two printable ASCII characters. "12.50" and "4F3A2B1C" are looked for, while
        // Arabic and mixed cells are left out. So are single characters such as "-" or "8", which
        // would be found almost anywhere.
        static const QRegularExpression ascii(QStringLiteral("^[\\x{20}-\\x{7E}]{2,}$"));
        // Splits at both the bar and the line break, so cells are looked for one at a time,
        // wherever they stand on the page.
        for (const QString& cell : expected.split(QRegularExpression(QStringLiteral("[|\\n]")))) {
            if (ascii.match(cell).hasMatch()) {
                QVERIFY2(printed.text().contains(cell), qPrintable(cell));
            }
        }
        // The table on screen reads the same texts (its direction marks
        // aside), at both window sizes.
        QWidget window;
        // The window is declared after the shop and owns the layout and the screen, so it goes
        // first when the test ends. The screen was given the shop's service and must not outlive
        // it.
        auto* column = new QVBoxLayout(&window);
        auto* screen = new QueryReportResultScreen(spec, s.shop.service(), {}, &window);
        column->addWidget(screen);
        // The same window is shown at a wide and then at a narrower size, so the second pass also
        // covers a table that has been resized.
        for (const QSize size : {QSize(1600, 1000), QSize(1024, 700)}) {
            window.resize(size);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Looked up again for each size instead of being kept from the first pass.
            auto* table = screen->findChild<AdaptiveDataTable*>();
            QVERIFY(table);
            // Reads the model and not the painted cells, so rows scrolled out of view are compared
            // as well.
            const AdaptiveTableModel* model = table->model();
            QStringList onScreen;
            for (int r = 0; r < model->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < model->columnCount(); ++c) {
                    cells << withoutMarks(model->data(model->index(r, c), Qt::DisplayRole).toString());
                }
                onScreen << cells.join(QLatin1Char('|'));
            }
            // The order of columns and rows on screen must match the list. A mismatch returns
            // here, before the picture is saved.
            QCOMPARE(onScreen.join(QLatin1Char('\n')), expected);
            // Each run of characters other than small letters becomes an underscore, so "cash
            // movement, ar" at the first size gives list_cash_movement_ar_1600x1000. The size
            // keeps the two pictures of one test row apart.
            ScreenPictures::save(&window, QStringLiteral("list_%1_%2x%3")
                                              .arg(QString::fromLatin1(QTest::currentDataTag()).replace(
                                                       QRegularExpression(QStringLiteral("[^a-z]+")), QStringLiteral("_")))
                                              .arg(size.width())
                                              .arg(size.height()));
        }
    }

    void zakatInCents_data() {
        // The inputs are cash and stock; the expected base is their sum, and the expected zakat
        // 2.5% of it, rounded to cents and never below zero.
        QTest::addColumn<double>("cash");
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("zakat");
        // 1000.30 × 0.025 = 25.0075, which rounds up to 25.01. The next row gives 25.0025 and
        // rounds down to 25.00.
        QTest::newRow("fraction of a cent up") << 1000.30 << 0.0 << 1000.30 << 25.01;
        QTest::newRow("fraction of a cent down") << 1000.10 << 0.0 << 1000.10 << 25.0;
        // 1 × 0.025 = 0.025, exactly half a cent. Rounding half to even would give 0.02; the rule
        // here gives 0.03.
        QTest::newRow("half cent away from zero") << 0.0 << 1.0 << 1.0 << 0.03;
        // The base is still reported as -2000, while the zakat on it is 0 and not -50.
        QTest::newRow("negative base") << 1000.0 << -3000.0 << -2000.0 << 0.0;
        QTest::newRow("whole") << 4000.0 << 6000.0 << 10000.0 << 250.0;
        // A cash box below zero lowers the base: 2000 - 500 = 1500, and 2.5% of that is 37.50.
        QTest::newRow("capital example") << -500.0 << 2000.0 << 1500.0 << 37.5;
    }
    void zakatInCents() {
        QFETCH(double, cash);
        QFETCH(double, stock);
        QFETCH(double, base);
        QFETCH(double, zakat);
        // The same two inputs go three ways, through the estimate itself, the capital snapshot and
        // the report on stored rows, and all have to give the same cents.
        const ZakatEstimate estimate = ZakatEstimate::of(cash, stock);
        QCOMPARE(estimate.base, base);
        QCOMPARE(estimate.zakat, zakat);
        CapitalSnapshot snapshot;
        snapshot.cash = cash;
        snapshot.stock = stock;
        QCOMPARE(snapshot.zakat(), zakat);

        // A bare shop and not Shop, whose own cash row and stock of tea would be added to the
        // base.
        ReportTestShop shop;
        // The stored amount is positive and the direction carries the sign, so cash of -500
        // becomes an outgoing row of 500.
        shop.cash("2026-03-05T10:00:00.000", cash < 0 ? "out" : "in", std::abs(cash), "manual");
        if (stock != 0) {
            // With 1 as the other figure, the stock value comes out as the wanted amount itself,
            // negative ones included.
            shop.product(QStringLiteral("Stock"), 1, stock);
        }
        FixedReportPickers pickers;
        QueryReportsDispatcher dispatcher(shop.service(), pickers);
        // Asked for by id, not by title. The report concerns no single customer or supplier, so
        // the pickers are left without an answer.
        const QueryReportSpec spec = *dispatcher.resolve(nullptr, {ReportId::Zakat, kFrom, kTo}).spec;
        // QCOMPARE allows doubles a tiny relative difference, far less than a cent, so 25.0075
        // would not pass for 25.01.
        QCOMPARE(ReportSql::value(spec.rows.first(), QStringLiteral("baseAmount")).toDouble(), base);
        QCOMPARE(ReportSql::value(spec.rows.first(), QStringLiteral("zakatDue")).toDouble(), zakat);
    }
};

// Supplies main with the application object that the window in shownListRows needs. The generated
// moc file is included after it because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TestReportSpecs)
#include "tst_report_specs.moc"

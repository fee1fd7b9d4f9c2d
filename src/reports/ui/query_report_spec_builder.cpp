#include "reports/ui/query_report_spec_builder.h"

#include "cash/cash_book.h"
#include "cash/cash_service.h"
#include "cash/expense_service.h"
#include "core/audit_log.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "reports/dashboard_figures.h"
#include "reports/dashboard_figures_service.h"
#include "l10n/app_localizations.h"
#include "partners/partner_kind.h"
#include "partners/partner_service.h"
#include "reports/query_report_formatters.h"
#include "reports/report_sql.h"
#include "reports/reports_service.h"
#include "reports/ui/report_catalogue.h"
#include "reports/ui/report_parameter_pickers.h"
#include "returns/returns_service.h"

#include <cmath>

namespace {
QString ar(const char* utf8) { return QString::fromUtf8(utf8); }

QList<QueryReportColumn> cols(std::initializer_list<std::pair<const char*, const char*>> items) {
    QList<QueryReportColumn> out;
    for (const auto& [key, label] : items) {
        out.append({QString::fromUtf8(key), QString::fromUtf8(label)});
    }
    return out;
}

QueryReportSpec makeSpec(const QString& title, QList<QueryReportColumn> columns, QList<ReportRow> rows,
                         const QString& subtitle, std::optional<ReportRow> summary = std::nullopt) {
    return QueryReportSpec{title, std::move(columns), std::move(rows), subtitle, std::move(summary)};
}

ReportRow fromMap(const QVariantMap& map) {
    ReportRow row;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        row.append({it.key(), it.value()});
    }
    return row;
}

QList<ReportRow> fromMaps(const std::vector<QVariantMap>& maps) {
    QList<ReportRow> out;
    for (const QVariantMap& m : maps) {
        out.append(fromMap(m));
    }
    return out;
}

QList<ReportRow> returnRows(const std::vector<ReturnListRow>& rows, const QString& partnerKey) {
    QList<ReportRow> out;
    for (const ReturnListRow& r : rows) {
        out.append({{QStringLiteral("id"), r.id},
                    {QStringLiteral("returnDate"), r.returnDate},
                    {QStringLiteral("total"), r.total},
                    {partnerKey, r.partnerName ? QVariant(*r.partnerName) : QVariant()},
                    {QStringLiteral("originalInvoiceId"), r.originalInvoiceId},
                    {QStringLiteral("refundPaymentType"), r.refundPaymentType},
                    {QStringLiteral("returnStatus"), r.returnStatus}});
    }
    return out;
}

ReportRow returnSummary(const QList<ReportRow>& rows) {
    double sum = 0;
    for (const ReportRow& r : rows) {
        sum += ReportSql::value(r, QStringLiteral("total")).toDouble();
    }
    return {{ar("عدد المرتجعات"), QString::number(rows.size())},
            {ar("إجمالي قيمة المرتجعات"), QueryReportFormatters::formatMoney(sum)}};
}

QList<ReportRow> invoiceRows(const std::vector<PartnerInvoiceRow>& rows) {
    QList<ReportRow> out;
    for (const PartnerInvoiceRow& r : rows) {
        out.append({{QStringLiteral("invoiceDate"), r.invoiceDate},
                    {QStringLiteral("total"), r.total},
                    {QStringLiteral("paymentType"), r.paymentType},
                    {QStringLiteral("id"), r.id}});
    }
    return out;
}

QList<ReportRow> movementRows(const std::vector<PartnerLedgerMovement>& rows) {
    QList<ReportRow> out;
    for (const PartnerLedgerMovement& r : rows) {
        out.append({{QStringLiteral("eventDate"), r.eventDate},
                    {QStringLiteral("movementKind"), r.movementKind},
                    {QStringLiteral("amount"), r.amount},
                    {QStringLiteral("paymentType"), r.referenceLabel},
                    {QStringLiteral("referenceId"), r.voucherNumber.isEmpty() ? r.referenceId : r.voucherNumber}});
    }
    return out;
}

QList<ReportRow> productTotalRows(const std::vector<PartnerProductTotalRow>& rows) {
    QList<ReportRow> out;
    for (const PartnerProductTotalRow& r : rows) {
        out.append({{QStringLiteral("productName"), r.productName},
                    {QStringLiteral("quantityPurchased"),
                     r.quantityPurchased ? QVariant(*r.quantityPurchased) : QVariant()},
                    {QStringLiteral("lineTotal"), r.lineTotal}});
    }
    return out;
}

QList<ReportRow> expenseRows(const std::vector<ExpenseRow>& rows) {
    QList<ReportRow> out;
    for (const ExpenseRow& r : rows) {
        out.append({{QStringLiteral("id"), r.id},
                    {QStringLiteral("title"), r.title},
                    {QStringLiteral("amount"), r.amount},
                    {QStringLiteral("expenseDate"), r.expenseDate},
                    {QStringLiteral("notes"), r.notes}});
    }
    return out;
}

QList<ReportRow> expenseGroupRows(const std::vector<ExpenseAccountTotal>& rows) {
    QList<ReportRow> out;
    for (const ExpenseAccountTotal& r : rows) {
        out.append({{QStringLiteral("expenseTitle"), r.expenseTitle},
                    {QStringLiteral("entriesCount"), r.entriesCount},
                    {QStringLiteral("totalAmount"), r.totalAmount}});
    }
    return out;
}

double num(const ReportRow& row, const char* key) {
    return ReportSql::value(row, QString::fromUtf8(key)).toDouble();
}

const QList<QueryReportColumn>& invoiceListColumns() {
    static const QList<QueryReportColumn> c =
        cols({{"invoiceDate", "التاريخ"}, {"total", "الإجمالي"}, {"paymentType", "نوع الدفع"}, {"id", "رقم الفاتورة"}});
    return c;
}
const QList<QueryReportColumn>& invoiceTotalColumns() {
    static const QList<QueryReportColumn> c = cols({{"invoicesCount", "عدد الفواتير"}, {"totalAmount", "الإجمالي"}});
    return c;
}
const QList<QueryReportColumn>& cashLinkColumns() {
    static const QList<QueryReportColumn> c = cols(
        {{"transactionDate", "التاريخ"}, {"amount", "المبلغ"}, {"description", "البيان"}, {"invoiceId", "فاتورة"}});
    return c;
}
const QList<QueryReportColumn>& settlementColumns() {
    static const QList<QueryReportColumn> c = cols({{"eventDate", "التاريخ"},
                                                    {"movementKind", "النوع"},
                                                    {"amount", "المبلغ"},
                                                    {"paymentType", "الدفع"},
                                                    {"referenceId", "مرجع"}});
    return c;
}
const QList<QueryReportColumn>& byPaymentTypeColumns() {
    static const QList<QueryReportColumn> c =
        cols({{"paymentType", "طريقة الدفع"}, {"invoicesCount", "عدد الفواتير"}, {"totalAmount", "الإجمالي"}});
    return c;
}
const QList<QueryReportColumn>& auditColumns() {
    static const QList<QueryReportColumn> c =
        cols({{"createdAt", "التاريخ"}, {"entityId", "معرف الفاتورة"}, {"details", "التفاصيل"}});
    return c;
}
} // namespace

std::optional<QString> QueryReportSpecBuilder::supplierFor(const std::optional<QString>& preselected) {
    if (preselected && !preselected->trimmed().isEmpty()) {
        return preselected->trimmed();
    }
    return _pickers.pickSupplier(_caller, _service);
}

std::optional<QueryReportSpec> QueryReportSpecBuilder::build(const QString& t, const QDate& from, const QDate& to,
                                                             const std::optional<QString>& preselectedSupplierId,
                                                             double taxPercent) {
    ReportsService& reports = _service.reports();
    PartnerService& partners = _service.partners();
    const QString period = ReportCatalogue::periodLine(from, to);
    auto is = [&t](const char* title) { return t == QString::fromUtf8(title); };

    // Sales.
    if (is("تقرير بالمبيعات")) {
        return makeSpec(t,
                        cols({{"invoicesCount", "عدد الفواتير"},
                              {"totalSales", "إجمالي المبيعات"},
                              {"avgInvoice", "متوسط قيمة الفاتورة"}}),
                        {reports.salesSummaryBetween(from, to)}, ar("الفترة: ") + period);
    }
    if (is("تقرير بفواتير الآجل")) {
        const QList<ReportRow> raw = reports.salesDeferredBetween(from, to);
        double total = 0, paid = 0, remaining = 0;
        for (const ReportRow& r : raw) {
            total += num(r, "total");
            paid += num(r, "paidAmount");
            remaining += std::max(0.0, num(r, "total") - num(r, "paidAmount"));
        }
        const ReportRow summary{{ar("عدد الفواتير"), QString::number(raw.size())},
                                {ar("إجمالي الفواتير"), QueryReportFormatters::formatMoney(total)},
                                {ar("إجمالي المدفوع"), QueryReportFormatters::formatMoney(paid)},
                                {ar("إجمالي المتبقي"), QueryReportFormatters::formatMoney(remaining)}};
        return makeSpec(t,
                        cols({{"invoiceCode", "رقم الفاتورة"},
                              {"invoiceDate", "التاريخ"},
                              {"customerName", "العميل"},
                              {"total", "إجمالي الفاتورة"},
                              {"paidAmount", "المدفوع"},
                              {"remaining", "المتبقي"},
                              {"paymentType", "طريقة الدفع"}}),
                        QueryReportFormatters::localizeDeferredSales(raw), ar("فواتير البيع الآجلة في الفترة ") + period,
                        summary);
    }
    if (is("تقرير بالفواتير المرتجع - مبيعات") || is("تقرير بالفواتير المرتجعة")) {
        const bool sales = is("تقرير بالفواتير المرتجع - مبيعات");
        const QString partnerKey = sales ? QStringLiteral("customerName") : QStringLiteral("supplierName");
        const QList<ReportRow> raw = returnRows(
            sales ? _service.returns().saleReturnsBetween(from, to) : _service.returns().purchaseReturnsBetween(from, to),
            partnerKey);
        QList<QueryReportColumn> c = cols({{"returnCode", "رقم المرتجع"}, {"returnDate", "التاريخ"}});
        c.append({partnerKey, sales ? ar("العميل") : ar("المورد")});
        c += cols({{"total", "المبلغ"},
                   {"refundType", "نوع الاسترداد"},
                   {"originalInvoice", "الفاتورة الأصلية"},
                   {"status", "الحالة"}});
        return makeSpec(t, c,
                        sales ? QueryReportFormatters::localizeSaleReturns(raw)
                              : QueryReportFormatters::localizePurchaseReturns(raw),
                        (sales ? ar("مرتجعات المبيعات ") : ar("مرتجعات المشتريات ")) + period, returnSummary(raw));
    }
    if (is("تقرير بالفواتير التي تم إلغاؤها")) {
        const auto rows = _service.context().audit().auditLogsBetween({QStringLiteral("delete")},
                                                                      QStringLiteral("salesInvoice"), from, to);
        return makeSpec(t,
                        cols({{"createdAt", "التاريخ"},
                              {"action", "الإجراء"},
                              {"entityId", "معرف الفاتورة"},
                              {"details", "التفاصيل"}}),
                        fromMaps(rows), ar("من سجل التدقيق — عمليات حذف فواتير البيع."));
    }
    if (is("إجمالي الضرائب حسب الصنف")) {
        if (!(taxPercent > 0)) {
            throw ReportNotice("اضبط نسبة الضريبة من الإعدادات (لوحة المتجر) لتفعيل هذا التقرير التقديري.");
        }
        return makeSpec(t, cols({{"productName", "الصنف"}, {"estimatedTax", "ضريبة تقديرية"}}),
                        reports.estimatedSalesTaxByProductBetween(from, to, taxPercent),
                        ar("تقدير من مجموع أسطر الفاتورة × ") + QString::number(taxPercent, 'f', 2) +
                            ar("٪ — الضريبة غير مخزنة منفصلة في القاعدة."));
    }
    if (is("إجمالي الضرائب حسب العميل")) {
        if (!(taxPercent > 0)) {
            throw ReportNotice("اضبط نسبة الضريبة من الإعدادات لتفعيل هذا التقرير التقديري.");
        }
        return makeSpec(t, cols({{"customerName", "العميل"}, {"estimatedTax", "ضريبة تقديرية"}}),
                        reports.estimatedSalesTaxByCustomerBetween(from, to, taxPercent),
                        ar("تقدير من مجموع أسطر الفاتورة × النسبة المعروضة في الإعدادات."));
    }
    if (is("الفواتير المعدلة مبيعات")) {
        const auto rows = _service.context().audit().auditLogsBetween({QStringLiteral("update")},
                                                                      QStringLiteral("salesInvoice"), from, to);
        return makeSpec(t, auditColumns(), fromMaps(rows), ar("من سجل التدقيق — تعديلات على فواتير البيع."));
    }

    // Cash and zakat.
    if (is("تقرير بحركة الصندوق")) {
        // Each row made in its shown form as it is read, the totals by SQL.
        CashMovementReport cash = reports.cashMovementReportBetween(from, to);
        return makeSpec(t,
                        cols({{"transactionDate", "التاريخ"},
                              {"transactionType", "نوع الحركة"},
                              {"amount", "المبلغ"},
                              {"description", "البيان"},
                              {"referenceType", "مرجع الحركة"},
                              {"referenceId", "رقم المرجع"}}),
                        std::move(cash.rows), ar("حركات الصندوق ") + period + ar(" — الأحدث أولاً."),
                        cash.totals);
    }
    if (is("حساب الزكاة")) {
        DashboardFiguresService figures(_service.context(), _service.reports(), _service.inventory());
        const DashboardFigures kpi = figures.kpiSummary();
        const double base = kpi.cashBalance + kpi.stockValue;
        const double zakat = base > 0 ? std::round(base * 2.5) / 100.0 : 0.0;
        return makeSpec(t,
                        cols({{"cashBalance", "الصندوق"},
                              {"stockValue", "المخزون"},
                              {"baseAmount", "الوعاء الزكوي التقديري"},
                              {"zakatDue", "الزكاة التقديرية ٢٫٥٪"}}),
                        {{{QStringLiteral("cashBalance"), kpi.cashBalance},
                          {QStringLiteral("stockValue"), kpi.stockValue},
                          {QStringLiteral("baseAmount"), base},
                          {QStringLiteral("zakatDue"), zakat}}},
                        ar("تقدير مبسط (٢٫٥٪) على مجموع رصيد الصندوق التقديري + قيمة المخزون. للاستئناس فقط وليس "
                           "حكمًا شرعيًا."));
    }

    // Customers.
    if (is("ذمم العملاء")) {
        QList<ReportRow> rows;
        for (const ReceivablesSplitRow& r : partners.balances().customersReceivablesDebtsSplitReport()) {
            rows.append({{QStringLiteral("id"), r.id},
                         {QStringLiteral("name"), r.name},
                         {QStringLiteral("balanceDeferredInvoices"), r.balanceDeferredInvoices},
                         {QStringLiteral("balanceOpeningCash"), r.balanceOpeningCash},
                         {QStringLiteral("balanceTotal"), r.balanceTotal}});
        }
        return makeSpec(t,
                        cols({{"name", "الاسم"},
                              {"balanceDeferredInvoices", "الباقي من الفواتير الآجل"},
                              {"balanceOpeningCash", "الباقي من الرصيد الافتتاحي والنقد"},
                              {"balanceTotal", "الإجمالي"}}),
                        rows,
                        ar("الباقي من الفواتير الآجل: فواتير بيع آجل بأصناف. الباقي من الافتتاحي والنقد: فواتير آجل "
                           "بدون أصناف (رصيد افتتاحي) مع توزيع تناسبي لدفعات المرتجعات وغيرها من حركات الدفتر."));
    }
    if (is("تقرير بحركة رصيد الإفتتاحي للعملاء")) {
        return makeSpec(t,
                        cols({{"invoiceDate", "التاريخ"},
                              {"total", "المبلغ"},
                              {"paymentType", "نوع الدفع"},
                              {"customerName", "العميل"},
                              {"id", "المعرّف"}}),
                        reports.salesOpeningBalancesBetween(from, to),
                        ar("فواتير بدون أسطر أصناف (غالبًا أرصدة افتتاحية). ") + period);
    }
    if (is("تقرير بحركة السداد للعملاء")) {
        return makeSpec(t,
                        cols({{"customerName", "العميل"},
                              {"invoicesCount", "عدد الفواتير"},
                              {"deferredTotal", "إجمالي الآجل"}}),
                        reports.deferredSalesTotalsByCustomerBetween(from, to), ar("فواتير آجل في الفترة — ") + period);
    }
    if (is("تقرير بحركة السداد للعملاء حسب طريقة الدفع")) {
        return makeSpec(t, byPaymentTypeColumns(), reports.salesTotalsByPaymentTypeBetween(from, to), period);
    }
    if (ReportCatalogue::asksForCustomer(t)) {
        const std::optional<QString> customer = _pickers.pickCustomer(_caller, _service);
        if (!customer) {
            return std::nullopt;
        }
        if (is("كشف حساب العميل")) {
            return makeSpec(
                t + QStringLiteral(" (") + ReportCatalogue::fmtDay(from) + ar(" — ") +
                    ReportCatalogue::fmtDay(to) + QStringLiteral(")"),
                cols({{"eventDate", "التاريخ"},
                      {"movementKind", "البيان"},
                      {"amount", "المبلغ"},
                      {"paymentType", "طريقة/نوع"},
                      {"referenceId", "مرجع"}}),
                movementRows(partners.statements().settlementMovementBetween(PartnerKind::Customer, *customer,
                                                                             from, to)),
                ar("حركة الذمة من دفتر الشركاء (آجل، تسديد، إلغاء، مرتجعات). المبالغ موقعة: موجب يزيد الذمة "
                   "على العميل، سالب يخفضها."));
        }
        if (is("تقرير بالفواتير لعميل")) {
            return makeSpec(t, invoiceListColumns(),
                            invoiceRows(partners.reports().customerInvoicesBetween(*customer, from, to)),
                            period);
        }
        if (is("تقرير بالفواتير لعميل - إجمالي")) {
            return makeSpec(t, invoiceTotalColumns(), {reports.customerInvoiceTotalsBetween(*customer, from, to)},
                            period);
        }
        if (is("تقرير بسندات القبض لعميل")) {
            return makeSpec(t, cashLinkColumns(), reports.cashReceiptsFromCustomerSalesBetween(*customer, from, to),
                            ar("مقبوضات نقدية مرتبطة بفواتير بيع للعميل. ") + period);
        }
        if (is("تقرير بحركة التسديد لعميل")) {
            return makeSpec(t, settlementColumns(),
                            movementRows(partners.statements().settlementMovementBetween(
                                PartnerKind::Customer, *customer, from, to)),
                            period);
        }
        return makeSpec(t, cols({{"productName", "الصنف"}, {"quantitySold", "الكمية"}, {"lineTotal", "الإجمالي"}}),
                        reports.customerProductTotalsBetween(*customer, from, to), period);
    }

    // Purchases and suppliers.
    if (is("تقارير المشتريات")) {
        return makeSpec(t,
                        cols({{"invoicesCount", "عدد الفواتير"},
                              {"totalPurchases", "إجمالي المشتريات"},
                              {"avgInvoice", "متوسط الفاتورة"}}),
                        {reports.purchasesSummaryBetween(from, to)}, period);
    }
    if (is("تقرير بالفواتير المشتريات التي تم إلغاؤها")) {
        const auto rows = _service.context().audit().auditLogsBetween({QStringLiteral("delete")},
                                                                      QStringLiteral("purchaseInvoice"), from, to);
        return makeSpec(t, auditColumns(), fromMaps(rows), ar("من سجل التدقيق."));
    }
    if (is("تقرير بالمتبقي للموردين")) {
        QList<ReportRow> rows;
        for (const PartnerBalanceRow& r : partners.balances().suppliersOutstandingReport()) {
            rows.append({{QStringLiteral("id"), r.id},
                         {QStringLiteral("name"), r.name},
                         {QStringLiteral("phone"), r.phone},
                         {QStringLiteral("balanceDue"), r.balanceDue},
                         {QStringLiteral("invoicesCount"), r.invoicesCount},
                         {QStringLiteral("lastInvoiceDate"), r.lastInvoiceDate}});
        }
        return makeSpec(t,
                        cols({{"name", "المورد"},
                              {"phone", "الهاتف"},
                              {"balanceDue", "الرصيد المستحق"},
                              {"invoicesCount", "عدد الفواتير"},
                              {"lastInvoiceDate", "آخر فاتورة"}}),
                        rows, ar("موردون لديهم رصيد ذمة موجب من دفتر الشركاء — عدد الفواتير المنشورة فقط."));
    }
    if (is("تقرير بحركة الرصيد الإفتتاحي للمورد")) {
        return makeSpec(t,
                        cols({{"invoiceDate", "التاريخ"},
                              {"total", "المبلغ"},
                              {"paymentType", "نوع الدفع"},
                              {"supplierName", "المورد"},
                              {"id", "المعرّف"}}),
                        reports.purchaseOpeningBalancesBetween(from, to), period);
    }
    if (is("تقرير بحركة السداد للموردين")) {
        return makeSpec(t,
                        cols({{"supplierName", "المورد"},
                              {"invoicesCount", "عدد الفواتير"},
                              {"deferredTotal", "إجمالي الآجل"}}),
                        reports.deferredPurchasesTotalsBySupplierBetween(from, to), ar("فواتير شراء آجل في الفترة."));
    }
    if (is("تقرير بحركة السداد للموردين حسب طريقة الدفع")) {
        return makeSpec(t, byPaymentTypeColumns(), reports.purchaseTotalsByPaymentTypeBetween(from, to), period);
    }
    if (ReportCatalogue::asksForSupplier(t)) {
        const std::optional<QString> supplier = supplierFor(preselectedSupplierId);
        if (!supplier) {
            return std::nullopt;
        }
        if (is("كشف حساب المورد")) {
            return makeSpec(
                t,
                cols({{"eventDate", "التاريخ"},
                      {"movementKind", "البيان"},
                      {"amount", "المبلغ"},
                      {"paymentType", "الدفع"},
                      {"referenceId", "مرجع"}}),
                movementRows(partners.statements().settlementMovementBetween(PartnerKind::Supplier, *supplier,
                                                                             from, to)),
                ar("حركة الذمة من دفتر الشركاء (آجل، سداد، إلغاء، مرتجعات). المبالغ موقعة: موجب يزيد ما على "
                   "المحل تجاه المورد، سالب يخفضه."));
        }
        if (is("تقرير بالفواتير لمورد")) {
            return makeSpec(t, invoiceListColumns(),
                            invoiceRows(partners.reports().supplierInvoicesBetween(*supplier, from, to)),
                            period);
        }
        if (is("تقرير بالفواتير لمورد إجمالي")) {
            return makeSpec(t, invoiceTotalColumns(), {reports.supplierInvoiceTotalsBetween(*supplier, from, to)},
                            period);
        }
        if (is("تقرير بسندات الصرف لمورد")) {
            return makeSpec(t, cashLinkColumns(), reports.cashPaymentsToSupplierPurchasesBetween(*supplier, from, to),
                            ar("مدفوعات نقدية على فواتير شراء للمورد. ") + period);
        }
        if (is("تقرير بحركة التسديد لمورد")) {
            return makeSpec(t, settlementColumns(),
                            movementRows(partners.statements().settlementMovementBetween(
                                PartnerKind::Supplier, *supplier, from, to)),
                            period);
        }
        return makeSpec(
            t, cols({{"productName", "الصنف"}, {"quantityPurchased", "الكمية"}, {"lineTotal", "الإجمالي"}}),
            productTotalRows(partners.reports().supplierProductTotalsBetween(*supplier, from, to)), period);
    }

    // Expenses.
    ExpenseService& expenses = _service.cash().expenses();
    if (is("تقرير بالمصروفات")) {
        return expensesPeriodTableSpec(expenseRows(expenses.expensesBetween(from, to)), from, to);
    }
    if (is("تقرير بالمصروفات حسب الحساب")) {
        const QList<ReportRow> raw = expenseGroupRows(expenses.expensesGroupedByTitleBetween(from, to));
        return makeSpec(t,
                        cols({{"expenseTitle", "البيان / الحساب"},
                              {"entriesCount", "عدد القيود"},
                              {"totalAmount", "الإجمالي"}}),
                        QueryReportFormatters::localizeExpenseGrouped(raw),
                        ar("تجميع حسب بيان المصروف كـ «حساب تشغيلي». ") + period,
                        QueryReportFormatters::expenseGroupedTotals(raw));
    }
    if (is("تقرير بالمصروفات لحساب")) {
        const std::optional<QString> title = _pickers.pickExpenseTitle(_caller, _service);
        if (!title) {
            return std::nullopt;
        }
        return expensesPeriodTableSpec(expenseRows(expenses.expensesForTitleBetween(*title, from, to)), from, to,
                                       *title);
    }
    throw ReportNotice(ReportCatalogue::unknownTitleNotice().toStdString());
}

QueryReportSpec QueryReportSpecBuilder::storeMovementTableSpec(AccountingService& service, const QDate& from,
                                                               const QDate& to) {
    const QList<ReportRow> raw = service.reports().stockMovementsBetween(from, to);
    return makeSpec(ar("عرض حركة المتجر"),
                    cols({{"movementDate", "التاريخ والوقت"},
                          {"productName", "الصنف"},
                          {"movementType", "نوع الحركة"},
                          {"quantityEffect", "الكمية"},
                          {"referenceType", "مرجع الحركة"},
                          {"referenceId", "رقم المرجع"}}),
                    QueryReportFormatters::localizeStockMovements(raw),
                    ar("حركات المخزون (وارد/صادر) — الحركة النقدية في «تقرير بحركة الصندوق». من ") +
                        QueryReportFormatters::formatDate(from) + ar(" إلى ") + QueryReportFormatters::formatDate(to),
                    QueryReportFormatters::stockMovementTotals(raw));
}

QueryReportSpec QueryReportSpecBuilder::expensesPeriodTableSpec(const QList<ReportRow>& rows, const QDate& from,
                                                                const QDate& to, const QString& titleSuffix) {
    QString title = ar("تقرير بالمصروفات");
    if (!titleSuffix.isEmpty()) {
        title += ar(" — ") + titleSuffix;
    }
    return makeSpec(title,
                    cols({{"expenseDate", "التاريخ"},
                          {"title", "البيان / الحساب"},
                          {"amount", "المبلغ"},
                          {"paymentMethod", "طريقة الدفع"},
                          {"notes", "ملاحظات"},
                          {"entryId", "رقم القيد"}}),
                    QueryReportFormatters::localizeExpenseRows(rows),
                    ar("من ") + QueryReportFormatters::formatDate(from) + ar(" إلى ") +
                        QueryReportFormatters::formatDate(to),
                    QueryReportFormatters::expenseTotals(rows));
}

QueryReportSpec QueryReportSpecBuilder::profitSpec(QList<ReportRow> rows, const QDate& from, const QDate& to,
                                                   const QString& scopeLabel) {
    QString subtitle = ar("تقدير الأرباح من فرق البيع وتكلفة الصنف الحالية في المخزون. الفترة من ") +
                       ReportCatalogue::fmtDay(from) + ar(" إلى ") + ReportCatalogue::fmtDay(to);
    if (!scopeLabel.isEmpty()) {
        subtitle += ar(" — ") + scopeLabel;
    }
    return makeSpec(ar("تقارير الأرباح"),
                    cols({{"productName", "الصنف"},
                          {"quantitySold", "الكمية المباعة"},
                          {"revenue", "المبيعات"},
                          {"costEstimate", "التكلفة التقديرية"},
                          {"grossProfit", "الربح"}}),
                    std::move(rows), subtitle);
}

QueryReportSpec QueryReportSpecBuilder::invoiceListSpec(AccountingService& service, bool sales, const QDate& from,
                                                        const QDate& to, const QString& paymentKind) {
    const QList<ReportRow> raw = sales ? service.reports().salesInvoicesBetween(from, to, paymentKind, 200)
                                       : service.reports().purchaseInvoicesBetween(from, to, paymentKind, 200);
    const QString partnerKey = sales ? QStringLiteral("customerName") : QStringLiteral("supplierName");
    QList<ReportRow> rows;
    for (const ReportRow& r : raw) {
        const QVariant partner = ReportSql::value(r, partnerKey);
        rows.append({{QStringLiteral("invoiceCode"), QueryReportFormatters::invoiceCode(r)},
                     {QStringLiteral("invoiceDate"),
                      QueryReportFormatters::formatDateTime(ReportSql::value(r, QStringLiteral("invoiceDate")))},
                     {partnerKey, partner.isNull() ? QStringLiteral("-") : partner.toString()},
                     {QStringLiteral("total"), ReportSql::value(r, QStringLiteral("total")).toDouble()},
                     {QStringLiteral("paymentType"),
                      AppLocalizations::invoicePaymentMethodLabel(ReportSql::value(r, QStringLiteral("paymentType")).toString())},
                     {QStringLiteral("id"), ReportSql::value(r, QStringLiteral("id"))}});
    }
    QList<QueryReportColumn> c = cols({{"invoiceCode", "رقم الفاتورة"}, {"invoiceDate", "التاريخ"}});
    c.append({partnerKey, sales ? ar("العميل") : ar("المورد")});
    c += cols({{"total", "الإجمالي"}, {"paymentType", "طريقة الدفع"}});
    return makeSpec(sales ? ar("عرض فواتير المبيعات") : ar("عرض فواتير المشتريات"), c, rows,
                    ReportCatalogue::periodLine(from, to));
}

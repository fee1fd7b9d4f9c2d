/*
 * Answers the reports' questions about a period's sales and purchase invoices: lists, counts and
 * sums, totals by payment type and by partner, cash against invoices, and estimated tax. A public
 * method first has requireReports fill in the organization and branch and give the database, then
 * turns the dates into a ReportPeriod and hands both on, to a local helper or to a shared reader.
 * Sales and purchases share their SQL here: InvoiceTables carries the names and rules in which
 * they differ. The helpers take their binds by position as organization, branch, start and end, so
 * that order must match the placeholders in the SQL.
 */
#include "reports/reports_service.h"

#include "core/domain_context.h"

#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "reports/customer_sales_reader.h"
#include "reports/period_figures_reader.h"
#include "reports/product_period_sales.h"
#include "reports/report_lists.h"
#include "reports/report_sql.h"
#include "storage/direct_statement.h"
#include "storage/schema/payment_kind_sql.h"
#include "storage/sql.h"

#include <QSqlQuery>
#include <QVariantList>

namespace {
// The names and SQL rules in which sales and purchases differ, so that one query text serves both.
// invoiceTables fills it by position and the fields are all QStrings, so the compiler would not
// notice two of them swapped: a field moved here must move there too.
struct InvoiceTables {
    QString invoices;
    QString items;
    QString partners;
    // The column of the partner's id, under the same name in the invoices and in the kept list.
    QString partnerColumn;
    QString splitKind;
    // A condition on the invoices under the alias i, joined into the SQL as text. It must hold no
    // placeholder, since the binds are counted without it.
    QString counted;
    // The kept list of the invoices without item lines, and the status
    // rule on its rows.
    QString withoutItems;
    // The same rule under the alias o, which openingBalancesSql gives the kept list. The two
    // aliases keep either condition from being used in the other's query.
    QString countedKept;
};

// True gives the sales side, false the purchase side. The two rules are built here with their
// aliases, so a query using them has to name its table i or o to match.
InvoiceTables invoiceTables(bool sales) {
    if (sales) {
        return {QStringLiteral("salesInvoices"), QStringLiteral("salesInvoiceItems"), QStringLiteral("customers"),
                QStringLiteral("customerId"), QStringLiteral("sale"),
                PeriodFiguresReader::reportableSale(QStringLiteral("i")), QStringLiteral("salesInvoicesWithoutItems"),
                PeriodFiguresReader::reportableSale(QStringLiteral("o"))};
    }
    return {QStringLiteral("purchaseInvoices"), QStringLiteral("purchaseInvoiceItems"), QStringLiteral("suppliers"),
            QStringLiteral("supplierId"), QStringLiteral("purchase"),
            PeriodFiguresReader::countedPurchase(QStringLiteral("i")), QStringLiteral("purchaseInvoicesWithoutItems"),
            PeriodFiguresReader::countedPurchase(QStringLiteral("o"))};
}

// The period's invoices that carry no item lines (opening balances): the
// kept list of them alone, newest first from its index, each partner's
// name beside it, after the columns given. Its triggers keep it in the
// same transaction as the invoices and items, and a restored file's list
// is made again.
QString openingBalancesSql(const InvoiceTables& t, const QString& columns) {
    // One arg call puts in all five texts, so the markers go by the order of the arguments, though
    // %5 stands first in the SQL. The partner's id and name follow the given columns: after five
    // columns they are at 5 and 6, after four at 4 and 5. The LEFT JOIN keeps an invoice whose
    // partner row is gone, with a null name. The id in the ORDER BY settles invoices of the same
    // date, so the order is the same on every read.
    return QStringLiteral("SELECT %5, o.%1, pa.name FROM %2 o LEFT JOIN %3 pa ON pa.id = o.%1 AND pa.organizationId = "
                          "o.organizationId AND pa.branchId = o.branchId WHERE o.organizationId = ? AND o.branchId = ? "
                          "AND o.invoiceDate >= ? AND o.invoiceDate <= ? AND %4 ORDER BY o.invoiceDate DESC, o.id DESC")
        .arg(t.partnerColumn, t.withoutItems, t.partners, t.countedKept, columns);
}

// The list form: the rows are collected and returned. InvoiceListQuery::rows turns the columns
// into rows, so the order of the five named here, with the partner's id and name behind them, has
// to stay in step with it.
QList<InvoiceListRow> openingBalancesOf(QSqlDatabase& db, const InvoiceTables& t, const QVariantList& binds) {
    return InvoiceListQuery::rows(
        db, openingBalancesSql(t, QStringLiteral("o.id, o.invoiceNumber, o.invoiceDate, o.total, o.paymentType")),
        binds);
}

// The row by row form, which builds no list. The invoice number is not among its columns, so the
// places differ from the list form: id 0, date 1, total 2, payment type 3, partner id 4, name 5.
// The callback gets the statement standing on the current row and must take what it needs before
// returning, as the next step moves the statement on.
void readOpeningBalancesOf(QSqlDatabase& db, const InvoiceTables& t, const QVariantList& binds,
                           const std::function<void(const DirectStatement&)>& each) {
    DirectStatement q(db, openingBalancesSql(t, QStringLiteral("o.id, o.invoiceDate, o.total, o.paymentType")));
    q.bind(binds);
    while (q.next()) {
        each(q);
    }
}

// Count, sum and mean of the period's counted invoices.
InvoicePeriodSummary periodSummaryOf(QSqlDatabase& db, const InvoiceTables& t, const QVariantList& binds) {
    InvoicePeriodSummary out;
    // An aggregate without GROUP BY gives one row even when no invoice matches, and COALESCE turns
    // its null sum and mean into 0. Invoices of 10 and 20 give a count of 2, a sum of 30 and a
    // mean of 15; an empty period gives three zeros.
    ReportSql::each(db,
                    QStringLiteral("SELECT COUNT(*), COALESCE(SUM(i.total), 0), COALESCE(AVG(i.total), 0) FROM %1 i "
                                   "WHERE i.organizationId = ? AND i.branchId = ? AND i.invoiceDate >= ? AND "
                                   "i.invoiceDate <= ? AND ")
                            .arg(t.invoices) +
                        t.counted,
                    binds, [&out](const QSqlQuery& q) {
                        out = {q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toDouble()};
                    });
    return out;
}

// The period's deferred invoices summed by partner, the largest first.
// Stored exactly as "deferred", so listed under the deferred kind too: the
// kind's index gives the period's deferred invoices alone, with the partner
// and total (the unary plus keeps SQLite from folding the stored text into
// the indexed expression). Each partner's name is read once, after its
// invoices are summed. Totals equal to the cent come by name, then id: by
// the unrounded sums, their order was the rounding of the additions'.
QList<PartnerDeferredTotalRow> deferredTotalsByPartnerOf(QSqlDatabase& db, const InvoiceTables& t,
                                                         const QVariantList& binds) {
    // The organization and branch again, for the join to the partners. Its placeholders come after
    // the four of the inner query, so they are added behind the binds: organization, branch,
    // start, end, organization, branch.
    const QVariantList scope{binds.value(0), binds.value(1)};
    // Each literal has its own arg call, so the markers start again: %1 is the partner column in
    // the first piece and the payment kind expression in the last. The counted rule is joined
    // between them after the replacing, so its text is never searched for markers. A partner not
    // found in this organization and branch still has its row, named "?".
    return ReportSql::records<PartnerDeferredTotalRow>(
        db,
        QStringLiteral("SELECT COALESCE(pa.name, '?') AS partnerName, g.n, g.t AS deferredTotal FROM (SELECT "
                       "i.%1 AS partnerId, COUNT(*) AS n, COALESCE(SUM(i.total), 0) AS t FROM %2 i WHERE "
                       "i.organizationId = ? AND i.branchId = ? AND i.invoiceDate >= ? AND i.invoiceDate <= ? AND ")
                .arg(t.partnerColumn, t.invoices) +
            t.counted +
            QStringLiteral(" AND %1 = 'deferred' AND +i.paymentType = 'deferred' GROUP BY i.%2) g LEFT JOIN %3 pa "
                           "ON pa.id = g.partnerId AND pa.organizationId = ? AND pa.branchId = ? "
                           "ORDER BY ROUND(deferredTotal, 2) DESC, partnerName, g.partnerId")
                .arg(PaymentKindSql::of(QStringLiteral("i.paymentType")), t.partnerColumn, t.partners),
        binds + scope, [](const QSqlQuery& q) {
            return PartnerDeferredTotalRow{q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toDouble()};
        });
}

// Count and sum of one partner's counted invoices of the period; the
// partner's id is the last bind.
InvoiceCountSum partnerInvoiceTotalsOf(QSqlDatabase& db, const InvoiceTables& t, const QVariantList& binds) {
    InvoiceCountSum out;
    // The partner's placeholder stands behind the two dates and before the counted rule, which is
    // why the id is the fifth and last bind. With no matching invoice the one aggregate row gives
    // 0 and 0.
    ReportSql::each(db,
                    QStringLiteral("SELECT COUNT(*), COALESCE(SUM(i.total), 0) FROM %1 i WHERE i.organizationId = ? "
                                   "AND i.branchId = ? AND i.invoiceDate >= ? AND i.invoiceDate <= ? AND i.%2 = ? "
                                   "AND ")
                            .arg(t.invoices, t.partnerColumn) +
                        t.counted,
                    binds, [&out](const QSqlQuery& q) { out = {q.value(0).toLongLong(), q.value(1).toDouble()}; });
    return out;
}
} // namespace

// The scope is made first because invoiceListScope goes through requireReports; the connection for
// the page is then taken from the context. Limit and offset go to the page query and are no part
// of the scope, so the same scope serves the list and its summary.
QList<InvoiceListRow> ReportsService::invoicesBetween(bool sales, const QDate& from, const QDate& to,
                                                      const QString& paymentKind, std::optional<int> limit,
                                                      int offset) {
    const InvoiceListQuery::Scope scope = invoiceListScope(sales, from, to, paymentKind);
    QSqlDatabase db = _context.database();
    return InvoiceListQuery::page(db, scope, limit, offset);
}

// Gathers what names a list of invoices: whose, which side, which days and which payment kind. The
// dates and the kind are stored as given; nothing is normalized or checked here.
InvoiceListQuery::Scope ReportsService::invoiceListScope(bool sales, const QDate& from, const QDate& to,
                                                         const QString& paymentKind) {
    InvoiceListQuery::Scope scope;
    // Fills the scope's organization and branch in place, so it has to run before the scope is
    // used.
    QSqlDatabase db = requireReports(scope.organizationId, scope.branchId);
    scope.sales = sales;
    scope.from = from;
    scope.to = to;
    scope.paymentKind = paymentKind;
    // The scope holds the database's name and not the connection, so it stays a set of plain
    // values.
    scope.databasePath = db.databaseName();
    return scope;
}

QList<InvoiceListRow> ReportsService::salesInvoicesBetween(const QDate& from, const QDate& to,
                                                           const QString& paymentKind, std::optional<int> limit,
                                                           int offset) {
    return invoicesBetween(true, from, to, paymentKind, limit, offset);
}

QList<InvoiceListRow> ReportsService::purchaseInvoicesBetween(const QDate& from, const QDate& to,
                                                              const QString& paymentKind, std::optional<int> limit,
                                                              int offset) {
    return invoicesBetween(false, from, to, paymentKind, limit, offset);
}

QList<DeferredSaleRow> ReportsService::salesDeferredBetween(const QDate& from, const QDate& to) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    return ReportLists::deferredSales(db, org, branch, ReportPeriod(from, to));
}

// The same period and scope as salesDeferredBetween, but handed to the callback row by row instead
// of returned as a list.
void ReportsService::readSalesDeferredBetween(const QDate& from, const QDate& to,
                                              const std::function<void(const DirectStatement&)>& each) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    ReportLists::readDeferredSales(db, org, branch, ReportPeriod(from, to), each);
}

QList<InvoiceListRow> ReportsService::salesOpeningBalancesBetween(const QDate& from, const QDate& to) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    const ReportPeriod period(from, to);
    // The order of these four is the order of the placeholders in openingBalancesSql. Both ends of
    // the period are included, as the SQL compares with >= and <=.
    return openingBalancesOf(db, invoiceTables(true), {org, branch, period.start(), period.end()});
}

QList<InvoiceListRow> ReportsService::purchaseOpeningBalancesBetween(const QDate& from, const QDate& to) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    const ReportPeriod period(from, to);
    return openingBalancesOf(db, invoiceTables(false), {org, branch, period.start(), period.end()});
}

// Gives the columns of readOpeningBalancesOf, which are not those of the list form; a callback
// reads them by the places given there.
void ReportsService::readSalesOpeningBalancesBetween(const QDate& from, const QDate& to,
                                                     const std::function<void(const DirectStatement&)>& each) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    const ReportPeriod period(from, to);
    readOpeningBalancesOf(db, invoiceTables(true), {org, branch, period.start(), period.end()}, each);
}

void ReportsService::readPurchaseOpeningBalancesBetween(const QDate& from, const QDate& to,
                                                        const std::function<void(const DirectStatement&)>& each) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    const ReportPeriod period(from, to);
    readOpeningBalancesOf(db, invoiceTables(false), {org, branch, period.start(), period.end()}, each);
}

InvoiceCountSum ReportsService::salesInvoicesBetweenSummary(const QDate& from, const QDate& to,
                                                            const QString& paymentKind) {
    // A filter that is empty once normalized means every payment kind. Any other goes through the
    // list's own scope and summary, so the figures are made by the same class as the rows they
    // stand beside.
    if (!InvoiceListQuery::normalizedFilter(paymentKind).isEmpty()) {
        const InvoiceListQuery::Scope scope = invoiceListScope(true, from, to, paymentKind);
        QSqlDatabase db = _context.database();
        return InvoiceListQuery::summary(db, scope);
    }
    // Without a filter the period's summary already has the count and sum, and its mean is
    // dropped: a summary of 2, 30 and 15 comes back as 2 and 30.
    const InvoicePeriodSummary r = salesSummaryBetween(from, to);
    return {r.invoicesCount, r.total};
}

// The purchase side of salesInvoicesBetweenSummary, with the same choice between the filtered
// summary and the whole period's. A change to one belongs in the other, or the two sides would
// treat a filter differently.
InvoiceCountSum ReportsService::purchaseInvoicesBetweenSummary(const QDate& from, const QDate& to,
                                                               const QString& paymentKind) {
    if (!InvoiceListQuery::normalizedFilter(paymentKind).isEmpty()) {
        const InvoiceListQuery::Scope scope = invoiceListScope(false, from, to, paymentKind);
        QSqlDatabase db = _context.database();
        return InvoiceListQuery::summary(db, scope);
    }
    const InvoicePeriodSummary r = purchasesSummaryBetween(from, to);
    return {r.invoicesCount, r.total};
}

InvoicePeriodSummary ReportsService::salesSummaryBetween(const QDate& from, const QDate& to) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    const ReportPeriod period(from, to);
    return periodSummaryOf(db, invoiceTables(true), {org, branch, period.start(), period.end()});
}

InvoicePeriodSummary ReportsService::purchasesSummaryBetween(const QDate& from, const QDate& to) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    const ReportPeriod period(from, to);
    return periodSummaryOf(db, invoiceTables(false), {org, branch, period.start(), period.end()});
}

QList<PaymentTypeTotalRow> ReportsService::totalsByPaymentType(bool sales, const QDate& from, const QDate& to) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    const InvoiceTables t = invoiceTables(sales);
    const ReportPeriod period(from, to);
    // Grouped by the payment type as stored, without the folding into kinds that PaymentKindSql
    // does for the deferred totals, so two spellings that differ in the database can give two
    // rows. Because of the GROUP BY, a period without invoices gives an empty list and not a row
    // of zeros.
    return ReportSql::records<PaymentTypeTotalRow>(
        db,
        QStringLiteral("SELECT i.paymentType, COUNT(*), COALESCE(SUM(i.total), 0) FROM %1 i WHERE "
                       "i.organizationId = ? AND i.branchId = ? AND i.invoiceDate >= ? AND i.invoiceDate <= ? AND ")
                .arg(t.invoices) +
            t.counted + QStringLiteral(" GROUP BY i.paymentType ORDER BY i.paymentType"),
        {org, branch, period.start(), period.end()}, [](const QSqlQuery& q) {
            return PaymentTypeTotalRow{q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toDouble()};
        });
}

QList<PaymentTypeTotalRow> ReportsService::salesTotalsByPaymentTypeBetween(const QDate& from, const QDate& to) {
    return totalsByPaymentType(true, from, to);
}

QList<PaymentTypeTotalRow> ReportsService::purchaseTotalsByPaymentTypeBetween(const QDate& from, const QDate& to) {
    return totalsByPaymentType(false, from, to);
}

// Sums invoice totals as they stand in the invoices; nothing paid against them later is taken off
// here.
QList<PartnerDeferredTotalRow> ReportsService::deferredSalesTotalsByCustomerBetween(const QDate& from,
                                                                                    const QDate& to) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    const ReportPeriod period(from, to);
    return deferredTotalsByPartnerOf(db, invoiceTables(true), {org, branch, period.start(), period.end()});
}

QList<PartnerDeferredTotalRow> ReportsService::deferredPurchasesTotalsBySupplierBetween(const QDate& from,
                                                                                        const QDate& to) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    const ReportPeriod period(from, to);
    return deferredTotalsByPartnerOf(db, invoiceTables(false), {org, branch, period.start(), period.end()});
}

// Customers and suppliers take different ways to the same kind of figures: this one reads through
// CustomerSalesReader, supplierInvoiceTotalsBetween sums the invoices directly. A change to which
// invoices count has to reach both.
InvoiceCountSum ReportsService::customerInvoiceTotalsBetween(const QString& customerId, const QDate& from,
                                                             const QDate& to) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    const ReportPeriod period(from, to);
    // The customer's kept sales of whole years and months, and its invoices
    // of the days around them.
    return CustomerSalesReader::invoiceTotals(db, org, branch, period, customerId);
}

InvoiceCountSum ReportsService::supplierInvoiceTotalsBetween(const QString& supplierId, const QDate& from,
                                                             const QDate& to) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    const ReportPeriod period(from, to);
    // The supplier's id goes last, behind the four usual binds, as partnerInvoiceTotalsOf expects.
    return partnerInvoiceTotalsOf(db, invoiceTables(false), {org, branch, period.start(), period.end(), supplierId});
}

QList<CustomerProductTotalRow> ReportsService::customerProductTotalsBetween(const QString& customerId,
                                                                            const QDate& from, const QDate& to) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    return CustomerSalesReader::productTotals(db, org, branch, ReportPeriod(from, to), customerId);
}

namespace {
// The period's lines summed per product from the items index first, then
// each product read once for its name and frozen flag.
QList<EstimatedTaxRow> groupedTaxByProduct(QSqlDatabase& db, const QString& org, const QString& branch,
                                         const ReportPeriod& period, double taxPercent) {
    // The tax rate is the first bind because its placeholder is in the outer SELECT, ahead of
    // those of the inner query; organization and branch come again at the end for the products.
    // Lines adding up to 200 at 15 percent give 30. A product that is gone has no frozen flag, so
    // COALESCE makes it 0 and its sales stay in the list as "?"; a frozen product is left out.
    // Products of the same name keep separate rows, ordered by id.
    return ReportSql::records<EstimatedTaxRow>(
        db,
        QStringLiteral("SELECT COALESCE(p.name, '?') AS productName, g.r * ? / 100.0 FROM (SELECT "
                       "it.productId AS productId, COALESCE(SUM(it.lineTotal), 0) AS r FROM salesInvoices i JOIN "
                       "salesInvoiceItems it ON it.invoiceId = i.id WHERE i.organizationId = ? AND i.branchId = ? AND "
                       "i.invoiceDate >= ? AND i.invoiceDate <= ? AND ") +
            PeriodFiguresReader::reportableSale(QStringLiteral("i")) +
            QStringLiteral(" GROUP BY it.productId) g LEFT JOIN products p ON p.id = g.productId AND p.organizationId "
                           "= ? AND p.branchId = ? WHERE COALESCE(p.isFrozen, 0) = 0 ORDER BY productName, g.productId"),
        {taxPercent, org, branch, period.start(), period.end(), org, branch},
        [](const QSqlQuery& q) { return EstimatedTaxRow{q.value(0).toString(), q.value(1).toDouble()}; });
}

} // namespace

QList<InvoiceCashRow> ReportsService::cashReceiptsFromCustomerSalesBetween(const QString& customerId,
                                                                           const QDate& from, const QDate& to) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    // True asks for the sales side; the supplier method below passes false to the same reader.
    return ReportLists::cashAgainstInvoices(db, org, branch, true, customerId, ReportPeriod(from, to));
}

QList<InvoiceCashRow> ReportsService::cashPaymentsToSupplierPurchasesBetween(const QString& supplierId,
                                                                             const QDate& from, const QDate& to) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    return ReportLists::cashAgainstInvoices(db, org, branch, false, supplierId, ReportPeriod(from, to));
}

// The last argument is the text for sales that have no customer, taken from the localizations at
// each call so that it follows the current language.
QList<EstimatedTaxRow> ReportsService::estimatedSalesTaxByCustomerBetween(const QDate& from, const QDate& to,
                                                                         double taxPercent) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    const ReportPeriod period(from, to);
    // Each customer's kept sales of whole years and months, and the lines of
    // the days around them.
    return CustomerSalesReader::taxRows(db, org, branch, period, taxPercent, AppLocalizations::reportsNoCustomer());
}

QList<EstimatedTaxRow> ReportsService::estimatedSalesTaxByProductBetween(const QDate& from, const QDate& to,
                                                                      double taxPercent) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    const ReportPeriod period(from, to);
    // Whole years and months cannot be cut from a date that is not valid, so such a period goes to
    // the SQL, which merely compares the bounds it is given.
    if (!period.from().isValid() || !period.to().isValid()) {
        return groupedTaxByProduct(db, org, branch, period, taxPercent);
    }
    // Each product's kept sales of whole years and months, and the lines of
    // the days around them, as profit by product reads them.
    std::vector<ProductPeriodSales::Line> lines = ProductPeriodSales::read(db, org, branch, period, std::nullopt);
    QList<EstimatedTaxRow> out;
    out.reserve(qsizetype(lines.size()));
    // The reference is not const so that the name can be moved out; the lines are local and are
    // not read again. The sum is the one the SQL makes, revenue 200 at 15 percent giving 30, so
    // both ways agree, and the rows keep the order in which they were read.
    for (ProductPeriodSales::Line& l : lines) {
        out.append(EstimatedTaxRow{std::move(l.name), l.revenue * taxPercent / 100.0});
    }
    return out;
}

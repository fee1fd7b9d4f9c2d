/*
 * Builds and runs the SQL that lists a period's sales or purchase invoices under a payment filter.
 * statementsOf alone decides which invoices belong, as one statement or two, and page, summary and
 * each start from it, so they agree on the rows. page lays the two results end to end and works
 * out where a page crosses between them, summary puts both under one aggregate, and each steps
 * through them in turn. Rows are read by column position, which ties rowColumns to both forms of
 * rowOf.
 */
#include "reports/invoice_list_query.h"

#include "reports/period_figures_reader.h"
#include "reports/report_period.h"
#include "reports/report_sql.h"
#include "reports/reports_service.h"
#include "storage/direct_statement.h"
#include "storage/row_columns.h"
#include "storage/schema/payment_kind_sql.h"
#include "storage/sql.h"

#include <QSqlQuery>

namespace {
// A select with its values in the order of its question marks. Order and limit are added behind
// it, so their values go after these.
struct Statement {
    QString sql;
    QVariantList binds;
};

// The list's statements without order or limit: one without a filter; with
// one, the single-kind invoices and then those paid by splits.
QList<Statement> statementsOf(const InvoiceListQuery::Scope& s, const QString& columns) {
    const QString invoices = s.sales ? QStringLiteral("salesInvoices") : QStringLiteral("purchaseInvoices");
    const QString partners = s.sales ? QStringLiteral("customers") : QStringLiteral("suppliers");
    const QString partnerColumn = s.sales ? QStringLiteral("customerId") : QStringLiteral("supplierId");
    const QString counted = s.sales ? PeriodFiguresReader::reportableSale(QStringLiteral("i"))
                                    : PeriodFiguresReader::countedPurchase(QStringLiteral("i"));
    const ReportPeriod period(s.from, s.to);
    // The left join keeps an invoice whose partner is not found in the same branch, with a null
    // name. Four marks stand here for the four binds, so neither the columns nor the counted
    // condition may bring a mark of its own.
    const QString base =
        QStringLiteral("SELECT ") + columns +
        QStringLiteral(" FROM %1 i LEFT JOIN %2 pa ON pa.id = i.%3 AND pa.organizationId = i.organizationId AND "
                       "pa.branchId = i.branchId WHERE i.organizationId = ? AND i.branchId = ? AND "
                       "i.invoiceDate >= ? AND i.invoiceDate <= ? AND ")
            .arg(invoices, partners, partnerColumn) +
        counted;
    const QVariantList binds{s.organizationId, s.branchId, period.start(), period.end()};
    const QString filter = InvoiceListQuery::normalizedFilter(s.paymentKind);
    // With a single statement, split invoices stand in date order among the others instead of
    // after them.
    if (filter.isEmpty()) {
        return {{base, binds}};
    }
    // "card" widens to two types and so needs two marks and two values; any other filter needs one
    // of each.
    const QStringList kinds = filter == QLatin1String("card") ? QStringList{QStringLiteral("wallet"), QStringLiteral("bank")}
                                                              : QStringList{filter};
    QVariantList kindBinds;
    for (const QString& k : kinds) {
        kindBinds << k;
    }
    const QString marks = ReportSql::placeholders(kinds.size());
    const QString normalized = ReportsService::normalizedPaymentTypeSql(QStringLiteral("i.paymentType"));
    // The kind the invoice is listed under narrows the period to the
    // filter's invoices through the index on that kind, newest first; the
    // stored type then decides within it (a "wallet" filter leaves out the
    // bank ones of the same kind).
    const QString listedUnder = PaymentKindSql::of(QStringLiteral("i.paymentType"));
    // For the four kinds the screens pass the kind is the whole test.
    const bool wholeKind = filter == QLatin1String("cash") || filter == QLatin1String("card") ||
                           filter == QLatin1String("deferred") || filter == QLatin1String("check");
    // The kind's mark comes before those of the IN list, and the binds keep that order: "wallet"
    // binds its kind first, then itself. Leaving out split invoices here keeps the two statements
    // apart, so no invoice is listed or summed twice.
    const Statement single =
        wholeKind ? Statement{base + QStringLiteral(" AND %1 = ?").arg(listedUnder), binds + QVariantList{filter}}
                  : Statement{base + QStringLiteral(" AND %3 = ? AND %1 <> 'split' AND %1 IN (%2)")
                                         .arg(normalized, marks, listedUnder),
                              binds + QVariantList{PaymentKindSql::kindOfFilter(filter)} + kindBinds};
    // EXISTS lists an invoice once even when several of its splits match, say a wallet and a bank
    // one under "card". The test on the id keeps an invoice with a blank id from matching splits
    // stored with a blank one.
    const Statement split{
        base + QStringLiteral(" AND %1 = 'split' AND TRIM(COALESCE(i.id, '')) <> '' AND EXISTS (SELECT 1 FROM "
                              "invoice_payment_splits sp WHERE sp.invoiceKind = ? AND sp.invoiceId = i.id AND "
                              "sp.organizationId = i.organizationId AND sp.branchId = i.branchId AND %3 IN (%2))")
                   .arg(listedUnder, marks, ReportsService::normalizedPaymentTypeSql(QStringLiteral("sp.paymentType"))),
        binds + QVariantList{s.sales ? QStringLiteral("sale") : QStringLiteral("purchase")} + kindBinds};
    return {single, split};
}

// The id settles invoices of the same date; without it, rows with equal dates could change places
// between two reads and be repeated or skipped by OFFSET. It is applied to each statement by
// itself, so the split invoices start again from the newest.
const QString kOrder = QStringLiteral(" ORDER BY i.invoiceDate DESC, i.id DESC");
} // namespace

QString InvoiceListQuery::normalizedFilter(const QString& paymentKind) { return paymentKind.trimmed().toLower(); }

QString InvoiceListQuery::rowColumns(bool sales) {
    return QStringLiteral("i.id, i.invoiceNumber, i.invoiceDate, i.total, i.paymentType, i.%1, pa.name")
        .arg(sales ? QStringLiteral("customerId") : QStringLiteral("supplierId"));
}

// Reads by position in the order of rowColumns; a column added or moved there has to be followed
// here and in the template form.
InvoiceListRow InvoiceListQuery::rowOf(const DirectStatement& q) {
    InvoiceListRow row;
    row.id = RowColumns::text(q, 0);
    row.invoiceNumber = QueryReportFormatters::invoiceNumber(q.value(1));
    row.invoiceDate = RowColumns::text(q, 2);
    row.total = RowColumns::real(q, 3);
    row.paymentKind = PaymentKinds::fromStored(RowColumns::text(q, 4));
    // A null stays unset instead of becoming an empty text. The id can be set while the name is
    // not, when the join found no partner.
    if (!q.isNull(5)) {
        row.partnerId = RowColumns::text(q, 5);
    }
    if (!q.isNull(6)) {
        row.partnerName = RowColumns::text(q, 6);
    }
    return row;
}

QList<InvoiceListRow> InvoiceListQuery::rows(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    // The template argument is written out because rowOf also has a DirectStatement overload.
    return ReportSql::records<InvoiceListRow>(db, sql, binds, &InvoiceListQuery::rowOf<QSqlQuery>);
}

QList<InvoiceListRow> InvoiceListQuery::page(QSqlDatabase& db, const Scope& scope, std::optional<int> limit,
                                             int offset) {
    const QList<Statement> parts = statementsOf(scope, rowColumns(scope.sales));
    // The offset plays no part when the whole list is asked for.
    if (!limit) {
        QList<InvoiceListRow> out;
        for (const Statement& part : parts) {
            out += rows(db, part.sql + kOrder, part.binds);
        }
        return out;
    }
    // A limit of 0 reads one row and 1000 reads 200, so a caller looking for the last page has to
    // compare with the clamped size.
    const int pageSize = qBound(1, *limit, 200);
    const int start = qMax(0, offset);
    const QString cut = kOrder + QStringLiteral(" LIMIT ? OFFSET ?");
    QList<InvoiceListRow> page = rows(db, parts.first().sql + cut, parts.first().binds + QVariantList{pageSize, start});
    // A page that ends exactly on the last single-kind invoice also returns here; the following
    // one then finds none and goes on below.
    if (parts.size() == 1 || page.size() == pageSize) {
        return page;
    }
    // The page ran past the single-kind invoices: the rest comes from the
    // split ones, from where the single-kind ones ended.
    const Statement& single = parts.first();
    // A short page shows where the single-kind invoices end: from 240, 10 rows of 50 mean 250 of
    // them. An empty page only shows that the start is at or past their end, so they are counted.
    const qint64 singles = page.isEmpty()
                               ? Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM (") + single.sql + QLatin1Char(')'),
                                            single.binds)
                               : start + page.size();
    const Statement& split = parts.last();
    // With 250 single-kind invoices and pages of 50, the page from 240 takes 40 split ones from
    // offset 0, as 240 - 250 is raised to 0. The page from 290 takes 50 from offset 40.
    page += rows(db, split.sql + cut,
                 split.binds + QVariantList{pageSize - int(page.size()), qMax<qint64>(0, start - singles)});
    return page;
}

InvoiceCountSum InvoiceListQuery::summary(QSqlDatabase& db, const Scope& scope) {
    // The alias is the name the outer SUM reads. The whole invoice total is selected, so an
    // invoice of 100 split into 60 cash and 40 card adds 100 under either filter.
    const QList<Statement> parts = statementsOf(scope, QStringLiteral("i.total AS total"));
    QStringList selects;
    QVariantList binds;
    for (const Statement& part : parts) {
        selects << part.sql;
        binds += part.binds;
    }
    // UNION ALL is needed because only totals are selected: a plain UNION would merge two invoices
    // of the same amount into one.
    const auto row = Sql::row(db,
                              QStringLiteral("SELECT COUNT(*) AS invoicesCount, COALESCE(SUM(total), 0) AS totalAmount "
                                             "FROM (") +
                                  selects.join(QStringLiteral(" UNION ALL ")) + QLatin1Char(')'),
                              binds);
    if (!row) {
        return {};
    }
    return {row->value(QStringLiteral("invoicesCount")).toLongLong(), row->value(QStringLiteral("totalAmount")).toDouble()};
}

bool InvoiceListQuery::each(QSqlDatabase& db, const Scope& scope,
                            const std::function<bool(const InvoiceListRow&)>& onRow) {
    for (const Statement& part : statementsOf(scope, rowColumns(scope.sales))) {
        QSqlQuery q = Sql::exec(db, part.sql + kOrder, part.binds);
        while (q.next()) {
            // A refusal ends the walk at once, and the second statement is not run. Refusing the
            // very last row also answers false, though nothing was left to read.
            if (!onRow(rowOf(q))) {
                return false;
            }
        }
    }
    return true;
}

#include "reports/period_figures_reader.h"

#include "cash/branch_totals.h"

#include "storage/counted_documents.h"
#include "storage/sql.h"

namespace {
// FROM … WHERE of a table's invoices of a period (organization, branch,
// first and last instant bound in that order) that the figures count.
QString figuresInvoicesOfPeriod(const QString& table, const QString& alias, const QString& counted) {
    return QStringLiteral(" FROM %1 %2 WHERE %2.organizationId = ? AND %2.branchId = ? AND %2.invoiceDate >= ? AND "
                          "%2.invoiceDate <= ? AND ")
               .arg(table, alias) +
           counted;
}

const char* const kFiguresExpensesOfPeriod =
    " FROM expenses WHERE organizationId = ? AND branchId = ? AND expenseDate >= ? AND expenseDate <= ?";
} // namespace

PeriodFiguresReader::PeriodFiguresReader(QSqlDatabase db, QString organizationId, QString branchId)
    : _db(std::move(db)), _org(std::move(organizationId)), _branch(std::move(branchId)) {}

QString PeriodFiguresReader::reportableSale(const QString& alias) {
    return CountedDocuments::sale(alias);
}

QString PeriodFiguresReader::countedPurchase(const QString& alias) {
    return CountedDocuments::purchase(alias);
}

PeriodTotals PeriodFiguresReader::totalsBetween(const ReportPeriod& period) {
    // The branch's kept days: the same sums over the same stamps, one row a
    // day however many documents the period holds.
    const BranchTotals::Period kept = BranchTotals::periodBetween(_db, _org, _branch, period.from(), period.to());
    PeriodTotals t;
    t.sales = kept.sales;
    t.purchases = kept.purchases;
    t.expenses = kept.expenses;
    t.cashNet = kept.cash.net();
    return t;
}

DocumentCounts PeriodFiguresReader::documentCountsBetween(const ReportPeriod& period) {
    const QVariantList binds{_org, _branch, period.start(), period.end()};
    DocumentCounts c;
    c.sales = Sql::count(_db,
                         QStringLiteral("SELECT COUNT(*)") +
                             figuresInvoicesOfPeriod(QStringLiteral("salesInvoices"), QStringLiteral("s"),
                                                     reportableSale(QStringLiteral("s"))),
                         binds);
    c.purchases = Sql::count(_db,
                             QStringLiteral("SELECT COUNT(*)") +
                                 figuresInvoicesOfPeriod(QStringLiteral("purchaseInvoices"), QStringLiteral("p"),
                                                         countedPurchase(QStringLiteral("p"))),
                             binds);
    c.expenses = Sql::count(_db, QStringLiteral("SELECT COUNT(*)") + QLatin1String(kFiguresExpensesOfPeriod), binds);
    return c;
}

double PeriodFiguresReader::cashBalance() {
    // The branch's kept all-time totals: the same sums, without the history.
    return BranchTotals::allTime(_db, _org, _branch).cashBalance();
}

std::vector<LowStockRow> PeriodFiguresReader::lowStock(const QString& warehouse, int limit, double maxStockQty) {
    // Lowest quantity first, then by name: the negative quantities, then
    // the products with none (a zero row, or no row in the warehouse), then
    // the positive ones up to the threshold. The products without stock come
    // through the name index; the stock rows through an index on
    // (warehouseId, qty) where the file has one, so the list reads about as
    // many rows as it shows, however large the catalogue.
    const QString product = QStringLiteral(
        "COALESCE(p.salePrice, 0) AS salePrice, COALESCE(p.costPrice, 0) AS costPrice FROM ");
    const QString shown = QStringLiteral(
        "p.organizationId = ? AND p.branchId = ? AND COALESCE(p.isHidden, 0) = 0 AND COALESCE(p.isFrozen, 0) = 0 "
        "AND COALESCE(p.isService, 0) = 0");
    const QString stocked = QStringLiteral("SELECT p.id, p.name, s.qty AS q, ") + product +
                            QStringLiteral("product_stock s "
                                           "JOIN products p ON p.id = s.productId WHERE s.warehouseId = ? AND ") +
                            QStringLiteral("%1 AND ") + shown +
                            QStringLiteral(" ORDER BY s.qty ASC, p.name COLLATE NOCASE ASC LIMIT ?");
    std::vector<LowStockRow> out;
    const auto take = [&](const std::vector<QVariantMap>& rows) {
        for (const QVariantMap& r : rows) {
            out.push_back({r.value(QStringLiteral("id")).toString(), r.value(QStringLiteral("name")).toString(),
                           r.value(QStringLiteral("q")).toDouble(), r.value(QStringLiteral("salePrice")).toDouble(),
                           r.value(QStringLiteral("costPrice")).toDouble()});
        }
    };
    const auto left = [&]() { return qMax(0, limit - int(out.size())); };
    if (left() > 0) {
        take(Sql::rows(_db, stocked.arg(QStringLiteral("s.qty < 0 AND s.qty <= ?")),
                       {warehouse, maxStockQty, _org, _branch, left()}));
    }
    if (left() > 0 && maxStockQty >= 0) {
        take(Sql::rows(_db,
                       QStringLiteral("SELECT p.id, p.name, 0 AS q, ") + product +
                           QStringLiteral("products p INDEXED BY uq_products_scope_name_nocase WHERE ") + shown +
                           QStringLiteral(" AND COALESCE((SELECT s.qty FROM product_stock s WHERE s.productId = p.id "
                                          "AND s.warehouseId = ?), 0) = 0 "
                                          "ORDER BY p.name COLLATE NOCASE ASC LIMIT ?"),
                       {_org, _branch, warehouse, left()}));
    }
    if (left() > 0 && maxStockQty > 0) {
        take(Sql::rows(_db, stocked.arg(QStringLiteral("s.qty > 0 AND s.qty <= ?")),
                       {warehouse, maxStockQty, _org, _branch, left()}));
    }
    return out;
}

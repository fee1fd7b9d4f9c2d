#include "support/product_sales_totals_check.h"

#include "storage/sql.h"

#include <QDate>
#include <QMap>
#include <QStringList>
#include <cmath>

namespace {
struct Figures {
    qint64 lines = 0;
    double quantity = 0.0;
    double revenue = 0.0;
};
} // namespace

QString ProductSalesTotalsCheck::monthOf(const QString& stamp) {
    const QString prefix = stamp.left(7);
    const QDate first = QDate::fromString(prefix + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    if (prefix.size() < 7 || !first.isValid() || first.toString(QStringLiteral("yyyy-MM")) != prefix) {
        return {};
    }
    if (stamp >= prefix + QStringLiteral("-01T00:00:00.000")) {
        return prefix;
    }
    return first.addMonths(-1).toString(QStringLiteral("yyyy-MM"));
}

namespace {
// The first key whose kept figures differ from the fresh ones, described.
QString firstDifferenceOf(const QString& table, const QMap<QString, Figures>& fresh,
                          const QMap<QString, Figures>& kept, double tolerance) {
    QStringList keys = fresh.keys() + kept.keys();
    keys.sort();
    keys.removeDuplicates();
    const auto far = [&](double a, double b) { return std::fabs(a - b) > tolerance * std::max(1.0, std::fabs(a)); };
    for (const QString& key : keys) {
        const Figures f = fresh.value(key);
        const Figures k = kept.value(key);
        if (f.lines != k.lines || far(f.quantity, k.quantity) || far(f.revenue, k.revenue)) {
            return QStringLiteral("%1 %2: kept lines/quantity/revenue %3/%4/%5, fresh %6/%7/%8")
                .arg(table, key)
                .arg(k.lines)
                .arg(k.quantity, 0, 'f', 6)
                .arg(k.revenue, 0, 'f', 6)
                .arg(f.lines)
                .arg(f.quantity, 0, 'f', 6)
                .arg(f.revenue, 0, 'f', 6);
        }
    }
    return {};
}

// The kept rows of a table with lines, under their key columns joined.
QMap<QString, Figures> keptRows(QSqlDatabase& db, const QString& table, const QStringList& keyColumns) {
    QMap<QString, Figures> kept;
    for (const QVariantMap& r : Sql::rows(db, QStringLiteral("SELECT %1, lines, quantity, revenue FROM %2 WHERE "
                                                             "lines <> 0")
                                                  .arg(keyColumns.join(QStringLiteral(", ")), table))) {
        QStringList key;
        for (const QString& c : keyColumns) {
            key << r.value(c).toString();
        }
        kept[key.join(QLatin1Char('|'))] = {r.value(QStringLiteral("lines")).toLongLong(),
                                            r.value(QStringLiteral("quantity")).toDouble(),
                                            r.value(QStringLiteral("revenue")).toDouble()};
    }
    return kept;
}
} // namespace

QString ProductSalesTotalsCheck::firstDifference(QSqlDatabase db, double tolerance) {
    // Fresh figures per warehouse and per branch over all its warehouses.
    QMap<QString, Figures> fresh;
    QMap<QString, Figures> freshBranch;
    for (const QVariantMap& r :
         Sql::rows(db, QStringLiteral("SELECT i.organizationId AS o, i.branchId AS b, i.invoiceDate AS stamp, "
                                      "it.productId AS p, COALESCE(i.warehouseId, '') AS w, it.quantity AS q, "
                                      "it.lineTotal AS r FROM salesInvoices i JOIN salesInvoiceItems it ON "
                                      "it.invoiceId = i.id WHERE i.organizationId IS NOT NULL AND i.branchId IS NOT "
                                      "NULL AND IFNULL(i.invoiceStatus, 'posted') NOT IN ('voided', 'quote')"))) {
        const QString month = monthOf(r.value(QStringLiteral("stamp")).toString());
        if (month.isEmpty()) {
            continue;
        }
        for (const QString& period : {month.left(4), month}) {
            const QStringList branchKey{r.value(QStringLiteral("o")).toString(), r.value(QStringLiteral("b")).toString(),
                                        period, r.value(QStringLiteral("p")).toString()};
            const QString key = (branchKey + QStringList{r.value(QStringLiteral("w")).toString()}).join(QLatin1Char('|'));
            for (Figures* f : {&fresh[key], &freshBranch[branchKey.join(QLatin1Char('|'))]}) {
                ++f->lines;
                f->quantity += r.value(QStringLiteral("q")).toDouble();
                f->revenue += r.value(QStringLiteral("r")).toDouble();
            }
        }
    }
    const QStringList branchColumns{QStringLiteral("organizationId"), QStringLiteral("branchId"),
                                    QStringLiteral("period"), QStringLiteral("productId")};
    const QString perWarehouse =
        firstDifferenceOf(QStringLiteral("productSalesTotals"), fresh,
                          keptRows(db, QStringLiteral("productSalesTotals"),
                                   branchColumns + QStringList{QStringLiteral("warehouseId")}),
                          tolerance);
    if (!perWarehouse.isEmpty()) {
        return perWarehouse;
    }
    return firstDifferenceOf(QStringLiteral("productSalesBranchTotals"), freshBranch,
                             keptRows(db, QStringLiteral("productSalesBranchTotals"), branchColumns), tolerance);
}

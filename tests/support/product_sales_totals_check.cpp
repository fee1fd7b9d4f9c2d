/*
 * Adds up the item lines of counted sales invoices into two maps, one keyed with the warehouse and
 * one without, and compares each with its kept table. Every line goes into both maps, once under
 * its year and once under its month. The comparison is a separate function on plain maps, so it
 * needs no database. The table by warehouse is checked first, and the one over all warehouses only
 * when that agrees.
 */
#include "support/product_sales_totals_check.h"

#include "storage/sql.h"

#include <QDate>
#include <QMap>
#include <QStringList>
#include <cmath>

using Figures = ProductSalesTotalsCheck::Figures;

// Works on text order. "2024-03-01T00:00:00.000" falls in 2024-03, while the bare "2024-03-01" is
// shorter, sorts before that midnight and so falls in 2024-02.
QString ProductSalesTotalsCheck::monthOf(const QString& stamp) {
    const QString prefix = stamp.left(7);
    const QDate first = QDate::fromString(prefix + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    // Writing the date back out must give the same seven characters, which refuses any prefix that
    // is not exactly YYYY-MM; month 13 already fails as an invalid date.
    if (prefix.size() < 7 || !first.isValid() || first.toString(QStringLiteral("yyyy-MM")) != prefix) {
        return {};
    }
    if (stamp >= prefix + QStringLiteral("-01T00:00:00.000")) {
        return prefix;
    }
    // addMonths carries over the year: a bare "2024-01-01" gives 2023-12.
    return first.addMonths(-1).toString(QStringLiteral("yyyy-MM"));
}

QString ProductSalesTotalsCheck::firstDifference(QSqlDatabase db, double tolerance) {
    // Keyed with the warehouse, and over all warehouses.
    QMap<QString, Figures> fresh;
    QMap<QString, Figures> freshOverAll;
    // The join yields one row per item line, so an invoice without lines adds nothing. A null
    // warehouse becomes the empty text, and a null status is read as posted.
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
        // The year is cut from the month already worked out, not from the stamp, so a stamp moved
        // back to 2023-12 is counted in 2023 as well.
        for (const QString& period : {month.left(4), month}) {
            const QString key = QStringList{r.value(QStringLiteral("o")).toString(), r.value(QStringLiteral("b")).toString(),
                                            period, r.value(QStringLiteral("p")).toString()}
                                    .join(QLatin1Char('|'));
            // The two pointers lead into different maps, so adding an entry to the second cannot
            // disturb the first.
            for (Figures* f : {&fresh[key + QLatin1Char('|') + r.value(QStringLiteral("w")).toString()],
                               &freshOverAll[key]}) {
                ++f->lines;
                f->quantity += r.value(QStringLiteral("q")).toDouble();
                f->revenue += r.value(QStringLiteral("r")).toDouble();
            }
        }
    }
    // The table over all warehouses is read with NULL in place of warehouseId, so one query text
    // serves both; that cell is then left out of the key.
    const auto keptOf = [&db](const char* table, bool byWarehouse) {
        QMap<QString, Figures> kept;
        for (const QVariantMap& r :
             Sql::rows(db, QStringLiteral("SELECT organizationId AS o, branchId AS b, period, productId AS p, %1 AS w, "
                                          "lines, quantity, revenue FROM %2 WHERE lines <> 0")
                               .arg(byWarehouse ? QStringLiteral("warehouseId") : QStringLiteral("NULL"),
                                    QLatin1String(table)))) {
            // These parts must follow the order used for the fresh keys: organization, branch,
            // period, product, then warehouse.
            QStringList parts{r.value(QStringLiteral("o")).toString(), r.value(QStringLiteral("b")).toString(),
                              r.value(QStringLiteral("period")).toString(), r.value(QStringLiteral("p")).toString()};
            if (byWarehouse) {
                parts << r.value(QStringLiteral("w")).toString();
            }
            kept[parts.join(QLatin1Char('|'))] = {r.value(QStringLiteral("lines")).toLongLong(),
                                                  r.value(QStringLiteral("quantity")).toDouble(),
                                                  r.value(QStringLiteral("revenue")).toDouble()};
        }
        return kept;
    };
    const QString byWarehouse = firstDifference(fresh, keptOf("productSalesTotals", true), tolerance);
    if (!byWarehouse.isEmpty()) {
        return byWarehouse;
    }
    const QString overAll = firstDifference(freshOverAll, keptOf("productBranchSalesTotals", false), tolerance);
    // The prefix tells which table differs, as these keys carry no warehouse.
    return overAll.isEmpty() ? QString() : QStringLiteral("over all warehouses: ") + overAll;
}

QString ProductSalesTotalsCheck::firstDifference(const QMap<QString, Figures>& fresh,
                                                 const QMap<QString, Figures>& kept, double tolerance) {
    // Taking the keys of both maps catches kept rows without sales as well as sales without a kept
    // row.
    QStringList keys = fresh.keys() + kept.keys();
    keys.sort();
    keys.removeDuplicates();
    // The allowance is relative to the fresh figure a, with 1 as the least scale: at 1e-6, a
    // revenue of 2000 may be 0.002 off and a quantity of 0.5 only 0.000001.
    const auto far = [&](double a, double b) { return std::fabs(a - b) > tolerance * std::max(1.0, std::fabs(a)); };
    for (const QString& key : keys) {
        const Figures f = fresh.value(key);
        const Figures k = kept.value(key);
        // Line counts are whole numbers and must match exactly; only the two sums get the
        // allowance.
        if (f.lines != k.lines || far(f.quantity, k.quantity) || far(f.revenue, k.revenue)) {
            return QStringLiteral("%1: kept lines/quantity/revenue %2/%3/%4, fresh %5/%6/%7")
                .arg(key)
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

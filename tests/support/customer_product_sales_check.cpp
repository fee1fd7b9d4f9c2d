/*
 * Builds two maps under one text key (organization, branch, customer, month, product) and lets
 * ProductSalesTotalsCheck compare them. One is summed line by line from the invoices, the other
 * read from the kept table. Both queries use the same short aliases, so a single keyOf serves
 * both.
 */
#include "support/customer_product_sales_check.h"

#include "storage/sql.h"
#include "support/product_sales_totals_check.h"

#include <QMap>
#include <QStringList>

using Figures = ProductSalesTotalsCheck::Figures;

QString CustomerProductSalesCheck::firstDifference(QSqlDatabase db, double tolerance) {
    const auto keyOf = [](const QVariantMap& r, const QString& month) {
        return QStringList{r.value(QStringLiteral("o")).toString(), r.value(QStringLiteral("b")).toString(),
                           r.value(QStringLiteral("c")).toString(), month, r.value(QStringLiteral("p")).toString()}
            .join(QLatin1Char('|'));
    };
    QMap<QString, Figures> fresh;
    // A null status is read as posted; without IFNULL, NOT IN would give null and drop the row.
    for (const QVariantMap& r :
         Sql::rows(db, "SELECT i.organizationId AS o, i.branchId AS b, i.customerId AS c, i.invoiceDate AS stamp, "
                       "it.productId AS p, it.quantity AS q, it.lineTotal AS r FROM salesInvoices i JOIN "
                       "salesInvoiceItems it ON it.invoiceId = i.id WHERE i.organizationId IS NOT NULL AND i.branchId "
                       "IS NOT NULL AND i.customerId IS NOT NULL AND IFNULL(i.invoiceStatus, 'posted') NOT IN "
                       "('voided', 'quote')")) {
        const QString month = ProductSalesTotalsCheck::monthOf(r.value(QStringLiteral("stamp")).toString());
        // A stamp that yields no month has no key to be counted under, so its line is left out.
        if (month.isEmpty()) {
            continue;
        }
        Figures& f = fresh[keyOf(r, month)];
        ++f.lines;
        f.quantity += r.value(QStringLiteral("q")).toDouble();
        f.revenue += r.value(QStringLiteral("r")).toDouble();
    }
    QMap<QString, Figures> kept;
    for (const QVariantMap& r : Sql::rows(db, "SELECT organizationId AS o, branchId AS b, customerId AS c, period, "
                                              "productId AS p, lines, quantity, revenue FROM "
                                              "customerProductSalesTotals WHERE lines <> 0")) {
        // Assigned, not added: should two kept rows share a key, the later one replaces the
        // earlier.
        kept[keyOf(r, r.value(QStringLiteral("period")).toString())] = {
            r.value(QStringLiteral("lines")).toLongLong(), r.value(QStringLiteral("quantity")).toDouble(),
            r.value(QStringLiteral("revenue")).toDouble()};
    }
    return ProductSalesTotalsCheck::firstDifference(fresh, kept, tolerance);
}

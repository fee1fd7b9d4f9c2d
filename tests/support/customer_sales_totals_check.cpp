/*
 * Recomputes customer sales from the invoices and compares them with the kept table, key by key.
 * Two passes fill the same fresh map, first whole invoices and then their item lines, each adding
 * to its own pair of fields. The kept rows go into a second map under the same key form, and the
 * union of both key sets is walked in sorted order until the figures differ.
 */
#include "support/customer_sales_totals_check.h"

#include "storage/sql.h"
#include "support/product_sales_totals_check.h"

#include <QMap>
#include <QStringList>
#include <cmath>

namespace {
// Zero in every field also stands for a key one side lacks, so the defaults matter to the
// comparison.
struct Figures {
    qint64 invoices = 0;
    double total = 0.0;
    qint64 lines = 0;
    double revenue = 0.0;
};

QString keyOf(const QVariantMap& r, const QString& period, const QString& customer) {
    return QStringList{r.value(QStringLiteral("o")).toString(), r.value(QStringLiteral("b")).toString(), period, customer}
        .join(QLatin1Char('|'));
}

// A customer as the check names it: "-" for none, "c:" and the id else.
QString customerOf(const QVariant& id) {
    // The prefix keeps a real id apart from the mark for none: a customer whose id is "-" becomes
    // "c:-".
    return id.isNull() ? QStringLiteral("-") : QStringLiteral("c:") + id.toString();
}

// Shared by both passes so that they count the same invoices. It relies on the alias i for
// salesInvoices.
const char* const kCounted = "i.organizationId IS NOT NULL AND i.branchId IS NOT NULL AND IFNULL(i.invoiceStatus, "
                             "'posted') NOT IN ('voided', 'quote')";
} // namespace

QString CustomerSalesTotalsCheck::firstDifference(QSqlDatabase db, double tolerance) {
    QMap<QString, Figures> fresh;
    for (const QVariantMap& r : Sql::rows(db, QStringLiteral("SELECT i.organizationId AS o, i.branchId AS b, "
                                                             "i.invoiceDate AS stamp, i.customerId AS c, i.total AS t "
                                                             "FROM salesInvoices i WHERE ") +
                                                  QLatin1String(kCounted))) {
        const QString month = ProductSalesTotalsCheck::monthOf(r.value(QStringLiteral("stamp")).toString());
        if (month.isEmpty()) {
            continue;
        }
        // Each invoice is counted twice, under its year and under its month: 2024-03 adds to 2024
        // and to 2024-03.
        for (const QString& period : {month.left(4), month}) {
            Figures& f = fresh[keyOf(r, period, customerOf(r.value(QStringLiteral("c"))))];
            ++f.invoices;
            f.total += r.value(QStringLiteral("t")).toDouble();
        }
    }
    // A separate pass, because the join repeats an invoice for each of its lines: a total of 100
    // with three lines would be summed as 300. An invoice without lines would be lost from the
    // join altogether.
    for (const QVariantMap& r :
         Sql::rows(db, QStringLiteral("SELECT i.organizationId AS o, i.branchId AS b, i.invoiceDate AS stamp, "
                                      "i.customerId AS c, it.lineTotal AS r FROM salesInvoices i JOIN "
                                      "salesInvoiceItems it ON it.invoiceId = i.id WHERE ") +
                           QLatin1String(kCounted))) {
        const QString month = ProductSalesTotalsCheck::monthOf(r.value(QStringLiteral("stamp")).toString());
        if (month.isEmpty()) {
            continue;
        }
        for (const QString& period : {month.left(4), month}) {
            Figures& f = fresh[keyOf(r, period, customerOf(r.value(QStringLiteral("c"))))];
            ++f.lines;
            f.revenue += r.value(QStringLiteral("r")).toDouble();
        }
    }
    QMap<QString, Figures> kept;
    for (const QVariantMap& r :
         Sql::rows(db, QStringLiteral("SELECT organizationId AS o, branchId AS b, period, customerId, noCustomer, "
                                      "invoices, total, lines, revenue FROM customerSalesTotals WHERE invoices <> 0 OR "
                                      "lines <> 0"))) {
        // A row marked as having no customer but still carrying an id gets a "-?" key. Fresh keys
        // are never written that way, so the contradiction shows up as a difference.
        const QString customer = r.value(QStringLiteral("noCustomer")).toInt() != 0
                                     ? (r.value(QStringLiteral("customerId")).toString().isEmpty()
                                            ? QStringLiteral("-")
                                            : QStringLiteral("-?") + r.value(QStringLiteral("customerId")).toString())
                                     : QStringLiteral("c:") + r.value(QStringLiteral("customerId")).toString();
        kept[keyOf(r, r.value(QStringLiteral("period")).toString(), customer)] = {
            r.value(QStringLiteral("invoices")).toLongLong(), r.value(QStringLiteral("total")).toDouble(),
            r.value(QStringLiteral("lines")).toLongLong(), r.value(QStringLiteral("revenue")).toDouble()};
    }
    // Keys of both sides are needed: fresh alone would miss kept rows that have no invoices behind
    // them.
    QStringList keys = fresh.keys() + kept.keys();
    keys.sort();
    keys.removeDuplicates();
    // The tolerance grows with the fresh figure once that exceeds 1: at 1e-6, a fresh sum of
    // 5,000,000 may be off by 5, while a sum of 0.5 may be off by 0.000001.
    const auto far = [&](double a, double b) { return std::fabs(a - b) > tolerance * std::max(1.0, std::fabs(a)); };
    for (const QString& key : keys) {
        // value() gives an all-zero Figures for an absent key, without adding it to the map.
        const Figures f = fresh.value(key);
        const Figures k = kept.value(key);
        if (f.invoices != k.invoices || far(f.total, k.total) || f.lines != k.lines || far(f.revenue, k.revenue)) {
            return QStringLiteral("%1: kept invoices/total/lines/revenue %2/%3/%4/%5, fresh %6/%7/%8/%9")
                .arg(key)
                .arg(k.invoices)
                .arg(k.total, 0, 'f', 6)
                .arg(k.lines)
                .arg(k.revenue, 0, 'f', 6)
                .arg(f.invoices)
                .arg(f.total, 0, 'f', 6)
                .arg(f.lines)
                .arg(f.revenue, 0, 'f', 6);
        }
    }
    return {};
}

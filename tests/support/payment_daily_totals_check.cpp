/*
 * Builds two maps of payment figures, one added up from the invoice and split rows and one read
 * from paymentDailyTotals, then walks the union of their keys until a figure disagrees. Both sides
 * form their keys with keyOf, so the two maps only line up while the key parts and their order
 * stay the same for each. A key found on one side alone is compared with zeros on the other. The
 * checks run in the order count, total, discount, and the first mismatch ends the walk.
 */
#include "support/payment_daily_totals_check.h"

#include "storage/sql.h"

#include <QMap>
#include <QStringList>
#include <cmath>

namespace {
// The zero defaults matter: QMap::value gives a default-made entry for a key one side lacks, so a
// missing row compares as zeros.
struct PaymentFigures {
    qint64 invoices = 0;
    double total = 0.0;
    double discount = 0.0;
};

// SQLite's TRIM: spaces only.
QString spacesTrimmed(const QString& text) {
    // QString::trimmed would also take tabs and line breaks off; here they stay, so a type of a
    // tab followed by "split" does not read as split.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' ')) {
        ++from;
    }
    while (to > from && text.at(to - 1) == QLatin1Char(' ')) {
        --to;
    }
    return text.mid(from, to - from);
}

// A null status counts as posted. "quote" rules out a sale only; a purchase with that status still
// counts.
bool counts(const QString& kind, const QVariant& status) {
    const QString s = status.isNull() ? QStringLiteral("posted") : status.toString();
    return kind == QLatin1String("sale") ? s != QLatin1String("voided") && s != QLatin1String("quote")
                                         : s != QLatin1String("voided");
}

// A sale stamped 2024-03-05T10:15:00 and paid in cash gives "o1|b1|sale|2024-03-05|invoice|cash".
// Kept rows pass their day under the same alias, stamp.
QString keyOf(const QVariantMap& r, const QString& kind, const QString& source, const QString& type) {
    return QStringList{r.value(QStringLiteral("o")).toString(), r.value(QStringLiteral("b")).toString(), kind,
                       r.value(QStringLiteral("stamp")).toString().left(10), source, type}
        .join(QLatin1Char('|'));
}
} // namespace

QString PaymentDailyTotalsCheck::firstDifference(QSqlDatabase db, double tolerance) {
    QMap<QString, PaymentFigures> fresh;
    for (const auto& [table, kind] : {std::pair{"salesInvoices", "sale"}, std::pair{"purchaseInvoices", "purchase"}}) {
        const QString k = QString::fromLatin1(kind);
        for (const QVariantMap& r :
             Sql::rows(db, QStringLiteral("SELECT id, organizationId AS o, branchId AS b, invoiceDate AS stamp, "
                                          "invoiceStatus AS status, paymentType AS type, total, discountAmount AS "
                                          "discount FROM %1 WHERE organizationId IS NOT NULL AND branchId IS NOT NULL")
                               .arg(QLatin1String(table)))) {
            // Skipping here also leaves out the invoice's splits, which are read further down in
            // the same pass.
            if (!counts(k, r.value(QStringLiteral("status")))) {
                continue;
            }
            const QString type = r.value(QStringLiteral("type")).toString();
            PaymentFigures& f = fresh[keyOf(r, k, QStringLiteral("invoice"), type)];
            ++f.invoices;
            f.total += r.value(QStringLiteral("total")).toDouble();
            f.discount += r.value(QStringLiteral("discount")).toDouble();
            // The trimmed, lower-case form only decides whether splits are read; the invoice
            // itself was already counted under its type as stored.
            if (spacesTrimmed(type).toLower() != QLatin1String("split")) {
                continue;
            }
            for (const QVariantMap& sp :
                 Sql::rows(db, "SELECT paymentType, amount FROM invoice_payment_splits WHERE invoiceKind = ? AND "
                               "invoiceId = ? AND organizationId = ? AND branchId = ?",
                           {k, r.value(QStringLiteral("id")), r.value(QStringLiteral("o")), r.value(QStringLiteral("b"))})) {
                // The key takes branch and day from the invoice row r and only the type from the
                // split. Split entries get no discount, so theirs stays 0.
                PaymentFigures& s = fresh[keyOf(r, k, QStringLiteral("split"), sp.value(QStringLiteral("paymentType")).toString())];
                ++s.invoices;
                s.total += sp.value(QStringLiteral("amount")).toDouble();
            }
        }
    }
    QMap<QString, PaymentFigures> kept;
    for (const QVariantMap& r : Sql::rows(db, "SELECT organizationId AS o, branchId AS b, invoiceKind, day AS stamp, "
                                              "source, paymentType, invoices, totalMicros, discountMicros FROM "
                                              "paymentDailyTotals WHERE invoices <> 0 OR totalMicros <> 0 OR "
                                              "discountMicros <> 0")) {
        // Sums are kept in millionths: 12500000 becomes 12.5, the unit of the fresh sums.
        kept[keyOf(r, r.value(QStringLiteral("invoiceKind")).toString(), r.value(QStringLiteral("source")).toString(),
                   r.value(QStringLiteral("paymentType")).toString())] = {
            r.value(QStringLiteral("invoices")).toLongLong(), r.value(QStringLiteral("totalMicros")).toDouble() / 1e6,
            r.value(QStringLiteral("discountMicros")).toDouble() / 1e6};
    }
    // Keys of both sides are needed, or a kept row with no invoices behind it would go unnoticed.
    // Sorting makes the reported difference the same on each run.
    QStringList keys = fresh.keys() + kept.keys();
    keys.sort();
    keys.removeDuplicates();
    // The allowance grows with the fresh sum a but is at least `tolerance`: at 1e-6, a sum of
    // 50000 may be 0.05 off, a sum of 0.2 only 0.000001.
    const auto far = [&](double a, double b) { return std::fabs(a - b) > tolerance * std::max(1.0, std::fabs(a)); };
    for (const QString& key : keys) {
        const PaymentFigures f = fresh.value(key);
        const PaymentFigures k = kept.value(key);
        if (f.invoices != k.invoices) {
            return QStringLiteral("%1 invoices: kept %2, rows %3").arg(key).arg(k.invoices).arg(f.invoices);
        }
        if (far(f.total, k.total)) {
            return QStringLiteral("%1 total: kept %2, rows %3").arg(key).arg(k.total, 0, 'f', 6).arg(f.total, 0, 'f', 6);
        }
        if (far(f.discount, k.discount)) {
            return QStringLiteral("%1 discount: kept %2, rows %3").arg(key).arg(k.discount, 0, 'f', 6).arg(f.discount, 0, 'f', 6);
        }
    }
    return {};
}

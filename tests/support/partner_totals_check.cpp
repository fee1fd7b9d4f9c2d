/*
 * Recomputes every partner's figures from the ledger and the invoices and compares them with the
 * rows kept in partnerTotals. Three groups of queries each fill their own fields of one Figures
 * entry, joined by keyOf(); another query loads the kept side. The comparison goes through the
 * keys of both sides in sorted order and returns a text for the first mismatch, or an empty string
 * when there is none.
 */
#include "support/partner_totals_check.h"

#include "storage/sql.h"

#include <QMap>
#include <tuple>
#include <cmath>

namespace {
// The zero defaults matter: a partner found on one side only is compared with a Figures of zeros
// and an empty date.
struct Figures {
    double due = 0.0;
    double debit = 0.0;
    double credit = 0.0;
    qint64 invoices = 0;
    QString last;
    double deferredInvoices = 0.0;
    double deferredOpening = 0.0;
    bool empty() const {
        return due == 0.0 && debit == 0.0 && credit == 0.0 && invoices == 0 && last.isEmpty() &&
               deferredInvoices == 0.0 && deferredOpening == 0.0;
    }
};

// Relies on each query naming its columns o, b, k and p. The result reads like
// `org-1|br-1|customer|c1`, and is also how a difference names its partner.
QString keyOf(const QVariantMap& r) {
    return QStringList{r.value(QStringLiteral("o")).toString(), r.value(QStringLiteral("b")).toString(),
                       r.value(QStringLiteral("k")).toString(), r.value(QStringLiteral("p")).toString()}
        .join(QLatin1Char('|'));
}
} // namespace

QString PartnerTotalsCheck::firstDifference(QSqlDatabase db, double tolerance) {
    QMap<QString, Figures> fresh;
    // Debit sums the positive amounts and credit the negative ones with their sign turned: rows of
    // 100 and -30 give due 70, debit 100 and credit 30.
    for (const QVariantMap& r :
         Sql::rows(db, QStringLiteral("SELECT organizationId AS o, branchId AS b, partnerKind AS k, partnerId AS p, "
                                      "SUM(amountSigned) AS due, SUM(CASE WHEN amountSigned > 0 THEN amountSigned "
                                      "ELSE 0 END) AS debit, SUM(CASE WHEN amountSigned < 0 THEN -amountSigned ELSE 0 "
                                      "END) AS credit FROM partnerLedger GROUP BY o, b, k, p"))) {
        Figures& f = fresh[keyOf(r)];
        f.due = r.value(QStringLiteral("due")).toDouble();
        f.debit = r.value(QStringLiteral("debit")).toDouble();
        f.credit = r.value(QStringLiteral("credit")).toDouble();
    }
    // The kind goes into the query as a constant, so that an invoice's key equals the key of the
    // same partner's ledger rows.
    for (const auto& [table, column, kind] : {std::tuple{"salesInvoices", "customerId", "customer"},
                                              std::tuple{"purchaseInvoices", "supplierId", "supplier"}}) {
        // An invoice without a partner drops out, since NULL fails the `>= ''` test. A missing
        // status counts as posted. Only voided invoices are excluded, so a quote is counted here,
        // though not in the deferred split below.
        for (const QVariantMap& r :
             Sql::rows(db, QStringLiteral("SELECT organizationId AS o, branchId AS b, '%3' AS k, %2 AS p, COUNT(*) AS n, "
                                          "MAX(invoiceDate) AS last FROM %1 WHERE organizationId IS NOT NULL AND "
                                          "branchId IS NOT NULL AND %2 >= '' AND IFNULL(invoiceStatus, 'posted') <> "
                                          "'voided' GROUP BY o, b, p")
                               .arg(QLatin1String(table), QLatin1String(column), QLatin1String(kind)))) {
            // Adds to the entry the ledger made, or creates one for a partner who has invoices but
            // no ledger rows; the money fields then stay zero.
            Figures& f = fresh[keyOf(r)];
            f.invoices = r.value(QStringLiteral("n")).toLongLong();
            f.last = r.value(QStringLiteral("last")).toString();
        }
    }
    // The deferred split: the ledger rows pointing at a counted deferred
    // document, by whether the document has item lines.
    for (const auto& [table, items, kind, reference, counted] :
         {std::tuple{"salesInvoices", "salesInvoiceItems", "customer", "sale", "NOT IN ('voided', 'quote')"},
          std::tuple{"purchaseInvoices", "purchaseInvoiceItems", "supplier", "purchase", "<> 'voided'"}}) {
        // Each ledger amount lands in exactly one of the two sums. With a deferred sale of 80 that
        // has items and one of 50 that has none, inv is 80 and opening 50. The join also matches
        // organization and branch, so a document id alone is not enough.
        for (const QVariantMap& r : Sql::rows(
                 db, QStringLiteral("SELECT l.organizationId AS o, l.branchId AS b, l.partnerKind AS k, l.partnerId AS "
                                    "p, SUM(CASE WHEN EXISTS (SELECT 1 FROM %2 it WHERE it.invoiceId = d.id) THEN "
                                    "l.amountSigned ELSE 0 END) AS inv, SUM(CASE WHEN EXISTS (SELECT 1 FROM %2 it WHERE "
                                    "it.invoiceId = d.id) THEN 0 ELSE l.amountSigned END) AS opening FROM partnerLedger "
                                    "l JOIN %1 d ON d.id = l.referenceId AND d.organizationId = l.organizationId AND "
                                    "d.branchId = l.branchId WHERE l.partnerKind = '%3' AND l.referenceType = '%4' AND "
                                    "d.paymentType = 'deferred' AND COALESCE(d.invoiceStatus, 'posted') %5 GROUP BY "
                                    "o, b, k, p")
                         .arg(QLatin1String(table), QLatin1String(items), QLatin1String(kind), QLatin1String(reference),
                              QLatin1String(counted)))) {
            Figures& f = fresh[keyOf(r)];
            f.deferredInvoices = r.value(QStringLiteral("inv")).toDouble();
            f.deferredOpening = r.value(QStringLiteral("opening")).toDouble();
        }
    }
    QMap<QString, Figures> kept;
    for (const QVariantMap& r :
         Sql::rows(db, QStringLiteral("SELECT organizationId AS o, branchId AS b, partnerKind AS k, partnerId AS p, due, "
                                      "debit, credit, invoices, lastInvoiceDate, deferredInvoices, deferredOpening FROM "
                                      "partnerTotals"))) {
        Figures& f = kept[keyOf(r)];
        f.due = r.value(QStringLiteral("due")).toDouble();
        f.debit = r.value(QStringLiteral("debit")).toDouble();
        f.credit = r.value(QStringLiteral("credit")).toDouble();
        f.invoices = r.value(QStringLiteral("invoices")).toLongLong();
        f.last = r.value(QStringLiteral("lastInvoiceDate")).toString();
        f.deferredInvoices = r.value(QStringLiteral("deferredInvoices")).toDouble();
        f.deferredOpening = r.value(QStringLiteral("deferredOpening")).toDouble();
    }
    // Keys come from both sides, so a kept row without a source and a source without a kept row
    // are both looked at. Sorting the joined list fixes which difference is the first.
    QStringList keys = fresh.keys() + kept.keys();
    keys.sort();
    keys.removeDuplicates();
    // The allowance grows with the fresh value but never falls below the tolerance itself: at
    // 0.001, a fresh 2000 allows a gap of 2, and a fresh 0.2 allows 0.001.
    const auto far = [&](double a, double b) { return std::fabs(a - b) > tolerance * std::max(1.0, std::fabs(a)); };
    for (const QString& key : keys) {
        const Figures f = fresh.value(key);
        const Figures k = kept.value(key);
        // A kept row of zeros for a partner with no ledger rows or invoices is not a difference.
        if (f.empty() && k.empty()) {
            continue;
        }
        // Money is checked first, then the deferred split, then the invoices; a partner wrong in
        // several of them is reported for the first only.
        if (far(f.due, k.due) || far(f.debit, k.debit) || far(f.credit, k.credit)) {
            return QStringLiteral("%1: kept due/debit/credit %2/%3/%4, fresh %5/%6/%7")
                .arg(key)
                .arg(k.due, 0, 'f', 6)
                .arg(k.debit, 0, 'f', 6)
                .arg(k.credit, 0, 'f', 6)
                .arg(f.due, 0, 'f', 6)
                .arg(f.debit, 0, 'f', 6)
                .arg(f.credit, 0, 'f', 6);
        }
        if (far(f.deferredInvoices, k.deferredInvoices) || far(f.deferredOpening, k.deferredOpening)) {
            return QStringLiteral("%1: kept deferred invoices/opening %2/%3, fresh %4/%5")
                .arg(key)
                .arg(k.deferredInvoices, 0, 'f', 6)
                .arg(k.deferredOpening, 0, 'f', 6)
                .arg(f.deferredInvoices, 0, 'f', 6)
                .arg(f.deferredOpening, 0, 'f', 6);
        }
        // Count and date are compared exactly, without the tolerance. A null QString equals an
        // empty one, so a kept NULL date agrees with a partner who has no invoices.
        if (f.invoices != k.invoices || f.last != k.last) {
            return QStringLiteral("%1: kept %2 invoices, latest '%3'; fresh %4, latest '%5'")
                .arg(key)
                .arg(k.invoices)
                .arg(k.last)
                .arg(f.invoices)
                .arg(f.last);
        }
    }
    return {};
}

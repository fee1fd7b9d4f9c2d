#include "support/partner_totals_check.h"

#include "storage/sql.h"

#include <QMap>
#include <cmath>

namespace {
struct Figures {
    double due = 0.0;
    double debit = 0.0;
    double credit = 0.0;
    qint64 invoices = 0;
    QString last;
    bool empty() const { return due == 0.0 && debit == 0.0 && credit == 0.0 && invoices == 0 && last.isEmpty(); }
};

QString keyOf(const QVariantMap& r) {
    return QStringList{r.value(QStringLiteral("o")).toString(), r.value(QStringLiteral("b")).toString(),
                       r.value(QStringLiteral("k")).toString(), r.value(QStringLiteral("p")).toString()}
        .join(QLatin1Char('|'));
}
} // namespace

QString PartnerTotalsCheck::firstDifference(QSqlDatabase db, double tolerance) {
    QMap<QString, Figures> fresh;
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
    for (const auto& [table, column, kind] : {std::tuple{"salesInvoices", "customerId", "customer"},
                                              std::tuple{"purchaseInvoices", "supplierId", "supplier"}}) {
        for (const QVariantMap& r :
             Sql::rows(db, QStringLiteral("SELECT organizationId AS o, branchId AS b, '%3' AS k, %2 AS p, COUNT(*) AS n, "
                                          "MAX(invoiceDate) AS last FROM %1 WHERE organizationId IS NOT NULL AND "
                                          "branchId IS NOT NULL AND %2 >= '' AND IFNULL(invoiceStatus, 'posted') <> "
                                          "'voided' GROUP BY o, b, p")
                               .arg(QLatin1String(table), QLatin1String(column), QLatin1String(kind)))) {
            Figures& f = fresh[keyOf(r)];
            f.invoices = r.value(QStringLiteral("n")).toLongLong();
            f.last = r.value(QStringLiteral("last")).toString();
        }
    }
    QMap<QString, Figures> kept;
    for (const QVariantMap& r :
         Sql::rows(db, QStringLiteral("SELECT organizationId AS o, branchId AS b, partnerKind AS k, partnerId AS p, due, "
                                      "debit, credit, invoices, lastInvoiceDate FROM partnerTotals"))) {
        Figures& f = kept[keyOf(r)];
        f.due = r.value(QStringLiteral("due")).toDouble();
        f.debit = r.value(QStringLiteral("debit")).toDouble();
        f.credit = r.value(QStringLiteral("credit")).toDouble();
        f.invoices = r.value(QStringLiteral("invoices")).toLongLong();
        f.last = r.value(QStringLiteral("lastInvoiceDate")).toString();
    }
    QStringList keys = fresh.keys() + kept.keys();
    keys.sort();
    keys.removeDuplicates();
    const auto far = [&](double a, double b) { return std::fabs(a - b) > tolerance * std::max(1.0, std::fabs(a)); };
    for (const QString& key : keys) {
        const Figures f = fresh.value(key);
        const Figures k = kept.value(key);
        if (f.empty() && k.empty()) {
            continue;
        }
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

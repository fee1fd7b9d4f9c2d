#include "cash/branch_totals.h"

#include "foundation/local_timestamp.h"
#include "storage/counted_documents.h"
#include "storage/sql.h"

#include <optional>

namespace {
QString dayKey(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

BranchTotals::Cash cashOf(const std::optional<QVariantMap>& r) {
    if (!r) {
        return {};
    }
    return {r->value(QStringLiteral("cashIn")).toDouble(), r->value(QStringLiteral("cashOut")).toDouble(),
            r->value(QStringLiteral("n")).toLongLong()};
}

BranchTotals::Cash plus(const BranchTotals::Cash& a, const BranchTotals::Cash& b, int sign = 1) {
    return {a.in + sign * b.in, a.out + sign * b.out, a.moves + sign * b.moves};
}

// The kept money is whole cents: summed exactly, then read as the amount.
const QString kKeptCash = QStringLiteral(
    "SELECT COALESCE(SUM(cashInCents), 0) / 100.0 AS cashIn, COALESCE(SUM(cashOutCents), 0) / 100.0 AS cashOut, "
    "COALESCE(SUM(cashMoves), 0) AS n FROM branchDailyTotals WHERE organizationId = ? AND branchId = ? ");

// The rows of a day stamped without the time (or with a space before it):
// they sort before the day's midnight yet are kept under the day itself,
// whose key is the first ten characters of the stamp.
BranchTotals::Cash earlyRowsOf(QSqlDatabase& db, const QString& org, const QString& branch, const QString& key) {
    return cashOf(Sql::row(
        db,
        QStringLiteral("SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount END), 0) AS cashIn, "
                       "COALESCE(SUM(CASE WHEN transactionType = 'out' THEN amount END), 0) AS cashOut, "
                       "COUNT(CASE WHEN transactionType IN ('in', 'out') THEN 1 END) AS n FROM cashTransactions "
                       "WHERE organizationId = ? AND branchId = ? AND transactionDate >= ? AND transactionDate < ?"),
        {org, branch, key, key + QStringLiteral("T00:00:00.000")}));
}

// A day more than a year back is reached from the start of the history,
// a later one back from the all-time total: either way only the days on
// the near side are read. Both give the same sums.
bool fromTheStart(const QDate& day) { return day <= LocalTimestamp::currentDateTime().date().addDays(-400); }

// The kept days before the day (forward) or from it on (backward).
BranchTotals::Cash keptBefore(QSqlDatabase& db, const QString& org, const QString& branch, const QString& key) {
    return cashOf(Sql::row(db, kKeptCash + QStringLiteral("AND day < ?"), {org, branch, key}));
}
BranchTotals::Cash keptFrom(QSqlDatabase& db, const QString& org, const QString& branch, const QString& key) {
    return cashOf(Sql::row(db, kKeptCash + QStringLiteral("AND day >= ?"), {org, branch, key}));
}

// The stamps from `low` (included when asked) up to `high` (left out).
struct StampRange {
    QString low;
    bool lowIncluded;
    QString high;
    QString sql(const QString& column) const {
        return QStringLiteral("%1 %2 ? AND %1 < ?").arg(column, lowIncluded ? QStringLiteral(">=") : QStringLiteral(">"));
    }
};

// The rows a stamp comparison puts outside the days of their keys, in one
// statement: each row's kind (0 sales, 1 purchases, 2 expenses, 3 cash in,
// 4 cash out) and its amount in cents, rounded as the kept days add it.
// Almost always none: only stamps without the time (or with a space
// before it) and stamps after 23:59:59.999 fall there.
struct Outside {
    qint64 cents[5] = {0, 0, 0, 0, 0};
    qint64 cashMoves = 0;
};

Outside outsideRows(QSqlDatabase& db, const QString& org, const QString& branch, const QList<StampRange>& ranges) {
    struct Table {
        const char* table;
        const char* date;
        QString kind;
        QString cents;
        QString counted;
    };
    const auto centsOf = [](const char* column) {
        return QStringLiteral("CAST(ROUND(COALESCE(%1, 0) * 100) AS INTEGER)").arg(QLatin1String(column));
    };
    const Table tables[] = {
        {"salesInvoices", "invoiceDate", QStringLiteral("0"), centsOf("total"), CountedDocuments::sale()},
        {"purchaseInvoices", "invoiceDate", QStringLiteral("1"), centsOf("total"), CountedDocuments::purchase()},
        {"expenses", "expenseDate", QStringLiteral("2"), centsOf("amount"), QStringLiteral("1")},
        {"cashTransactions", "transactionDate", QStringLiteral("CASE transactionType WHEN 'in' THEN 3 ELSE 4 END"),
         centsOf("amount"), QStringLiteral("transactionType IN ('in', 'out')")},
    };
    QStringList arms;
    QVariantList binds;
    for (const Table& t : tables) {
        for (const StampRange& r : ranges) {
            arms << QStringLiteral("SELECT %1 AS k, %2 AS c FROM %3 WHERE organizationId = ? AND branchId = ? AND %4 AND "
                                   "(%5)")
                        .arg(t.kind, t.cents, QLatin1String(t.table), r.sql(QLatin1String(t.date)), t.counted);
            binds << org << branch << r.low << r.high;
        }
    }
    Outside out;
    for (const QVariantMap& row : Sql::rows(db, arms.join(QStringLiteral(" UNION ALL ")), binds)) {
        const int k = row.value(QStringLiteral("k")).toInt();
        out.cents[k] += row.value(QStringLiteral("c")).toLongLong();
        out.cashMoves += k >= 3 ? 1 : 0;
    }
    return out;
}

BranchTotals::Cash allTimeCash(QSqlDatabase& db, const QString& org, const QString& branch) {
    const BranchTotals::AllTime a = BranchTotals::allTime(db, org, branch);
    return {a.cashIn, a.cashOut, a.cashMoves};
}
} // namespace

BranchTotals::AllTime BranchTotals::allTime(QSqlDatabase& db, const QString& organizationId,
                                            const QString& branchId) {
    AllTime a;
    const auto r = Sql::row(db,
                            QStringLiteral("SELECT salesCents / 100.0 AS sales, purchasesCents / 100.0 AS purchases, "
                                           "expensesCents / 100.0 AS expenses, cashInCents / 100.0 AS cashIn, "
                                           "cashOutCents / 100.0 AS cashOut, cashMoves, stockValue "
                                           "FROM branchTotals WHERE organizationId = ? AND branchId = ?"),
                            {organizationId, branchId});
    if (r) {
        a.sales = r->value(QStringLiteral("sales")).toDouble();
        a.purchases = r->value(QStringLiteral("purchases")).toDouble();
        a.expenses = r->value(QStringLiteral("expenses")).toDouble();
        a.cashIn = r->value(QStringLiteral("cashIn")).toDouble();
        a.cashOut = r->value(QStringLiteral("cashOut")).toDouble();
        a.cashMoves = r->value(QStringLiteral("cashMoves")).toLongLong();
        a.stockValue = r->value(QStringLiteral("stockValue")).toDouble();
    }
    return a;
}

BranchTotals::Cash BranchTotals::cashBefore(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                            const QDate& day) {
    const QString key = dayKey(day);
    const Cash kept = fromTheStart(day)
                          ? keptBefore(db, organizationId, branchId, key)
                          : plus(allTimeCash(db, organizationId, branchId), keptFrom(db, organizationId, branchId, key), -1);
    return plus(kept, earlyRowsOf(db, organizationId, branchId, key));
}

BranchTotals::Cash BranchTotals::cashBetween(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                             const QDate& from, const QDate& endExclusive) {
    if (endExclusive <= from) {
        return {};
    }
    const QString a = dayKey(from);
    const QString b = dayKey(endExclusive);
    Cash kept;
    if (fromTheStart(from) && !fromTheStart(endExclusive)) {
        // A range from far back to lately: all time less the two ends.
        kept = plus(plus(allTimeCash(db, organizationId, branchId), keptBefore(db, organizationId, branchId, a), -1),
                    keptFrom(db, organizationId, branchId, b), -1);
    } else {
        // Otherwise the range's own days, so a month carries no rounding of
        // the whole history.
        kept = cashOf(Sql::row(db, kKeptCash + QStringLiteral("AND day >= ? AND day < ?"),
                               {organizationId, branchId, a, b}));
    }
    return plus(plus(kept, earlyRowsOf(db, organizationId, branchId, b)),
                earlyRowsOf(db, organizationId, branchId, a), -1);
}

BranchTotals::Period BranchTotals::periodBetween(QSqlDatabase& db, const QString& organizationId,
                                                 const QString& branchId, const QDate& from, const QDate& to) {
    Period p;
    if (to < from) {
        return p;
    }
    const auto r = Sql::row(db,
                            QStringLiteral("SELECT COALESCE(SUM(salesCents), 0) AS s, COALESCE(SUM(purchasesCents), 0) AS p, "
                                           "COALESCE(SUM(expensesCents), 0) AS e, COALESCE(SUM(cashInCents), 0) / 100.0 "
                                           "AS cashIn, COALESCE(SUM(cashOutCents), 0) / 100.0 AS cashOut, "
                                           "COALESCE(SUM(cashMoves), 0) AS n FROM branchDailyTotals WHERE "
                                           "organizationId = ? AND branchId = ? AND day >= ? AND day <= ?"),
                            {organizationId, branchId, dayKey(from), dayKey(to)});
    qint64 cents[] = {0, 0, 0};
    if (r) {
        cents[0] = r->value(QStringLiteral("s")).toLongLong();
        cents[1] = r->value(QStringLiteral("p")).toLongLong();
        cents[2] = r->value(QStringLiteral("e")).toLongLong();
        p.cash = cashOf(r);
    }
    // The first day's key sorts before its midnight, and every stamp of the
    // last day's key after its 23:59:59.999 sorts before the next day's key.
    const Outside outside = outsideRows(db, organizationId, branchId,
                                        {{dayKey(from), true, LocalTimestamp::dayStart(from)},
                                         {LocalTimestamp::dayEnd(to), false, dayKey(to.addDays(1))}});
    for (int i = 0; i < 3; ++i) {
        cents[i] -= outside.cents[i];
    }
    p.sales = static_cast<double>(cents[0]) / 100.0;
    p.purchases = static_cast<double>(cents[1]) / 100.0;
    p.expenses = static_cast<double>(cents[2]) / 100.0;
    p.cash = plus(p.cash, {static_cast<double>(outside.cents[3]) / 100.0, static_cast<double>(outside.cents[4]) / 100.0,
                           outside.cashMoves},
                  -1);
    return p;
}

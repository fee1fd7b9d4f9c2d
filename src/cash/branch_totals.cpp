#include "cash/branch_totals.h"

#include "foundation/local_timestamp.h"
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

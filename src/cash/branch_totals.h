#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// Reads of the kept totals of a branch (tables branchTotals and
// branchDailyTotals, kept by triggers on the rows): the all-time figures in
// one row, and the cash box's sums up to a day from the days between it and
// the near end of the history, never from the documents. Each answer equals the SUM over the rows the home and the cash
// book have always run; bounds are compared exactly as the stored texts are.
class BranchTotals {
public:
    struct AllTime {
        double sales = 0;
        double purchases = 0;
        double expenses = 0;
        double cashIn = 0;
        double cashOut = 0;
        qint64 cashMoves = 0;
        double stockValue = 0;
        double cashBalance() const { return cashIn - cashOut; }
    };
    struct Cash {
        double in = 0;
        double out = 0;
        qint64 moves = 0;
        double net() const { return in - out; }
    };

    // The sums of the rows stamped from a period's first midnight to its
    // last day's 23:59:59.999, as the period reports compare the stamps.
    struct Period {
        double sales = 0;
        double purchases = 0;
        double expenses = 0;
        Cash cash;
    };

    static AllTime allTime(QSqlDatabase& db, const QString& organizationId, const QString& branchId);
    // The cash rows stamped before the day's first instant (text below
    // YYYY-MM-DDT00:00:00.000): the kept days before it, and the few rows
    // of that day whose stamp sorts before its midnight.
    static Cash cashBefore(QSqlDatabase& db, const QString& organizationId, const QString& branchId, const QDate& day);
    // The rows stamped from the first day's midnight up to (not including)
    // the end day's midnight.
    static Cash cashBetween(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                            const QDate& from, const QDate& endExclusive);
    // The days from `from` to `to` (both included) from the kept days: one
    // row a day whatever the history holds, less the few rows of the first
    // day stamped before its midnight and of the last day stamped after its
    // 23:59:59.999. None when `to` lies before `from`.
    static Period periodBetween(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                const QDate& from, const QDate& to);
};

#pragma once

#include <QSqlDatabase>
#include <QString>

// The kept totals of every branch (branchDailyTotals by day, branchTotals
// for all time) against the same sums made fresh from the rows: the first
// difference of more than `tolerance`, named by branch, day and column, or empty
// when every kept figure is the fresh one (a kept row of zeros counts as a
// missing one).
class BranchTotalsCheck {
public:
    static QString firstDifference(QSqlDatabase db, double tolerance = 1e-6);
};

#pragma once

#include <QSqlDatabase>
#include <QString>

// The kept customer sales (customerSalesTotals) against the same figures
// read fresh from the rows: every sales invoice that is neither voided nor
// a quote (how many, the sum of their totals) and its item lines (how many,
// the sum of the line totals), grouped by branch, customer (or none) and
// the year and month its stamp falls in (worked out in C++). The first
// difference (a count not equal, a sum more than `tolerance` apart), named
// by key and column, or empty when every kept figure is the fresh one (a
// kept row of no invoices and no lines counts as a missing one).
class CustomerSalesTotalsCheck {
public:
    static QString firstDifference(QSqlDatabase db, double tolerance = 1e-6);
};

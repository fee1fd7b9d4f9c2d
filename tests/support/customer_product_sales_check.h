#pragma once

#include <QSqlDatabase>
#include <QString>

// The kept customer sales by product (customerProductSalesTotals) against
// the same figures read fresh from the rows: every item line of a sales
// invoice that has a customer and is neither voided nor a quote, grouped by
// branch, customer, the month its stamp falls in (worked out in C++) and
// product. The first difference (a line count not equal, a sum more than
// `tolerance` apart), named by key and column, or empty when every kept
// figure is the fresh one (a kept row of no lines counts as a missing one).
class CustomerProductSalesCheck {
public:
    static QString firstDifference(QSqlDatabase db, double tolerance = 1e-6);
};

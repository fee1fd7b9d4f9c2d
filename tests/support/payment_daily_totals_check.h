#pragma once

#include <QSqlDatabase>
#include <QString>

// The kept totals by payment type (paymentDailyTotals) against the same
// figures summed fresh from the rows, in C++: every counted sales invoice
// (neither voided nor a quote) and purchase invoice (not voided) by branch,
// day (the stamp's first ten characters) and stored payment type (how many,
// the sum of their totals and of their discounts), and the splits of the
// counted invoices whose type reads as split (kind and scope matching) by
// the split's type. The first difference (a count not equal, a sum more
// than `tolerance` apart), named by key and column, or empty when every
// kept figure is the fresh one (a kept row of nothing counts as a missing
// one).
class PaymentDailyTotalsCheck {
public:
    static QString firstDifference(QSqlDatabase db, double tolerance = 1e-6);
};

#pragma once

#include <QMap>
#include <QSqlDatabase>
#include <QString>

// The kept product sales (productSalesTotals, and productBranchSalesTotals
// over all warehouses) against the same figures read fresh from the rows:
// every item line of a sales invoice that is neither voided nor a quote,
// grouped by branch, product, the invoice's warehouse (or not) and the year
// and month its stamp falls in (the latest month
// whose first midnight sorts at or before the stamp, worked out here in
// C++). The first difference (a line count not equal, a sum more than
// `tolerance` apart), named by key and column, or empty when every kept
// figure is the fresh one (a kept row of no lines counts as a missing one).
class ProductSalesTotalsCheck {
public:
    static QString firstDifference(QSqlDatabase db, double tolerance = 1e-6);
    // Kept sales figures of one key: item lines, quantity, line totals.
    struct Figures {
        qint64 lines = 0;
        double quantity = 0.0;
        double revenue = 0.0;
    };
    // The first key whose kept figures are not its fresh ones (either side
    // missing counts as no lines), named with both, or empty.
    static QString firstDifference(const QMap<QString, Figures>& fresh, const QMap<QString, Figures>& kept,
                                   double tolerance);
    // The month a stamp falls in as YYYY-MM, or empty for one that names no
    // calendar month.
    static QString monthOf(const QString& stamp);
};

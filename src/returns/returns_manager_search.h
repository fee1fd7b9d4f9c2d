#pragma once

#include "returns/return_list_row.h"

#include <QString>
#include <functional>
#include <vector>

// The returns manager's free-text search over its latest returns: a row
// matches when one text made of its fields (partner name, ids, the date
// as stored and as shown, reason, refund, status and its word, the total three ways, the
// display number) contains the query, or the query with every "," read as
// "." (so 12,5 finds 12.5).
class ReturnsManagerSearch {
public:
    using MoneyText = std::function<QString(double)>;

    // The number shown for a return: that of the invoice it returns ("0012"),
    // "-" when it returns none.
    static QString displayNumber(const ReturnListRow& row);
    // The return's date and time as the interface writes them
    // ("2026/12/17 - 10:47:34 م"); a stored text that does not read as a
    // time is shown as stored.
    static QString dateText(const ReturnListRow& row, bool english);
    // The shortest decimal text of an amount, always with a fraction
    // (150 gives "150.0", 12.5 gives "12.5").
    static QString shortestDecimal(double value);
    static QString haystack(const MoneyText& money, const ReturnListRow& row);
    static bool matches(const MoneyText& money, const QString& query, const ReturnListRow& row);
    // The rows that match, in their order; an empty query keeps them all.
    static std::vector<const ReturnListRow*> filter(const MoneyText& money, const QString& query,
                                                    const std::vector<ReturnListRow>& rows);
};

/*
 * Derives subtotal, tax and total from a document's lines. compute reduces each line to one total
 * through lineTotal and hands the list to fromLineTotals, which sums and rounds them.
 */
#include "posting/post_amounts.h"

#include "foundation/money_rounding.h"
#include "posting/posting_values.h"

#include <cmath>

double PostAmounts::lineDouble(const OrderedJson& value, double fallback) {
    return PostingValues::asDouble(value, fallback);
}

double PostAmounts::lineQuantity(const OrderedJson& line) {
    return lineDouble(PostingValues::member(line, "quantity"), 0.0);
}

double PostAmounts::linePrice(const OrderedJson& line) {
    // A unit_price that is present but null gives 0, not unit_cost.
    if (line.is_object() && line.contains("unit_price")) {
        return lineDouble(line.at("unit_price"), 0.0);
    }
    return lineDouble(PostingValues::member(line, "unit_cost"), 0.0);
}

double PostAmounts::lineTotal(const OrderedJson& line) {
    // NaN marks a missing total, so a stored 0 is kept as a real one.
    const double stored = lineDouble(PostingValues::member(line, "line_total"), NAN);
    if (!std::isnan(stored)) {
        return stored;
    }
    return MoneyRounding::round(lineQuantity(line) * linePrice(line));
}

PostAmounts PostAmounts::compute(const OrderedJson& lineMaps, double discountAmount, double taxPercent,
                                 std::optional<double> headerTotal) {
    std::vector<double> totals;
    if (lineMaps.is_array()) {
        totals.reserve(lineMaps.size());
        for (const auto& line : lineMaps) {
            totals.push_back(lineTotal(line));
        }
    }
    return fromLineTotals(totals, discountAmount, taxPercent, headerTotal);
}

PostAmounts PostAmounts::fromLineTotals(const std::vector<double>& lineTotals, double discountAmount,
                                        double taxPercent, std::optional<double> headerTotal) {
    PostAmounts a;
    double subtotal = 0.0;
    for (const double total : lineTotals) {
        subtotal += total;
    }
    a.lineSubtotal = MoneyRounding::round(subtotal);
    // Lines of 60 and 40 with discount 10 and tax 15 give net 90, tax 13.5 and total 103.5. A
    // discount of 120 gives net 0 and tax 0 but stays 120 in the result.
    double net = MoneyRounding::round(a.lineSubtotal - discountAmount);
    if (net < 0) {
        net = 0.0;
    }
    a.taxAmount = MoneyRounding::round(taxPercent / 100.0 * net);
    // A given header total is taken unrounded and may differ from net plus tax.
    a.total = headerTotal ? *headerTotal : MoneyRounding::round(net + a.taxAmount);
    a.discountAmount = discountAmount;
    return a;
}

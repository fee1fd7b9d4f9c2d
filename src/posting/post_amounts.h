#pragma once

#include "foundation/ordered_json.h"

#include <optional>
#include <vector>

// A document's amounts recomputed from its line maps, rounded to cents as
// the documents store them.
class PostAmounts {
public:
    double lineSubtotal = 0.0;
    double discountAmount = 0.0;
    double taxAmount = 0.0;
    double total = 0.0;

    // lineSubtotal = sum of line totals in order; net = subtotal - discount,
    // not below 0; tax = taxPercent / 100 * net; total = headerTotal when
    // given, else net + tax; the discount is kept as given.
    static PostAmounts compute(const OrderedJson& lineMaps, double discountAmount, double taxPercent,
                               std::optional<double> headerTotal = std::nullopt);
    // The same from the lines' totals, in their order.
    static PostAmounts fromLineTotals(const std::vector<double>& lineTotals, double discountAmount,
                                      double taxPercent, std::optional<double> headerTotal = std::nullopt);

    // The number reader with a fallback: numbers as they are, else parsed
    // from their text, else the fallback.
    static double lineDouble(const OrderedJson& value, double fallback = 0.0);
    static double lineQuantity(const OrderedJson& line);
    // "unit_price" when the map has that key (whatever its value), else
    // "unit_cost".
    static double linePrice(const OrderedJson& line);
    // "line_total" when it is a number or a text that parses, else
    // quantity x price rounded to cents.
    static double lineTotal(const OrderedJson& line);
};

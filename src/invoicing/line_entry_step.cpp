/*
 * Turns typed text or an arrow step into a new price or quantity without storing anything; the
 * caller applies the result, and an empty optional tells it to keep the line's price.
 */
#include "invoicing/line_entry_step.h"

#include "invoicing/line_field_text.h"
#include "invoicing/sale_unit_rules.h"

#include <algorithm>
#include <cmath>

std::optional<double> LineEntryStep::typedPrice(const QString& text, double current, int currencyDigits) {
    const std::optional<double> parsed = LineFieldText::parse(text);
    if (!parsed || *parsed < 0) {
        return std::nullopt;
    }
    const double value = SaleUnitRules::roundTo(*parsed, std::max(0, currencyDigits));
    // Compared after rounding, so 10.004 typed over 10.00 with two decimals is no change; the
    // tolerance absorbs floating-point noise.
    if (std::fabs(value - current) > 1e-12) {
        return value;
    }
    return std::nullopt;
}

std::optional<double> LineEntryStep::steppedPrice(double current, const QString& typedText, int direction,
                                                  int currencyDigits) {
    const double base = typedText.isEmpty() ? current : LineFieldText::parse(typedText).value_or(current);
    // With two decimals, 5.00 and direction 1 give 5.01.
    const double next = SaleUnitRules::roundTo(base + direction * LineFieldText::priceStep(currencyDigits),
                                               std::max(0, currencyDigits));
    if (next < 0) {
        return std::nullopt;
    }
    return next;
}

double LineEntryStep::steppedQuantity(double current, const QString& typedText, int direction, double storeStep) {
    // A store step of 0 becomes 0.01, so the arrows still move the quantity.
    const double step = std::clamp(storeStep, 0.01, 999.0);
    const double base = typedText.isEmpty() ? current : LineFieldText::quantityOrCurrent(typedText, current);
    return SaleUnitRules::round4(base + direction * step);
}

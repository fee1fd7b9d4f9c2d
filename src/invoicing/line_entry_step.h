#pragma once

#include <QString>
#include <optional>

// What a line's price or quantity becomes when the cashier types into its
// field or steps it with the arrows (both in the line's entry unit).
class LineEntryStep {
public:
    // The typed price rounded to the currency's decimals, when it reads as
    // a number, is not below zero and differs from the current price;
    // none otherwise (the line stays as it is).
    static std::optional<double> typedPrice(const QString& text, double current, int currencyDigits);
    // One price step (10^-decimals) up or down from the typed text, or
    // from the current price when nothing readable is typed, rounded to
    // the currency's decimals; none when that would go below zero.
    static std::optional<double> steppedPrice(double current, const QString& typedText, int direction,
                                              int currencyDigits);
    // One quantity step up or down from the typed text, or from the
    // current quantity when nothing readable is typed, rounded to 4
    // decimals; the store's step is kept within 0.01 and 999.
    static double steppedQuantity(double current, const QString& typedText, int direction, double storeStep);
};

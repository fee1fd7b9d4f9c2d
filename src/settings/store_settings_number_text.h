#pragma once

#include <QString>
#include <optional>

// How the store settings screen reads the numbers typed in its fields and
// writes the stored numbers back into them.
class StoreSettingsNumberText {
public:
    // Trimmed, commas read as points, C locale; none when not a finite number.
    static std::optional<double> parseNumber(const QString& text);
    // Trimmed base-10 integer; none when it is not one.
    static std::optional<qint64> parseWholeNumber(const QString& text);
    // The quantity step clamped to 0.01..999: a whole step without decimals,
    // else up to four decimals without trailing zeros.
    static QString formatQtyStep(double value);
    // "0" for a ceiling that is not above zero; else like a quantity step,
    // without the clamp.
    static QString formatReturnMaxAmount(double value);
    // The low-stock threshold and the tax rate show two decimals.
    static QString twoDecimals(double value);
};

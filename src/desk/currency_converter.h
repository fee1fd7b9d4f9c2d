#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class DeskPreferenceStore;

// The desk's currency converter: an amount in a foreign currency times the
// rate the shop types (store units for one foreign unit), with the inverse
// rate as a check. Nothing is fetched or booked; the last currency and rate
// are remembered in the desk preferences.
class CurrencyConverter {
public:
    static constexpr const char* kForeignKey = "ruzidov_fx_last_foreign_v1";
    static constexpr const char* kRateKey = "ruzidov_fx_last_rate_v1";
    static QStringList foreignCodes();

    struct Outcome {
        std::optional<double> result;
        std::optional<double> inverse;
    };

    // Trimmed, every "," read as ".", none when empty or not a number.
    static std::optional<double> parse(const QString& text);
    // Six decimals at most, trailing zeros removed; "—" for no number.
    static QString formatNum(double value);
    static Outcome compute(const QString& amountText, const QString& rateText);
    // Only "0"-"9", "." and "," survive; everything else typed is dropped.
    static QString filterInput(const QString& text);
    // The code shown for a store currency: trimmed, "—" when empty.
    static QString storeCodeShown(const QString& code);

    struct Remembered {
        QString foreignCode = QStringLiteral("USD");
        QString rateText;
    };
    // What the converter opens with; a stored code outside the list keeps USD.
    static Remembered load(DeskPreferenceStore& store);
    // Writes both keys; failures are only logged.
    static void save(DeskPreferenceStore& store, const QString& foreignCode, const QString& rateText);
};

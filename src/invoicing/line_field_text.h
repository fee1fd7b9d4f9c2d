#pragma once

#include <QString>
#include <optional>

// The texts of the quantity and price fields inside invoice lines: how a
// value is written into a field, how typed text is read ("1,5" is 1.5;
// "1.2.3" reads as nothing), and whether a field that loses the focus
// hands its text over: only when the user changed the text written from
// the value, so tabbing through a line never rounds it.
class LineFieldText {
public:
    static QString format(double value, int decimals);
    // Read by the books' one rule (BookLimits::readNumber); none when it
    // does not read or is below zero.
    static std::optional<double> parse(const QString& text);
    // The quantity a field hands over: the parsed text, else the current value.
    static double quantityOrCurrent(const QString& text, double current);
    static bool userChanged(const QString& text, const QString& lastWritten) {
        return text.trimmed() != lastWritten.trimmed();
    }
    // 10^-decimals; 1 for 0 or fewer decimals.
    static double priceStep(int decimals);
};

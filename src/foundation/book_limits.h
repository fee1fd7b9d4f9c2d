#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// What an amount, a date and a text may be before they enter the books:
// the same bounds the spreadsheet import holds its rows to, so a form, a
// document and an import all keep the kept totals finite and exact.
class BookLimits {
public:
    // The largest amount one row may carry.
    static constexpr double kMaxAmount = 1e12;
    // Dated rows stay within these years (both included).
    static constexpr int kMinYear = 1900;
    static constexpr int kMaxYear = 2100;
    // A name or a title (an expense title, a product name).
    static constexpr int kMaxNameLength = 200;
    // A longer free text (notes, a cash row's description).
    static constexpr int kMaxNotesLength = 1000;

    // The amount as whole cents (the store's rounding) when it is finite,
    // above zero, at most kMaxAmount and already whole cents up to the
    // binary error of a computed sum; none otherwise (0.005, 1e-9, 1e15).
    static std::optional<double> positiveCents(double amount);
    // True when the amount is finite and whole cents, of any sign.
    static bool isWholeCents(double amount);
    // True for a valid moment within kMinYear..kMaxYear.
    static bool dateInRange(const QDateTime& when);
    // The same for a stored stamp text; a text that is no timestamp is out.
    static bool stampInRange(const QString& stamp);
};

#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// What an amount, a date and a text may be before they enter the books:
// the same bounds the spreadsheet import holds its rows to, so a form, a
// document and an import all keep the kept totals finite and exact.
//
// Every amount that enters the program passes this one rule: read once
// from its text (readNumber), then held to whole cents within kMaxAmount
// (cents). The kept totals are whole cents in 64-bit integers and every
// row of up to kMaxAmount is exact in a double, so no accepted row can
// make them overflow or drift.
class BookLimits {
public:
    // The largest amount one row may carry.
    static constexpr double kMaxAmount = 1e12;
    // The largest quantity one line or stock row may carry.
    static constexpr double kMaxQuantity = 1e9;
    // The tolerance of a computed figure (an amount or a quantity): how far
    // apart two may be and still count as equal, and how small one may be
    // and still count as none. Amounts are
    // whole cents and quantities at most four decimals, so any real
    // difference is far above it; the binary error of a sum is below it.
    static constexpr double kTolerance = 1e-9;
    // The finest step a figure is read at (a quantity's fourth decimal):
    // figures a shopkeeper reads as the same may be this far apart. A
    // balance within it of zero is settled and a statement prints nothing
    // smaller, a stored total agrees with its recount and a balance with
    // its credit limit within it, a remainder below it is not listed or
    // shown, and a base below it gives no percentage. Balances kept from
    // before the amount rule may carry such a fraction, which no typed
    // amount could clear.
    static constexpr double kFinestStep = 1e-4;
    // Dated rows stay within these years (both included).
    static constexpr int kMinYear = 1900;
    static constexpr int kMaxYear = 2100;
    // A name or a title (an expense title, a product name).
    static constexpr int kMaxNameLength = 200;
    // A longer free text (notes, a cash row's description).
    static constexpr int kMaxNotesLength = 1000;
    // A typed amount longer than this is no amount (a pasted page); it is
    // refused before anything is read.
    static constexpr int kMaxAmountTextLength = 400;

    // Which side of zero an amount may be on.
    enum class Sign {
        Positive,   // above zero: a payment, a movement, an expense
        ZeroOrMore, // a price, a discount, an opening balance
        Either,     // a balance, which may be owed either way
    };

    // The amount as whole cents (the store's rounding) when it is finite,
    // on the allowed side of zero, at most kMaxAmount either way and
    // already whole cents up to the binary error of a computed sum; none
    // otherwise (0.005, 1e-9, 1e15, NaN).
    static std::optional<double> cents(double amount, Sign sign);
    static std::optional<double> positiveCents(double amount) { return cents(amount, Sign::Positive); }
    // True when the amount is finite and whole cents, of any sign.
    static bool isWholeCents(double amount);

    // A typed number: Western or Arabic-Indic digits, one decimal mark
    // ("." or the Arabic "٫", or a "," not followed by exactly three
    // digits, which would be a thousands group), an optional leading
    // minus; surrounding spaces and direction marks are ignored. None for
    // anything else: grouping, several marks, exponents, inf, nan, hex, a
    // run of digits too long for a double, an empty text or one longer
    // than kMaxAmountTextLength. A long run that still reads (308 nines)
    // is returned, for the amount rule to refuse as past the bound.
    static std::optional<double> readNumber(const QString& text);
    // The text with Arabic-Indic (and Persian) digits as Western ones, the
    // Arabic decimal mark as "." and the Arabic thousands mark as ",";
    // direction marks are dropped. Everything else is kept as it is.
    static QString westernDigits(const QString& text);
    // A typed quantity: readNumber, then above zero and at most kMaxQuantity.
    static std::optional<double> readQuantity(const QString& text);
    // True for a finite quantity above zero and at most kMaxQuantity.
    static bool quantityInRange(double quantity);

    // True for a valid moment within kMinYear..kMaxYear.
    static bool dateInRange(const QDateTime& when);
    // The same for a stored stamp text; a text that is no timestamp is out.
    static bool stampInRange(const QString& stamp);
};

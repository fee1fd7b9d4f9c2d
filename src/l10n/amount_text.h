#pragma once

#include <QString>
#include <Qt>

// How every screen and document writes an amount of money with its
// currency: Western digits, "," between thousands, the currency's decimals,
// and the currency after the number in both languages ("1,500.00 دولار",
// "1,500.00 USD"). The reading order stays right whatever surrounds it:
// - a negative number (or one written with its plus) is one left-to-right
//   run held between two left-to-right marks, so its sign stays at the
//   number's left in both languages ("-80.70", never "80.70-");
// - in Arabic a currency written in Latin letters after a negative number
//   gets a right-to-left mark before it, so it reads after the number (on
//   its left) instead of joining the number's left-to-right run.
class AmountText {
public:
    static constexpr QChar kLeftToRightMark = QChar(0x200E);
    static constexpr QChar kRightToLeftMark = QChar(0x200F);

    // The number alone: grouped, `decimals` decimals (0..6), rounded half away
    // from zero; an amount that rounds to zero has no sign; a negative one
    // is held between left-to-right marks. Inf and nan read as zero.
    static QString number(double amount, int decimals);
    // An already written number (e.g. "-80.70") held to the same rule.
    static QString numberRun(const QString& number);
    // The number and the currency in the given reading direction; an empty
    // currency gives the number alone.
    static QString withCurrency(const QString& numberText, const QString& currency, Qt::LayoutDirection direction);
    static QString money(double amount, const QString& currency, int decimals, Qt::LayoutDirection direction);
    // The same in the interface's language and reading direction.
    static QString money(double amount, const QString& currency, int decimals);
    // A change of money with its sign in the interface's language: "+12.25
    // دولار" for money in, "-20.00 دولار" for money out, "0.00 دولار" for none.
    static QString signedMoney(double amount, const QString& currency, int decimals);
    // The currency as a text of the given language shows it: a store that
    // names its currency in Arabic ("دولار") reads it by its English name
    // in English ("dollars"); any other name, and every name in Arabic, as
    // written. An Arabic name without an English one is left out in English
    // (empty), so no Arabic word sits in an English sentence.
    static QString currencyForLanguage(const QString& currency, bool english);
    // The text without the direction marks this rule adds (for plain-text
    // files and comparisons).
    static QString withoutMarks(const QString& text);
    // Whether the text holds an Arabic (or another right-to-left) letter.
    static bool hasRightToLeftLetter(const QString& text);
};

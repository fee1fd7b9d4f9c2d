#pragma once

#include "l10n/dial_code_table.h"

#include <QString>
#include <optional>

// Clean-up and checks of a typed country calling code, and the country of a
// code.
class InternationalDial {
public:
    // Trims, drops blanks and hyphens, turns a leading "00" into "+", puts a
    // "+" in front when missing, then keeps one leading "+" and ASCII digits.
    // "00 970-59" gives "+97059"; an all-blank text gives "".
    static QString normalize(const QString& text);
    // "+" followed by 1 to 15 ASCII digits, nothing else.
    static bool isLikely(const QString& text);
    // Keeps digits and "+", adds "+" in front when missing and looks the code
    // up exactly ("00970" is not found).
    static std::optional<CountryInfo> countryFromDial(const QString& text);
    // The picker entry whose code equals the value exactly.
    static std::optional<AuthDialCodeOption> optionForCode(const QString& code);
    // Picker entries whose Arabic or English name (lower-cased) or code
    // contains the trimmed, lower-cased query; all entries for a blank query.
    static QList<AuthDialCodeOption> search(const QString& query);
};

inline QString normalizeInternationalDial(const QString& text) { return InternationalDial::normalize(text); }
inline bool isLikelyInternationalDial(const QString& text) { return InternationalDial::isLikely(text); }
inline std::optional<CountryInfo> countryFromDial(const QString& text) { return InternationalDial::countryFromDial(text); }

#pragma once

#include "l10n/app_locale_state.h"
#include "l10n/app_texts.h"

#include <QString>
#include <QStringView>
#include <initializer_list>
#include <optional>

// The bilingual text table: every text of the program is a pair of an Arabic
// and an English text, kept in the resource file app_texts.tsv and loaded
// once on first use. The accessors of AppTexts / AppHomeTexts (generated from
// the same file) read the current language of AppLocaleState on every call,
// so a language switch shows the other texts at once; screens re-translate on
// AppLocaleState::languageChanged.
//
// English is chosen only for the English language; any other language reads
// the Arabic text.
class AppTextTable {
public:
    using Language = AppLocaleState::Language;

    // True when the current interface language is English.
    static bool isEnglish();

    static QString text(AppTextKey key);
    static QString text(AppTextKey key, Language language);

    // A text with placeholders, filled by plain concatenation of its literal
    // pieces and the given values (in the order of the key's declared
    // arguments). An argument is inserted as given, the empty text included.
    static QString format(AppTextKey key, std::initializer_list<QString> values);
    static QString format(AppTextKey key, Language language, std::initializer_list<QString> values);

    // A looked-up entry "map.code" of the data file in the current language,
    // or nothing when the table has no such entry (codes compare exactly).
    static std::optional<QString> lookup(QStringView map, QStringView code);
    static std::optional<QString> lookup(QStringView map, QStringView code, Language language);

    // `value` with exactly `decimals` decimals, Western digits and no grouping.
    // The last digit is chosen from the exact binary value of the double and
    // an exact tie goes away from zero (0.125 gives 0.13, 2.675 gives 2.67).
    // A negative value keeps its minus sign even when it rounds to zero;
    // zero (also negative zero) prints without a sign.
    static QString fixedDecimals(double value, int decimals);

    // The raw Arabic/English texts of a key (templates unfilled), for checks.
    static QString rawText(AppTextKey key, Language language);
    // Number of looked-up ("map.code") entries in the table.
    static int lookupEntryCount();
};

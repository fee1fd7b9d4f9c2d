#pragma once

#include "l10n/app_text_table.h"
#include "l10n/app_texts.h"

#include <QString>

// The main group of the program's texts. Every accessor returns the Arabic or
// the English text of a fixed pair, chosen by the current interface language
// at the moment of the call (AppLocaleState); a screen re-reads its texts when
// AppLocaleState::languageChanged fires.
//
// Plain texts and texts with simple arguments are generated from
// app_texts.tsv (see AppTexts); the members declared here choose or build
// their text from codes, numbers and flags.
class AppLocalizations : public AppTexts {
public:
    // True when the current language is English.
    static bool isEnglish() { return AppTextTable::isEnglish(); }

    // HTML-escaping for texts placed into mail bodies: "&" first, then "<",
    // ">" and the double quote.
    static QString activationEsc(const QString& text);
};

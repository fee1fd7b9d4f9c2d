#pragma once

#include "l10n/app_locale_state.h"

#include <QString>

// The names the program gives its own records when it creates them (the
// walk-in customer and supplier, the main warehouse and branch, the first
// manager) are stored in Arabic. Shown in English, a record that still
// carries its built-in name shows the English name instead; a name the
// user gave (or changed) is shown as stored.
class BuiltInNameText {
public:
    static QString display(const QString& stored, AppLocaleState::Language language);
    // In the interface language.
    static QString display(const QString& stored);
    // True when the trimmed text is one of the stored built-in names.
    static bool isBuiltIn(const QString& stored);
};

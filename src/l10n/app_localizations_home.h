#pragma once

#include "l10n/app_text_table.h"
#include "l10n/app_texts.h"

#include <QString>
#include <QStringList>

// The second group of texts: the home screen's surroundings (notification
// hub, print question and invoice PDF, printer tools, program update, about
// and agents pages, void screens, audit log and users). Same language rule as
// AppLocalizations: English for English, Arabic for every other language.
class AppLocalizationsHome : public AppHomeTexts {
public:
    static bool isEnglish() { return AppTextTable::isEnglish(); }
};

/*
 * Applies the theme, text scale and language saved in a JSON settings file, in that order. A
 * missing, unreadable or unparsable file changes nothing, and without a uiPrefs object the theme
 * alone is applied.
 */
#include "app/startup_settings_applier.h"

#include "config/app_data_paths.h"
#include "l10n/app_locale_state.h"
#include "theme/app_theme.h"
#include "utils/ordered_json.h"

#include <QFile>

void StartupSettingsApplier::applyFromDisk() {
    applyFromFile(AppDataPaths::appDataFilePath(QStringLiteral("store_settings.json")));
}

void StartupSettingsApplier::applyFromFile(const QString& path) {
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
        return;
    }
    auto settings = JsonText::parseObject(f.readAll());
    if (!settings) {
        return;
    }
    try {
        // The theme reads the whole settings map, so it comes before the uiPrefs check that may
        // return early.
        AppTheme::instance().applyFromSettingsMap(*settings);
        const auto it = settings->find("uiPrefs");
        if (it == settings->end() || !it->is_object()) {
            return;
        }
        if (it->contains("uiTextScale")) {
            AppLocaleState::instance().applySavedTextScale((*it)["uiTextScale"]);
        }
        if (it->contains("languageCode")) {
            const auto& code = (*it)["languageCode"];
            if (code.is_null()) {
                return;
            }
            if (!code.is_string()) {
                return;
            }
            // English is the one language switched to here: " EN" is trimmed and lowered to "en"
            // and matches, while "ar" or any other code keeps the current language.
            if (QString::fromStdString(code.get<std::string>()).trimmed().toLower() == QLatin1String("en")) {
                AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
            }
        }
    } catch (const std::exception&) {
        // Stop at the first bad value; what was applied stays.
    }
}

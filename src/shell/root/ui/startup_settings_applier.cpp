/*
 * Reads the settings file once and pushes theme, text scale and language, in that order, into the
 * shared AppTheme and AppLocaleState. The order decides what survives a bad value: an exception
 * skips the steps after it.
 */
#include "shell/root/ui/startup_settings_applier.h"

#include "l10n/app_locale_state.h"
#include "settings/store_settings_store.h"
#include "ui_kit/app_theme.h"
#include "foundation/ordered_json.h"

void StartupSettingsApplier::applyFromDisk() { applyFromFile(StoreSettingsStore::storeSettingsJsonPath()); }

void StartupSettingsApplier::applyFromFile(const QString& path) {
    const StoreSettingsStore::FileContent content = StoreSettingsStore(path).readFile();
    if (content.state != StoreSettingsStore::FileState::Object) {
        return;
    }
    const OrderedJson* settings = &content.object;
    try {
        AppTheme::instance().applyFromSettingsMap(*settings);
        const auto it = settings->find("uiPrefs");
        // Text scale and language both sit under uiPrefs; without that object only the theme is
        // applied.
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
            // " EN " also matches after trimming and lowering. Any other text leaves the current
            // language alone.
            if (QString::fromStdString(code.get<std::string>()).trimmed().toLower() == QLatin1String("en")) {
                AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
            }
        }
    } catch (const std::exception&) {
        // Stop at the first bad value; what was applied stays.
    }
}

/*
 * Takes the read-failure text of the settings straight from AppLocalizations.
 */
#include "settings/settings_messages.h"

#include "l10n/app_localizations.h"

QString SettingsMessages::storeSettingsReadFailed() {
    return AppLocalizations::settingsMsgStoreSettingsReadFailed();
}

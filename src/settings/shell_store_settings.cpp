/*
 * Converts the held settings into the smaller set of values the program's frame works with. load()
 * maps the store's file state to its own, copies values only from a decoded object and throws on a
 * read error. The name lookup and the sign-in change go through the same HeldStoreSettings, so the
 * frame does not open the file itself.
 */
#include "settings/shell_store_settings.h"

#include "settings/settings_messages.h"
#include "foundation/service_exception.h"
#include "settings/held_store_settings.h"
#include "settings/store_settings_store.h"

QString ShellStoreSettings::storeSettingsJsonPath() { return StoreSettingsStore::storeSettingsJsonPath(); }

ShellStoreSettings::Loaded ShellStoreSettings::load(HeldStoreSettings& settings) {
    const StoreSettingsStore::Loaded file = settings.loaded();
    Loaded loaded;
    switch (file.state) {
    // Missing, blank and undecodable files return at once with the member defaults, leaving
    // themeColorKey, isDarkMode and the outer uiTextScale unset.
    case StoreSettingsStore::FileState::Missing:
        loaded.state = State::Missing;
        return loaded;
    case StoreSettingsStore::FileState::Blank:
        loaded.state = State::Blank;
        return loaded;
    case StoreSettingsStore::FileState::Undecodable:
        loaded.state = State::NotAnObject;
        return loaded;
    case StoreSettingsStore::FileState::ReadError:
        throw ServiceException(file.error.isEmpty() ? SettingsMessages::storeSettingsReadFailed() : file.error);
    case StoreSettingsStore::FileState::Object:
        break;
    }
    loaded.state = State::Loaded;
    Values& v = loaded.values;
    const StoreSettingsBundle& b = file.bundle;
    const QString name = b.storeName.trimmed();
    if (!name.isEmpty()) {
        v.storeName = name;
    }
    v.themeColorKey = b.themeColorKey;
    v.isDarkMode = b.isDarkMode;
    const StoreUiPreferences& p = b.uiPrefs;
    v.uiTextScale = p.uiTextScale();
    UiPrefs& u = v.uiPrefs;
    u.languageCode = p.languageCode();
    u.uiTextScale = p.uiTextScale();
    u.startWithWindows = p.startWithWindows();
    u.startupScreen = p.startupScreen();
    u.autoBackupOnExit = p.autoBackupOnExit();
    u.backupDriveLetter = sanitizeDriveLetter(p.backupDriveLetter());
    u.backupFolderPath = p.backupFolderPath();
    u.secureProgramReminder = p.secureProgramReminder();
    u.rememberLoginUsername = p.rememberLoginUsername();
    u.lastRememberedUsername = p.lastRememberedUsername();
    u.enableSounds = p.enableSounds();
    u.hardwareBarcodeScannerEnabled = p.hardwareBarcodeScannerEnabled();
    v.security = file.security;
    return loaded;
}

QString ShellStoreSettings::readStoreDisplayName(const HeldStoreSettings& settings) {
    // Whatever is thrown ends here, so a caller can ask for the name even while the settings
    // cannot be read.
    try {
        const QString name = settings.storeDisplayName().trimmed();
        return name.isEmpty() ? QString::fromUtf8(kPlaceholderStoreName) : name;
    } catch (...) {
        return QString::fromUtf8(kPlaceholderStoreName);
    }
}

void ShellStoreSettings::saveRememberedLogin(HeldStoreSettings& settings, bool remember, const QString& lastUsername) {
    // The transform gets the preferences as read under the store's lock, so the two fields are
    // changed on what is stored at that moment and not on an older copy.
    settings.patchPreferences([remember, lastUsername](const StoreUiPreferences& current) {
        StoreUiPreferences::Changes changes;
        changes.rememberLoginUsername = remember;
        changes.lastRememberedUsername = lastUsername;
        return current.copyWith(changes);
    });
}

QString ShellStoreSettings::sanitizeDriveLetter(const QString& text) {
    const QString t = text.trimmed().toUpper();
    // Exactly one character is accepted: " d " gives "D", while "D:" has two and gives "C".
    if (t.size() == 1 && t[0] >= QLatin1Char('A') && t[0] <= QLatin1Char('Z')) {
        return t;
    }
    return QStringLiteral("C");
}

#pragma once

#include "core/security_preferences.h"
#include "foundation/ordered_json.h"

#include <QString>
#include <optional>

class HeldStoreSettings;

// What the program's frame (root view, home bootstrap, login barrier, idle
// lock, exit) reads from store_settings.json, and the one change it writes
// itself (the remembered sign-in name), through the program's held settings
// (HeldStoreSettings). Every other key of the file is left as it is.
class ShellStoreSettings {
public:
    static constexpr const char* kPlaceholderStoreName = "محلات (....) التجارية";

    struct UiPrefs {
        QString languageCode = QStringLiteral("ar");
        double uiTextScale = 1.0;
        bool startWithWindows = false;
        QString startupScreen = QStringLiteral("home");
        bool autoBackupOnExit = true;
        QString backupDriveLetter = QStringLiteral("C");
        QString backupFolderPath;
        bool secureProgramReminder = false;
        bool rememberLoginUsername = false;
        QString lastRememberedUsername;
        bool enableSounds = true;
        bool hardwareBarcodeScannerEnabled = true;
    };

    struct Values {
        QString storeName = QString::fromUtf8(kPlaceholderStoreName);
        std::optional<QString> themeColorKey;
        std::optional<bool> isDarkMode;
        std::optional<double> uiTextScale;
        UiPrefs uiPrefs;
        SecurityPreferences security = SecurityPreferences::defaults();
    };

    enum class State { Missing, Blank, Loaded, NotAnObject };
    struct Loaded {
        State state = State::Missing;
        Values values;
    };

    static QString storeSettingsJsonPath();

    // A missing or blank file gives the defaults. A file that is not a JSON
    // object gives the defaults with state NotAnObject. A value of the wrong
    // kind falls back to its default on its own (security members too). A
    // read error throws ServiceException.
    static Loaded load(HeldStoreSettings& settings);

    // The trimmed store name, or the placeholder when the file is missing,
    // unreadable, or the name is missing, not a text or blank. Never fails.
    static QString readStoreDisplayName(const HeldStoreSettings& settings);

    // Writes rememberLoginUsername and lastRememberedUsername into uiPrefs,
    // keeping every other key of the file (an undecodable file is kept aside
    // by the store first) and announcing the change. Throws ServiceException
    // when the file cannot be read or written.
    static void saveRememberedLogin(HeldStoreSettings& settings, bool remember, const QString& lastUsername);

    // A valid drive letter: the trimmed, upper-cased text when it is one
    // letter A..Z, otherwise "C".
    static QString sanitizeDriveLetter(const QString& text);
};

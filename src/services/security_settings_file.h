#pragma once

#include "security/security_preferences.h"
#include "utils/ordered_json.h"

#include <QString>

// Reads and writes the parts of store_settings.json that the users-and-
// security page changes: the "security" object and two sign-in switches of
// "uiPrefs". Every write re-reads the file under one process-wide lock,
// replaces only its own member and keeps every other key in place, stamps
// "updatedAt" and saves atomically (QSaveFile). A file that exists but does
// not hold a JSON object is never replaced: the write is refused with a
// ServiceException and the file stays as it is.
class SecuritySettingsFile {
public:
    static constexpr const char* kFileName = "store_settings.json";

    // The file in the application-data folder.
    SecuritySettingsFile();
    explicit SecuritySettingsFile(QString path);
    const QString& path() const { return _path; }

    // The stored security preferences: the defaults for a missing file or
    // member; a member of the wrong kind also gives the defaults.
    SecurityPreferences loadSecurity() const;
    void saveSecurity(const SecurityPreferences& security) const;

    // A boolean of "uiPrefs"; `fallback` when it is absent or not a boolean.
    bool uiPrefBool(const QString& key, bool fallback) const;
    void patchUiPrefBool(const QString& key, bool value) const;

private:
    // The file's object, empty for a missing or blank file. Throws
    // ServiceException when the file cannot be read or is not an object.
    OrderedJson readObject() const;
    void writeObject(OrderedJson object) const;

    QString _path;
};

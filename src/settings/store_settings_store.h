#pragma once

#include "settings/store_settings_bundle.h"
#include "settings/store_ui_preferences.h"
#include "core/security_preferences.h"
#include "foundation/ordered_json.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The one owner of store_settings.json. Every reader and writer of the file
// goes through here: reads hand out copies, and every write is a
// read-modify-write under one process-wide lock, saved atomically
// (QSaveFile). A write never undoes another writer's change: a caller's
// values replace what is on disk only where the caller changed them since
// it read the file, and keys it does not know (the migration marker, keys of
// later versions) stay. A file that cannot be decoded is moved aside as
// "store_settings.json.corrupt-<time>" before anything replaces it.
class StoreSettingsStore {
public:
    static constexpr const char* kFileName = "store_settings.json";
    static constexpr const char* kMigrationMarker = "migratedHideDashboardTileShortcutsV1";
    // Beside the file: a copy of the last file written or read in good order.
    // A file that cannot be decoded is replaced by it (the damaged one kept
    // aside), so one stray byte never turns the security options off.
    static constexpr const char* kLastGoodSuffix = ".last-good";
    using Transform = std::function<StoreUiPreferences(const StoreUiPreferences&)>;

    // The file in the application-data folder.
    static QString storeSettingsJsonPath();

    StoreSettingsStore();
    explicit StoreSettingsStore(QString path);
    const QString& path() const { return _path; }

    enum class FileState { Missing, Blank, Object, Undecodable, ReadError };
    struct FileContent {
        FileState state = FileState::Missing;
        OrderedJson object = OrderedJson::object(); // the decoded object, empty otherwise
        QString error;
    };
    // The file as it is now; never writes.
    FileContent readFile() const;

    // The preferences record as stored (defaults for a missing, blank or
    // undecodable file). Once per file it switches the home tiles' shortcut
    // chips off and writes that with the migration marker.
    StoreUiPreferences loadStoreUiPreferences() const;
    // Replaces the stored record by transform(stored record) and stamps
    // updatedAt; only the fields the transform changed are written, every
    // other key of the file stays. Throws ServiceException when the file
    // cannot be read or written; an exception of the transform writes nothing.
    void patchStoreUiPreferences(const Transform& transform) const;
    // The trimmed store name, or the placeholder name. Never fails.
    QString loadStoreDisplayName() const;

    // The whole file as the home screen reads it.
    struct Loaded {
        StoreSettingsBundle bundle;
        SecurityPreferences security = SecurityPreferences::defaults();
        // The settings as read, in file form: a later save writes only what
        // differs from this.
        OrderedJson baseline = OrderedJson::object();
        // The stored tile order was not the fixed order: the next save
        // writes the fixed order.
        bool tileOrderNeedsRewrite = false;
        // Keys whose stored value had the wrong type and fell back to the
        // default ("storeName", "uiPrefs.allowCreditSales", "security.…").
        QStringList failedKeys;
        FileState state = FileState::Missing;
        QString error;
    };
    Loaded loadSettings() const;
    // The whole-file save: writes the 18 settings keys and updatedAt in their
    // order, followed by every other key found in the file. Values the caller
    // did not change since `base` was loaded keep what the file holds now.
    // Returns the file as written, to serve as the next base. Throws
    // ServiceException on a failed read or write (the file is unchanged).
    Loaded saveSettings(const Loaded& base, const StoreSettingsBundle& bundle,
                        const SecurityPreferences& security) const;

    // The 18 settings keys (all but updatedAt) in file order.
    static OrderedJson settingsObject(const StoreSettingsBundle& bundle, const SecurityPreferences& security);
    // Per key of `edited`: the value on disk when the caller left it as in
    // `base`, else the edited value; then the keys only on disk.
    static OrderedJson mergeObject(const OrderedJson& disk, const OrderedJson& base, const OrderedJson& edited);
    // Each member on its own: a wrongly typed member falls back alone and is
    // named in failedKeys; anything but an object gives the defaults.
    static SecurityPreferences readSecurity(const OrderedJson& value, QStringList* failedKeys = nullptr);
    static QStringList parseTileOrder(const OrderedJson& value);
    static StoreSettingsBundle::TileLabels parseTileLabels(const OrderedJson& value);

    // The notice for the user about a damaged settings file (put back from
    // its last good copy, or left at the defaults when there is none), once;
    // none when nothing happened.
    static std::optional<QString> takeRecoveryNotice();

private:
    QString lastGoodPath() const;
    FileContent recoverFromLastGood(const FileContent& damaged) const;
    FileContent readUnlocked() const;
    Loaded loadUnlocked() const;
    // Throws ServiceException; a file that could not be read is never
    // replaced, an undecodable one is moved aside first.
    void writeUnlocked(const OrderedJson& object, const FileContent& before) const;

    QString _path;
};

#pragma once

#include "settings/store_settings_bundle.h"
#include "settings/store_settings_store.h"
#include "settings/store_ui_preferences.h"
#include "platform/file_stamp.h"

#include <QObject>
#include <QString>
#include <optional>

class ChangeNotices;

// The store settings as the running program holds them: the one place
// outside the settings screen that opens the settings file. Services and
// screens read the settings from here (through DomainContext::storeSettings)
// instead of reading the file each time. What is held is read again after a
// settings change notice (every write through here sends one), when the
// file was changed from outside (its stamp moved) and when the
// application-data folder moved. preferences() and storeDisplayName() may be
// asked from any thread (the store serializes them); the whole file
// (loaded(), bundle()) and the writes belong to the interface thread.
class HeldStoreSettings : public QObject {
    Q_OBJECT
public:
    // An empty path follows the application-data folder of the moment.
    explicit HeldStoreSettings(ChangeNotices& changes, QString path = {});

    // The file the settings come from.
    QString path() const;
    // The whole file as last read, read again when it changed.
    const StoreSettingsStore::Loaded& loaded();
    StoreSettingsBundle bundle() { return loaded().bundle; }
    // The preferences record (the one-off tile-chip migration included).
    StoreUiPreferences preferences() const;
    // The trimmed store name, or the placeholder name. Never fails.
    QString storeDisplayName() const;

    // Writes through the store and sends the settings change notice; throws
    // ServiceException when the file cannot be read or written.
    void patchPreferences(const StoreSettingsStore::Transform& transform);
    StoreSettingsStore::Loaded save(const StoreSettingsStore::Loaded& base, const StoreSettingsBundle& bundle,
                                    const SecurityPreferences& security);

    // Drops what is held; the next read goes to the file.
    void forget() { _held.reset(); }

private:
    StoreSettingsStore store() const { return StoreSettingsStore(path()); }
    void changed();

    ChangeNotices& _changes;
    QString _fixedPath;
    struct Held {
        QString path;
        FileStamp stamp;
        StoreSettingsStore::Loaded loaded;
    };
    std::optional<Held> _held;
};

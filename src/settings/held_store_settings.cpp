/*
 * Keeps one decoded copy of the settings file and decides at each loaded() call whether it still
 * holds. A settings or all-data notice, or a write through here, drops the copy; otherwise path
 * and stamp are compared before it is reused. Preferences and the store name bypass the copy and
 * ask a store built for the call.
 */
#include "settings/held_store_settings.h"

#include "core/change_notices.h"

HeldStoreSettings::HeldStoreSettings(ChangeNotices& changes, QString path)
    : _changes(changes), _fixedPath(std::move(path)) {
    connect(&_changes, &ChangeNotices::changed, this, [this](ChangeArea area) {
        if (area == ChangeNotices::settings() || area == ChangeNotices::allData()) {
            forget();
        }
    });
}

QString HeldStoreSettings::path() const {
    return _fixedPath.isEmpty() ? StoreSettingsStore::storeSettingsJsonPath() : _fixedPath;
}

const StoreSettingsStore::Loaded& HeldStoreSettings::loaded() {
    const QString file = path();
    // Taken before the read: a file changed while it is read is read again
    // next time. Only a settled stamp is trusted to name an unchanged file.
    const FileStamp stamp = FileStamp::of(file);
    if (!_held || _held->path != file || _held->stamp != stamp || !_held->stamp.settled()) {
        _held = Held{file, stamp, StoreSettingsStore(file).loadSettings()};
    }
    // The reference points into _held, so it is good only until the next forget(), write or
    // repeated read.
    return _held->loaded;
}

StoreUiPreferences HeldStoreSettings::preferences() const { return store().loadStoreUiPreferences(); }

QString HeldStoreSettings::storeDisplayName() const { return store().loadStoreDisplayName(); }

void HeldStoreSettings::patchPreferences(const StoreSettingsStore::Transform& transform) {
    store().patchStoreUiPreferences(transform);
    changed();
}

StoreSettingsStore::Loaded HeldStoreSettings::save(const StoreSettingsStore::Loaded& base,
                                                   const StoreSettingsBundle& bundle,
                                                   const SecurityPreferences& security) {
    StoreSettingsStore::Loaded written = store().saveSettings(base, bundle, security);
    changed();
    return written;
}

void HeldStoreSettings::changed() {
    // Dropped before the notice goes out, so a listener that calls loaded() while being notified
    // gets the file as just written.
    _held.reset();
    _changes.notify(ChangeNotices::settings());
}

/*
 * Reads, repairs and writes the JSON settings file for separate store instances that may share one
 * path. Loading goes through readUnlocked(), which sorts the file into a state and falls back on
 * the last good copy. Saving reads the file again, merges the caller's edits with what is on disk
 * and passes the result to writeUnlocked(). One process-wide lock guards the file, the kept
 * preferences and the notices, so the Unlocked methods need it held by their caller. Replacing the
 * settings file first drops the preferences kept for its path.
 */
#include "settings/store_settings_store.h"

#include "platform/app_data_paths.h"
#include "platform/file_stamp.h"
#include "l10n/app_localizations.h"
#include "foundation/service_exception.h"
#include "foundation/local_timestamp.h"
#include "foundation/whole_file_save.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRecursiveMutex>
#include <QSet>
#include <optional>
#include <cmath>

namespace {

using Json = OrderedJson;

// One lock for every instance: all of them may name the same file.
QRecursiveMutex& fileLock() {
    // Recursive, so a transform, which runs with the lock held, can itself read settings without
    // blocking on its own thread.
    static QRecursiveMutex lock;
    return lock;
}

// Gives null for a value that is not an object as well as for an absent key. A member holding JSON
// null gives a real pointer, so callers that care test is_null() separately. The pointer is good
// only as long as the object it points into.
const Json* memberOf(const Json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The value must be a string, or get() throws; callers test is_string() first.
QString jsonText(const Json& v) { return QString::fromStdString(v.get<std::string>()); }
Json textJson(const QString& s) { return Json(s.toStdString()); }

// Notices of a damaged settings file, waiting for a screen to show them;
// each file is reported once per run.
struct RecoveryNotices {
    QStringList pending;
    // Paths that have had a notice; this keeps the defaults notice from being queued again at each
    // read of a damaged file.
    QSet<QString> reported;
};
RecoveryNotices& recoveryNotices() {
    static RecoveryNotices notices;
    return notices;
}

// Turns the error from WholeFileSave into a logged warning and false, leaving each caller to
// decide whether the failure is fatal.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    if (const auto failed = WholeFileSave::write(path, bytes)) {
        qWarning().noquote() << QFileInfo(path).fileName() << "not written:" << *failed;
        return false;
    }
    return true;
}

// The preferences last decoded from each file, with the stamp the file had
// when it was read: a load while the file keeps that stamp hands them out
// without reading or decoding the file again (a sale asks for the cash-box
// rule every time). Only a stamp taken of a settled file is kept, every
// write of the program forgets its file, and an outside write moves the
// stamp. Guarded by fileLock().
struct KeptPreferences {
    FileStamp stamp;
    StoreUiPreferences preferences;
};
QHash<QString, KeptPreferences>& keptPreferences() {
    static QHash<QString, KeptPreferences> kept;
    return kept;
}

// Reads the stored key "quick_notes" as "zorv_cloud", so that its place, label and shortcuts carry
// over to that tile; other keys pass unchanged.
QString mapLegacyTileKey(const QString& key) {
    return key == QLatin1String("quick_notes") ? QStringLiteral("zorv_cloud") : key;
}

} // namespace

QString StoreSettingsStore::storeSettingsJsonPath() {
    return AppDataPaths::appDataFilePath(QString::fromLatin1(kFileName));
}

// The path is settled once here, so an instance does not follow a later move of the data folder;
// HeldStoreSettings builds a new store per call and does.
StoreSettingsStore::StoreSettingsStore() : _path(storeSettingsJsonPath()) {}

StoreSettingsStore::StoreSettingsStore(QString path) : _path(std::move(path)) {}

StoreSettingsStore::FileContent StoreSettingsStore::readFile() const {
    QMutexLocker guard(&fileLock());
    return readUnlocked();
}

// Needs fileLock() held. Although const, it can change the disk: it may put the last good copy in
// place of a blank or undecodable file, and it creates that copy after a good read when there is
// none. An absent file returns at once, with no recovery tried.
StoreSettingsStore::FileContent StoreSettingsStore::readUnlocked() const {
    FileContent content;
    QFileInfo info(_path);
    if (!info.exists()) {
        return content;
    }
    QFile file(_path);
    if (!file.open(QIODevice::ReadOnly)) {
        content.state = FileState::ReadError;
        content.error = file.errorString();
        return content;
    }
    const QByteArray bytes = file.readAll();
    // readAll() hands back whatever it got even when it fails, so the error is checked before a
    // cut-off text can pass for a blank or damaged file.
    if (file.error() != QFileDevice::NoError) {
        content.state = FileState::ReadError;
        content.error = file.errorString();
        return content;
    }
    if (bytes.trimmed().isEmpty()) {
        // What an interrupted or failed save leaves behind: a good copy, when
        // there is one, wins over the empty file.
        content.state = FileState::Blank;
        if (QFileInfo::exists(lastGoodPath())) {
            content.error = bytes.isEmpty() ? QStringLiteral("the file is empty")
                                            : QStringLiteral("the file holds only blanks");
            // If the copy proves unusable, this content comes back as it went in and the state
            // stays Blank.
            return recoverFromLastGood(content);
        }
        return content;
    }
    QString error;
    auto parsed = JsonText::parseObject(bytes, &error);
    if (!parsed) {
        content.state = FileState::Undecodable;
        content.error = error;
        return recoverFromLastGood(content);
    }
    content.state = FileState::Object;
    content.object = std::move(*parsed);
    // An existing copy is left alone here. Only writeUnlocked() refreshes it, so an edit made to
    // the file by hand enters the copy at the next save.
    if (!QFileInfo::exists(lastGoodPath())) {
        // A file from before the last good copy was kept: it becomes one.
        writeBytes(lastGoodPath(), bytes);
    }
    return content;
}

QString StoreSettingsStore::lastGoodPath() const { return _path + QLatin1String(kLastGoodSuffix); }

// Puts the last good copy in place of a damaged or blank file and returns its content as if it had
// been read normally. Without a decodable copy the damaged content comes back unchanged, and its
// state tells the caller to use defaults. Runs under the lock taken by the callers of
// readUnlocked().
StoreSettingsStore::FileContent StoreSettingsStore::recoverFromLastGood(const FileContent& damaged) const {
    RecoveryNotices& notices = recoveryNotices();
    const bool firstReport = !notices.reported.contains(_path);
    QFile good(lastGoodPath());
    std::optional<OrderedJson> copy;
    QByteArray bytes;
    if (good.open(QIODevice::ReadOnly)) {
        bytes = good.readAll();
        copy = JsonText::parseObject(bytes);
    }
    // A copy that cannot be opened or decoded counts as none, so it does not replace the damaged
    // file.
    if (!copy) {
        qWarning().noquote() << "store_settings.json could not be decoded (" << damaged.error
                             << ") and no good copy exists; defaults are in force";
        if (firstReport) {
            notices.reported.insert(_path);
            notices.pending << AppLocalizations::settingsUnreadableDefaults();
        }
        return damaged;
    }
    // Put the last good file back in place, keeping the damaged one aside.
    const QString aside = _path + QStringLiteral(".corrupt-") +
                          LocalTimestamp::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    keptPreferences().remove(_path);
    // The rename comes first so that the damaged bytes are kept before the path is written again.
    // When it fails, the write is skipped and the file stays as it was. Either failure is only
    // logged, because the copy's content is still returned from memory.
    if (!QFile::rename(_path, aside) || !writeBytes(_path, bytes)) {
        qWarning().noquote() << "store_settings.json: the last good copy could not be put back";
    } else {
        qWarning().noquote() << "store_settings.json could not be decoded (" << damaged.error
                             << "); the last good copy was put back, the damaged file kept as" << aside;
    }
    notices.reported.insert(_path);
    notices.pending << AppLocalizations::settingsRecoveredFromLastGood();
    FileContent content;
    content.state = FileState::Object;
    content.object = std::move(*copy);
    return content;
}

// Gives the oldest waiting notice and discards the rest, so a screen shows one message however
// many have gathered.
std::optional<QString> StoreSettingsStore::takeRecoveryNotice() {
    QMutexLocker guard(&fileLock());
    RecoveryNotices& notices = recoveryNotices();
    if (notices.pending.isEmpty()) {
        return std::nullopt;
    }
    const QString first = notices.pending.takeFirst();
    notices.pending.clear();
    return first;
}

// Needs the lock held, and before must be the content just read from the same path. Its state
// decides whether the write is refused, whether the old file is first set aside and whether the
// migration marker is added. Throws ServiceException when the settings file cannot be replaced.
void StoreSettingsStore::writeUnlocked(const OrderedJson& object, const FileContent& before) const {
    // A file that could not be read may still hold good settings, so it is not overwritten.
    if (before.state == FileState::ReadError) {
        throw ServiceException(AppLocalizations::settingsFileReadFailed());
    }
    // The folder may not exist yet when no settings were saved before.
    QDir().mkpath(QFileInfo(_path).absolutePath());
    if (before.state == FileState::Undecodable && QFileInfo::exists(_path)) {
        // Milliseconds keep apart files set aside within one second: at 14:25:30.007 the name ends
        // in 142530-007.
        const QString aside = _path + QStringLiteral(".corrupt-") +
                              LocalTimestamp::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        if (!QFile::rename(_path, aside)) {
            throw ServiceException(AppLocalizations::settingsFileSetAsideFailed());
        }
        qWarning().noquote() << "store_settings.json could not be decoded (" << before.error << "); kept as"
                             << aside;
    }
    // A file this program starts has nothing from before the shortcut chips
    // were hidden: it is marked as migrated, so the one-off migration never
    // turns off the chips the user switches on in it.
    Json written = object;
    if ((before.state == FileState::Missing || before.state == FileState::Blank) &&
        !written.contains(kMigrationMarker)) {
        written[kMigrationMarker] = true;
    }
    // The old file stays whole until the new one is completely on the disk.
    keptPreferences().remove(_path);
    const QByteArray bytes = JsonText::dumpIndented(written, 2);
    if (!writeBytes(_path, bytes)) {
        throw ServiceException(AppLocalizations::settingsFileWriteFailed());
    }
    // The copy a damaged file is replaced by at the next read.
    if (!writeBytes(lastGoodPath(), bytes)) {
        // Only logged, since the settings themselves are already saved by now.
        qWarning().noquote() << "store_settings.json: the last good copy was not written";
    }
}

// A three-way merge, one level deep: base is what the editor started from, edited what it ended
// with, disk what is stored now. An untouched key keeps the disk value, a changed or new one takes
// the edited value. With base 1, edited 1 and disk 3 the result is 3; with base 1, edited 2 and
// disk 3 it is 2.
OrderedJson StoreSettingsStore::mergeObject(const OrderedJson& disk, const OrderedJson& base,
                                            const OrderedJson& edited) {
    // Without members to merge, the edited value replaces the whole.
    if (!edited.is_object()) {
        return edited;
    }
    Json out = Json::object();
    for (auto it = edited.begin(); it != edited.end(); ++it) {
        const Json* before = memberOf(base, it.key().c_str());
        const Json* now = memberOf(disk, it.key().c_str());
        // A key absent from base counts as changed. An unchanged key that is gone from disk is
        // written again from edited.
        const bool unchanged = before && *before == it.value();
        out[it.key()] = (unchanged && now) ? *now : it.value();
    }
    // Keeps keys that edited does not have. It follows that this merge cannot delete: a key left
    // out of edited comes back from disk.
    if (disk.is_object()) {
        for (auto it = disk.begin(); it != disk.end(); ++it) {
            if (!out.contains(it.key())) {
                out[it.key()] = it.value();
            }
        }
    }
    return out;
}

// Answers from the kept preferences while the stamp matches; otherwise it reads and decodes the
// file. A file without the marker also gets the one-off migration, which switches the tile
// shortcuts off and is written back. Any state but a decoded object gives default preferences and
// writes no migration.
StoreUiPreferences StoreSettingsStore::loadStoreUiPreferences() const {
    QMutexLocker guard(&fileLock());
    // Taken before the read: a file changed while it is read moves on from
    // this stamp and is read again next time.
    const FileStamp stamp = FileStamp::of(_path);
    auto& kept = keptPreferences();
    if (const auto it = kept.constFind(_path); it != kept.cend()) {
        if (it->stamp == stamp) {
            return it->preferences;
        }
        // Removed before the read, so a read that fails does not leave the outdated entry behind.
        kept.erase(it);
    }
    FileContent content = readUnlocked();
    if (content.state != FileState::Object) {
        if (content.state == FileState::Undecodable || content.state == FileState::ReadError) {
            qWarning().noquote() << "store_settings.json unreadable, using default preferences:" << content.error;
        }
        return StoreUiPreferences();
    }
    Json& object = content.object;
    // The contains() test keeps operator[] from adding an empty member; an absent uiPrefs is
    // decoded from JSON null.
    const Json stored = object.contains("uiPrefs") ? object["uiPrefs"] : Json();
    const StoreUiPreferences prefs = StoreUiPreferences::fromJson(stored);
    const Json* marker = memberOf(object, kMigrationMarker);
    // Only a boolean true counts; a marker of another kind lets the migration run.
    if (marker && marker->is_boolean() && marker->get<bool>()) {
        if (stamp.settled()) {
            kept.insert(_path, {stamp, prefs});
        }
        return prefs;
    }
    const StoreUiPreferences migrated = prefs.copyWith({.showDashboardTileShortcuts = false});
    // Merging against the decoded preferences writes only what the migration changed, so a wrongly
    // typed value that was read as its default stays as stored.
    object["uiPrefs"] = mergeObject(stored, prefs.toJson(), migrated.toJson());
    object["updatedAt"] = textJson(LocalTimestamp::now());
    object[kMigrationMarker] = true;
    try {
        writeUnlocked(object, content);
    } catch (const ServiceException& e) {
        // The migration is tried again at the next load; the caller still
        // gets what is stored.
        qWarning().noquote() << "store_settings.json migration not written:" << e.message();
    }
    // Returned whether or not the write succeeded. It is not kept, because the stamp was taken
    // before the write; the next load reads the file again and can keep the result once the marker
    // is there.
    return migrated;
}

// Applies one change to the preferences as stored now. Reading, transforming, merging and writing
// happen under one hold of the lock, so two patches in this process cannot overwrite each other's
// fields.
void StoreSettingsStore::patchStoreUiPreferences(const Transform& transform) const {
    QMutexLocker guard(&fileLock());
    const FileContent content = readUnlocked();
    // writeUnlocked() would refuse as well, but only after the transform had worked on defaults in
    // place of the stored values.
    if (content.state == FileState::ReadError) {
        throw ServiceException(AppLocalizations::settingsFileReadFailed());
    }
    // Any other state starts from an empty object, so the new file holds uiPrefs and bookkeeping
    // keys, and the remaining settings read as defaults.
    Json object = content.state == FileState::Object ? content.object : Json::object();
    const Json stored = object.contains("uiPrefs") ? object["uiPrefs"] : Json();
    const StoreUiPreferences current = StoreUiPreferences::fromJson(stored);
    const StoreUiPreferences next = transform(current);
    object["uiPrefs"] = mergeObject(stored, current.toJson(), next.toJson());
    object["updatedAt"] = textJson(LocalTimestamp::now());
    writeUnlocked(object, content);
}

// Looks up one key without decoding the other settings. An absent, wrongly typed or blank name
// gives the placeholder, as does a file that cannot be read.
QString StoreSettingsStore::loadStoreDisplayName() const {
    const FileContent content = readFile();
    const Json* name = memberOf(content.object, "storeName");
    if (content.state == FileState::Object && name && name->is_string()) {
        const QString trimmed = jsonText(*name).trimmed();
        if (!trimmed.isEmpty()) {
            return trimmed;
        }
    }
    return StoreSettingsBundle::kPlaceholderStoreName;
}

// Returns each fixed key exactly once, whatever the input: known keys in stored order, then the
// absent ones in fixed order. A stored list of cash, sales, cash gives cash, sales, purchases,
// customers and so on.
QStringList StoreSettingsStore::parseTileOrder(const OrderedJson& value) {
    const QStringList fixed = StoreSettingsBundle::dashboardTileKeys();
    if (!value.is_array() || value.empty()) {
        return fixed;
    }
    QStringList out;
    for (const Json& element : value) {
        // An element that is not a string becomes its JSON text, so 5 turns into "5", matches no
        // fixed key and is dropped below.
        const QString key = mapLegacyTileKey(
            (element.is_string() ? jsonText(element) : QString::fromStdString(element.dump())).trimmed());
        if (fixed.contains(key) && !out.contains(key)) {
            out << key;
        }
    }
    for (const QString& key : fixed) {
        if (!out.contains(key)) {
            out << key;
        }
    }
    return out;
}

StoreSettingsBundle::TileLabels StoreSettingsStore::parseTileLabels(const OrderedJson& value) {
    StoreSettingsBundle::TileLabels out;
    if (!value.is_object()) {
        return out;
    }
    const QStringList keys = StoreSettingsBundle::dashboardTileKeys();
    for (auto it = value.begin(); it != value.end(); ++it) {
        const QString key = mapLegacyTileKey(QString::fromStdString(it.key()).trimmed());
        if (!keys.contains(key)) {
            continue;
        }
        // Null counts as a blank label, while a number is taken as its text, so 7 gives "7".
        const QString label = it->is_null() ? QString()
                              : it->is_string() ? jsonText(*it).trimmed()
                                                : QString::fromStdString(it->dump()).trimmed();
        // Two stored keys can end up naming one tile, through trimming or mapLegacyTileKey(). The
        // later one wins, and a later blank label removes the earlier label.
        std::erase_if(out, [&](const auto& entry) { return entry.first == key; });
        if (!label.isEmpty()) {
            out.emplace_back(key, label);
        }
    }
    return out;
}

// Anything but an object gives the defaults and adds nothing to failedKeys. Otherwise a member
// that fails to decode is left out and, when failedKeys is given, named there after the prefix
// "security.".
SecurityPreferences StoreSettingsStore::readSecurity(const OrderedJson& value, QStringList* failedKeys) {
    if (!value.is_object()) {
        return SecurityPreferences::defaults();
    }
    // Probe each member alone so that one wrongly typed member cannot take
    // the password hash or the role permissions down with it.
    Json cleaned = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
        Json probe = Json::object();
        probe[it.key()] = it.value();
        try {
            (void)SecurityPreferences::fromJson(probe);
            cleaned[it.key()] = it.value();
        } catch (const std::exception&) {
            if (failedKeys) {
                failedKeys->append(QStringLiteral("security.") + QString::fromStdString(it.key()));
            }
        }
    }
    // Members that decode alone might still be refused together, so the joined object has its own
    // fallback to the defaults.
    try {
        return SecurityPreferences::fromJson(cleaned);
    } catch (const std::exception&) {
        return SecurityPreferences::defaults();
    }
}

StoreSettingsStore::Loaded StoreSettingsStore::loadSettings() const {
    QMutexLocker guard(&fileLock());
    return loadUnlocked();
}

// Needs the lock held. Settings are decoded one by one, so a bad value leaves only its own field
// at the default. Wrong types caught by text() and number() are listed in failedKeys, while values
// of the right type but out of range are clamped or ignored without a note. In any state but
// Object the bundle keeps its defaults.
StoreSettingsStore::Loaded StoreSettingsStore::loadUnlocked() const {
    Loaded loaded;
    const FileContent content = readUnlocked();
    loaded.state = content.state;
    loaded.error = content.error;
    StoreSettingsBundle& b = loaded.bundle;
    const Json& o = content.object;
    auto failed = [&](const char* key) { loaded.failedKeys << QString::fromLatin1(key); };
    // A text member: nullopt when absent or null; a wrong type is noted.
    auto text = [&](const char* key) -> std::optional<QString> {
        const Json* v = memberOf(o, key);
        if (!v || v->is_null()) {
            return std::nullopt;
        }
        if (!v->is_string()) {
            failed(key);
            return std::nullopt;
        }
        return jsonText(*v);
    };
    auto number = [&](const char* key) -> std::optional<double> {
        const Json* v = memberOf(o, key);
        if (!v || v->is_null()) {
            return std::nullopt;
        }
        if (!v->is_number() || !std::isfinite(v->get<double>())) {
            failed(key);
            return std::nullopt;
        }
        return v->get<double>();
    };

    if (content.state == FileState::Object) {
        // Kept with its surrounding blanks; ShellStoreSettings::load() trims the name itself.
        if (auto v = text("storeName"); v && !v->trimmed().isEmpty()) {
            b.storeName = *v;
        }
        if (auto v = text("storeCountry")) {
            b.storeCountry = v->trimmed();
        }
        if (auto v = text("storeAddress")) {
            b.storeAddress = v->trimmed();
        }
        if (auto v = text("storePhone")) {
            b.storePhone = v->trimmed();
        }
        if (auto v = text("storePhoneAlt")) {
            b.storePhoneAlt = v->trimmed();
        }
        if (auto v = text("storeLogoPath"); v && !v->trimmed().isEmpty()) {
            b.storeLogoPath = v->trimmed();
        }
        // Compared exactly, so "Teal" with a capital leaves the default "blue".
        if (auto v = text("themeColorKey"); v && StoreSettingsBundle::themeColorKeys().contains(*v)) {
            b.themeColorKey = *v;
        }
        if (auto v = text("baseCurrencyCode"); v && !v->trimmed().isEmpty()) {
            b.baseCurrencyCode = v->trimmed().toUpper();
        }
        if (auto v = text("currencySubunitName"); v && !v->trimmed().isEmpty()) {
            b.currencySubunitName = v->trimmed();
        }
        if (auto v = number("currencyParts")) {
            // Truncation comes before the range test: 2.9 gives 2 and 5.9 gives 5, while 6 is
            // ignored and the default 2 stays.
            const double parts = std::trunc(*v);
            if (parts >= 0 && parts <= 5) {
                b.currencyParts = static_cast<qint64>(parts);
            }
        }
        if (auto v = number("taxPercent")) {
            b.taxPercent = std::max(0.0, *v); // a negative default tax is never handed on
        }
        if (auto v = number("lowStockThreshold")) {
            b.lowStockThreshold = std::clamp(*v, 0.0, 1000000.0);
        }
        const Json* order = memberOf(o, "dashboardTileOrder");
        // The stored order is not applied; the bundle gets the fixed one. The flag records that
        // the two differ, so that saveSettings() writes the bundle's order even though it equals
        // the baseline and would otherwise count as unedited.
        loaded.tileOrderNeedsRewrite =
            order && parseTileOrder(*order) != StoreSettingsBundle::dashboardTileKeys();
        b.dashboardTileOrder = StoreSettingsBundle::dashboardTileKeys();
        if (const Json* labels = memberOf(o, "dashboardTileLabels")) {
            b.dashboardTileLabels = parseTileLabels(*labels);
        }
        if (const Json* shortcuts = memberOf(o, "dashboardTileShortcuts"); shortcuts && shortcuts->is_object()) {
            // Entries that are not lists, or hold no usable id, are skipped without a note. Unlike
            // labels, the tile keys are not checked against the fixed list.
            for (auto it = shortcuts->begin(); it != shortcuts->end(); ++it) {
                if (!it->is_array()) {
                    continue;
                }
                QStringList ids;
                for (const Json& id : *it) {
                    if (id.is_string() && !jsonText(id).trimmed().isEmpty()) {
                        ids << jsonText(id).trimmed();
                    }
                }
                if (!ids.isEmpty()) {
                    b.dashboardTileShortcuts.emplace_back(
                        mapLegacyTileKey(QString::fromStdString(it.key()).trimmed()), ids);
                }
            }
        }
        // Collected apart so that each key can get its "uiPrefs." prefix before joining the
        // others.
        QStringList prefFailures;
        if (const Json* prefs = memberOf(o, "uiPrefs")) {
            b.uiPrefs = StoreUiPreferences::fromJson(*prefs, &prefFailures);
        }
        for (const QString& key : prefFailures) {
            loaded.failedKeys << QStringLiteral("uiPrefs.") + key;
        }
        if (const Json* dark = memberOf(o, "isDarkMode"); dark && !dark->is_null()) {
            if (dark->is_boolean()) {
                b.isDarkMode = dark->get<bool>();
            } else {
                failed("isDarkMode");
            }
        }
        if (const Json* security = memberOf(o, "security")) {
            loaded.security = readSecurity(*security, &loaded.failedKeys);
        }
    }
    // The form in which these decoded values would be written, against which saveSettings()
    // compares the edits. A stored tax of -5 loads as 0 and has 0 in the baseline, so saving an
    // untouched 0 counts as unchanged and leaves -5 in the file.
    loaded.baseline = settingsObject(b, loaded.security);
    if (!loaded.failedKeys.isEmpty()) {
        qWarning().noquote() << "store_settings.json: wrongly typed values left as stored:"
                             << loaded.failedKeys.join(QStringLiteral(", "));
    }
    return loaded;
}

// Builds the stored form of the settings, without updatedAt and the migration marker, which are
// added on saving. Both the baseline and the edited side of a save are made here, so equal
// settings compare equal.
OrderedJson StoreSettingsStore::settingsObject(const StoreSettingsBundle& b, const SecurityPreferences& security) {
    Json o = Json::object();
    o["storeName"] = textJson(b.storeName);
    o["storeCountry"] = textJson(b.storeCountry);
    o["storeAddress"] = textJson(b.storeAddress);
    o["storePhone"] = textJson(b.storePhone);
    o["storePhoneAlt"] = textJson(b.storePhoneAlt);
    // An unset logo is written as null and not left out; a missing key would be filled in again
    // from disk by saveSettings().
    o["storeLogoPath"] = b.storeLogoPath ? textJson(*b.storeLogoPath) : Json();
    o["themeColorKey"] = textJson(b.themeColorKey);
    o["baseCurrencyCode"] = textJson(b.baseCurrencyCode);
    o["currencySubunitName"] = textJson(b.currencySubunitName);
    o["currencyParts"] = static_cast<std::int64_t>(b.currencyParts);
    o["taxPercent"] = b.taxPercent;
    o["lowStockThreshold"] = b.lowStockThreshold;
    Json order = Json::array();
    for (const QString& key : b.dashboardTileOrder) {
        order.push_back(textJson(key));
    }
    o["dashboardTileOrder"] = std::move(order);
    Json labels = Json::object();
    for (const auto& [key, label] : b.dashboardTileLabels) {
        // Left out just as parseTileLabels() drops them, so a blank label compares equal to no
        // label.
        if (!label.trimmed().isEmpty()) {
            labels[key.toStdString()] = textJson(label.trimmed());
        }
    }
    o["dashboardTileLabels"] = std::move(labels);
    Json shortcuts = Json::object();
    for (const auto& [key, ids] : b.dashboardTileShortcuts) {
        Json list = Json::array();
        for (const QString& id : ids) {
            list.push_back(textJson(id));
        }
        // Assigned by key, so the last of two entries for one tile is the one written.
        shortcuts[key.toStdString()] = std::move(list);
    }
    o["dashboardTileShortcuts"] = std::move(shortcuts);
    o["uiPrefs"] = b.uiPrefs.toJson();
    o["isDarkMode"] = b.isDarkMode;
    o["security"] = security.toJson();
    return o;
}

// Merges the edited settings into the file as it is now, with base being the Loaded the editing
// began from. Edited keys win and untouched ones keep the disk value, so changes saved in the
// meantime survive. Throws ServiceException when the file cannot be read or written.
StoreSettingsStore::Loaded StoreSettingsStore::saveSettings(const Loaded& base, const StoreSettingsBundle& bundle,
                                                            const SecurityPreferences& security) const {
    QMutexLocker guard(&fileLock());
    const FileContent content = readUnlocked();
    if (content.state == FileState::ReadError) {
        throw ServiceException(AppLocalizations::settingsFileReadFailed());
    }
    const Json& disk = content.object;
    const Json edited = settingsObject(bundle, security);
    Json out = Json::object();
    for (auto it = edited.begin(); it != edited.end(); ++it) {
        const std::string& key = it.key();
        const Json* now = memberOf(disk, key.c_str());
        const Json* before = memberOf(base.baseline, key.c_str());
        // These two merge member by member; the other keys, lists and labels included, are
        // compared and replaced whole.
        if (key == "uiPrefs" || key == "security") {
            out[key] = mergeObject(now ? *now : Json(), before ? *before : Json(), it.value());
            continue;
        }
        const bool forced = key == "dashboardTileOrder" && base.tileOrderNeedsRewrite;
        const bool unchanged = before && *before == it.value();
        out[key] = (unchanged && now && !forced) ? *now : it.value();
    }
    out["updatedAt"] = textJson(LocalTimestamp::now());
    // Carries over keys that the settings object lacks, such as the migration marker. updatedAt is
    // set before this loop, so the old time does not come back.
    for (auto it = disk.begin(); it != disk.end(); ++it) {
        if (!out.contains(it.key())) {
            out[it.key()] = it.value();
        }
    }
    writeUnlocked(out, content);
    // Read back under the same lock, so the caller gets a fresh baseline for its next save.
    return loadUnlocked();
}

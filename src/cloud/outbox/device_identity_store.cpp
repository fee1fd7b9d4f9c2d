/*
 * Looks up identifiers in a small JSON file, or in a store installed to stand in for the shared
 * object. Reads load the file through a cache; writes load it, change one key, save the whole and
 * drop the cached copy. The installed pointer is the one piece of state shared here, and it
 * affects only reads made through the shared object.
 */
#include "cloud/outbox/device_identity_store.h"

#include "cloud/cloud_messages.h"
#include "platform/app_data_paths.h"
#include "platform/small_file_cache.h"
#include "foundation/service_exception.h"
#include "foundation/ordered_json.h"
#include "foundation/whole_file_save.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDeviceIdentity, "ruzidov.outbox.identity")

namespace {
// Gives an empty object for a missing, unreadable or malformed file, so callers see absent keys
// and no error. A plainly missing file is not logged.
OrderedJson load(const QString& path) {
    const auto bytes = SmallFileCache::read(path);
    if (!bytes) {
        if (QFileInfo::exists(path)) {
            qCWarning(lcDeviceIdentity) << "cannot read" << path;
        }
        return OrderedJson::object();
    }
    auto parsed = JsonText::parseObject(*bytes);
    if (!parsed) {
        qCWarning(lcDeviceIdentity) << "ignoring unreadable" << path;
        return OrderedJson::object();
    }
    return *parsed;
}
} // namespace

namespace {
DeviceIdentityStore* g_installed = nullptr;
} // namespace

DeviceIdentityStore& DeviceIdentityStore::production() {
    // Always the same object, so that writers made before the hand-over
    // (they keep a reference) read through the store handed over later.
    static DeviceIdentityStore file;
    return file;
}

// Only the pointer is kept, so the store must outlive the reads made through it. Null brings back
// the file.
void DeviceIdentityStore::installForOutbox(DeviceIdentityStore* store) { g_installed = store; }

QString DeviceIdentityStore::filePath() const {
    AppDataPaths::initAppDataDirectory();
    return AppDataPaths::appDataFilePath(QString::fromLatin1(kFileName));
}

std::optional<QString> DeviceIdentityStore::read(const QString& key) const {
    // The identity check stops endless recursion: an installed store that falls back to this base
    // method arrives with its own `this`, skips the branch and reads the file.
    if (g_installed && this == &production()) {
        return g_installed->read(key);
    }
    const OrderedJson data = load(filePath());
    const auto it = data.find(key.toStdString());
    // A value that is not text, such as the number 42, counts as absent.
    if (it == data.end() || !it->is_string()) {
        return std::nullopt;
    }
    const QString value = QString::fromStdString(it->get<std::string>()).trimmed();
    if (value.isEmpty()) {
        return std::nullopt;
    }
    return value;
}

// These four go through the virtual read, so a derived store's override answers them too.
std::optional<QString> DeviceIdentityStore::readDeviceId() const { return read(QString::fromLatin1(kDeviceIdKey)); }
std::optional<QString> DeviceIdentityStore::readUserId() const { return read(QString::fromLatin1(kUserIdKey)); }
std::optional<QString> DeviceIdentityStore::readCompanyId() const { return read(QString::fromLatin1(kCompanyIdKey)); }
std::optional<QString> DeviceIdentityStore::readBranchId() const { return read(QString::fromLatin1(kBranchIdKey)); }

void DeviceIdentityStore::write(const QString& key, const QString& value) {
    const QString path = filePath();
    OrderedJson data = load(path);
    // A blank value removes the key; otherwise the trimmed text is stored, so " 42 " is saved as
    // "42". Other keys in the file are kept.
    if (value.trimmed().isEmpty()) {
        data.erase(key.toStdString());
    } else {
        data[key.toStdString()] = value.trimmed().toStdString();
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const bool saved = !WholeFileSave::write(path, JsonText::dumpIndented(data));
    // Dropped even when the save failed, so the next load sees what is really on the disk.
    SmallFileCache::forget(path);
    if (!saved) {
        throw ServiceException(CloudMessages::accountIdsSaveFailed());
    }
}

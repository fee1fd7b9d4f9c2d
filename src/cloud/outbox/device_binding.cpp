/*
 * Finds the installation id by trying the current file, then the legacy one, then making a new id.
 * An id from either of the last two steps is saved to the current file before it is returned, so
 * the next call finds it in the first step.
 */
#include "cloud/outbox/device_binding.h"

#include "cloud/cloud_messages.h"
#include "platform/app_data_paths.h"
#include "platform/small_file_cache.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "foundation/whole_file_save.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr int kMinimumLength = 16;

QString readTrimmed(const QString& path) {
    const auto bytes = SmallFileCache::read(path);
    return bytes ? QString::fromUtf8(*bytes).trimmed() : QString();
}

void writeId(const QString& path, const QString& id) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The result of the save is true on an error, hence the negation.
    const bool saved = !WholeFileSave::write(path, id.toUtf8());
    // Forgotten before the check, so that the next read goes to the disk whether or not the save
    // succeeded.
    SmallFileCache::forget(path);
    if (!saved) {
        throw ServiceException(CloudMessages::installIdSaveFailed());
    }
}
} // namespace

QString DeviceBinding::installationId() {
    // The id belongs in the application-data folder even when it is asked
    // for before start-up has created that folder.
    AppDataPaths::initAppDataDirectory();
    const QString current = AppDataPaths::appDataFilePath(QString::fromLatin1(kCurrentFileName));
    const QString legacy = AppDataPaths::appDataFilePath(QString::fromLatin1(kLegacyFileName));

    const QString stored = readTrimmed(current);
    // A missing, blank or short text, such as "abc" with 3 characters, counts as no id and is
    // replaced below.
    if (stored.size() >= kMinimumLength) {
        return stored;
    }
    const QString legacyId = readTrimmed(legacy);
    if (legacyId.size() >= kMinimumLength) {
        // Saved before the legacy file is removed: if this throws, the old id is still there for
        // the next call.
        writeId(current, legacyId);
        QFile::remove(legacy); // a failure to delete is harmless
        SmallFileCache::forget(legacy);
        return legacyId;
    }
    const QString fresh = UuidText::v4();
    writeId(current, fresh);
    return fresh;
}

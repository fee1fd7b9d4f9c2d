/*
 * Loads and changes single members of the store settings JSON file. The public loads and saves
 * take one shared lock and then work through readObject and writeObject, and a save holds it
 * across read, change and write so that two saves through this class can't lose each other's
 * change. Loads fall back to defaults with a logged warning when the file can't be used, while
 * saves let the exception reach the caller.
 */
#include "services/security_settings_file.h"

#include "config/app_data_paths.h"
#include "services/service_exception.h"
#include "utils/local_timestamp.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

namespace {
// One mutex for all instances, whatever their path. It is not recursive, so readObject,
// writeObject and setMember must not lock it: their callers already hold it.
QMutex& fileLock() {
    static QMutex lock;
    return lock;
}

// Puts `key` = `value` into the object: in place when the key is there,
// otherwise before "updatedAt" (or at the end), so the file keeps its order.
void setMember(OrderedJson& object, const std::string& key, OrderedJson value) {
    if (object.contains(key)) {
        object[key] = std::move(value);
        return;
    }
    if (!object.contains("updatedAt")) {
        object[key] = std::move(value);
        return;
    }
    // A new key in an ordered object goes to the end, so the object is rebuilt to place it
    // earlier: {storeName, updatedAt} plus "security" becomes {storeName, security, updatedAt}.
    OrderedJson out = OrderedJson::object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == "updatedAt") {
            out[key] = value;
        }
        out[it.key()] = it.value();
    }
    object = std::move(out);
}
} // namespace

SecuritySettingsFile::SecuritySettingsFile()
    : _path(AppDataPaths::appDataFilePath(QString::fromLatin1(kFileName))) {}

SecuritySettingsFile::SecuritySettingsFile(QString path) : _path(std::move(path)) {}

OrderedJson SecuritySettingsFile::readObject() const {
    QFile file(_path);
    if (!file.exists()) {
        return OrderedJson::object();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw ServiceException(QStringLiteral("تعذر قراءة ملف الإعدادات: ") + file.errorString());
    }
    const QByteArray bytes = file.readAll();
    // An empty or whitespace-only file counts as an empty object, so a later save can fill it.
    if (bytes.trimmed().isEmpty()) {
        return OrderedJson::object();
    }
    QString error;
    auto parsed = JsonText::parseObject(bytes, &error);
    if (!parsed) {
        throw ServiceException(QStringLiteral("ملف الإعدادات تالف ولم يُستبدل: ") + error);
    }
    return *parsed;
}

void SecuritySettingsFile::writeObject(OrderedJson object) const {
    setMember(object, "updatedAt", OrderedJson(LocalTimestamp::now().toStdString()));
    QSaveFile file(_path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw ServiceException(QStringLiteral("تعذر حفظ ملف الإعدادات: ") + file.errorString());
    }
    // The result needs no check here: QSaveFile remembers a write error, and commit() then returns
    // false and leaves the old file in place.
    file.write(JsonText::dumpIndented(object, 2));
    if (!file.commit()) {
        throw ServiceException(QStringLiteral("تعذر حفظ ملف الإعدادات: ") + file.errorString());
    }
}

SecurityPreferences SecuritySettingsFile::loadSecurity() const {
    QMutexLocker locker(&fileLock());
    try {
        const OrderedJson object = readObject();
        const auto it = object.find("security");
        if (it == object.end()) {
            return SecurityPreferences::defaults();
        }
        return SecurityPreferences::fromJson(*it);
    } catch (const SecurityPreferences::FormatError& e) {
        qWarning().noquote() << "store settings: security member unreadable:" << e.what();
    } catch (const ServiceException& e) {
        qWarning().noquote() << "store settings:" << e.message();
    }
    return SecurityPreferences::defaults();
}

void SecuritySettingsFile::saveSecurity(const SecurityPreferences& security) const {
    QMutexLocker locker(&fileLock());
    // If this throws, writeObject isn't reached and the file keeps its content.
    OrderedJson object = readObject();
    setMember(object, "security", security.toJson());
    writeObject(std::move(object));
}

bool SecuritySettingsFile::uiPrefBool(const QString& key, bool fallback) const {
    QMutexLocker locker(&fileLock());
    try {
        const OrderedJson object = readObject();
        const auto prefs = object.find("uiPrefs");
        if (prefs == object.end() || !prefs->is_object()) {
            return fallback;
        }
        const auto v = prefs->find(key.toStdString());
        // A number or string such as 1 or "true" is not converted; it gives the fallback.
        return v != prefs->end() && v->is_boolean() ? v->get<bool>() : fallback;
    } catch (const ServiceException& e) {
        qWarning().noquote() << "store settings:" << e.message();
        return fallback;
    }
}

void SecuritySettingsFile::patchUiPrefBool(const QString& key, bool value) const {
    QMutexLocker locker(&fileLock());
    OrderedJson object = readObject();
    // Starts empty and takes over the existing preferences when they are an object, so the other
    // switches survive; a "uiPrefs" of another type is replaced.
    OrderedJson prefs = OrderedJson::object();
    if (const auto it = object.find("uiPrefs"); it != object.end() && it->is_object()) {
        prefs = *it;
    }
    prefs[key.toStdString()] = value;
    setMember(object, "uiPrefs", std::move(prefs));
    writeObject(std::move(object));
}

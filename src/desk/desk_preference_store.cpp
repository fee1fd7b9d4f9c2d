#include "desk/desk_preference_store.h"

#include "foundation/ordered_json.h"
#include "foundation/whole_file_save.h"
#include "platform/app_data_paths.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

DeskPreferenceStore& DeskPreferenceStore::instance() {
    static DeskPreferenceStore* store = new DeskPreferenceStore(QString());
    // Taken at every call: the folder is known only once the program set it.
    store->_path = AppDataPaths::appDataFilePath(QString::fromLatin1(kFileName));
    return *store;
}

DeskPreferenceStore::DeskPreferenceStore(QString path) : _path(std::move(path)) {}

void DeskPreferenceStore::load() {
    // The file is read again at every access: the calendar dialog and the
    // reminder timer share it, and a later program may have written it.
    _values.clear();
    QFile file(_path);
    if (!file.exists()) {
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "desk preferences unreadable:" << file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    bool good = false;
    if (!bytes.trimmed().isEmpty()) {
        if (const auto object = JsonText::parseObject(bytes)) {
            good = true;
            for (auto it = object->begin(); it != object->end(); ++it) {
                if (it.value().is_string()) {
                    _values.insert(QString::fromStdString(it.key()), QString::fromStdString(it.value().get<std::string>()));
                } else {
                    good = false;
                }
            }
        }
    }
    if (!good) {
        // Kept aside, never deleted: the appointments and reminder marks in
        // it can still be recovered by hand.
        const QString aside =
            _path + QString::fromLatin1(kCorruptSuffix) + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
        if (QFile::rename(_path, aside)) {
            _movedAside = aside;
            qWarning().noquote() << "desk preferences were damaged; moved aside as" << aside;
        }
        _values.clear();
    }
}

std::optional<QString> DeskPreferenceStore::getString(const QString& key) {
    load();
    const auto it = _values.constFind(key);
    if (it == _values.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

std::optional<QString> DeskPreferenceStore::setString(const QString& key, const QString& value) {
    load();
    _values.insert(key, value);
    OrderedJson object = OrderedJson::object();
    QStringList keys = _values.keys();
    keys.sort();
    for (const QString& k : keys) {
        object[k.toStdString()] = _values.value(k).toStdString();
    }
    const QFileInfo info(_path);
    if (!info.absoluteDir().exists()) {
        info.absoluteDir().mkpath(QStringLiteral("."));
    }
    return WholeFileSave::write(_path, JsonText::dumpIndented(object));
}

/*
 * Keeps a JSON object of preferences in memory and mirrors it to one file. The constructor reads
 * the file once; lookups are then answered from memory alone, so a change made to the file from
 * elsewhere goes unseen. set(), and remove() when it erased something, write the whole object back
 * through save(). value() underlies the typed readers text() and flag(), which inherit its rule
 * that a stored null counts as absent.
 */
#include "cloud/account_preference_file.h"

#include "foundation/whole_file_save.h"
#include "platform/app_data_paths.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>

AccountPreferenceFile::AccountPreferenceFile(QString path) : _path(std::move(path)) { load(); }

QString AccountPreferenceFile::standardPath() { return AppDataPaths::appDataFilePath(QString::fromLatin1(kFileName)); }

void AccountPreferenceFile::load() {
    _values = OrderedJson::object();
    QFile f(_path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    if (bytes.trimmed().isEmpty()) {
        return;
    }
    if (auto parsed = JsonText::parseObject(bytes)) {
        _values = std::move(*parsed);
        return;
    }
    // QFile::rename does not overwrite an existing file, so the stamp goes down to milliseconds to
    // keep the new name free.
    const QString aside = _path + QStringLiteral(".corrupt-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (QFile::rename(_path, aside)) {
        _movedAside = aside;
        qWarning().noquote() << QStringLiteral("[RUZIDOV_PREFS] unreadable preference file moved aside as %1").arg(aside);
    } else {
        qWarning().noquote() << QStringLiteral("[RUZIDOV_PREFS] unreadable preference file %1 could not be moved aside").arg(_path);
    }
}

bool AccountPreferenceFile::save() {
    return !WholeFileSave::write(_path, JsonText::dumpIndented(_values)).has_value();
}

std::optional<OrderedJson> AccountPreferenceFile::value(const QString& key) {
    const auto it = _values.find(key.toStdString());
    if (it == _values.end() || it->is_null()) {
        return std::nullopt;
    }
    return *it;
}

std::optional<QString> AccountPreferenceFile::text(const QString& key) {
    const auto v = value(key);
    if (!v) {
        return std::nullopt;
    }
    // Other kinds come back as their JSON text: a stored 5 gives "5", true gives "true".
    return v->is_string() ? QString::fromStdString(v->get<std::string>()) : QString::fromStdString(v->dump());
}

std::optional<bool> AccountPreferenceFile::flag(const QString& key) {
    const auto v = value(key);
    if (!v || !v->is_boolean()) {
        return std::nullopt;
    }
    return v->get<bool>();
}

bool AccountPreferenceFile::set(const QString& key, const OrderedJson& v) {
    _values[key.toStdString()] = v;
    return save();
}

bool AccountPreferenceFile::remove(const QStringList& keys) {
    bool changed = false;
    for (const QString& k : keys) {
        // erase() stands left of || so that it runs for every key; the other way round, the first
        // hit would skip the remaining keys.
        changed = _values.erase(k.toStdString()) > 0 || changed;
    }
    return changed ? save() : true;
}

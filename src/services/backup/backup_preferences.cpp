/*
 * Reads the backup preferences out of a JSON settings file, starting from the struct's defaults
 * and overwriting a field when its key is present with the right type. A file that can't be
 * opened, malformed JSON or a missing uiPrefs object returns the defaults without an error.
 */
#include "services/backup/backup_preferences.h"

#include "config/app_data_paths.h"
#include "utils/ordered_json.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace {
// The pointer leads into the parsed tree, so it is valid while that tree lives; a non-object and
// an absent key both give nullptr.
const OrderedJson* member(const OrderedJson& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
} // namespace

BackupPreferences BackupPreferences::load() {
    return loadFile(AppDataPaths::appDataFilePath(QStringLiteral("store_settings.json")));
}

BackupPreferences BackupPreferences::loadFile(const QString& path) {
    BackupPreferences prefs;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return prefs;
    }
    const QByteArray bytes = file.readAll();
    // The last argument turns parse exceptions off, so malformed text comes back as a discarded
    // value, tested next.
    OrderedJson root = OrderedJson::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        return prefs;
    }
    const OrderedJson* ui = member(root, "uiPrefs");
    if (!ui || !ui->is_object()) {
        return prefs;
    }
    if (const auto* v = member(*ui, "backupFolderPath"); v && v->is_string()) {
        prefs.backupFolderPath = QString::fromStdString(v->get<std::string>());
    }
    if (const auto* v = member(*ui, "backupDriveLetter"); v && v->is_string()) {
        prefs.backupDriveLetter = sanitizeDriveLetter(QString::fromStdString(v->get<std::string>()));
    }
    if (const auto* v = member(*ui, "backupReminderDays"); v && v->is_number()) {
        const double days = v->get<double>();
        if (std::isfinite(days)) {
            // The fraction is cut before the clamp: 2.9 gives 2, 120 gives 90 and -5 gives 0.
            prefs.backupReminderDays = std::clamp<qint64>(static_cast<qint64>(days), 0, kMaxReminderDays);
        }
    }
    if (const auto* v = member(*ui, "enableSounds"); v && v->is_boolean()) {
        prefs.enableSounds = v->get<bool>();
    }
    if (const auto* v = member(*ui, "autoBackupOnExit"); v && v->is_boolean()) {
        prefs.autoBackupOnExit = v->get<bool>();
    }
    return prefs;
}

// " d " gives "D", while "D:" has two characters and gives "C".
QString BackupPreferences::sanitizeDriveLetter(const QString& text) {
    const QString t = text.trimmed().toUpper();
    if (t.size() == 1 && t.at(0) >= QLatin1Char('A') && t.at(0) <= QLatin1Char('Z')) {
        return t;
    }
    return QStringLiteral("C");
}

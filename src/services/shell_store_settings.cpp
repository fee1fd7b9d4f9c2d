/*
 * Loads the store settings that the shell needs and saves the remembered login name. Loading lays
 * the file's values over the defaults field by field, so a missing or wrongly typed key costs just
 * that one setting, and a state tells the caller whether the file was missing, blank, not an
 * object or loaded. Saving reads the file again, changes its own keys in the full object and
 * writes everything back, so settings unknown to this code are kept.
 */
#include "services/shell_store_settings.h"

#include "config/app_data_paths.h"
#include "services/service_exception.h"
#include "utils/local_timestamp.h"

#include <QFile>
#include <QSaveFile>

namespace {
// Callers pass the field's current value as the fallback, which is how a default survives an
// absent or wrongly typed key.
QString text(const OrderedJson& obj, const char* key, const QString& fallback) {
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_string()) {
        return fallback;
    }
    return QString::fromStdString(it->get<std::string>());
}

bool flag(const OrderedJson& obj, const char* key, bool fallback) {
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_boolean()) {
        return fallback;
    }
    return it->get<bool>();
}

// Returns the object when the state is Loaded and nullopt for the other three states. A file that
// exists but can't be opened throws instead, and the state is then left as the caller set it.
std::optional<OrderedJson> readObject(const QString& path, ShellStoreSettings::State* state) {
    QFile file(path);
    if (!file.exists()) {
        *state = ShellStoreSettings::State::Missing;
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw ServiceException(QStringLiteral("تعذّرت قراءة ملف إعدادات المتجر: ") + file.errorString());
    }
    const QByteArray bytes = file.readAll();
    if (bytes.trimmed().isEmpty()) {
        *state = ShellStoreSettings::State::Blank;
        return std::nullopt;
    }
    auto parsed = JsonText::parseObject(bytes);
    if (!parsed) {
        *state = ShellStoreSettings::State::NotAnObject;
        return std::nullopt;
    }
    *state = ShellStoreSettings::State::Loaded;
    return parsed;
}
} // namespace

QString ShellStoreSettings::storeSettingsJsonPath() {
    return AppDataPaths::appDataFilePath(QStringLiteral("store_settings.json"));
}

ShellStoreSettings::Loaded ShellStoreSettings::load(const QString& path) {
    Loaded loaded;
    const auto obj = readObject(path, &loaded.state);
    if (!obj) {
        // The values are still the defaults here; loaded.state says why nothing was read.
        return loaded;
    }
    Values& v = loaded.values;
    const QString name = text(*obj, "storeName", QString()).trimmed();
    // A name of spaces alone is empty after trimming and leaves the default name in place.
    if (!name.isEmpty()) {
        v.storeName = name;
    }
    if (const auto it = obj->find("themeColorKey"); it != obj->end() && it->is_string()) {
        v.themeColorKey = QString::fromStdString(it->get<std::string>());
    }
    if (const auto it = obj->find("isDarkMode"); it != obj->end() && it->is_boolean()) {
        v.isDarkMode = it->get<bool>();
    }
    if (const auto it = obj->find("uiPrefs"); it != obj->end() && it->is_object()) {
        const OrderedJson& p = *it;
        UiPrefs& u = v.uiPrefs;
        u.languageCode = text(p, "languageCode", u.languageCode);
        if (const auto s = p.find("uiTextScale"); s != p.end() && s->is_number()) {
            u.uiTextScale = s->get<double>();
            // The scale is held both in uiPrefs and at the top level; the two are set together so
            // that they agree.
            v.uiTextScale = u.uiTextScale;
        }
        u.startWithWindows = flag(p, "startWithWindows", u.startWithWindows);
        u.startupScreen = text(p, "startupScreen", u.startupScreen);
        u.autoBackupOnExit = flag(p, "autoBackupOnExit", u.autoBackupOnExit);
        // The fallback passes through the sanitiser too, so the result is a single letter A to Z
        // either way.
        u.backupDriveLetter = sanitizeDriveLetter(text(p, "backupDriveLetter", u.backupDriveLetter));
        u.backupFolderPath = text(p, "backupFolderPath", u.backupFolderPath);
        u.secureProgramReminder = flag(p, "secureProgramReminder", u.secureProgramReminder);
        u.rememberLoginUsername = flag(p, "rememberLoginUsername", u.rememberLoginUsername);
        u.lastRememberedUsername = text(p, "lastRememberedUsername", u.lastRememberedUsername);
        u.enableSounds = flag(p, "enableSounds", u.enableSounds);
    }
    // Unlike the members above, this one has no type test: fromJson gets whatever is stored, and
    // an exception it throws is handled here so the settings already read are kept.
    if (const auto it = obj->find("security"); it != obj->end()) {
        try {
            v.security = SecurityPreferences::fromJson(*it);
        } catch (const std::exception&) {
            // A damaged security object must not switch the protection off
            // silently for the members that were fine: keep the defaults,
            // which have the idle lock on.
            v.security = SecurityPreferences::defaults();
        }
    }
    return loaded;
}

QString ShellStoreSettings::readStoreDisplayName(const QString& path) {
    // Catches everything, an unreadable file included, so a caller that just wants a title to show
    // needs no error handling.
    try {
        return load(path).values.storeName;
    } catch (...) {
        return QString::fromUtf8(kPlaceholderStoreName);
    }
}

void ShellStoreSettings::saveRememberedLogin(bool remember, const QString& lastUsername, const QString& path) {
    State state = State::Missing;
    // An unreadable file throws here, before anything is written.
    auto obj = readObject(path, &state);
    if (state == State::NotAnObject) {
        // Never overwrite a file we could not understand.
        throw ServiceException(QStringLiteral("ملف إعدادات المتجر تالف؛ لم يُحفظ تذكّر اسم الدخول."));
    }
    // Missing and blank files both give no object and start from an empty one, so the first save
    // creates the content.
    OrderedJson root = obj ? *obj : OrderedJson::object();
    // A "uiPrefs" that is absent or not an object is replaced by an empty one, since the keyed
    // assignments below need an object.
    if (!root.contains("uiPrefs") || !root["uiPrefs"].is_object()) {
        root["uiPrefs"] = OrderedJson::object();
    }
    root["uiPrefs"]["rememberLoginUsername"] = remember;
    // The name is stored as given even when remember is false; a caller that wants it forgotten
    // has to pass an empty one.
    root["uiPrefs"]["lastRememberedUsername"] = lastUsername.toStdString();
    // An existing key keeps its place in the ordered object; a new one goes to the end.
    root["updatedAt"] = LocalTimestamp::now().toStdString();
    QSaveFile file(path);
    const QByteArray bytes = JsonText::dumpIndented(root);
    // The tests run in order and stop at the first failure, so a short write skips commit() and
    // the old file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw ServiceException(QStringLiteral("تعذّر حفظ ملف إعدادات المتجر: ") + file.errorString());
    }
}

QString ShellStoreSettings::sanitizeDriveLetter(const QString& text) {
    const QString t = text.trimmed().toUpper();
    // The range test follows upper-casing, so " e " gives "E", while "É", "7", "E:" and an empty
    // text give "C".
    if (t.size() == 1 && t[0] >= QLatin1Char('A') && t[0] <= QLatin1Char('Z')) {
        return t;
    }
    return QStringLiteral("C");
}

#pragma once

#include <QHash>
#include <QString>
#include <optional>

// The key-value preference file of the desk tools (desk_preferences.json in
// the application-data folder): the calendar's appointments, the reminders
// already raised and the converter's last currency and rate, each a text
// under its key. Every write replaces the whole file at once (WholeFileSave),
// so a crash never leaves half a file; a file that cannot be read as an
// object of texts is moved aside as "<name>.corrupt-<time>" before the store
// starts empty, so nothing that was in it is deleted.
class DeskPreferenceStore {
public:
    static constexpr const char* kFileName = "desk_preferences.json";
    static constexpr const char* kCorruptSuffix = ".corrupt-";

    // The store of the application-data folder.
    static DeskPreferenceStore& instance();
    explicit DeskPreferenceStore(QString path);

    const QString& path() const { return _path; }
    // The stored text, or none when the key was never written.
    std::optional<QString> getString(const QString& key);
    // Writes the key and the whole file; the reason when the file could not
    // be written (the value is then not kept).
    [[nodiscard]] std::optional<QString> setString(const QString& key, const QString& value);
    // The name the last damaged file was moved to (empty when none).
    QString movedAsidePath() const { return _movedAside; }

private:
    void load();

    QString _path;
    bool _loaded = false;
    QHash<QString, QString> _values;
    QString _movedAside;
};

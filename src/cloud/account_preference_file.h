#pragma once

#include "foundation/ordered_json.h"

#include <QString>
#include <optional>

// The small key-value preference file of the cloud account
// ("cloud_account_preferences.json" in the application-data folder): the
// remember-login flag and the remembered e-mail as mirrors of their files,
// and the plain keys older versions kept, read once to carry them over.
// Every write replaces the whole file at once. A file that is not a JSON
// object is moved aside as "<name>.corrupt-<time>" (nothing is deleted) and
// the store starts empty.
class AccountPreferenceFile {
public:
    static constexpr const char* kFileName = "cloud_account_preferences.json";

    explicit AccountPreferenceFile(QString path);
    // The file of the application-data folder.
    static QString standardPath();

    std::optional<OrderedJson> value(const QString& key);
    std::optional<QString> text(const QString& key);
    std::optional<bool> flag(const QString& key);
    // False when the file could not be saved.
    [[nodiscard]] bool set(const QString& key, const OrderedJson& value);
    [[nodiscard]] bool remove(const QStringList& keys);
    QString movedAsidePath() const { return _movedAside; }

private:
    void load();
    bool save();

    QString _path;
    OrderedJson _values = OrderedJson::object();
    QString _movedAside;
};

#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>

// One row of the adaptive table: values by column key, remembering the order
// in which the keys were first given (the columns of fromRowMaps follow it).
class AdaptiveTableRow {
public:
    AdaptiveTableRow() = default;
    AdaptiveTableRow(std::initializer_list<std::pair<QString, QVariant>> values) {
        for (const auto& [k, v] : values) {
            insert(k, v);
        }
    }
    void insert(const QString& key, const QVariant& value) {
        if (!_values.contains(key)) {
            _keys.append(key);
        }
        _values.insert(key, value);
    }
    bool contains(const QString& key) const { return _values.contains(key); }
    QVariant value(const QString& key) const { return _values.value(key); }
    const QStringList& keys() const { return _keys; }

private:
    QStringList _keys;
    QHash<QString, QVariant> _values;
};

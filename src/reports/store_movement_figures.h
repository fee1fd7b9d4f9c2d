#pragma once

#include <QList>
#include <QString>
#include <utility>

// The amounts (or counts) of a store-movement period by movement key, in
// the order they were added; a key that is absent reads 0.
template <typename T>
class StoreMovementFigures {
public:
    T value(const QString& key) const {
        for (const auto& [k, v] : _entries) {
            if (k == key) {
                return v;
            }
        }
        return T{};
    }
    bool contains(const QString& key) const {
        for (const auto& e : _entries) {
            if (e.first == key) {
                return true;
            }
        }
        return false;
    }
    // Sets a key's value, keeping its place when it was there.
    void set(const QString& key, T v) {
        for (auto& e : _entries) {
            if (e.first == key) {
                e.second = v;
                return;
            }
        }
        _entries.append({key, v});
    }
    void add(const QString& key, T v) { set(key, value(key) + v); }
    QStringList keys() const {
        QStringList out;
        for (const auto& e : _entries) {
            out << e.first;
        }
        return out;
    }
    const QList<std::pair<QString, T>>& entries() const { return _entries; }
    bool operator==(const StoreMovementFigures&) const = default;

private:
    QList<std::pair<QString, T>> _entries;
};

using StoreMovementAmounts = StoreMovementFigures<double>;
using StoreMovementCounts = StoreMovementFigures<qint64>;

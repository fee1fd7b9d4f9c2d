#pragma once

#include <QString>
#include <any>
#include <map>

// The scratch map of one posting run: text keys to values of any type. The
// service seeds it, the stages write their plans and outcomes into it, and
// the runner and the service read it after the run.
class PostingScratch {
public:
    template <typename T>
    void set(const QString& key, T value) {
        _values[key] = std::any(std::move(value));
    }
    void set(const QString& key, const char* value) { set(key, QString::fromUtf8(value)); }

    bool contains(const QString& key) const { return _values.count(key) > 0; }
    void remove(const QString& key) { _values.erase(key); }

    // The value when present and of type T, else null.
    template <typename T>
    const T* get(const QString& key) const {
        const auto it = _values.find(key);
        return it == _values.end() ? nullptr : std::any_cast<T>(&it->second);
    }

    // True only when the key holds the boolean true (not "true", not 1).
    bool isTrue(const QString& key) const {
        const bool* b = get<bool>(key);
        return b && *b;
    }
    bool isFalse(const QString& key) const {
        const bool* b = get<bool>(key);
        return b && !*b;
    }

private:
    std::map<QString, std::any> _values;
};

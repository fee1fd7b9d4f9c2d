/*
 * Appends values to one buffer and finds them through a hash table with linear probing, which the
 * first lookup after an insert rebuilds whole, so filling before asking costs one rebuild.
 */
#include "storage/stored_text_set.h"

#include <QHashFunctions>
#include <cstring>

void StoredTextSet::insert(Kind kind, QByteArrayView value) {
    // Taken before the mark goes in, and the size counts the mark: "abc" put in first is at 0 with
    // size 4.
    _values.push_back({_bytes.size(), std::size_t(value.size()) + 1});
    _bytes.push_back(char(kind));
    _bytes.append(value.data(), std::size_t(value.size()));
}

std::size_t StoredTextSet::slotOf(char kind, const char* data, std::size_t size) const {
    return std::size_t(qHash(QByteArrayView(data, qsizetype(size)), size_t(kind))) & (_slots.size() - 1);
}

void StoredTextSet::index() {
    // At least twice as many slots as values, so a probe always meets an empty one and ends; 20
    // values get 64.
    std::size_t count = 16;
    while (count < _values.size() * 2) {
        count *= 2;
    }
    _slots.assign(count, 0);
    for (std::size_t i = 0; i < _values.size(); ++i) {
        const Value& v = _values[i];
        std::size_t slot = slotOf(_bytes[v.at], _bytes.data() + v.at + 1, v.size - 1);
        while (_slots[slot] != 0) {
            slot = (slot + 1) & (_slots.size() - 1);
        }
        // Stored one up, since 0 means an empty slot.
        _slots[slot] = quint32(i + 1);
    }
    _indexed = _values.size();
}

bool StoredTextSet::contains(Kind kind, QByteArrayView value) {
    if (_values.empty()) {
        return false;
    }
    if (_indexed != _values.size()) {
        index();
    }
    const char mark = char(kind);
    const char* data = value.data();
    const std::size_t size = std::size_t(value.size());
    for (std::size_t slot = slotOf(mark, data, size); _slots[slot] != 0; slot = (slot + 1) & (_slots.size() - 1)) {
        const Value& v = _values[_slots[slot] - 1];
        // memcmp is skipped for an empty value, whose data may be null.
        if (v.size == size + 1 && _bytes[v.at] == mark &&
            (size == 0 || std::memcmp(_bytes.data() + v.at + 1, data, size) == 0)) {
            return true;
        }
    }
    return false;
}

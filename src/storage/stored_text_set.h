#pragma once

#include <QByteArrayView>

#include <cstddef>
#include <string>
#include <vector>

// A set of stored values as SQLite compares them under BINARY: a text (its
// UTF-8) or bytes, byte for byte, a text never equal to bytes of the same
// content. Made in C++ without an allocation per value (a partner's
// invoices, a period's invoices, run to tens of thousands), and asked in
// constant time.
class StoredTextSet {
public:
    enum class Kind : char { text = 't', bytes = 'b' };

    // size() counts what was put in, a value put in twice twice.
    void insert(Kind kind, QByteArrayView value);
    bool contains(Kind kind, QByteArrayView value);
    std::size_t size() const { return _values.size(); }
    bool empty() const { return _values.empty(); }

private:
    struct Value {
        std::size_t at = 0;
        std::size_t size = 0;
    };

    std::size_t slotOf(char kind, const char* data, std::size_t size) const;
    void index();

    // Every value end to end in one buffer, each behind a mark of its kind,
    // found through an open table of their positions (made again at a
    // question after values came).
    std::string _bytes;
    std::vector<Value> _values;
    std::vector<quint32> _slots;
    std::size_t _indexed = 0;
};

/*
 * Copies a statement's rows into flat memory and builds QVariants from them on request. readAll
 * steps the statement once and appends one cell per value, row after row; numbers sit in the cell,
 * while texts and bytes go into blocks handed out by room, with the cell keeping a pointer. Both
 * value overloads read those cells later without touching the statement, so it may be gone by
 * then. The pointers hold for as long as the blocks do.
 */
#include "storage/held_rows.h"

#include "storage/direct_statement.h"
#include "storage/sqlite_values.h"

#include <cstring>

namespace {
// A block holds the texts of some thousands of rows; a longer value gets a
// block of its own.
constexpr qsizetype kBlockBytes = 1 << 20;
// Gives an empty text a non-null address, which is what tells it from a null text in value.
constexpr char16_t kEmpty[1] = {0};
} // namespace

// Sizes are rounded up to a multiple of 8, so 5 bytes take 8 and the next piece starts aligned
// again.
char* HeldRows::room(qsizetype bytes) {
    // Kept aligned for UTF-16.
    const qsizetype wanted = (bytes + 7) & ~qsizetype(7);
    // What is left of the old block is abandoned, not reused. A value of 3000000 bytes gets a
    // block of exactly that size, leaving 0, so the next request opens another. Growing the list
    // moves only the owning pointers, never the characters cells point to.
    if (wanted > _blockLeft) {
        const qsizetype size = std::max(wanted, kBlockBytes);
        _blocks.push_back(std::make_unique<char[]>(std::size_t(size)));
        _blockNext = _blocks.back().get();
        _blockLeft = size;
    }
    char* out = _blockNext;
    _blockNext += wanted;
    _blockLeft -= wanted;
    return out;
}

void HeldRows::readAll(DirectStatement& q, bool keyed, qsizetype expectedRows) {
    const int first = keyed ? 1 : 0;
    // A keyed statement of 4 columns holds 3, taken from statement columns 1 to 3; the maximum
    // stops a statement without columns from giving -1.
    _columns = std::max(q.columnCount() - first, 0);
    _names.clear();
    for (int i = first; i < q.columnCount(); ++i) {
        _names << q.columnName(i);
    }
    _cells.clear();
    _keys.clear();
    _rows = 0;
    _cells.reserve(std::size_t(std::max<qsizetype>(expectedRows, 0)) * std::size_t(_columns));
    if (keyed) {
        _keys.reserve(std::size_t(std::max<qsizetype>(expectedRows, 0)));
    }
    while (q.next()) {
        if (keyed) {
            _keys.push_back(q.whole(0));
        }
        for (int i = first; i < first + _columns; ++i) {
            Cell c;
            switch (q.kind(i)) {
            case DirectStatement::Kind::whole:
                c.kind = Kind::whole;
                c.whole = q.whole(i);
                break;
            case DirectStatement::Kind::real:
                c.kind = Kind::real;
                c.real = q.real(i);
                break;
            case DirectStatement::Kind::null:
                c.kind = Kind::null;
                c.whole = 0;
                break;
            case DirectStatement::Kind::bytes: {
                const QByteArrayView b = q.bytes(i);
                char* at = b.size() > 0 ? room(b.size()) : nullptr;
                if (at != nullptr) {
                    std::memcpy(at, b.data(), std::size_t(b.size()));
                }
                c.kind = Kind::bytes;
                c.size = b.size();
                c.bytes = at;
                break;
            }
            case DirectStatement::Kind::text: {
                // Well-formed UTF-8 is written as UTF-16 straight into the
                // block; other bytes as SQLite turns them.
                const QByteArrayView stored = q.utf8(i);
                bool ascii = true;
                const qsizetype units =
                    stored.data() != nullptr && !stored.isEmpty() ? SqliteValues::utf16Length(stored, ascii) : -1;
                // Empty, missing or malformed text fails this test and goes through q.text below.
                if (units > 0) {
                    char* at = room(units * qsizetype(sizeof(char16_t)));
                    SqliteValues::writeUtf16(stored, reinterpret_cast<char16_t*>(at));
                    c.kind = Kind::text;
                    c.size = units;
                    c.text = reinterpret_cast<const char16_t*>(at);
                    break;
                }
                const QStringView t = q.text(i);
                c.kind = Kind::text;
                c.size = t.size();
                // An empty text is not a null one; no text at all (SQLite
                // out of memory) stays a null QString, as value() makes it.
                if (t.utf16() == nullptr) {
                    c.text = nullptr;
                } else if (t.isEmpty()) {
                    c.text = kEmpty;
                } else {
                    char* at = room(t.size() * qsizetype(sizeof(char16_t)));
                    std::memcpy(at, t.utf16(), std::size_t(t.size()) * sizeof(char16_t));
                    c.text = reinterpret_cast<const char16_t*>(at);
                }
                break;
            }
            }
            // Every row must add exactly _columns cells, because cell finds them by position: with
            // 3 columns, row 2, column 1 is cell 7.
            _cells.push_back(c);
        }
        ++_rows;
    }
}

QVariant HeldRows::value(qsizetype row, int column) const {
    const Cell& c = cell(row, column);
    switch (c.kind) {
    case Kind::whole:
        return QVariant(qlonglong(c.whole));
    case Kind::real:
        return QVariant(c.real);
    case Kind::bytes:
        return QVariant(QByteArray(c.bytes, c.size));
    case Kind::null:
        return QVariant(QMetaType::fromType<QString>());
    case Kind::text:
        break;
    }
    // A null pointer gives a null QString, kEmpty with size 0 an empty one that is not null.
    return QVariant(QString(reinterpret_cast<const QChar*>(c.text), c.size));
}

QVariant HeldRows::value(qsizetype row, int column, const QVariant& previous) const {
    const Cell& c = cell(row, column);
    // Null is ruled out on both sides because QStringView compares a null and an empty text as
    // equal, and sharing would then turn one into the other.
    if (c.kind == Kind::text && previous.typeId() == QMetaType::QString && !previous.isNull()) {
        const QString& held = *static_cast<const QString*>(previous.constData());
        if (c.text != nullptr && QStringView(c.text, c.size) == QStringView(held)) {
            return previous;
        }
    }
    return value(row, column);
}

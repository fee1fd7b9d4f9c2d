/*
 * Carries values between QVariant and a SQLite statement in both directions. Bound text and blobs
 * are handed over without SQLite copying them, so the caller's list of byte arrays must live as
 * long as the bindings. Text read back is decoded in two passes: the first validates the UTF-8 and
 * counts its UTF-16 units, the second writes into a buffer of exactly that size. Comparing stored
 * text with a string uses the same two passes, while bytes the first pass refuses are left to
 * SQLite's own conversion when a column is read.
 */
#include "storage/sqlite_values.h"

#include "storage/utf8_text.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QUuid>

#include <sqlite3.h>

#include <cstring>
#include <iterator>
#include <optional>

namespace {
// The length of one well-formed UTF-8 character that starts with lead
// byte b, and its bits so far; 0 for a byte that starts none.
int leadLength(unsigned char b, char32_t& c) {
    // C0 and C1 are left out because they could only start overlong forms, and F5 upwards would
    // pass U+10FFFF.
    if (b >= 0xC2 && b <= 0xDF) {
        c = b & 0x1F;
        return 2;
    }
    if (b >= 0xE0 && b <= 0xEF) {
        c = b & 0x0F;
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        c = b & 0x07;
        return 4;
    }
    return 0;
}

// Whether eight bytes from `at` are all ASCII.
bool eightAscii(const unsigned char* at) {
    // Copied rather than cast, since the address may be unaligned; the mask tests each byte's top
    // bit, so byte order does not matter.
    quint64 v = 0;
    std::memcpy(&v, at, sizeof v);
    return (v & 0x8080808080808080ull) == 0;
}

// QVariant::isNull() does not ask the value inside, so a null QString in a valid variant needs its
// own check. An empty string that is not null stays text.
bool boundAsNull(const QVariant& v) {
    if (v.isNull()) {
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime*>(v.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime*>(v.constData())->isNull();
    case QMetaType::QUuid:
        return static_cast<const QUuid*>(v.constData())->isNull();
    default:
        return false;
    }
}

int bindText(sqlite3_stmt* statement, int index, const QString& text, std::vector<QByteArray>& held) {
    // SQLITE_STATIC makes SQLite keep the pointer, so the bytes must stay in held until the
    // statement is rebound or its bindings are cleared. If held grows, the arrays move but their
    // character data stays where it is.
    held.push_back(text.toUtf8());
    const QByteArray& utf8 = held.back();
    return sqlite3_bind_text64(statement, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_STATIC,
                               SQLITE_UTF8);
}
} // namespace

int SqliteValues::bind(sqlite3_stmt* statement, int index, const QVariant& value,
                       std::vector<QByteArray>& held) {
    if (boundAsNull(value)) {
        return sqlite3_bind_null(statement, index);
    }
    // Tested before the switch, as this type has no built-in type id to use as a case; its bytes
    // are bound without a trip through UTF-16.
    if (value.metaType() == QMetaType::fromType<Utf8Text>()) {
        held.push_back(static_cast<const Utf8Text*>(value.constData())->bytes);
        const QByteArray& utf8 = held.back();
        return sqlite3_bind_text64(statement, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_STATIC,
                                   SQLITE_UTF8);
    }
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        held.push_back(*static_cast<const QByteArray*>(value.constData()));
        const QByteArray& bytes = held.back();
        return sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_STATIC);
    }
    // All go in as 64-bit, so a UInt of 4294967295 stays positive. An unsigned 64-bit value is not
    // listed and is bound as decimal text by the default case.
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QDateTime:
        return bindText(statement, index, value.toDateTime().toString(Qt::ISODateWithMs), held);
    case QMetaType::QTime:
        return bindText(statement, index, value.toTime().toString(u"hh:mm:ss.zzz"), held);
    case QMetaType::QString:
        return bindText(statement, index, *static_cast<const QString*>(value.constData()), held);
    default:
        return bindText(statement, index, value.toString(), held);
    }
}

QVariant SqliteValues::column(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(statement, column);
        const int bytes = sqlite3_column_bytes(statement, column);
        return QVariant(QByteArray(static_cast<const char*>(data), bytes));
    }
    case SQLITE_NULL:
        // A null of string type: isNull() holds, and toString() gives an empty string.
        return QVariant(QMetaType::fromType<QString>());
    default:
        return QVariant(text(statement, column));
    }
}

// Returns the number of UTF-16 units, or -1 for bytes it refuses. For example, the two bytes C3 A9
// count as one unit, and a four-byte character as two.
qsizetype SqliteValues::utf16Length(QByteArrayView utf8, bool& ascii) {
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const unsigned char* const end = in + utf8.size();
    qsizetype units = 0;
    ascii = true;
    while (in < end) {
        // The length check comes first, so the eight-byte load never reads past the end.
        if (end - in >= 8 && eightAscii(in)) {
            in += 8;
            units += 8;
            continue;
        }
        const unsigned char b = *in;
        if (b < 0x80) {
            ++units;
            ++in;
            continue;
        }
        ascii = false;
        char32_t c = 0;
        const int length = leadLength(b, c);
        if (length == 0 || end - in < length) {
            return -1;
        }
        for (int i = 1; i < length; ++i) {
            if ((in[i] & 0xC0) != 0x80) {
                return -1;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            c = (c << 6) | (in[i] & 0x3F);
        }
        // Refuses overlong forms (E0 80 80), values above U+10FFFF (F4 90 80 80), surrogates,
        // U+FFFE and U+FFFF. Two-byte overlongs were already stopped by the lead byte.
        if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
            return -1;
        }
        units += c >= 0x10000 ? 2 : 1;
        in += length;
    }
    return units;
}

// Needs input that utf16Length accepted and room for the units it counted. Nothing is checked
// again here: a bad lead byte would give length 0 and the loop would not advance.
void SqliteValues::writeUtf16(QByteArrayView utf8, char16_t* out) {
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const unsigned char* const end = in + utf8.size();
    while (in < end) {
        const unsigned char b = *in;
        if (b < 0x80) {
            *out++ = char16_t(b);
            ++in;
            continue;
        }
        char32_t c = 0;
        const int length = leadLength(b, c);
        for (int i = 1; i < length; ++i) {
            c = (c << 6) | (in[i] & 0x3F);
        }
        if (c >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, giving D83D and DE00.
            c -= 0x10000;
            *out++ = char16_t(0xD800 + (c >> 10));
            *out++ = char16_t(0xDC00 + (c & 0x3FF));
        } else {
            *out++ = char16_t(c);
        }
        in += length;
    }
}

// No value means the bytes could not be judged, which differs from false. Unequal unit counts
// settle the answer without decoding.
std::optional<bool> SqliteValues::sameText(QByteArrayView utf8, QStringView text) {
    bool ascii = true;
    const qsizetype units = utf16Length(utf8, ascii);
    if (units < 0) {
        return std::nullopt;
    }
    if (units != text.size()) {
        return false;
    }
    if (ascii) {
        return QLatin1StringView(utf8.data(), utf8.size()) == text;
    }
    // Short texts (a unit, a category) written on the stack and compared.
    char16_t buffer[256];
    if (units > qsizetype(std::size(buffer))) {
        QString made(units, Qt::Uninitialized);
        writeUtf16(utf8, reinterpret_cast<char16_t*>(made.data()));
        return QStringView(made) == text;
    }
    writeUtf16(utf8, buffer);
    return QStringView(buffer, units) == text;
}

QString SqliteValues::text(sqlite3_stmt* statement, int column) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (data == nullptr) {
        return QString();
    }
    // Asked after sqlite3_column_text, so the length is that of the UTF-8 form.
    const QByteArrayView utf8(data, sqlite3_column_bytes(statement, column));
    bool ascii = true;
    if (const qsizetype units = utf16Length(utf8, ascii); units >= 0) {
        if (ascii) {
            return QString::fromLatin1(utf8);
        }
        QString out(units, Qt::Uninitialized);
        writeUtf16(utf8, reinterpret_cast<char16_t*>(out.data()));
        return out;
    }
    // Read as UTF-16, as QtSql reads it, so even bytes that are not
    // valid UTF-8 give the same QString.
    const void* wide = sqlite3_column_text16(statement, column);
    // This counts bytes, hence the division by the size of a QChar. The UTF-16 conversion may
    // invalidate the earlier UTF-8 pointer, so utf8 must not be used from here on.
    const int bytes = sqlite3_column_bytes16(statement, column);
    return QString(static_cast<const QChar*>(wide), qsizetype(bytes) / qsizetype(sizeof(QChar)));
}

QString SqliteValues::columnName(sqlite3_stmt* statement, int column) {
    const void* name = sqlite3_column_name16(statement, column);
    // Double quotes are stripped wherever they stand in the name, so a column reported as "a" gets
    // the key a.
    return name ? QString::fromUtf16(static_cast<const char16_t*>(name)).remove(QLatin1Char('"')) : QString();
}

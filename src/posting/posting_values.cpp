/*
 * Turns loosely typed JSON and stored column values into the text, integer, double and optional
 * forms that posting code works with. text() is the base reader: asInt, asDouble and
 * optionalString fall back on it for values they cannot take directly. The keyed readers go
 * through member(), so a missing key and an explicit null read alike.
 */
#include "posting/posting_values.h"

#include "foundation/double_text.h"

#include <cmath>

namespace {
// member() returns a reference, so the null it hands out must outlive the call; one static serves
// all misses.
const OrderedJson& nullJson() {
    static const OrderedJson n;
    return n;
}
} // namespace

QString PostingValues::text(const OrderedJson& value) {
    if (value.is_null()) {
        return {};
    }
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    }
    // is_number_integer() is also true for unsigned values; printing those as quint64 keeps
    // numbers above the qint64 maximum from turning negative.
    if (value.is_number_integer()) {
        return value.is_number_unsigned() ? QString::number(value.get<quint64>())
                                          : QString::number(value.get<qint64>());
    }
    if (value.is_number_float()) {
        return DoubleText::toQString(value.get<double>());
    }
    return QString::fromUtf8(JsonText::dumpCompact(value));
}

qint64 PostingValues::asInt(const OrderedJson& value, qint64 fallback) {
    if (value.is_number_integer()) {
        return value.is_number_unsigned() ? static_cast<qint64>(value.get<quint64>()) : value.get<qint64>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // NaN and infinity have no integer value and converting them is undefined in C++. Finite
        // numbers lose their fraction: 2.9 gives 2 and -2.9 gives -2.
        if (!std::isfinite(d)) {
            return fallback;
        }
        return static_cast<qint64>(std::trunc(d));
    }
    bool ok = false;
    // The text must be a whole decimal integer: " 12 " gives 12, but the string "12.5" gives the
    // fallback, although the JSON number 12.5 gives 12.
    const qint64 parsed = text(value).trimmed().toLongLong(&ok, 10);
    return ok ? parsed : fallback;
}

double PostingValues::asDouble(const OrderedJson& value, double fallback) {
    if (value.is_number()) {
        return value.get<double>();
    }
    const QString t = text(value).trimmed();
    if (t.isEmpty()) {
        return fallback;
    }
    // Hexadecimal and named values ("inf", "nan") are not numbers here.
    if (t.contains(QLatin1Char('x'), Qt::CaseInsensitive) || t.contains(QLatin1Char('n'), Qt::CaseInsensitive)) {
        return fallback;
    }
    bool ok = false;
    const double parsed = t.toDouble(&ok);
    return ok && std::isfinite(parsed) ? parsed : fallback;
}

std::optional<QString> PostingValues::optionalString(const OrderedJson& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    const QString t = text(value).trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    return t;
}

// The type check comes first because get<bool>() throws on other types; the string "true" and the
// number 1 both give false.
bool PostingValues::isTrue(const OrderedJson& value) { return value.is_boolean() && value.get<bool>(); }

const OrderedJson& PostingValues::member(const OrderedJson& object, const char* key) {
    if (!object.is_object()) {
        return nullJson();
    }
    // The result points into the object, so the object must outlive it.
    const auto it = object.find(key);
    return it == object.end() ? nullJson() : *it;
}

QString PostingValues::textMember(const OrderedJson& object, const char* key) { return text(member(object, key)); }

QString PostingValues::textMemberOr(const OrderedJson& object, const char* key, const QString& fallback) {
    const OrderedJson& v = member(object, key);
    // Only null takes the fallback; an empty string is a value and comes back empty.
    return v.is_null() ? fallback : text(v);
}

std::string PostingValues::utf8(const QString& t) { return t.toStdString(); }

OrderedJson PostingValues::json(const QString& t) { return OrderedJson(t.toStdString()); }

OrderedJson PostingValues::json(const std::optional<QString>& t) {
    // No text becomes JSON null, while a present but empty text becomes "".
    return t ? OrderedJson(t->toStdString()) : OrderedJson();
}

OrderedJson PostingValues::fromStored(const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        return nullptr;
    }
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong();
    default:
        return v.toString().toStdString();
    }
}

#include "foundation/ordered_json.h"

#include "foundation/ordered_json_builder.h"

std::optional<OrderedJson> JsonText::parse(const QByteArray& bytes, QString* error) {
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        begin += 3;
    }
    OrderedJsonBuilder builder(kMaxDepth);
    try {
        if (!OrderedJson::sax_parse(begin, end, &builder) || !builder.complete()) {
            if (error) {
                *error = builder.error();
            }
            return std::nullopt;
        }
    } catch (const std::exception& e) {
        if (error) {
            *error = QString::fromUtf8(e.what());
        }
        return std::nullopt;
    }
    return builder.take();
}

std::optional<OrderedJson> JsonText::parseObject(const QByteArray& bytes, QString* error) {
    auto value = parse(bytes, error);
    if (!value || !value->is_object()) {
        if (value && error) {
            *error = QStringLiteral("top level is not a JSON object");
        }
        return std::nullopt;
    }
    return value;
}

QByteArray JsonText::dumpIndented(const OrderedJson& value, int indent) {
    const std::string s = value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return QByteArray::fromStdString(s);
}

OrderedJson JsonText::object(std::size_t keys) {
    OrderedJson out = OrderedJson::object();
    out.get_ref<OrderedJson::object_t&>().reserve(keys);
    return out;
}

OrderedJson JsonText::array(std::size_t items) {
    OrderedJson out = OrderedJson::array();
    out.get_ref<OrderedJson::array_t&>().reserve(items);
    return out;
}

QByteArray JsonText::dumpCompact(const OrderedJson& value) {
    return QByteArray::fromStdString(
        value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

QString JsonText::toQString(const OrderedJson& value, const QString& fallback) {
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    return fallback;
}

OrderedJson JsonText::fromQString(const QString& text) { return OrderedJson(text.toStdString()); }

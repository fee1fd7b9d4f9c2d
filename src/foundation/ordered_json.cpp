/*
 * Reads JSON text into ordered values and writes them back as bytes. Parsing feeds the library's
 * SAX events to an OrderedJsonBuilder and turns syntax errors, too deep nesting and exceptions
 * into an empty optional with a message. Compact output first tries the fast CompactWriter and
 * starts again with the library's dump when that gives up, so callers get a text either way. No
 * state is kept between calls.
 */
#include "foundation/ordered_json.h"

#include "foundation/ordered_json_builder.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {
// The compact text nlohmann's dump(-1) writes, byte for byte, written
// straight into one string: texts are copied in runs between the bytes that
// need escaping instead of byte by byte. False (the buffer then holds a
// part) at a text that is not valid UTF-8, whose replacement the library's
// own writer decides.
class CompactWriter {
public:
    explicit CompactWriter(std::string& out) : _out(out) {}

    // Recurses once per nesting level. A false from any depth is passed straight up, and what was
    // appended until then stays in the buffer, so the caller has to discard it.
    bool write(const OrderedJson& value) {
        switch (value.type()) {
        case nlohmann::json::value_t::object: {
            const auto& members = value.get_ref<const OrderedJson::object_t&>();
            _out += '{';
            bool first = true;
            for (const auto& [key, member] : members) {
                if (!first) {
                    _out += ',';
                }
                first = false;
                if (!text(key)) {
                    return false;
                }
                _out += ':';
                if (!write(member)) {
                    return false;
                }
            }
            _out += '}';
            return true;
        }
        case nlohmann::json::value_t::array: {
            _out += '[';
            bool first = true;
            for (const OrderedJson& item : value.get_ref<const OrderedJson::array_t&>()) {
                if (!first) {
                    _out += ',';
                }
                first = false;
                if (!write(item)) {
                    return false;
                }
            }
            _out += ']';
            return true;
        }
        case nlohmann::json::value_t::string:
            return text(value.get_ref<const std::string&>());
        case nlohmann::json::value_t::boolean:
            _out += value.get<bool>() ? "true" : "false";
            return true;
        case nlohmann::json::value_t::number_integer:
            return whole(value.get<std::int64_t>());
        // Kept apart from the signed case, since a value above 9223372036854775807 would not fit
        // in an int64.
        case nlohmann::json::value_t::number_unsigned:
            return whole(value.get<std::uint64_t>());
        case nlohmann::json::value_t::number_float: {
            const double x = value.get<double>();
            // JSON has no notation for NaN or infinity.
            if (!std::isfinite(x)) {
                _out += "null";
                return true;
            }
            // The library's own shortest form ("5.0", "0.1", "1e+20").
            std::array<char, 64> digits{};
            // std::to_chars would write 5.0 as "5", which reads back as an integer.
            char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), x);
            _out.append(digits.data(), end - digits.data());
            return true;
        }
        case nlohmann::json::value_t::null:
            _out += "null";
            return true;
        default:
            return false; // bytes and the discarded value: the library writes them
        }
    }

private:
    template <typename Number> bool whole(Number n) {
        // The longest 64-bit values, -9223372036854775808 and 18446744073709551615, take 20
        // characters, so 24 are enough.
        std::array<char, 24> digits{};
        const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), n);
        _out.append(digits.data(), end - digits.data());
        return ec == std::errc();
    }

    // The length of the valid UTF-8 sequence at p (a byte of 0x80 or more),
    // or 0: no overlong form, no surrogate, nothing past U+10FFFF.
    static int sequence(const unsigned char* p, const unsigned char* end) {
        // Checks the end before reading, so a sequence cut off by the end of the text counts as
        // invalid.
        const auto follows = [&](int i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
        const unsigned char c = p[0];
        // 0xC0 and 0xC1 could only start overlong forms of ASCII; they fall through to the final
        // 0, as does a continuation byte without a lead.
        if (c >= 0xC2 && c <= 0xDF) {
            return follows(1) ? 2 : 0;
        }
        if (c >= 0xE0 && c <= 0xEF) {
            if (!follows(1) || !follows(2)) {
                return 0;
            }
            // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above
            // 0x9F would be a surrogate, as ED A0 80 would give U+D800.
            if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] > 0x9F)) {
                return 0;
            }
            return 3;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            if (!follows(1) || !follows(2) || !follows(3)) {
                return 0;
            }
            // The same for four bytes: F0 80 to F0 8F are overlong, and F4 90 would begin at
            // U+110000.
            if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] > 0x8F)) {
                return 0;
            }
            return 4;
        }
        return 0;
    }

    // True when none of the eight bytes at p needs a closer look; the caller guarantees that eight
    // are there. Only whether a byte is flagged matters, not which, so the machine's byte order is
    // irrelevant.
    static bool plain8(const unsigned char* p) {
        constexpr std::uint64_t ones = 0x0101010101010101ull;
        constexpr std::uint64_t highs = 0x8080808080808080ull;
        std::uint64_t v = 0;
        // Copied because p may not be aligned for a 64-bit read.
        std::memcpy(&v, p, 8);
        const auto hasZero = [&](std::uint64_t x) { return ((x - ones) & ~x & highs) != 0; };
        // A subtraction sets the top bit of a byte that was too small: 0x0A - 0x20 gives 0xEA and
        // is flagged, 0x41 - 0x20 gives 0x21 and is not. XOR with 0x22 or 0x5C turns a quote or
        // backslash into zero, which hasZero finds.
        const bool special = (v & highs) != 0 || ((v - 0x20 * ones) & ~v & highs) != 0 ||
                             hasZero(v ^ (0x22 * ones)) || hasZero(v ^ (0x5C * ones));
        return !special;
    }

    // Writes s quoted. Bytes from run up to p are accepted but not yet copied; they go out in one
    // append before an escape and at the end. For a"b that is a, then the escaped quote, then b.
    bool text(const std::string& s) {
        static constexpr char kHex[] = "0123456789abcdef";
        _out += '"';
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        const auto* end = p + s.size();
        const auto* run = p;
        const auto flush = [&](const unsigned char* upTo) {
            _out.append(reinterpret_cast<const char*>(run), upTo - run);
        };
        while (p < end) {
            // Eight plain bytes at a time (no control byte, quote, backslash
            // or byte of a longer sequence among them).
            while (end - p >= 8 && plain8(p)) {
                p += 8;
            }
            // The loop above may have used up the text, and reading *p would then go past it.
            if (p == end) {
                break;
            }
            const unsigned char c = *p;
            if (c >= 0x80) {
                // Only validated here; the bytes stay in the run and are copied unchanged.
                const int n = sequence(p, end);
                if (n == 0) {
                    return false;
                }
                p += n;
                continue;
            }
            if (c >= 0x20 && c != '"' && c != '\\') {
                ++p;
                continue;
            }
            flush(p);
            switch (c) {
            case '"':
                _out += "\\\"";
                break;
            case '\\':
                _out += "\\\\";
                break;
            case '\b':
                _out += "\\b";
                break;
            case '\t':
                _out += "\\t";
                break;
            case '\n':
                _out += "\\n";
                break;
            case '\f':
                _out += "\\f";
                break;
            case '\r':
                _out += "\\r";
                break;
            default: {
                const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                _out.append(escaped, sizeof escaped);
            }
            }
            // The escaped byte has been written already, so the next run starts after it.
            run = ++p;
        }
        flush(p);
        _out += '"';
        return true;
    }

    // Not owned; the string must outlive the writer.
    std::string& _out;
};
} // namespace

std::optional<OrderedJson> JsonText::parse(const QByteArray& bytes, QString* error) {
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        begin += 3;
    }
    // With a limit of 512, 512 nested arrays are accepted and the opening of one more stops the
    // parse.
    OrderedJsonBuilder builder(kMaxDepth);
    try {
        // Text left over after the first value is an error too, so {} followed by x is refused.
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

// When parsing itself fails, its message is kept; the one set here is for valid JSON of another
// type, such as [1].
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
    // The replace handler puts U+FFFD in place of invalid UTF-8; the default handler would throw.
    const std::string s = value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return QByteArray::fromStdString(s);
}

// Only capacity is set, so the object still has no members and may grow past the given number.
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
    std::string out;
    out.reserve(4096);
    if (CompactWriter(out).write(value)) {
        return QByteArray::fromStdString(out);
    }
    // The partial text in out is abandoned and the value written again from the start, with
    // invalid UTF-8 replaced.
    return QByteArray::fromStdString(
        value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

// Nothing is converted: the number 5 or a null gives the fallback, not its text.
QString JsonText::toQString(const OrderedJson& value, const QString& fallback) {
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    return fallback;
}

// A null QString becomes the empty JSON string, not a JSON null.
OrderedJson JsonText::fromQString(const QString& text) { return OrderedJson(text.toStdString()); }

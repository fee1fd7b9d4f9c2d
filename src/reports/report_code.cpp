#include "reports/report_code.h"

namespace {
// The blanks QString::trimmed cuts, among the ASCII characters.
bool isAsciiBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
} // namespace

std::optional<ReportCode> ReportCode::of(QLatin1StringView ascii) {
    if (ascii.size() > kMaxSize) {
        return std::nullopt;
    }
    ReportCode code;
    for (const char c : ascii) {
        // Where char is signed, a byte past ASCII is negative and would pass this test without the
        // cast.
        if (static_cast<unsigned char>(c) >= 0x80) {
            return std::nullopt;
        }
        code._chars[code._size++] = c;
    }
    return code;
}

template <class Unit>
std::optional<ReportCode> ReportCode::shortIdOf(const Unit* t, qsizetype size) {
    // Every unit is looked at, none left early: the compiler then checks
    // many at once, which a long list of ids does row after row.
    char16_t high = 0;
    for (qsizetype i = 0; i < size; ++i) {
        high |= static_cast<char16_t>(t[i]);
    }
    if (high >= 0x80) {
        return std::nullopt;
    }
    qsizetype from = 0;
    qsizetype to = size;
    while (from < to && isAsciiBlank(static_cast<char16_t>(t[from]))) {
        ++from;
    }
    while (to > from && isAsciiBlank(static_cast<char16_t>(t[to - 1]))) {
        --to;
    }
    ReportCode code;
    if (from == to) {
        code._chars[0] = '-';
        code._size = 1;
        return code;
    }
    for (qsizetype i = from; i < to && code._size < 8; ++i) {
        const auto c = static_cast<char>(t[i]);
        code._chars[code._size++] = c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
    }
    return code;
}

std::optional<ReportCode> ReportCode::shortIdOf(QByteArrayView utf8) {
    return shortIdOf(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size());
}

std::optional<ReportCode> ReportCode::shortIdOf(QStringView text) { return shortIdOf(text.utf16(), text.size()); }

// The size is passed because a full 15-character code leaves no room for a terminating zero.
QString ReportCode::text() const { return QString::fromLatin1(_chars, _size); }

// The static registers the converter once, on the first call.
QVariant ReportCode::cell() const {
    // Anything that reads the cell as a text (a sheet, a search, a test)
    // gets the code.
    static const bool converts =
        QMetaType::registerConverter<ReportCode, QString>([](const ReportCode& c) { return c.text(); });
    Q_UNUSED(converts);
    return QVariant::fromValue(*this);
}

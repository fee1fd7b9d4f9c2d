/*
 * Turns stored moments of a fixed layout into compact date figures and writes them back as display
 * text. Both public overloads hand their raw units to one template parser, which checks length,
 * signs, digits and calendar before it fills a stamp. The cell wrapper registers a text converter
 * so that the stamp stays readable as a string inside a QVariant.
 */
#include "reports/report_stamp.h"

namespace {
// Whether the day is one of the Gregorian calendar (year 1 on), as
// QDate::isValid has it, without a call into the calendar for each row.
bool isCalendarDay(int year, int month, int day) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1) {
        return false;
    }
    // 2000 is a leap year and 1900 is not; for 2024-02-30 the limit is 28 + 1 = 29, so the day is
    // refused.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}
} // namespace

template <class Unit>
std::optional<ReportStamp> ReportStamp::parsed(const Unit* t, qsizetype size, bool withTime) {
    // Must come before any read: the fixed positions below reach index 18, or 22 with
    // milliseconds. A trailing zone letter makes 20 units and ends here.
    if (size != 19 && size != 23) {
        return std::nullopt;
    }
    const auto digits = [t](qsizetype from, qsizetype count) {
        int n = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const auto c = static_cast<char16_t>(t[i]);
            if (c < u'0' || c > u'9') {
                // -1 marks a non-digit; the range checks below refuse it, since no field accepts a
                // negative.
                return -1;
            }
            n = n * 10 + int(c - u'0');
        }
        return n;
    };
    const auto at = [t](qsizetype i) { return static_cast<char16_t>(t[i]); };
    const int year = digits(0, 4);
    const int month = digits(5, 2);
    const int day = digits(8, 2);
    const int hour = digits(11, 2);
    const int minute = digits(14, 2);
    const int second = digits(17, 2);
    if (at(4) != u'-' || at(7) != u'-' || at(10) != u'T' || at(13) != u':' || at(16) != u':' || !isCalendarDay(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59) {
        return std::nullopt;
    }
    // Milliseconds are checked but, like the seconds, not kept.
    if (size == 23 && (at(19) != u'.' || digits(20, 3) < 0)) {
        return std::nullopt;
    }
    ReportStamp s;
    s._year = quint16(year);
    s._month = quint8(month);
    s._day = quint8(day);
    s._withTime = withTime;
    // For a day alone hour and minute stay 0, so two moments of one day compare equal.
    if (withTime) {
        s._hour = quint8(hour);
        s._minute = quint8(minute);
    }
    return s;
}

std::optional<ReportStamp> ReportStamp::of(QByteArrayView utf8, bool withTime) {
    // Bytes past ASCII are no digit nor sign: read one by one as units.
    return parsed(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), withTime);
}

std::optional<ReportStamp> ReportStamp::of(QStringView text, bool withTime) {
    return parsed(text.utf16(), text.size(), withTime);
}

QString ReportStamp::text() const {
    QString out(_withTime ? 16 : 10, Qt::Uninitialized);
    QChar* o = out.data();
    // Fills from the right, padding with zeros: 7 in width 2 gives "07". It shares the cursor with
    // the separators, so the calls must follow the text's order.
    const auto put = [&o](int value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            o[i] = QChar(char16_t(u'0' + value % 10));
            value /= 10;
        }
        o += width;
    };
    put(_year, 4);
    *o++ = QLatin1Char('-');
    put(_month, 2);
    *o++ = QLatin1Char('-');
    put(_day, 2);
    if (_withTime) {
        *o++ = QLatin1Char(' ');
        put(_hour, 2);
        *o++ = QLatin1Char(':');
        put(_minute, 2);
    }
    return out;
}

QVariant ReportStamp::cell() const {
    // Anything that reads the cell as a text (a sheet, a search, a test)
    // gets the shown text.
    static const bool converts =
        QMetaType::registerConverter<ReportStamp, QString>([](const ReportStamp& s) { return s.text(); });
    Q_UNUSED(converts);
    return QVariant::fromValue(*this);
}

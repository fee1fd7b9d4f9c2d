/*
 * Turns spreadsheet cells into trimmed text, numbers, dates and payment-type codes. Number and
 * date cells are used as stored; other cells go through cellText and then parseNumber or
 * parseDate. Unreadable numbers become 0 and unreadable dates an empty optional, so deciding
 * whether a value is acceptable is left to the caller.
 */
#include "importing/excel_cell_reading.h"

#include "foundation/book_limits.h"
#include "foundation/zorv_payment_types.h"

#include <QRegularExpression>
#include <cmath>

QString ExcelCellReading::cellText(const XlsxSheet::Row& row, int column) {
    const XlsxCellValue* cell = row.cell(column);
    return cell ? cell->displayText().trimmed() : QString();
}

double ExcelCellReading::cellNumber(const XlsxSheet::Row& row, int column) {
    // A number cell is taken as it is stored; its text form would read the same.
    if (const XlsxCellValue* cell = row.cell(column)) {
        if (cell->kind == XlsxCellValue::Kind::Integer) {
            return double(cell->integer);
        }
        if (cell->kind == XlsxCellValue::Kind::Real) {
            return cell->real;
        }
    }
    // Text, missing cells and the remaining kinds end here; a missing cell gives empty text and so
    // 0.
    return parseNumber(cellText(row, column));
}

double ExcelCellReading::parseNumber(const QString& text) {
    // Arabic-Indic digits and marks read as the amounts typed into forms do;
    // "," groups thousands in a spreadsheet's text.
    QString t = BookLimits::westernDigits(text);
    // "1,234.50" becomes "1234.50" and reads as 1234.5.
    t.remove(QLatin1Char(','));
    t = t.trimmed();
    if (t.isEmpty()) {
        return 0;
    }
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!number.match(t).hasMatch()) {
        return 0;
    }
    // A number too large for a double reads as infinite, for the bounds of
    // its field to refuse; it is not taken as 0.
    const double v = t.toDouble();
    if (std::isfinite(v)) {
        return v;
    }
    return t.startsWith(QLatin1Char('-')) ? -HUGE_VAL : HUGE_VAL;
}

namespace {

// The group numbers say which capture holds the day, month and year, so one helper serves several
// orders. An impossible date such as 31/02/2024 gives none; it is not rolled into March.
std::optional<QDate> strictDate(const QString& text, const QRegularExpression& re, int dayGroup, int monthGroup,
                                int yearGroup) {
    const auto m = re.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const QDate d(m.captured(yearGroup).toInt(), m.captured(monthGroup).toInt(), m.captured(dayGroup).toInt());
    if (!d.isValid()) {
        return std::nullopt;
    }
    return d;
}

// Reads "2024-03-05" and "20240305" alike. The pattern needs at least eight digits, so a serial
// day number such as 45000 does not match.
std::optional<QDate> isoCalendarDate(const QString& t) {
    // Extended or basic form, an optional time and an optional zone.
    static const QRegularExpression iso(QStringLiteral(
        "^([+-]?\\d{4,6})-?(\\d{2})-?(\\d{2})"
        "(?:[T ](\\d{2})(?::?(\\d{2})(?::?(\\d{2})(?:[.,]\\d+)?)?)?)?"
        "\\s*(Z|[+-]\\d{2}(?::?\\d{2})?)?$"));
    const auto m = iso.match(t);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) {
        return std::nullopt;
    }
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // Hour 24 is let through because it names the midnight that ends the day; the date then moves
    // on by one.
    if (hour > 24 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    const QString zone = m.captured(7);
    if (zone.isEmpty() || zone == QStringLiteral("Z")) {
        return date.addDays(hour == 24 ? 1 : 0);
    }
    // A zone: the calendar date in UTC.
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    QString digits = zone.mid(1);
    digits.remove(QLatin1Char(':'));
    // The zone without its sign and colon is hours, then optional minutes: "+05:30" gives 330,
    // "-03" gives -180.
    const int offsetMinutes = sign * (digits.left(2).toInt() * 60 + digits.mid(2).toInt());
    // Subtracting the offset can change the day: 2024-03-01T01:30+03:00 is 22:30 UTC on 29
    // February. Hour 24 needs no extra step here, as its seconds already reach the next day.
    const QDateTime utc =
        QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(qint64(hour) * 3600 + minute * 60 + second - offsetMinutes * 60);
    return utc.date();
}

} // namespace

std::optional<QDateTime> ExcelCellReading::parseDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    std::optional<QDate> date = isoCalendarDate(t);
    // The order settles ambiguous texts. "03/04/2024" is 3 April because day-first is tried before
    // month-first; "12/25/2024" has no month 25, falls through and is read month-first as 25
    // December.
    if (!date) {
        static const QRegularExpression dmySlash(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
        static const QRegularExpression dmyDash(QStringLiteral("^(\\d{1,2})-(\\d{1,2})-(\\d{4})$"));
        static const QRegularExpression ymdSlash(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
        static const QRegularExpression ymdDash(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
        date = strictDate(t, dmySlash, 1, 2, 3);
        if (!date) {
            date = strictDate(t, dmyDash, 1, 2, 3);
        }
        if (!date) {
            date = strictDate(t, ymdSlash, 3, 2, 1);
        }
        if (!date) {
            date = strictDate(t, ymdDash, 3, 2, 1);
        }
        if (!date) {
            date = strictDate(t, dmySlash, 2, 1, 3); // M/d/yyyy
        }
    }
    if (!date) {
        return std::nullopt;
    }
    return date->startOfDay();
}

std::optional<QDateTime> ExcelCellReading::cellDate(const XlsxSheet::Row& row, int column) {
    const XlsxCellValue* cell = row.cell(column);
    if (cell && (cell->kind == XlsxCellValue::Kind::Date || cell->kind == XlsxCellValue::Kind::DateTime) &&
        cell->dateTime.isValid()) {
        // Drops the time of day, so a cell holding 5 March 17:40 gives 5 March 00:00.
        return cell->dateTime.date().startOfDay();
    }
    return parseDate(cellText(row, column));
}

// Looks for words anywhere in the lower-cased text, so a word stem matches with different endings.
// The first group that matches wins: "bank check" gives bank, because bank is tested before check.
QString ExcelCellReading::parsePaymentType(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t.isEmpty()) {
        return ZorvPaymentTypes::cash;
    }
    const auto has = [&t](const char* word) { return t.contains(QString::fromUtf8(word)); };
    if (has("آجل") || has("اجل") || has("credit") || has("deferred")) {
        return ZorvPaymentTypes::deferred;
    }
    if (has("بنك") || has("bank") || has("تحويل")) {
        return ZorvPaymentTypes::bank;
    }
    if (has("شيك") || has("check")) {
        return ZorvPaymentTypes::check;
    }
    if (has("محفظ") || has("wallet") || has("card")) {
        return ZorvPaymentTypes::wallet;
    }
    return ZorvPaymentTypes::normalize(t);
}

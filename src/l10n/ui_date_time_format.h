#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The one place where screens and printed documents turn a date-time into
// text. Dates always use Western digits (0-9) in both languages; times use a
// 12-hour clock with seconds and the marker of the interface language
// ("AM"/"PM" in English, "ص"/"م" in Arabic). The value is formatted in the
// time it carries; nothing is converted between time zones.
class UiDateTimeFormat {
public:
    // Pattern letters: yyyy, MM, dd, HH, h, mm, ss, a (marker), E/EEEE
    // (weekday). Formatted under the English locale, so digits are Western.
    static QString formatCalendarDate(const QDateTime& value,
                                      const QString& pattern = QStringLiteral("yyyy/MM/dd"));
    static QString formatCalendarDateTime(const QDateTime& value, bool arabic);
    static QString formatTime12Sec(const QDateTime& value, bool arabic);
    static QString toWesternNumerals(const QString& text);

    // True when the locale's language is Arabic, whatever its country.
    static bool isArabicLocaleUi(const QLocale& locale);
    // The same test on the interface language in force.
    static bool isArabicLocaleUi();

    static QString formatCalendarDateForPdf(const QDateTime& value);
    static QString formatCalendarDateTimeForPdf(const QDateTime& value, bool arabic);
    static QString formatTime12SecForPdf(const QDateTime& value, bool arabic);

private:
    static QString toQtPattern(const QString& pattern);
};

/*
 * Turns date-times into text for screens and printed documents. Dates go through a translated
 * pattern and the English locale, while times are put together by hand from the hour, minute and
 * second. The screen functions build on the same time text as the PDF ones, and the functions that
 * join both put " - " between date and time.
 */
#include "l10n/ui_date_time_format.h"

#include "l10n/app_locale_state.h"

namespace {

// Expects the hour on the 24-hour clock, before it is reduced to 12: hour 0 gives the morning
// marker and hour 12 the afternoon one.
QString markerFor(int hour, bool arabic) {
    if (arabic) {
        return hour < 12 ? QStringLiteral("ص") : QStringLiteral("م");
    }
    return hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
}

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

} // namespace

QString UiDateTimeFormat::toQtPattern(const QString& pattern) {
    // Qt and the pattern language callers use agree on y, M, d, H, h, m, s;
    // the marker "a" is "AP" in Qt, and weekday names "E"/"EEEE" are
    // "ddd"/"dddd". Quoted text is kept as it is.
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar ch = pattern.at(i);
        if (ch == QLatin1Char('\'')) {
            // A doubled quote flips the flag twice and is copied twice, so Qt still sees its
            // escaped quote.
            quoted = !quoted;
            out += ch;
            continue;
        }
        if (quoted) {
            out += ch;
            continue;
        }
        if (ch == QLatin1Char('a')) {
            // A run such as "aa" is one marker; writing "AP" for each letter would print it twice.
            // With "AP" present Qt also counts "h" from 1 to 12.
            while (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('a')) {
                ++i;
            }
            out += QStringLiteral("AP");
        } else if (ch == QLatin1Char('E')) {
            int run = 1;
            while (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('E')) {
                ++i;
                ++run;
            }
            // One to three letters give the short weekday name and four or more the full one: "EEE
            // d" becomes "ddd d".
            out += run >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
        } else {
            out += ch;
        }
    }
    return out;
}

QString UiDateTimeFormat::formatCalendarDate(const QDateTime& value, const QString& pattern) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return toWesternNumerals(english.toString(value, toQtPattern(pattern)));
}

QString UiDateTimeFormat::formatCalendarDateTime(const QDateTime& value, bool arabic) {
    return formatCalendarDate(value) + QStringLiteral(" - ") + formatTime12Sec(value, arabic);
}

QString UiDateTimeFormat::formatTime12Sec(const QDateTime& value, bool arabic) {
    // Written out by hand so the result never depends on the locale data
    // installed: the Arabic marker is "ص"/"م" and the digits stay Western.
    return toWesternNumerals(formatTime12SecForPdf(value, arabic));
}

QString UiDateTimeFormat::toWesternNumerals(const QString& text) {
    QString out = text;
    for (QChar& ch : out) {
        const char16_t u = ch.unicode();
        // Only the Arabic-Indic digits U+0660 to U+0669 are replaced, by their distance from zero:
        // U+0665 is 5 places on and becomes "5". Other characters stay as they are.
        if (u >= 0x0660 && u <= 0x0669) {
            ch = QChar(char16_t(u'0' + (u - 0x0660)));
        }
    }
    return out;
}

bool UiDateTimeFormat::isArabicLocaleUi(const QLocale& locale) { return locale.language() == QLocale::Arabic; }

bool UiDateTimeFormat::isArabicLocaleUi() { return AppLocaleState::instance().isArabic(); }

QString UiDateTimeFormat::formatCalendarDateForPdf(const QDateTime& value) {
    return formatCalendarDate(value, QStringLiteral("dd-MM-yyyy"));
}

QString UiDateTimeFormat::formatCalendarDateTimeForPdf(const QDateTime& value, bool arabic) {
    return formatCalendarDateForPdf(value) + QStringLiteral(" - ") + formatTime12SecForPdf(value, arabic);
}

QString UiDateTimeFormat::formatTime12SecForPdf(const QDateTime& value, bool arabic) {
    const QTime t = value.time();
    // Hours 0 and 12 both leave remainder 0 and show as 12; hour 13 shows as 1.
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QString::number(hour12) + QLatin1Char(':') + twoDigits(t.minute()) + QLatin1Char(':') +
           twoDigits(t.second()) + QLatin1Char(' ') + markerFor(t.hour(), arabic);
}

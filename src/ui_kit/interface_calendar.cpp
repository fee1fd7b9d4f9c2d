#include "ui_kit/interface_calendar.h"

#include "l10n/app_locale_state.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QSignalBlocker>

QLocale InterfaceCalendar::locale() {
    // Libya's Arabic has the common month names and Western digits.
    return AppLocaleState::instance().isArabic() ? QLocale(QLocale::Arabic, QLocale::Libya)
                                                 : QLocale(QLocale::English, QLocale::UnitedStates);
}

Qt::LayoutDirection InterfaceCalendar::direction() { return AppLocaleState::instance().layoutDirection(); }

void InterfaceCalendar::dress(QCalendarWidget* calendar) {
    if (!calendar) {
        return;
    }
    const QLocale shown = locale();
    calendar->setLocale(shown);
    // The week starts as the interface language starts it, not as the
    // system's did when the calendar was made.
    calendar->setFirstDayOfWeek(shown.firstDayOfWeek());
    calendar->setLayoutDirection(direction());
}

void InterfaceCalendar::dress(QDateTimeEdit* edit) {
    if (!edit) {
        return;
    }
    edit->setLocale(locale());
    edit->setLayoutDirection(direction());
    keepFormatOrder(edit);
    if (edit->calendarPopup()) {
        dress(edit->calendarWidget());
    }
}

void InterfaceCalendar::keepFormatOrder(QDateTimeEdit* edit) {
    // Once read left to right, a right-to-left edit reports no format of its
    // own (Qt keeps the unreversed one only for a format it reversed): the
    // format put in order is kept beside it.
    static const char* const kOrdered = "orderedDisplayFormat";
    QString format = edit->displayFormat();
    if (format.isEmpty()) {
        format = edit->property(kOrdered).toString();
    }
    if (!edit->isRightToLeft() || format.isEmpty() ||
        edit->text() == edit->locale().toString(edit->dateTime(), format)) {
        return;
    }
    const bool explicitDirection = edit->testAttribute(Qt::WA_SetLayoutDirection);
    const QDateTime value = edit->dateTime();
    const QSignalBlocker blocker(edit);
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setDisplayFormat(format);
    edit->setProperty(kOrdered, format);
    if (explicitDirection) {
        edit->setLayoutDirection(Qt::RightToLeft);
    } else {
        edit->unsetLayoutDirection();
    }
    edit->setDateTime(value);
}

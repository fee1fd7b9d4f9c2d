#pragma once

#include <QLocale>
#include <Qt>

class QCalendarWidget;
class QDateTimeEdit;

// Calendars and date edits read in the interface language, whatever the
// system's language: its month and day names, its first day of the week and
// its direction, with Western digits in both languages (the year of the
// month bar as well). A date edit keeps the order of its format in a
// right-to-left window ("yyyy/MM/dd" reads 2026/12/01, never 01/12/2026).
// Every calendar pop-up and date edit of the program is dressed here.
class InterfaceCalendar {
public:
    // English (United States) or Arabic with Western digits.
    static QLocale locale();
    static Qt::LayoutDirection direction();

    static void dress(QCalendarWidget* calendar);
    // The edit and, when it has one, its calendar pop-up.
    static void dress(QDateTimeEdit* edit);
    // Reads the format again as written, for an edit that is right to left
    // (Qt reverses its sections); the value and the direction are kept.
    static void keepFormatOrder(QDateTimeEdit* edit);
};

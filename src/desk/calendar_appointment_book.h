#pragma once

#include "desk/calendar_appointment.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class DeskPreferenceStore;

// The calendar's appointments by day, kept in the desk preferences under one
// key as one JSON object: day keys "YYYY-MM-DD", each with the day's
// appointments in the order they were added. Every change is written at
// once. The reminder timer reads the same text.
class CalendarAppointmentBook {
public:
    static constexpr const char* kStoreKey = "ruzidov_calendar_appointments_v1";

    explicit CalendarAppointmentBook(DeskPreferenceStore& store);

    // Reads the stored text; an unreadable or malformed one gives no
    // appointments at all.
    void load();
    // Writes the whole object; the reason when it could not be written (the
    // change stays in memory).
    [[nodiscard]] std::optional<QString> persist();

    QList<CalendarAppointment> entriesFor(const QDate& day) const;
    bool hasEntries(const QDate& day) const { return !entriesFor(day).isEmpty(); }
    // Appends to the day and writes.
    [[nodiscard]] std::optional<QString> add(const QDate& day, const CalendarAppointment& appointment);
    // Removes every appointment of the day with the id and writes.
    [[nodiscard]] std::optional<QString> remove(const QDate& day, const QString& id);
    int dayCount() const { return int(_days.size()); }

    static QString dayKey(const QDate& day);
    // Days from the week's first day to the 1st of the month (0 to 6), with
    // weekdays Sunday = 0 .. Saturday = 6.
    static int leadingCells(const QDate& firstOfMonth, int firstDayOfWeekSunday0);
    // The grid's cells: whole weeks that hold the month.
    static int gridCellCount(const QDate& firstOfMonth, int firstDayOfWeekSunday0);

private:
    DeskPreferenceStore& _store;
    // Days in the order first loaded or first given an appointment.
    QList<QPair<QString, QList<CalendarAppointment>>> _days;
};

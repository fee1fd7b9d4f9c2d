#pragma once

#include "desk/calendar_appointment_book.h"

#include <QDate>
#include <QDialog>
#include <QTime>

class DeskPreferenceStore;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// The month calendar with the day's appointments and the form that adds
// one (a title, an optional note and, when wanted, the time of its desktop
// alert). Every addition and deletion is written at once.
class CalendarAppointmentsDialog : public QDialog {
    Q_OBJECT
public:
    CalendarAppointmentsDialog(DeskPreferenceStore& store, QWidget* parent = nullptr, QDate today = QDate::currentDate());
    static void showCalendarAppointmentsDialog(QWidget* parent);

    const CalendarAppointmentBook& book() const { return _book; }
    QDate focusedMonth() const { return _focused; }
    QDate selectedDay() const { return _selected; }
    void selectDay(const QDate& day);
    void prevMonth();
    void nextMonth();
    void goToday();
    // Adds from the form; false (with the message) when the title is empty.
    bool addAppointment();
    void deleteAppointment(const QString& id);
    void setReminderTime(const QTime& time);
    // "9:00:00 AM" in the interface language, Western digits.
    static QString formatTimeHm(int hour, int minute);
    // Sunday = 0: the locale's first day of the week.
    static int firstDayOfWeek();

private:
    void rebuildGrid();
    void rebuildDay();
    void refreshTimeButton();
    void pickTime();

    CalendarAppointmentBook _book;
    QDate _today;
    QDate _focused;
    QDate _selected;
    QTime _newTime = QTime(9, 0);
    QLabel* _monthLabel = nullptr;
    QGridLayout* _grid = nullptr;
    QLabel* _dayHeading = nullptr;
    QVBoxLayout* _dayList = nullptr;
    QLineEdit* _title = nullptr;
    QPlainTextEdit* _note = nullptr;
    QCheckBox* _remind = nullptr;
    QPushButton* _timeButton = nullptr;
};

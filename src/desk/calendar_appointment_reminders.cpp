#include "desk/calendar_appointment_reminders.h"

CalendarAppointmentReminders::CalendarAppointmentReminders() {
    _timer.setInterval(kIntervalMs);
    connect(&_timer, &QTimer::timeout, this, &CalendarAppointmentReminders::tick);
}

CalendarAppointmentReminders& CalendarAppointmentReminders::instance() {
    static CalendarAppointmentReminders* reminders = new CalendarAppointmentReminders();
    return *reminders;
}

void CalendarAppointmentReminders::start() { _timer.start(); }

void CalendarAppointmentReminders::stop() { _timer.stop(); }

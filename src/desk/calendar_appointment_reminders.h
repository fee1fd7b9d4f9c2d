#pragma once

#include <QObject>
#include <QTimer>

// The 25-second timer that checks for due appointment reminders.
class CalendarAppointmentReminders : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 25000;
    static CalendarAppointmentReminders& instance();

    void start();
    void stop();
    bool isRunning() const { return _timer.isActive(); }

Q_SIGNALS:
    void tick();

private:
    CalendarAppointmentReminders();
    QTimer _timer;
};

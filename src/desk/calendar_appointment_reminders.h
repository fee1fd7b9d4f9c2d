#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class DeskPreferenceStore;

// The reminder timer of the desk calendar: every 25 seconds one pass over
// the stored appointments raises a desktop notification (and the alert
// sound) for each timed alert whose minute has come, from 20 seconds before
// to 120 seconds after it. Each alert is remembered under a second key
// before it is shown, so it never fires twice: not from two passes at once
// (a pass that starts while one runs is skipped), not after a restart.
class CalendarAppointmentReminders : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 25000;
    static constexpr int kFiredLimit = 400;
    static constexpr int kEarliestSeconds = -20;
    static constexpr int kLatestSeconds = 120;
    static constexpr const char* kFiredKey = "ruzidov_calendar_reminder_fired_v1";

    // The three preferences a pass reads from the store settings.
    struct Preferences {
        bool notifyCalendarAppointments = true;
        bool enableSounds = true;
        QString languageCode = QStringLiteral("ar");
    };
    // Everything a pass reaches outside itself; the program's own by default.
    struct Environment {
        std::function<DeskPreferenceStore&()> store;
        // Throws when the settings cannot be read (the pass then ends).
        std::function<Preferences()> preferences;
        std::function<QDateTime()> clock;
        // title, body, number source (the hash of the appointment id)
        std::function<void(const QString&, const QString&, int)> notify;
        std::function<void()> playSound;
    };

    static CalendarAppointmentReminders& instance();

    void start();
    void stop();
    bool isRunning() const { return _timer.isActive(); }

    // The settings reader and the alert sound, given by the program's
    // frame once it knows them (the domain reads no settings file itself).
    void setPreferencesSource(std::function<Preferences()> source);
    void setSoundPlayer(std::function<void()> player);
    // Replaces the environment (tests); parts left empty keep the program's.
    void setEnvironment(Environment environment);
    void resetEnvironment();

    // One pass; false when it was skipped because another one runs.
    bool runPass();
    bool passRunning() const { return _passRunning; }

    // "id|Y-M-D-h-m", numbers without leading zeros.
    static QString firedKey(const QString& id, const QDateTime& due);
    // "h:mm:ss a" of the due time, Arabic marker when the language is "ar".
    static QString timeText(const QDateTime& due, const QString& languageCode);
    static QStringList readFired(DeskPreferenceStore& store);
    [[nodiscard]] static std::optional<QString> writeFired(DeskPreferenceStore& store,
                                                           const QStringList& keys);
    // The stable number source of an appointment id.
    static int idHash(const QString& id);

Q_SIGNALS:
    void tick();

private:
    CalendarAppointmentReminders();
    void pass();
    Environment effective() const;

    QTimer _timer;
    Environment _environment;
    std::function<Preferences()> _preferencesSource;
    std::function<void()> _soundPlayer;
    bool _passRunning = false;
};

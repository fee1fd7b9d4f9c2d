/*
 * Turns the stored appointment text into desktop alerts, with one pass at each timer expiry.
 * runPass() keeps passes from overlapping and contains their exceptions, while pass() does the
 * work. A pass obtains its store, settings, clock and outputs through effective(), then reads the
 * text that CalendarAppointmentBook writes, independently of any loaded book. It first collects
 * the due alerts together with their fired marks, then writes the marks, and only then notifies
 * and plays the sound.
 */
#include "desk/calendar_appointment_reminders.h"

#include "desk/calendar_appointment.h"
#include "desk/calendar_appointment_book.h"
#include "desk/desk_preference_store.h"
#include "desk/local_notifications_service.h"
#include "foundation/ordered_json.h"
#include "foundation/swallowed_failure.h"
#include "l10n/ui_date_time_format.h"

#include <QCryptographicHash>
#include <QDebug>
#include <cmath>
#include <stdexcept>

namespace {

// Holds an alert between the scan and the notification, since nothing may be shown before the
// marks of the whole pass are written.
struct DueAlert {
    QString key;
    QString title;
    QString body;
    int hash = 0;
};

std::optional<int> reminderWhole(const OrderedJson& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_number()) {
        // The exception leaves pass() during the scan, before any mark is written or alert shown;
        // runPass() logs it.
        throw std::invalid_argument(key);
    }
    return int(std::trunc(it->get<double>()));
}

} // namespace

CalendarAppointmentReminders::CalendarAppointmentReminders() {
    _timer.setInterval(kIntervalMs);
    connect(&_timer, &QTimer::timeout, this, [this]() {
        // The signal goes out at every expiry, before the pass and even when that pass is then
        // skipped.
        Q_EMIT tick();
        runPass();
    });
}

CalendarAppointmentReminders& CalendarAppointmentReminders::instance() {
    // The object is never deleted, so its timer is not destroyed during static destruction, when
    // the application object may already be gone.
    static CalendarAppointmentReminders* reminders = new CalendarAppointmentReminders();
    return *reminders;
}

// The first pass comes one full interval after the start, and calling this while the timer runs
// begins the interval again.
void CalendarAppointmentReminders::start() { _timer.start(); }

void CalendarAppointmentReminders::stop() { _timer.stop(); }

void CalendarAppointmentReminders::setPreferencesSource(std::function<Preferences()> source) {
    _preferencesSource = std::move(source);
}

void CalendarAppointmentReminders::setSoundPlayer(std::function<void()> player) { _soundPlayer = std::move(player); }

void CalendarAppointmentReminders::setEnvironment(Environment environment) { _environment = std::move(environment); }

void CalendarAppointmentReminders::resetEnvironment() { _environment = Environment(); }

// Fills the gaps in a copy and leaves _environment as it was, so a settings source or sound player
// set later takes effect at the next pass. A part given by setEnvironment() wins over those two,
// and they win over the built-in defaults.
CalendarAppointmentReminders::Environment CalendarAppointmentReminders::effective() const {
    Environment e = _environment;
    if (!e.store) {
        e.store = []() -> DeskPreferenceStore& { return DeskPreferenceStore::instance(); };
    }
    if (!e.preferences) {
        e.preferences = _preferencesSource ? _preferencesSource : []() { return Preferences(); };
    }
    if (!e.clock) {
        e.clock = []() { return QDateTime::currentDateTime(); };
    }
    if (!e.notify) {
        e.notify = [](const QString& title, const QString& body, int source) {
            LocalNotificationsService::instance().showCalendarReminder(title, body, source);
        };
    }
    if (!e.playSound) {
        e.playSound = _soundPlayer ? _soundPlayer : []() {};
    }
    return e;
}

// The due time is part of the mark, so an appointment moved from 9:05 to 9:30 gets a new mark and
// can alert again.
QString CalendarAppointmentReminders::firedKey(const QString& id, const QDateTime& due) {
    const QDate d = due.date();
    const QTime t = due.time();
    return id + QLatin1Char('|') + QStringLiteral("%1-%2-%3-%4-%5").arg(d.year()).arg(d.month()).arg(d.day()).arg(t.hour()).arg(t.minute());
}

QString CalendarAppointmentReminders::timeText(const QDateTime& due, const QString& languageCode) {
    return UiDateTimeFormat::toWesternNumerals(
        UiDateTimeFormat::formatTime12Sec(due, languageCode == QLatin1String("ar")));
}

int CalendarAppointmentReminders::idHash(const QString& id) {
    const QByteArray digest = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1);
    // Joins the first four digest bytes, highest first, and clears the top bit so the int is never
    // negative: bytes 80 00 00 01 give 1. The quint8 step matters because a signed char of 0xF0
    // would otherwise widen with its sign and overwrite the higher bytes.
    return int((quint32(quint8(digest[0])) << 24 | quint32(quint8(digest[1])) << 16 | quint32(quint8(digest[2])) << 8 |
                quint32(quint8(digest[3]))) &
               0x7fffffff);
}

QStringList CalendarAppointmentReminders::readFired(DeskPreferenceStore& store) {
    const auto text = store.getString(QString::fromLatin1(kFiredKey));
    if (!text || text->trimmed().isEmpty()) {
        return {};
    }
    const auto value = JsonText::parse(text->toUtf8());
    // Unreadable marks count as none, so the pass goes on with an empty list.
    if (!value || !value->is_array()) {
        return {};
    }
    QStringList keys;
    // An element that is not a string is kept as its JSON text instead of failing the read.
    // Repeats are dropped at their later place, which preserves the order of age.
    for (const OrderedJson& element : *value) {
        const QString k = element.is_string() ? QString::fromStdString(element.get<std::string>())
                                              : QString::fromStdString(element.dump());
        if (!keys.contains(k)) {
            keys.append(k);
        }
    }
    return keys;
}

std::optional<QString> CalendarAppointmentReminders::writeFired(DeskPreferenceStore& store, const QStringList& keys) {
    // New marks are appended, so cutting at the front drops the oldest: of 403 keys the first 3
    // go. Alerts more than 120 seconds past are rejected by age and no longer need their mark.
    const QStringList kept = keys.size() > kFiredLimit ? keys.mid(keys.size() - kFiredLimit) : keys;
    OrderedJson array = OrderedJson::array();
    for (const QString& k : kept) {
        array.push_back(k.toStdString());
    }
    return store.setString(QString::fromLatin1(kFiredKey), QString::fromUtf8(JsonText::dumpCompact(array)));
}

bool CalendarAppointmentReminders::runPass() {
    // A notification call may run the event loop; a timer expiry inside it
    // must not start a second pass over the same fired marks.
    if (_passRunning) {
        return false;
    }
    _passRunning = true;
    try {
        pass();
    } catch (const std::exception& e) {
        qWarning().noquote() << "reminder pass ended:" << e.what();
    } catch (...) {
        qWarning().noquote() << "reminder pass ended";
    }
    // Both handlers fall through to this line, so a failed pass cannot leave the flag set and
    // block the later ones. The result is true even after a failure, as it only tells that a pass
    // ran.
    _passRunning = false;
    return true;
}

void CalendarAppointmentReminders::pass() {
    const Environment env = effective();
    const Preferences prefs = env.preferences();
    if (!prefs.notifyCalendarAppointments) {
        return;
    }
    DeskPreferenceStore& store = env.store();
    const auto text = store.getString(QString::fromLatin1(CalendarAppointmentBook::kStoreKey));
    if (!text || text->trimmed().isEmpty()) {
        return;
    }
    const auto object = JsonText::parseObject(text->toUtf8());
    if (!object) {
        return;
    }
    const QDateTime now = env.clock();
    QStringList fired = readFired(store);
    QList<DueAlert> due;
    for (auto it = object->begin(); it != object->end(); ++it) {
        // The parts are read as numbers, so the zero padding written by dayKey() is accepted but
        // not required here.
        const QStringList parts = QString::fromStdString(it.key()).split(QLatin1Char('-'));
        if (parts.size() != 3) {
            continue;
        }
        bool okY = false, okM = false, okD = false;
        const int year = parts[0].toInt(&okY);
        const int month = parts[1].toInt(&okM);
        const int day = parts[2].toInt(&okD);
        if (!okY || !okM || !okD || !it.value().is_array()) {
            continue;
        }
        for (const OrderedJson& element : it.value()) {
            if (!element.is_object()) {
                continue;
            }
            const auto remind = element.find("remind");
            if (remind == element.end() || !remind->is_boolean() || !remind->get<bool>()) {
                continue;
            }
            const auto hour = reminderWhole(element, "hour");
            const auto minute = reminderWhole(element, "minute");
            // The stored hour and minute may be any whole number, so the range is tested before
            // they reach QTime.
            if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59) {
                continue;
            }
            const QString title = CalendarAppointment::jsonText(element, "title");
            if (title.isEmpty()) {
                continue;
            }
            const QString id = CalendarAppointment::jsonText(element, "id");
            // Without an id there is no distinct mark to remember the alert by, so the appointment
            // is passed over.
            if (id.isEmpty()) {
                continue;
            }
            const QDate date(year, month, day);
            if (!date.isValid()) {
                continue;
            }
            // The due time is in the computer's local time zone; both sides are compared as
            // milliseconds since the epoch.
            const QDateTime dueAt(date, QTime(*hour, *minute, 0));
            // Whole seconds, truncated towards zero.
            const qint64 elapsed = (now.toMSecsSinceEpoch() - dueAt.toMSecsSinceEpoch()) / 1000;
            // For an alert at 9:00:00 the window runs from 8:59:40 (−20) to 9:02:00 (120). It is
            // much longer than the 25-second interval, so a pass that failed is normally followed
            // by others that can still raise the alert.
            if (elapsed < kEarliestSeconds || elapsed > kLatestSeconds) {
                continue;
            }
            const QString key = firedKey(id, dueAt);
            if (fired.contains(key)) {
                continue;
            }
            // Marking at once, inside the scan, also stops a second stored entry with the same id
            // and due time from alerting in this pass.
            fired.append(key);
            const QString note = CalendarAppointment::jsonText(element, "note");
            const QString time = timeText(dueAt, prefs.languageCode);
            // The body starts with the time and adds the note only when there is one.
            due.append({key, title, note.isEmpty() ? time : time + QStringLiteral(" — ") + note, idHash(id)});
        }
    }
    // The marks reach the disk before anything is shown: a crash or a
    // restart after the notification can never raise it again. When they
    // cannot be written nothing is shown; the next pass tries again.
    if (const auto error = writeFired(store, fired)) {
        qWarning().noquote() << "reminder marks not written:" << *error;
        return;
    }
    for (const DueAlert& alert : due) {
        env.notify(alert.title, alert.body, alert.hash);
        if (prefs.enableSounds) {
            // The sound has its own handler for each alert, so a failing player does not keep the
            // remaining notifications from being shown.
            try {
                env.playSound();
            } catch (...) {
                SwallowedFailure::log("the reminder's sound (the notice is shown without it)");
            }
        }
    }
}

/*
 * Runs reminder passes of the CalendarAppointmentReminders singleton against a preference file in
 * a temporary folder and records what would have been shown. ReminderRig swaps the singleton's
 * store, settings, clock, notification and sound for its own members, so a test writes
 * appointments, sets the time, calls a pass and then looks at the recorded calls and the stored
 * marks. Because the singleton is shared by the tests, the rig puts its environment back when it
 * goes away. The later tests leave the rig out and work directly on the appointment book's JSON
 * and month grid, and on how the preference store copes with damaged files and failed writes.
 */
#include "desk/calendar_appointment_book.h"
#include "desk/calendar_appointment_reminders.h"
#include "desk/desk_preference_store.h"
#include "desk/local_notifications_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The calendar's stored appointments, the desk preference file they live
// in, and the reminder passes, with a clock the test sets (no waiting).
namespace {

// One recorded notify call. The source number is kept because notificationIdFor turns it into the
// number that notificationText checks.
struct Shown {
    QString title;
    QString body;
    int source;
};

// Due at 10:00 on the day that at() uses. The blanks around title and note are deliberate:
// notificationText expects them trimmed. The day is zero-padded here, while the mark made from it
// is not: "a1|2026-3-7-10-0".
const char* kOneAppointment =
    "{\"2026-03-07\":[{\"id\":\"a1\",\"title\":\" Supplier \",\"note\":\" note \",\"remind\":true,\"hour\":10,\"minute\":0}]}";

// The environment's lambdas capture this, so the rig must stay where it is and outlive each pass
// that uses it. The order of the members matters too: store is built from a path inside dir, so
// dir has to be declared first, and it is then also destroyed last.
class ReminderRig {
public:
    ReminderRig() : store(dir.filePath(QStringLiteral("desk_preferences.json"))) {
        CalendarAppointmentReminders::Environment env;
        env.store = [this]() -> DeskPreferenceStore& { return store; };
        env.preferences = [this]() {
            // Throwing from the preferences callback stands for settings that cannot be read. The
            // flag is looked at on each call, so a test can switch it between two passes.
            if (settingsBroken) {
                throw std::runtime_error("settings unreadable");
            }
            return prefs;
        };
        env.clock = [this]() { return now; };
        env.notify = [this](const QString& t, const QString& b, int s) {
            shown.append({t, b, s});
            // The call is recorded before the hook runs, so a hook that starts another pass or
            // reads the disk does so with this notification already counted.
            if (onNotify) {
                onNotify();
            }
        };
        env.playSound = [this]() { ++sounds; };
        CalendarAppointmentReminders::instance().setEnvironment(env);
    }
    // Without the reset the singleton would keep lambdas pointing at a destroyed rig, and the next
    // pass or timer tick would call into freed memory.
    ~ReminderRig() { CalendarAppointmentReminders::instance().resetEnvironment(); }

    // setString hands back an error when it fails, so an empty result means the write went
    // through. A failed QVERIFY here marks the test as failed but returns only from this helper;
    // the calling test runs on.
    void setAppointments(const QString& json) {
        QVERIFY(!store.setString(QString::fromLatin1(CalendarAppointmentBook::kStoreKey), json));
    }
    QStringList fired() { return CalendarAppointmentReminders::readFired(store); }
    bool pass() { return CalendarAppointmentReminders::instance().runPass(); }

    QTemporaryDir dir;
    DeskPreferenceStore store;
    CalendarAppointmentReminders::Preferences prefs;
    bool settingsBroken = false;
    // Invalid until a test assigns it, so set it before calling pass().
    QDateTime now;
    QList<Shown> shown;
    int sounds = 0;
    std::function<void()> onNotify;
};

// The date is fixed to the day used in kOneAppointment; only the time of day varies between tests.
QDateTime at(int h, int m, int s, int ms = 0) { return QDateTime(QDate(2026, 3, 7), QTime(h, m, s, ms)); }

} // namespace

class TestAppointmentReminders : public QObject {
    Q_OBJECT
private slots:
    // The rows pin both edges of the window around 10:00:00. 20.5 seconds early fires and 21
    // seconds early does not; 120.9 seconds late fires and 121 does not. That fits a difference
    // cut to whole seconds, with -20 to 120 accepted: -20.5 becomes -20 and 120.9 becomes 120.
    void window_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("fires");
        QTest::newRow("09:59:39.0") << at(9, 59, 39) << false;
        QTest::newRow("09:59:39.5") << at(9, 59, 39, 500) << true;
        QTest::newRow("09:59:40") << at(9, 59, 40) << true;
        QTest::newRow("10:00:00") << at(10, 0, 0) << true;
        QTest::newRow("10:02:00") << at(10, 2, 0) << true;
        QTest::newRow("10:02:00.9") << at(10, 2, 0, 900) << true;
        QTest::newRow("10:02:01.0") << at(10, 2, 1) << false;
        // The same time of day one day later is 86400 seconds off, so the date has to count as
        // well as the clock time.
        QTest::newRow("next day") << at(10, 0, 0).addDays(1) << false;
    }
    void window() {
        QFETCH(QDateTime, now);
        QFETCH(bool, fires);
        ReminderRig rig;
        rig.setAppointments(QString::fromLatin1(kOneAppointment));
        rig.now = now;
        // A pass reports true even when nothing was due; the result says that it ran, not that it
        // showed something.
        QVERIFY(rig.pass());
        QCOMPARE(rig.shown.size(), fires ? 1 : 0);
        // The mark must go with the notification: an appointment outside the window must not be
        // marked, or it could not fire later.
        QCOMPARE(rig.fired().contains(QStringLiteral("a1|2026-3-7-10-0")), fires);
    }

    void notificationText() {
        ReminderRig rig;
        rig.setAppointments(QString::fromLatin1(kOneAppointment));
        rig.now = at(10, 0, 30);
        rig.prefs.languageCode = QStringLiteral("en");
        rig.pass();
        QCOMPARE(rig.shown.size(), 1);
        QCOMPARE(rig.shown[0].title, QStringLiteral("Supplier"));
        QCOMPARE(rig.shown[0].body, QString::fromUtf8("10:00:00 AM — note"));
        // The source is mapped into a range of 7000 numbers, 13000 to 19999, and the test holds
        // only the range, not an exact value.
        const int number = LocalNotificationsService::notificationIdFor(rig.shown[0].source);
        QVERIFY(number >= 13000 && number <= 19999);
        QCOMPARE(rig.sounds, 1);
        // The Arabic marker, Western digits; a note of blanks leaves the time.
        ReminderRig ar;
        // The day is written without zero padding here and must still be read. The language code
        // stays at its default, which the expected text shows to be Arabic, and hour 15 becomes 3.
        // With the note trimmed to nothing, the dash goes as well.
        ar.setAppointments(QStringLiteral("{\"2026-3-7\":[{\"id\":\"b\",\"title\":\"t\",\"note\":\"  \",\"remind\":true,"
                                          "\"hour\":15,\"minute\":5}]}"));
        ar.now = at(15, 5, 0);
        ar.prefs.enableSounds = false;
        ar.pass();
        QCOMPARE(ar.shown.size(), 1);
        QCOMPARE(ar.shown[0].body, QString::fromUtf8("3:05:00 م"));
        QCOMPARE(ar.sounds, 0);
    }

    // Each of the three times, 0, 25 and 60 seconds after the hour, lies inside the window, so
    // only the stored mark can hold back the second and third notification.
    void neverTwice() {
        ReminderRig rig;
        rig.setAppointments(QString::fromLatin1(kOneAppointment));
        rig.now = at(10, 0, 0);
        rig.pass();
        rig.now = at(10, 0, 25);
        rig.pass();
        QCOMPARE(rig.shown.size(), 1);
        // A restart: the timer stopped and started, a fresh process reading
        // the same file.
        CalendarAppointmentReminders::instance().stop();
        CalendarAppointmentReminders::instance().start();
        QVERIFY(CalendarAppointmentReminders::instance().isRunning());
        CalendarAppointmentReminders::instance().stop();
        // A second store object on the same path has to read the file, so the mark is proved to be
        // on disk and not just in the first store's memory.
        DeskPreferenceStore reopened(rig.store.path());
        QCOMPARE(CalendarAppointmentReminders::readFired(reopened), QStringList{QStringLiteral("a1|2026-3-7-10-0")});
        rig.now = at(10, 1, 0);
        rig.pass();
        QCOMPARE(rig.shown.size(), 1);
    }

    void overlappingPassIsSkipped() {
        // The notification call runs the event loop (a desktop service may);
        // a timer expiry there starts another pass while this one runs.
        ReminderRig rig;
        rig.setAppointments(QString::fromLatin1(kOneAppointment));
        rig.now = at(10, 0, 0);
        // Starts as true so that the test fails if the hook never runs: only an inner pass that
        // was turned away can make it false.
        bool innerRan = true;
        rig.onNotify = [&]() {
            rig.onNotify = nullptr;
            innerRan = rig.pass();
        };
        QVERIFY(rig.pass());
        QVERIFY(!innerRan);
        QCOMPARE(rig.shown.size(), 1);
        // The running flag must be cleared once the outer pass ends, or each later pass would be
        // turned away.
        QVERIFY(!CalendarAppointmentReminders::instance().passRunning());
    }

    void marksWrittenBeforeShowing() {
        // When the notification is shown the mark is already on disk, so a
        // crash right after it cannot raise it again at the next start.
        ReminderRig rig;
        rig.setAppointments(QString::fromLatin1(kOneAppointment));
        rig.now = at(10, 0, 0);
        QStringList onDisk;
        // The file is read through a fresh store at the very moment of the notification; looking
        // after the pass would not tell which of the two came first.
        rig.onNotify = [&]() {
            DeskPreferenceStore fresh(rig.store.path());
            onDisk = CalendarAppointmentReminders::readFired(fresh);
        };
        rig.pass();
        QCOMPARE(onDisk, QStringList{QStringLiteral("a1|2026-3-7-10-0")});
    }

    // Each of the first six rows spoils one thing in an appointment that would otherwise be due at
    // 10:00, so an empty result can be put down to that one thing.
    void skippedAppointments_data() {
        QTest::addColumn<QString>("json");
        QTest::newRow("hour 24") << "{\"2026-03-07\":[{\"id\":\"x\",\"title\":\"t\",\"remind\":true,\"hour\":24,\"minute\":0}]}";
        QTest::newRow("minute missing") << "{\"2026-03-07\":[{\"id\":\"x\",\"title\":\"t\",\"remind\":true,\"hour\":10}]}";
        QTest::newRow("empty title") << "{\"2026-03-07\":[{\"id\":\"x\",\"title\":\" \",\"remind\":true,\"hour\":10,\"minute\":0}]}";
        QTest::newRow("no id") << "{\"2026-03-07\":[{\"title\":\"t\",\"remind\":true,\"hour\":10,\"minute\":0}]}";
        QTest::newRow("remind off") << "{\"2026-03-07\":[{\"id\":\"x\",\"title\":\"t\",\"remind\":false,\"hour\":10,\"minute\":0}]}";
        QTest::newRow("four-part day") << "{\"2026-03-07-1\":[{\"id\":\"x\",\"title\":\"t\",\"remind\":true,\"hour\":10,\"minute\":0}]}";
        // Entry y is well formed and due, yet it must not fire either: a title of the wrong type
        // stops the whole pass, unlike the blank title above, which skips only its own entry.
        QTest::newRow("title not text ends the pass")
            << "{\"2026-03-07\":[{\"id\":\"x\",\"title\":5,\"remind\":true,\"hour\":10,\"minute\":0},"
               "{\"id\":\"y\",\"title\":\"t\",\"remind\":true,\"hour\":10,\"minute\":0}]}";
    }
    void skippedAppointments() {
        QFETCH(QString, json);
        ReminderRig rig;
        rig.setAppointments(json);
        rig.now = at(10, 0, 0);
        rig.pass();
        QCOMPARE(rig.shown.size(), 0);
    }

    void disabledOrBrokenSettingsTouchNothing() {
        ReminderRig rig;
        rig.setAppointments(QString::fromLatin1(kOneAppointment));
        // An older mark is planted first, so the test can tell a pass that leaves the list alone
        // from one that rewrites or empties it.
        QVERIFY(!rig.store.setString(QString::fromLatin1(CalendarAppointmentReminders::kFiredKey), QStringLiteral("[\"old\"]")));
        rig.now = at(10, 0, 0);
        rig.prefs.notifyCalendarAppointments = false;
        rig.pass();
        rig.prefs.notifyCalendarAppointments = true;
        rig.settingsBroken = true;
        // The exception from the preferences callback must not escape runPass, and the pass still
        // reports true.
        QVERIFY(rig.pass());
        QCOMPARE(rig.shown.size(), 0);
        QCOMPARE(rig.fired(), QStringList{QStringLiteral("old")});
    }

    // The cap applies to the stored marks, not to the notifications: 401 appointments due at once
    // are all shown, then the oldest mark, k0, is dropped and k1 to k400 remain in order.
    void firedKeysCappedAt400() {
        ReminderRig rig;
        QString json = QStringLiteral("{\"2026-03-07\":[");
        for (int i = 0; i < 401; ++i) {
            // The first placeholder puts a comma before each entry but the first, which keeps the
            // array valid JSON.
            json += QStringLiteral("%1{\"id\":\"k%2\",\"title\":\"t\",\"remind\":true,\"hour\":10,\"minute\":0}")
                        .arg(i ? "," : "")
                        .arg(i);
        }
        rig.setAppointments(json + QStringLiteral("]}"));
        rig.now = at(10, 0, 0);
        rig.pass();
        QCOMPARE(rig.shown.size(), 401);
        const QStringList fired = rig.fired();
        QCOMPARE(fired.size(), 400);
        QCOMPARE(fired.first(), QStringLiteral("k1|2026-3-7-10-0"));
        QCOMPARE(fired.last(), QStringLiteral("k400|2026-3-7-10-0"));
    }

    // The period has to stay well below the length of the window. From 20 seconds early to 120
    // seconds late is 140 seconds, so with a tick each 25 seconds several passes fall inside it
    // and one late tick loses nothing.
    void timerPeriod() {
        auto& reminders = CalendarAppointmentReminders::instance();
        QCOMPARE(CalendarAppointmentReminders::kIntervalMs, 25000);
        reminders.start();
        QVERIFY(reminders.isRunning());
        reminders.stop();
        QVERIFY(!reminders.isRunning());
    }

    // Compares the stored text character by character, so key order, zero-padded days and the
    // empty note are all part of the format. Hour and minute are left out when unset instead of
    // being written as null.
    void storedCalendarFormat() {
        QTemporaryDir dir;
        DeskPreferenceStore store(dir.filePath(QStringLiteral("p.json")));
        CalendarAppointmentBook book(store);
        book.load();
        CalendarAppointment timed;
        timed.id = QStringLiteral("id1");
        timed.title = QStringLiteral("Visit");
        timed.remind = true;
        timed.hour = 9;
        timed.minute = 0;
        QVERIFY(!book.add(QDate(2026, 3, 7), timed));
        CalendarAppointment plain;
        plain.id = QStringLiteral("id2");
        plain.title = QStringLiteral("Call");
        QVERIFY(!book.add(QDate(2026, 3, 8), plain));
        QCOMPARE(store.getString(QString::fromLatin1(CalendarAppointmentBook::kStoreKey)).value_or(QString()),
                 QStringLiteral("{\"2026-03-07\":[{\"id\":\"id1\",\"title\":\"Visit\",\"note\":\"\",\"remind\":true,"
                                "\"hour\":9,\"minute\":0}],\"2026-03-08\":[{\"id\":\"id2\",\"title\":\"Call\",\"note\":\"\","
                                "\"remind\":false}]}"));
        // Removing the last entry of a day must take the day's key with it, not leave an empty
        // array behind.
        QVERIFY(!book.remove(QDate(2026, 3, 8), QStringLiteral("id2")));
        QVERIFY(!store.getString(QString::fromLatin1(CalendarAppointmentBook::kStoreKey))->contains(QLatin1String("2026-03-08")));
        // Reading back: hour 9.7 is 9, a text hour is absent, a number title
        // empties everything.
        QVERIFY(!store.setString(QString::fromLatin1(CalendarAppointmentBook::kStoreKey),
                                 QStringLiteral("{\"2026-01-01\":[{\"title\":\"a\",\"hour\":9.7,\"minute\":\"5\"}],\"2026-01-02\":[],"
                                                "\"2026-01-03\":[1,2]}")));
        book.load();
        // Only the first of the three days counts: an empty list and a list of bare numbers both
        // leave no entry, and such days are dropped.
        QCOMPARE(book.dayCount(), 1);
        const auto entry = book.entriesFor(QDate(2026, 1, 1)).first();
        QCOMPARE(entry.hour.value_or(-1), 9);
        QVERIFY(!entry.minute);
        // The stored entry has no id, so loading must give it one; remove() needs an id to find an
        // entry.
        QVERIFY(!entry.id.isEmpty());
        // The first day is valid by itself, but the numeric title in the second day makes load()
        // discard both.
        QVERIFY(!store.setString(QString::fromLatin1(CalendarAppointmentBook::kStoreKey),
                                 QStringLiteral("{\"2026-01-01\":[{\"title\":\"a\"}],\"2026-01-02\":[{\"title\":5}]}")));
        book.load();
        QCOMPARE(book.dayCount(), 0);
    }

    // The week start counts from 0 for Sunday to 6 for Saturday. Leading cells are the days from
    // the week start to the 1st, and the total is rounded up to whole weeks. 1 August 2026 is a
    // Saturday, so a Sunday start gives 6 leading cells, and 6 + 31 = 37 becomes 42.
    void monthGrid_data() {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<int>("firstDayOfWeek");
        QTest::addColumn<int>("leading");
        QTest::addColumn<int>("cells");
        QTest::newRow("February 2026 from Sunday") << QDate(2026, 2, 1) << 0 << 0 << 28;
        QTest::newRow("August 2026 from Sunday") << QDate(2026, 8, 1) << 0 << 6 << 42;
        QTest::newRow("March 2026 from Saturday") << QDate(2026, 3, 1) << 6 << 1 << 35;
        QTest::newRow("February 2024 from Monday") << QDate(2024, 2, 1) << 1 << 3 << 35;
    }
    void monthGrid() {
        QFETCH(QDate, first);
        QFETCH(int, firstDayOfWeek);
        QFETCH(int, leading);
        QFETCH(int, cells);
        QCOMPARE(CalendarAppointmentBook::leadingCells(first, firstDayOfWeek), leading);
        QCOMPARE(CalendarAppointmentBook::gridCellCount(first, firstDayOfWeek), cells);
    }

    void damagedFileIsMovedAsideNotLost() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("desk_preferences.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The JSON breaks off inside a string, as after an interrupted write, so it cannot be
        // parsed.
        f.write("{\"ruzidov_calendar_appointments_v1\": \"{\\\"2026");
        f.close();
        DeskPreferenceStore store(path);
        QVERIFY(!store.getString(QString::fromLatin1(CalendarAppointmentBook::kStoreKey)));
        QVERIFY(!store.movedAsidePath().isEmpty());
        QFile aside(store.movedAsidePath());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        // The bytes that could not be parsed must survive in the moved file, so that the
        // appointments in them can still be recovered by hand.
        QVERIFY(aside.readAll().startsWith("{\"ruzidov_calendar_appointments_v1\""));
        // The store starts afresh and writes a whole new file.
        QVERIFY(!store.setString(QStringLiteral("k"), QStringLiteral("v")));
        DeskPreferenceStore again(path);
        QCOMPARE(again.getString(QStringLiteral("k")).value_or(QString()), QStringLiteral("v"));
        QVERIFY(again.movedAsidePath().isEmpty());
    }

    void failedWriteKeepsTheOldFile() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("ro"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/desk_preferences.json");
        DeskPreferenceStore store(path);
        QVERIFY(!store.setString(QStringLiteral("a"), QStringLiteral("1")));
        // The folder loses its write permission, not the file, so no new file can be created or
        // renamed into place beside the old one.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        const auto error = store.setString(QStringLiteral("a"), QStringLiteral("2"));
        // Restored before any check can leave the function; otherwise the temporary folder could
        // not be cleaned up.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!error) {
            QSKIP("the folder stayed writable (running as root)");
        }
        DeskPreferenceStore again(path);
        QCOMPARE(again.getString(QStringLiteral("a")).value_or(QString()), QStringLiteral("1"));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the generated moc code has to be included after
// it. The guiless main creates an application object without needing a display.
QTEST_GUILESS_MAIN(TestAppointmentReminders)
#include "tst_appointment_reminders.moc"

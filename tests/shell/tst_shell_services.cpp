/*
 * Exercises the wrong-password throttle, the bootstrap diagnostic log, reading and saving store
 * settings, and the naming of exit backups, without any window. Tests that depend on time replace
 * the shared clock with one that reads _now, so assigning _now moves time for the code under test.
 * A slot ending in _data supplies rows, and the slot of the same base name runs once per row. Qt
 * Test calls init before and cleanup after each run, which keeps the clock, sign-in throttle and
 * language from leaking into the next one.
 */
#include "platform/app_data_paths.h"
#include "l10n/app_locale_state.h"
#include "shell/bootstrap_diag_log.h"
#include "backup/exit_backup_writer.h"
#include "foundation/service_exception.h"
#include "settings/shell_store_settings.h"
#include "settings/held_store_settings.h"
#include "core/change_notices.h"
#include "identity/unlock_attempt_throttle.h"
#include "support/test_app_data.h"
#include "foundation/local_timestamp.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

class TestShellServices : public QObject {
    Q_OBJECT
private:
    // The milliseconds matter: the diagnostic log prints them, so its test expects 14:07:09.123 to
    // the last digit.
    QDateTime _now = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 123));
    // The lambda captures this, not a copy of the time, so a later change to _now is seen at once.
    void useClock() {
        LocalTimestamp::setClockForTesting([this]() { return _now; });
    }

private Q_SLOTS:
    // Needed because throttleFollowsTheClock moves _now forward, while diagLogLines compares exact
    // timestamps.
    void init() { _now = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 123)); }
    // Qt Test calls this even after a failed check has returned early from a test, so shared state
    // is reset on that path too.
    void cleanup() {
        LocalTimestamp::resetClock();
        UnlockAttemptThrottle::signIn().reset();
        AppLocaleState::instance().resetForTesting();
    }

    // The wait starts at 5000 ms on the fourth failure and doubles. Plain doubling would give 5000
    // * 2^16 = 327680000 ms at the twentieth; the expected value is the 300000 ms cap.
    void throttleDelays_data() {
        QTest::addColumn<int>("failures");
        // The column type must match both the streamed values and QFETCH exactly, hence the qint64
        // casts in the rows.
        QTest::addColumn<qint64>("delay");
        QTest::newRow("first three free") << 3 << qint64(0);
        QTest::newRow("fourth") << 4 << qint64(5000);
        QTest::newRow("fifth doubles") << 5 << qint64(10000);
        QTest::newRow("capped") << 20 << qint64(300000);
    }
    void throttleDelays() {
        QFETCH(int, failures);
        QFETCH(qint64, delay);
        QCOMPARE(UnlockAttemptThrottle::delayAfterFailures(failures), delay);
    }

    // Wrong passwords are free three times, then each one blocks the next
    // check; the wait runs on the injected clock, and a success clears it.
    void throttleFollowsTheClock() {
        useClock();
        UnlockAttemptThrottle t;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(t.mayAttempt());
            t.recordFailure();
        }
        // Three failures are recorded by now and an attempt is still allowed; only the fourth
        // starts a wait.
        QVERIFY(t.mayAttempt());
        t.recordFailure();
        QVERIFY(!t.mayAttempt());
        QCOMPARE(t.remainingWaitMs(), qint64(5000));
        // With 4999 of 5000 ms gone, 1 ms is left. The message has to round that up to 1 second
        // rather than show 0.
        _now = _now.addMSecs(4999);
        QVERIFY(!t.mayAttempt());
        QVERIFY(UnlockAttemptThrottle::waitMessage(t.remainingWaitMs()).contains(QStringLiteral("1")));
        // At exactly 5000 ms the block is over, so the end of the wait is not part of it.
        _now = _now.addMSecs(1);
        QVERIFY(t.mayAttempt());
        // Sitting out the wait does not forget the earlier failures: this is the fifth in a row,
        // so 10000 ms applies.
        t.recordFailure();
        QCOMPARE(t.remainingWaitMs(), qint64(10000));
        t.recordSuccess();
        QVERIFY(t.mayAttempt());
        QCOMPARE(t.consecutiveFailures(), 0);
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        // 4200 ms rounds up to 5 seconds. English is set first because the whole sentence is
        // compared.
        QCOMPARE(UnlockAttemptThrottle::waitMessage(4200), QStringLiteral("Too many wrong attempts. Wait 5 seconds and try again."));
    }

    void diagLogLines() {
        TestAppData env;
        useClock();
        QCOMPARE(BootstrapDiagLog::filePath(), QDir::cleanPath(env.localAppData() + "/RuziDov/bootstrap_diag.log"));
        // The null error text comes out as err=null; the last check shows a real text written as
        // it is.
        QVERIFY(BootstrapDiagLog::write(BootstrapDiagLog::doneLine(true, QString())));
        // Arabic text checks that the file is UTF-8, and a second write checks that lines are
        // appended.
        QVERIFY(BootstrapDiagLog::write(QStringLiteral("bootstrapDefaults: خطأ")));
        QCOMPARE(TestAppData::readFile(BootstrapDiagLog::filePath()),
                 QByteArray("2026-03-05T14:07:09.123 done guestOk=true err=null\n"
                            "2026-03-05T14:07:09.123 bootstrapDefaults: ") +
                     QStringLiteral("خطأ").toUtf8() + "\n");
        QCOMPARE(BootstrapDiagLog::doneLine(false, QStringLiteral("boom")), QStringLiteral("done guestOk=false err=boom"));
    }

    void diagLogWithoutLocalAppData() {
        TestAppData env;
        env.unsetLocalAppData();
        // QDir::tempPath follows TMPDIR on Unix. The check compares with tempPath itself, so it
        // also holds where the variable is ignored.
        qputenv("TMPDIR", env.path("tmp").toUtf8());
        QDir().mkpath(env.path("tmp"));
        QVERIFY(BootstrapDiagLog::filePath().startsWith(QDir::tempPath()));
        QVERIFY(BootstrapDiagLog::filePath().endsWith(QStringLiteral("RuziDov/bootstrap_diag.log")));
        qunsetenv("TMPDIR");
    }

    void settingsRead_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("storeName");
        QTest::addColumn<bool>("requireLogin");
        QTest::addColumn<int>("idleMinutes");
        QTest::addColumn<bool>("autoBackup");
        QTest::addColumn<QString>("drive");
        // An empty json value makes settingsRead write no file at all, so this row shows the
        // defaults.
        QTest::newRow("missing file") << QByteArray() << "محلات (....) التجارية" << false << 10 << true << "C";
        // The name is trimmed, and the drive is trimmed and upper-cased: " d " becomes "D".
        QTest::newRow("values") << QByteArray(R"({"storeName":"  Shop  ","security":{"requireStaffLoginOnLaunch":true,)"
                                              R"("idleLockMinutes":3},"uiPrefs":{"autoBackupOnExit":false,"backupDriveLetter":" d "}})")
                                << "Shop" << true << 3 << false << "D";
        // A name of blanks counts as none, and "DD" is not a single letter, so both fall back.
        QTest::newRow("blank name, bad drive") << QByteArray(R"({"storeName":"  ","uiPrefs":{"backupDriveLetter":"DD"}})")
                                               << "محلات (....) التجارية" << false << 10 << true << "C";
        // The text "no" is not read as false; a value of the wrong kind gives that field's
        // default, here true.
        QTest::newRow("wrong kinds fall back") << QByteArray(R"({"storeName":5,"uiPrefs":{"autoBackupOnExit":"no"}})")
                                               << "محلات (....) التجارية" << false << 10 << true << "C";
        QTest::newRow("not an object") << QByteArray("[1,2]") << "محلات (....) التجارية" << false << 10 << true << "C";
    }
    void settingsRead() {
        QFETCH(QByteArray, json);
        QFETCH(QString, storeName);
        QFETCH(bool, requireLogin);
        QFETCH(int, idleMinutes);
        QFETCH(bool, autoBackup);
        QFETCH(QString, drive);
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        if (!json.isEmpty()) {
            TestAppData::writeFile(ShellStoreSettings::storeSettingsJsonPath(), json);
        }
        // Declared before held so that it is destroyed after it.
        ChangeNotices changes;
        HeldStoreSettings held(changes);
        const auto loaded = ShellStoreSettings::load(held);
        QCOMPARE(loaded.values.storeName, storeName);
        QCOMPARE(loaded.values.security.requireStaffLoginOnLaunch(), requireLogin);
        QCOMPARE(loaded.values.security.idleLockMinutes(), idleMinutes);
        QCOMPARE(loaded.values.uiPrefs.autoBackupOnExit, autoBackup);
        QCOMPARE(loaded.values.uiPrefs.backupDriveLetter, drive);
        // The separate name lookup must agree with the full load, defaults and trimming included.
        QCOMPARE(ShellStoreSettings::readStoreDisplayName(held), storeName);
    }

    // Saving the remembered name keeps every other key of the file, and
    // refuses to overwrite a file it cannot decode.
    void rememberedLoginKeepsOtherKeys() {
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        const QString path = ShellStoreSettings::storeSettingsJsonPath();
        // The "later" key is checked further down in the raw file text, which shows that a save
        // carries over keys it does not change.
        TestAppData::writeFile(path, R"({"storeName":"متجر","uiPrefs":{"enableSounds":false},"security":{"idleLockMinutes":7},"later":1})");
        ChangeNotices changes;
        HeldStoreSettings held(changes);
        QSignalSpy notices(&changes, &ChangeNotices::changed);
        ShellStoreSettings::saveRememberedLogin(held, true, QStringLiteral("sam@x"));
        // The program's held settings hear of it and hold the new name.
        QCOMPARE(notices.count(), 1);
        QCOMPARE(held.bundle().uiPrefs.lastRememberedUsername(), QStringLiteral("sam@x"));
        const auto loaded = ShellStoreSettings::load(held);
        QCOMPARE(loaded.values.storeName, QStringLiteral("متجر"));
        QVERIFY(loaded.values.uiPrefs.rememberLoginUsername);
        QCOMPARE(loaded.values.uiPrefs.lastRememberedUsername, QStringLiteral("sam@x"));
        QVERIFY(!loaded.values.uiPrefs.enableSounds);
        QCOMPARE(loaded.values.security.idleLockMinutes(), 7);
        QVERIFY(TestAppData::readFile(path).contains("\"later\""));

        // A file that cannot be decoded is kept aside, never lost.
        TestAppData::writeFile(path, "{broken");
        ShellStoreSettings::saveRememberedLogin(held, false, QString());
        // Only the start of the set-aside file's name is fixed, so it is found by pattern and its
        // bytes are compared with the broken text.
        const QStringList aside = QDir(QFileInfo(path).absolutePath()).entryList({"store_settings.json.corrupt-*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(TestAppData::readFile(QFileInfo(path).absolutePath() + "/" + aside.first()), QByteArray("{broken"));
        QVERIFY(!ShellStoreSettings::load(held).values.uiPrefs.rememberLoginUsername);
    }

    void exitBackupPath() {
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        // Each part is zero-padded to a fixed width, so names built from stamps sort by time.
        QCOMPARE(ExitBackupWriter::stamp(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), QStringLiteral("20260102_030405"));
        // With a folder given, the drive letter has no effect on the path.
        QCOMPARE(ExitBackupWriter::resolveBackupFilePath(env.path("bk"), "D", "20260102_030405"),
                 QDir::cleanPath(env.path("bk/backup_20260102_030405.json")));
#ifndef Q_OS_WIN
        // No drive letters here: the program's backups folder stands in.
        QCOMPARE(ExitBackupWriter::resolveBackupFilePath(" ", "D", "s"),
                 QDir::cleanPath(AppDataPaths::appBackupsDirectoryPath() + "/backup_s.json"));
#endif
    }
};

// Starts a QCoreApplication only, so no display is needed. The moc include below is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestShellServices)
#include "tst_shell_services.moc"

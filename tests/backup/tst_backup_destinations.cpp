// Where backups go: the cloud-drive folder search, the listing of backups in
// it, the dialogs' first folder, the exit and pre-update backup paths, the
// backup preferences read from the settings file, the reminder's day rule
// and the domain service's backup operations.
#include "platform/app_data_paths.h"
#include "platform/cloud_drive_locator.h"
#include "platform/system_cloud_drive_locator.h"
#include "domain/accounting_service.h"
#include "core/domain_context.h"
#include "identity/identity_service.h"
#include "backup/backup_destination.h"
#include "backup/backup_preferences.h"
#include "backup/backup_reminder.h"
#include "backup/backup_service.h"
#include "backup/exit_backup_path.h"
#include "backup/pre_update_backup.h"
#include "storage/database_service.h"
#include "storage/sql.h"
#include "support/test_app_data.h"
#include "foundation/local_timestamp.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <memory>

namespace {
// The profile and the volume roots of a pretend computer; folders are real
// folders below the test's temporary folder.
class FolderLocator : public CloudDriveLocator {
public:
    // Two empty states are told apart here: nullopt means the computer reports no profile, while
    // an engaged but empty string is a profile with no path. The tests set both, and neither may
    // lead to a folder.
    std::optional<QString> home;
    QStringList roots;
    std::optional<QString> homeFolder() const override { return home; }
    QStringList volumeRoots() const override { return roots; }
    // Asks the real file system, so a plain file with the right name gives false, as does a
    // missing path.
    bool isFolder(const QString& path) const override { return QFileInfo(path).isDir(); }
};

// Creates missing parent folders as well, so callers can name a deep path in one go. Without a
// valid date the file keeps the time of writing. A failed QVERIFY in here returns from this helper
// only: the test is marked as failed, but its remaining lines still run.
void touch(const QString& path, const QDateTime& modified = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{}");
    // The bytes must reach the file before its time is set. Left in the buffer, they would be
    // written on close and move the modification time to the present, which would upset the sort
    // order the listing tests rely on.
    f.flush();
    if (modified.isValid()) {
        QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    f.close();
}

// Keeps the order of the list, so one comparison of names checks both which files were let in and
// how they were sorted.
QStringList names(const QList<GoogleDriveBackupFile>& files) {
    QStringList out;
    for (const auto& f : files) {
        out << f.name;
    }
    return out;
}

// Restores an environment variable when the test ends.
class EnvGuard {
public:
    // Whether the variable was set is kept apart from its value, because qgetenv returns an empty
    // array both for an unset variable and for an empty one. Only the name's pointer is stored, so
    // the name must outlive the guard; string literals do.
    explicit EnvGuard(const char* name) : _name(name), _set(qEnvironmentVariableIsSet(name)), _value(qgetenv(name)) {}
    // Being a destructor, this also runs when a failed QVERIFY leaves the test early, so a changed
    // HOME does not leak into the tests that follow.
    ~EnvGuard() {
        if (_set) {
            qputenv(_name, _value);
        } else {
            qunsetenv(_name);
        }
    }

private:
    const char* _name;
    bool _set;
    QByteArray _value;
};
} // namespace

// Qt Test runs init() before and cleanup() after each test function, and once per row where a
// matching _data function supplies rows. Every row therefore starts with new application data and
// an empty locator.
class TestBackupDestinations : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestAppData> _app;
    // The locator is handed out by address, so it is a member that lives as long as the test
    // object; a local in init() would leave a dangling pointer behind.
    FolderLocator _locator;

private Q_SLOTS:
    // The test data object comes before initAppDataDirectory(), since the paths resolved from then
    // on are expected to lie below its folder, as the exit backup test checks.
    void init() {
        _app = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
        // Clears the home and roots of the previous row. Tests append to roots, so without this
        // the volumes would pile up from row to row.
        _locator = FolderLocator();
        CloudDriveLocator::setForTesting(&_locator);
    }
    // Runs after failed tests too. The clock is reset here because several tests install a fixed
    // one and none of them takes it back.
    void cleanup() {
        CloudDriveLocator::setForTesting(nullptr);
        LocalTimestamp::resetClock();
        _app.reset();
    }

    void cloudDriveFolderSearch_data() {
        QTest::addColumn<QString>("home");   // "-" none, else relative to the root
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("roots");
        QTest::addColumn<QString>("expected"); // "" none
        const QStringList noRoots;
        // The volume does hold a My Drive folder in this row and the next, so an empty result
        // shows that the search stopped at the missing profile and not that there was nothing to
        // find.
        QTest::newRow("no profile: volumes are not tried either")
            << "-" << QStringList{"volG/My Drive"} << QStringList{"volG"} << "";
        QTest::newRow("empty profile") << "" << QStringList{"volG/My Drive"} << QStringList{"volG"} << "";
        // Both candidates exist, so the row pins the order of the search and not just that a
        // folder is found.
        QTest::newRow("My Drive inside Google Drive wins")
            << "home" << QStringList{"home/Google Drive/My Drive", "home/GoogleDrive"} << noRoots
            << "home/Google Drive/My Drive";
        // The spelling with a space is exhausted first: plain "Google Drive" beats even a My Drive
        // inside "GoogleDrive".
        QTest::newRow("Google Drive itself") << "home" << QStringList{"home/Google Drive", "home/GoogleDrive/My Drive"}
                                             << noRoots << "home/Google Drive";
        QTest::newRow("GoogleDrive/My Drive") << "home" << QStringList{"home/GoogleDrive/My Drive"} << noRoots
                                              << "home/GoogleDrive/My Drive";
        QTest::newRow("GoogleDrive") << "home" << QStringList{"home/GoogleDrive"} << noRoots << "home/GoogleDrive";
        QTest::newRow("profile wins over a volume")
            << "home" << QStringList{"home/Google Drive", "volG/My Drive"} << QStringList{"volG"}
            << "home/Google Drive";
        // volD exists but has no My Drive, so the search has to pass over it and go on to volG.
        QTest::newRow("a volume with My Drive")
            << "home" << QStringList{"home", "volD", "volG/My Drive"} << QStringList{"volD", "volG"} << "volG/My Drive";
        QTest::newRow("a file named My Drive is no folder")
            << "home" << QStringList{"home", "volG"} << QStringList{"volG"} << "";
    }
    void cloudDriveFolderSearch() {
        QFETCH(QString, home);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, roots);
        QFETCH(QString, expected);
        for (const QString& f : folders) {
            QVERIFY(QDir().mkpath(_app->path(f)));
        }
        // Also creates volG itself as the parent folder, whatever the row lists, and puts a near
        // miss of the name into it.
        touch(_app->path("volG/My Drive.txt"));
        // Where the row made no such folder, a plain file takes the name "My Drive". A search that
        // tested only for existence would accept it and fail the last row.
        if (!QFileInfo(_app->path("volG/My Drive")).exists() && QFileInfo(_app->path("volG")).isDir()) {
            touch(_app->path("volG/My Drive")); // a plain file
        }
        // "-" leaves home at nullopt. An empty string becomes an engaged optional holding an empty
        // path, and other values become absolute paths below the test folder.
        if (home != "-") {
            _locator.home = home.isEmpty() ? QString() : _app->path(home);
        }
        for (const QString& r : roots) {
            _locator.roots << _app->path(r);
        }
        const auto found = BackupDestination::googleDriveMyDriveFolder();
        if (expected.isEmpty()) {
            // value_or is needed because the message may be built even when the check passes, and
            // found holds nothing then.
            QVERIFY2(!found, qPrintable(found.value_or(QString())));
        } else {
            QVERIFY(found);
            QCOMPARE(QDir::cleanPath(*found), QDir::cleanPath(_app->path(expected)));
        }
    }

    void systemLocatorReadsTheProfileVariables() {
        // Both guards are taken before either variable is touched, so they record the values the
        // process started with.
        EnvGuard profile("USERPROFILE");
        EnvGuard home("HOME");
        QVERIFY(QDir().mkpath(_app->path("h/Google Drive/My Drive")));
        // Takes the fake locator out again after init() put it in. Otherwise the folder search
        // below would ask _locator, which has no home, and find nothing.
        CloudDriveLocator::setForTesting(nullptr);
        // USERPROFILE is consulted before HOME, so it has to be absent for HOME to count.
        qunsetenv("USERPROFILE");
        qputenv("HOME", QFile::encodeName(_app->path("h")));
        QCOMPARE(SystemCloudDriveLocator::instance().homeFolder(), std::optional<QString>(_app->path("h")));
        const auto found = BackupDestination::googleDriveMyDriveFolder();
        QVERIFY(found);
        QCOMPARE(QDir::cleanPath(*found), QDir::cleanPath(_app->path("h/Google Drive/My Drive")));
        // An empty USERPROFILE means no folder at all, even with HOME set.
        qputenv("USERPROFILE", "");
        QVERIFY(!SystemCloudDriveLocator::instance().homeFolder());
        QVERIFY(!BackupDestination::googleDriveMyDriveFolder());
        QVERIFY(SystemCloudDriveLocator::instance().volumeRoots().size() <= CloudDriveLocator::kMaxVolumeRoots);
    }

    // The one-second offsets give each file a distinct age, so the expected order is unambiguous:
    // 20, 15, 10 and 5 seconds after the base. The files to be left out are mostly newer than
    // those, so one let in by mistake would show up near the top.
    void listingRules() {
        const QString drive = _app->path("drive");
        const QDateTime base(QDate(2026, 5, 1), QTime(9, 0));
        touch(drive + "/ruzidov_backup_20260501_140327.json", base.addSecs(10));
        // Neither the marker in the name nor the extension depends on upper or lower case.
        touch(drive + "/MyBackup.ZIP", base.addSecs(20));
        // The extension fits, but the name holds neither "ruzidov" nor "backup".
        touch(drive + "/Report.json", base.addSecs(30));
        touch(drive + "/ruzidov_backup_20260501_140327.txt", base.addSecs(40));
        touch(drive + "/Backups 2026/backup_old.json", base.addSecs(5));
        // Two folders down: the listing looks into matching subfolders of the drive folder but
        // goes no deeper.
        touch(drive + "/Backups 2026/deeper/ruzidov_deep.json", base.addSecs(50));
        // The file name would qualify, but the folder's does not, so the folder is not searched.
        touch(drive + "/Photos/ruzidov_photo_backup.json", base.addSecs(60));
        touch(drive + QStringLiteral("/نسخ المتجر/ruzidov_ar.zip"), base.addSecs(15));
        touch(drive + "/ZorvData/store.json", base.addSecs(16)); // name lacks the markers
        _locator.home = _app->path("home");
        QDir().mkpath(_app->path("home"));
        _locator.roots << _app->path("vol");
        QDir().mkpath(_app->path("vol"));
        // No cloud-drive folder: nothing listed.
        QVERIFY(BackupDestination::listGoogleDriveBackupFiles().isEmpty());
        // Moving the finished tree into place turns the same files from unlisted to listed, and a
        // rename leaves their modification times as set above.
        QVERIFY(QDir().rename(drive, _app->path("home/Google Drive")));
        const auto files = BackupDestination::listGoogleDriveBackupFiles();
        QCOMPARE(names(files), QStringList({"MyBackup.ZIP", "ruzidov_ar.zip", "ruzidov_backup_20260501_140327.json",
                                            "backup_old.json"}));
        QCOMPARE(files.first().modified, base.addSecs(20));
        QCOMPARE(QFileInfo(files.first().path).absoluteFilePath(),
                 QFileInfo(_app->path("home/Google Drive/MyBackup.ZIP")).absoluteFilePath());
    }

    void listingKeepsTheFortyNewest() {
        const QString drive = _app->path("many");
        const QDateTime base(QDate(2026, 1, 1), QTime(8, 0));
        // 55 files one minute apart, numbered by age. The 40 newest are 54 down to 15, since 55 -
        // 40 = 15, so the first and last names prove which end was cut off.
        for (int i = 0; i < 55; ++i) {
            touch(drive + QStringLiteral("/ruzidov_backup_%1.json").arg(i, 2, 10, QLatin1Char('0')), base.addSecs(i * 60));
        }
        const auto files = BackupDestination::listBackupFiles(drive);
        QCOMPARE(files.size(), 40);
        QCOMPARE(files.first().name, QStringLiteral("ruzidov_backup_54.json"));
        QCOMPARE(files.last().name, QStringLiteral("ruzidov_backup_15.json"));
        for (int i = 1; i < files.size(); ++i) {
            QVERIFY(files.at(i - 1).modified >= files.at(i).modified);
        }
        // A folder that does not exist gives an empty list, not an error.
        QVERIFY(BackupDestination::listBackupFiles(_app->path("missing")).isEmpty());
    }

    void pickerInitialDirectory() {
        QVERIFY(QDir().mkpath(_app->path("home/Google Drive")));
        _locator.home = _app->path("home");
        QVERIFY(QDir().mkpath(_app->path("chosen")));
        // Blanks around the stored path are trimmed before the folder is looked for, and an
        // existing folder wins over the cloud-drive folder that is also present.
        QCOMPARE(BackupDestination::pickerInitialDirectory("  " + _app->path("chosen") + " "),
                 std::optional<QString>(_app->path("chosen")));
        const QString drive = QDir::cleanPath(_app->path("home/Google Drive"));
        // A folder that no longer exists, a blank one and none fall back to
        // the cloud-drive folder.
        QCOMPARE(QDir::cleanPath(*BackupDestination::pickerInitialDirectory(_app->path("gone"))), drive);
        QCOMPARE(QDir::cleanPath(*BackupDestination::pickerInitialDirectory(QStringLiteral("  "))), drive);
        QCOMPARE(QDir::cleanPath(*BackupDestination::pickerInitialDirectory(std::nullopt)), drive);
        // With an empty profile there is no cloud-drive folder to fall back to, so the result is
        // nullopt and the caller has to cope with having no start folder.
        _locator.home = QString();
        QVERIFY(!BackupDestination::pickerInitialDirectory(_app->path("gone")));
        // The suggested name carries the marker and the extension that the listing accepts, so a
        // backup saved under it in the drive folder can be listed later.
        QCOMPARE(BackupDestination::suggestedSaveFileName("20260501_140327"),
                 QStringLiteral("ruzidov_backup_20260501_140327.json"));
        QCOMPARE(BackupDestination::saveDialogFilter(), QStringLiteral("JSON (*.json)"));
        QCOMPARE(BackupDestination::restoreDialogFilter(), QStringLiteral("Backup (*.json *.zip);;All files (*)"));
    }

    void insideTheCloudDrive_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("inside");
        QTest::newRow("the folder") << "home/Google Drive" << true;
        QTest::newRow("a file in it") << "home/Google Drive/ruzidov_backup_1.json" << true;
        QTest::newRow("deeper") << "home/Google Drive/a/b.json" << true;
        // Dot segments are resolved before the comparison: this path becomes "home/Google
        // Drive/b.json", while the next row's becomes "home/b.json" and falls outside.
        QTest::newRow("dot segments") << "home/Google Drive/a/../b.json" << true;
        QTest::newRow("escaping with ..") << "home/Google Drive/../b.json" << false;
        // A plain text prefix test would accept this path. The match has to end at a folder
        // boundary.
        QTest::newRow("a sibling with the same prefix") << "home/Google Drive 2/b.json" << false;
        QTest::newRow("elsewhere") << "other/b.json" << false;
    }
    void insideTheCloudDrive() {
        QFETCH(QString, path);
        QFETCH(bool, inside);
        // Only the drive folder is created. The files named in the rows do not exist, so the
        // answer depends on the path alone, as it must for a backup about to be written.
        QVERIFY(QDir().mkpath(_app->path("home/Google Drive")));
        _locator.home = _app->path("home");
        QCOMPARE(BackupDestination::isPathInsideGoogleDrive(_app->path(path)), inside);
        // Without a profile there is no drive folder, so even the paths accepted a moment ago now
        // count as outside.
        _locator.home = std::nullopt;
        QVERIFY(!BackupDestination::isPathInsideGoogleDrive(_app->path(path)));
    }

    void exitBackupPath_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected"); // "@" = the app-data backups folder
        QTest::newRow("folder set") << "/srv/store backups" << "/srv/store backups/backup_20260501_140327.json";
        QTest::newRow("folder with blanks") << "  /srv/b  " << "/srv/b/backup_20260501_140327.json";
        QTest::newRow("no folder") << "" << "@/backup_20260501_140327.json";
        QTest::newRow("blank folder") << "   " << "@/backup_20260501_140327.json";
    }
    void exitBackupPath() {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        // The backups folder is known only once init() has run for this row, so it is filled in
        // here. Rows without "@" are unaffected.
        expected.replace("@", AppDataPaths::appBackupsDirectoryPath());
        QCOMPARE(QDir::cleanPath(ExitBackupPath::resolve(folder, QStringLiteral("20260501_140327"))),
                 QDir::cleanPath(expected));
        // The overload taking a date must build the same stamp. The 900 milliseconds are cut off,
        // not rounded: 14:03:27.900 gives 140327 and not 140328.
        const QDateTime when(QDate(2026, 5, 1), QTime(14, 3, 27, 900));
        QCOMPARE(QDir::cleanPath(ExitBackupPath::resolve(folder, when)), QDir::cleanPath(expected));
    }

    // With no backup folder set the exit backup lands in the application
    // data, never at the root of a drive, also when the backups folder was
    // deleted meanwhile.
    void exitBackupWithoutAFolderGoesToTheAppData() {
        AccountingService acc(DatabaseService::instance());
        acc.identity().bootstrapDefaults();
        acc.identity().enterGuestMode();
        // The file name is derived from the clock, so a fixed time makes it predictable:
        // 23:59:58.010 becomes 235958.
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 5, 1), QTime(23, 59, 58, 10)); });
        // initAppDataDirectory() ran in init(), so the folder is removed here to show that
        // writeExitBackup() creates it again when it falls back to the application data.
        QVERIFY(QDir(AppDataPaths::appBackupsDirectoryPath()).removeRecursively());
        const QString path = ExitBackupPath::writeExitBackup(acc.backup(), QString());
        QCOMPARE(QDir::cleanPath(path),
                 QDir::cleanPath(AppDataPaths::appBackupsDirectoryPath() + "/backup_20260501_235958.json"));
        QVERIFY(QFileInfo(path).isFile());
        QVERIFY(QDir::cleanPath(path).startsWith(QDir::cleanPath(_app->appDataFolder())));
        // A configured folder is used as given; a missing one is a failure
        // the quit flow reports.
        QVERIFY(QDir().mkpath(_app->path("chosen")));
        const QString chosen = ExitBackupPath::writeExitBackup(acc.backup(), _app->path("chosen"));
        QCOMPARE(QFileInfo(chosen).absolutePath(), QFileInfo(_app->path("chosen")).absoluteFilePath());
        QVERIFY(QFileInfo(chosen).isFile());
        bool threw = false;
        try {
            ExitBackupPath::writeExitBackup(acc.backup(), _app->path("gone/away"));
        } catch (const std::exception&) {
            threw = true;
        }
        QVERIFY(threw);
        // The failed attempt must not leave part of the missing path behind. Only the fallback
        // folder is created on demand, not a configured one.
        QVERIFY(!QFileInfo(_app->path("gone")).exists());
    }

    void backupBeforeUpdate() {
        AccountingService acc(DatabaseService::instance());
        acc.identity().bootstrapDefaults();
        acc.identity().enterGuestMode();
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 6, 2), QTime(7, 8, 9)); });
        QVERIFY(PreUpdateBackup::run(acc.backup()));
        const QString path = AppDataPaths::appBackupsDirectoryPath() + "/pre_update_20260602_070809.json";
        QVERIFY(QFileInfo(path).isFile());
        // A successful run is also recorded, with the time of the same clock, and is then reported
        // as the last backup.
        QCOMPARE(acc.backup().lastBackupAuditTime(), QDateTime(QDate(2026, 6, 2), QTime(7, 8, 9)));
        // The backups folder is gone: false, and it is not created.
        QVERIFY(QDir(AppDataPaths::appBackupsDirectoryPath()).removeRecursively());
        // Failure comes back as false here, whereas writeExitBackup() throws.
        QVERIFY(!PreUpdateBackup::run(acc.backup()));
        QVERIFY(!QFileInfo(AppDataPaths::appBackupsDirectoryPath()).exists());
    }

    void preferencesFromTheSettingsFile_data() {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("drive");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<bool>("sounds");
        QTest::addColumn<bool>("onExit");
        QTest::newRow("no file") << QByteArray() << "" << "C" << qint64(2) << true << true;
        QTest::newRow("undecodable") << QByteArray("{not json") << "" << "C" << qint64(2) << true << true;
        // The lower-case drive letter "d" is read as "D".
        QTest::newRow("values") << QByteArray(R"({"storeName":"x","uiPrefs":{"backupFolderPath":"/srv/b",
            "backupDriveLetter":"d","backupReminderDays":7,"enableSounds":false,"autoBackupOnExit":false}})")
                                << "/srv/b" << "D" << qint64(7) << false << false;
        // Each value is refused on its own and leaves its default: a number for the path, two
        // letters for the drive, text for the days, and text and a number for the two switches. No
        // conversion is tried, so "7" does not become 7.
        QTest::newRow("wrong types keep defaults")
            << QByteArray(R"({"uiPrefs":{"backupFolderPath":5,"backupDriveLetter":"DE","backupReminderDays":"7",
            "enableSounds":"no","autoBackupOnExit":1}})")
            << "" << "C" << qint64(2) << true << true;
        QTest::newRow("days held to 90") << QByteArray(R"({"uiPrefs":{"backupReminderDays":400}})") << "" << "C"
                                         << qint64(90) << true << true;
        // Held to the lower end of the range, 0, which switches the reminder off, as the
        // zero-period rows of reminderDayRule show.
        QTest::newRow("negative days") << QByteArray(R"({"uiPrefs":{"backupReminderDays":-3}})") << "" << "C"
                                       << qint64(0) << true << true;
    }
    void preferencesFromTheSettingsFile() {
        QFETCH(QByteArray, file);
        QFETCH(QString, folder);
        QFETCH(QString, drive);
        QFETCH(qint64, days);
        QFETCH(bool, sounds);
        QFETCH(bool, onExit);
        // The settings file is written before the service is built, so it is in place however
        // early it is read. An empty array leaves no file at all, which is the first row's case.
        if (!file.isEmpty()) {
            TestAppData::writeFile(AppDataPaths::appDataFilePath("store_settings.json"), file);
        }
        AccountingService acc(DatabaseService::instance());
        const BackupPreferences p = BackupPreferences::load(acc.context());
        QCOMPARE(p.backupFolderPath, folder);
        QCOMPARE(p.backupDriveLetter, drive);
        QCOMPARE(p.backupReminderDays, days);
        QCOMPARE(p.enableSounds, sounds);
        QCOMPARE(p.autoBackupOnExit, onExit);
    }

    // The rule counts elapsed time in full 24-hour days. With a period of 7 the limit is 7 * 1440
    // = 10080 minutes: 10079 is not yet due, 10080 is. Calendar dates do not count, since 23 hours
    // before noon is already the previous day and still not due.
    void reminderDayRule_data() {
        QTest::addColumn<qint64>("days");
        QTest::addColumn<qint64>("agoMinutes"); // -1: no backup recorded
        QTest::addColumn<bool>("due");
        QTest::newRow("period 0, never backed up") << qint64(0) << qint64(-1) << false;
        QTest::newRow("period 0, long ago") << qint64(0) << qint64(60 * 24 * 400) << false;
        QTest::newRow("never backed up") << qint64(7) << qint64(-1) << true;
        QTest::newRow("6 days 23 hours") << qint64(7) << qint64(6 * 1440 + 23 * 60) << false;
        QTest::newRow("6 days 23:59") << qint64(7) << qint64(7 * 1440 - 1) << false;
        QTest::newRow("7 days") << qint64(7) << qint64(7 * 1440) << true;
        QTest::newRow("30 days, period 7") << qint64(7) << qint64(30 * 1440) << true;
        QTest::newRow("1 day period, 23 hours") << qint64(1) << qint64(23 * 60) << false;
        QTest::newRow("1 day period, 24 hours") << qint64(1) << qint64(24 * 60) << true;
        // Stored as -4320 minutes, which differs from the -1 marker, so it stands for a real
        // backup three days ahead of the clock.
        QTest::newRow("backup stamped in the future") << qint64(1) << qint64(-3 * 1440) << false;
    }
    void reminderDayRule() {
        QFETCH(qint64, days);
        QFETCH(qint64, agoMinutes);
        QFETCH(bool, due);
        const QDateTime now(QDate(2026, 3, 29), QTime(12, 0)); // across a DST change where there is one
        LocalTimestamp::setClockForTesting([now] { return now; });
        std::optional<QDateTime> last;
        if (agoMinutes != -1) {
            // addSecs moves by elapsed seconds, so "7 days" stays exactly 604800 seconds even
            // where the clocks change in between. A negative age turns into a time after now.
            last = now.addSecs(-agoMinutes * 60);
        }
        QCOMPARE(BackupReminder::isDue(last, LocalTimestamp::currentDateTime(), days), due);
        // The three flags stand for last backup loaded, guest session and backup permission. This
        // combination blocks nothing, so isDueNow() must agree with the plain day rule; it takes
        // the time from the fixed clock.
        BackupReminder::State state{true, false, true, days, last};
        QCOMPARE(BackupReminder::isDueNow(state), due);
        // Not loaded yet, a guest, or no backup permission: never due.
        state.lastBackupLoaded = false;
        QVERIFY(!BackupReminder::isDueNow(state));
        // Built anew because the old state still has lastBackupLoaded at false, which would hide
        // whether the guest flag alone is enough to hold the reminder back. These checks carry
        // weight in the rows where due is true.
        state = BackupReminder::State{true, true, true, days, last};
        QVERIFY(!BackupReminder::isDueNow(state));
        state = BackupReminder::State{true, false, false, days, last};
        QVERIFY(!BackupReminder::isDueNow(state));
    }

    void serviceForwardsBackupAndRestore() {
        AccountingService acc(DatabaseService::instance());
        acc.identity().bootstrapDefaults();
        acc.identity().enterGuestMode();
        // No backup has been made yet, so there is no time to report. The value checked further
        // down must therefore come from backupToJson().
        QVERIFY(!acc.backup().lastBackupAuditTime());
        QSqlDatabase db = DatabaseService::instance().database();
        const QString org = acc.context().session()->organizationId;
        // The name serves as a marker: it is "before" when the backup is written and "after" when
        // the restore begins, so reading "before" at the end proves that the file's content
        // replaced the live row.
        Sql::exec(db, "UPDATE organizations SET name = 'before' WHERE id = ?", {org});
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 5, 3), QTime(10, 0)); });
        const QString path = _app->path("fwd.json");
        QCOMPARE(acc.backup().backupToJson(path), path);
        QCOMPARE(acc.backup().lastBackupAuditTime(), QDateTime(QDate(2026, 5, 3), QTime(10, 0)));
        Sql::exec(db, "UPDATE organizations SET name = 'after' WHERE id = ?", {org});
        const BackupRestoreReport report = acc.backup().restoreFromJson(path);
        QVERIFY(!report.hasWarning());
        QCOMPARE(Sql::scalar(db, "SELECT name FROM organizations WHERE id = ?", {org}).value_or(QVariant()).toString(),
                 QStringLiteral("before"));
        // Restoring replaces data but must not end the session: the guest is still signed in
        // afterwards.
        QVERIFY(acc.context().isGuestSession());
    }
};

// Supplies main() with a QCoreApplication, so the tests run without a display. The include below
// is needed because the Q_OBJECT class is defined in a .cpp file, and its generated code has to be
// compiled along with it.
QTEST_GUILESS_MAIN(TestBackupDestinations)
#include "tst_backup_destinations.moc"

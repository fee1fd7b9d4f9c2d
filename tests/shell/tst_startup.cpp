/*
 * Starts the application root and the home screen on temporary data folders and checks start-up,
 * live language changes, activity tracking and closing. A typical test creates its environment,
 * prepares the data directory, writes settings or database files, and only then builds the service
 * and the window that read them. The root emits startupFinished when the splash gives way to the
 * home, and the home emits bootstrapFinished when its own steps end; spies on these two signals
 * pace the tests. Tests that need a step to fail, hang or be recorded build a HomeScreen alone and
 * replace that step through its Options. Theme, language, database, clock and scanner are shared
 * by the whole process, so tests set or restore what they depend on.
 */
#include "shell/root/ui/accounting_app.h"
#include "shell/ui/app_shutdown.h"
#include "shell/root/ui/desktop_main_window.h"
#include "ui_kit/shell_fonts.h"
#include "shell/ui/thank_you_exit_dialog.h"
#include "l10n/app_localizations.h"
#include "home/ui/home_screen.h"
#include "shell/root/ui/startup_splash_screen.h"
#include "backup/backup_exit_writer.h"
#include "shell/bootstrap_diag_log.h"
#include "backup/exit_backup_writer.h"
#include "foundation/service_exception.h"
#include "shell/root/ui/startup_settings_applier.h"
#include "platform/app_data_paths.h"
#include "l10n/app_locale_state.h"
#include "domain/accounting_service.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "storage/database_service.h"
#include "storage/schema/database_schema.h"
#include "storage/upgrade_safety_copy.h"
#include "desk/local_notifications_service.h"
#include "platform/notification_backend.h"
#include "cloud/session_manager_cloud_account_link.h"
#include "identity/identity_service.h"
#include "support/cloud_account_test_env.h"
#include "support/sqlite_fixture.h"
#include "support/test_app_data.h"
#include "ui_kit/app_theme.h"
#include "foundation/local_timestamp.h"
#include "ui_kit/hardware_barcode_scanner.h"
#include "home/ui/home_admin_menu.h"
#include "support/modal_script.h"
#include "ui_kit/bidi_text.h"
#include "support/queued_events.h"

#include <QThreadPool>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QToolButton>
#include <QLabel>
#include <QMutex>
#include <QThread>
#include <atomic>
#include <future>
#include <QPushButton>
#include <QSignalSpy>
#include <optional>
#include <QtTest>

namespace {
// Stands in for the desktop's notifications: it accepts or refuses initialization as told and
// records the ids it was asked to show, in call order, ignoring the texts.
class RecordingBackend : public NotificationBackend {
public:
    // Read at each initialize call, so a test can refuse the first attempt and grant the next.
    bool accept = true;
    QList<int> shown;
    bool initialize(const QString&, const QString&, const QString&) override { return accept; }
    bool show(int id, const QString&, const QString&) override {
        shown << id;
        return true;
    }
};
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private:
    // Both objects outlive a test. Resetting them before each row gives the known start that the
    // expectations assume: blue, light, scale 1.0, Arabic.
    void resetState() {
        AppTheme::instance().resetForTesting();
        AppLocaleState::instance().resetForTesting();
    }
    // The file has to be in place before applyFromDisk, which reads it within this call.
    void applyText(const TestAppData& env, const QByteArray& json) {
        AppDataPaths::initAppDataDirectory();
        TestAppData::writeFile(env.appDataFolder() + "/store_settings.json", json);
        StartupSettingsApplier::applyFromDisk();
    }

private Q_SLOTS:
    void init() { resetState(); }

    void settingsAtStart_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("color");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("english");
        // The empty json makes settingsAtStart skip the write, so this row gives the defaults that
        // other rows fall back to.
        QTest::newRow("no file") << QByteArray() << "blue" << false << 1.0 << false;
        QTest::newRow("all applied")
            << QByteArray(R"({"themeColorKey":"teal","isDarkMode":true,"uiPrefs":{"uiTextScale":1.1,"languageCode":" EN "}})")
            << "teal" << true << 1.1 << true;
        // A language code without a translation leaves the default in place instead of failing.
        QTest::newRow("french keeps arabic") << QByteArray(R"({"uiPrefs":{"languageCode":"fr"}})") << "blue" << false
                                             << 1.0 << false;
        // The allowed scale runs from 0.85 to 1.35, so 2 ends at 1.35 and, in the next row, 0.5
        // ends at 0.85.
        QTest::newRow("scale clamped high") << QByteArray(R"({"uiPrefs":{"uiTextScale":2}})") << "blue" << false
                                            << 1.35 << false;
        QTest::newRow("scale clamped low") << QByteArray(R"({"uiPrefs":{"uiTextScale":0.5}})") << "blue" << false
                                           << 0.85 << false;
        // A number inside a text is not parsed: "1.2" gives 1.0, not 1.2.
        QTest::newRow("scale as text is 1.0") << QByteArray(R"({"uiPrefs":{"uiTextScale":"1.2"}})") << "blue"
                                              << false << 1.0 << false;
        // Both theme values are read before either is applied: a bad dark
        // flag stops the reading before the colour is applied.
        QTest::newRow("dark as text stops reading")
            << QByteArray(R"({"themeColorKey":"rose","isDarkMode":"yes","uiPrefs":{"languageCode":"en"}})") << "blue"
            << false << 1.0 << false;
        QTest::newRow("unknown colour ignored") << QByteArray(R"({"themeColorKey":"green"})") << "blue" << false
                                                << 1.0 << false;
        // Unreadable settings must not stop the start; each value keeps its default.
        QTest::newRow("malformed json") << QByteArray("{not json") << "blue" << false << 1.0 << false;
    }
    void settingsAtStart() {
        QFETCH(QByteArray, json);
        QFETCH(QString, color);
        QFETCH(bool, dark);
        QFETCH(double, scale);
        QFETCH(bool, english);
        TestAppData env;
        if (!json.isEmpty()) {
            applyText(env, json);
        } else {
            AppDataPaths::initAppDataDirectory();
            StartupSettingsApplier::applyFromDisk();
        }
        QCOMPARE(AppTheme::instance().colorKey(), color);
        QCOMPARE(AppTheme::instance().isDarkMode(), dark);
        // QCOMPARE compares doubles with a small relative tolerance, so a scale read from JSON
        // need not match bit for bit.
        QCOMPARE(AppLocaleState::instance().textScale(), scale);
        QCOMPARE(!AppLocaleState::instance().isArabic(), english);
    }

    void themeNotifiesOnlyOnChange() {
        QSignalSpy spy(&AppTheme::instance(), &AppTheme::changed);
        // An empty optional means that this value is left alone, so nothing changes here.
        AppTheme::instance().apply(std::nullopt, std::nullopt);
        // The colour is trimmed before it is compared. It then equals the current blue, and light
        // mode is already set, so no signal may be sent.
        AppTheme::instance().apply(false, QStringLiteral("  blue "));
        QCOMPARE(spy.count(), 0);
        AppTheme::instance().apply(std::nullopt, QStringLiteral(" teal "));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(AppTheme::instance().colorKey(), QStringLiteral("teal"));
        // The number is ARGB: alpha FF, red 0F, green 76, blue 6E.
        QCOMPARE(AppTheme::instance().seedColor(), QColor::fromRgba(0xFF0F766E));
    }

    // The rows fit 13000 plus the id's magnitude modulo 7000. For -20500 that is 20500 - 2 * 7000
    // = 6500, giving 19500; 7001 leaves 1, giving 13001. Results therefore stay within 13000 to
    // 19999.
    void notificationIds_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("expected");
        QTest::newRow("negative") << -20500 << 19500;
        QTest::newRow("zero") << 0 << 13000;
        QTest::newRow("wraps") << 7001 << 13001;
    }
    void notificationIds() {
        QFETCH(int, id);
        QFETCH(int, expected);
        QCOMPARE(LocalNotificationsService::notificationIdFor(id), expected);
    }

    void notificationsFallBackToInAppNotice() {
        auto& service = LocalNotificationsService::instance();
        auto backend = std::make_unique<RecordingBackend>();
        backend->accept = false;
        // Ownership moves into the service below, so the test keeps a plain pointer to inspect the
        // backend while the service holds it.
        RecordingBackend* raw = backend.get();
        service.setBackendForTesting(std::move(backend));
        service.init();
        QVERIFY(!service.isInitialized());
        QSignalSpy notice(&service, &LocalNotificationsService::inAppNotice);
        // With no initialized backend, the reminder goes out as an in-app signal and the backend
        // is not asked to show anything.
        service.showCalendarReminder("t", "b", 5);
        QCOMPARE(notice.count(), 1);
        QVERIFY(raw->shown.isEmpty());
        // A refusal is not final: calling init again asks the backend once more.
        raw->accept = true;
        service.init();
        QVERIFY(service.isInitialized());
        // The backend receives the mapped id, 19500 for -20500, not the caller's own.
        service.showCalendarReminder("t", "b", -20500);
        QCOMPARE(raw->shown, QList<int>{19500});
    }

    // A start that upgrades the store says so on the splash, while its one
    // safety copy is there; once home is shown the copy is gone.
    void splashSaysTheStoreIsUpgradedAndACopyKept() {
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        const QString path = env.appDataFolder() + "/data/ruzidov.db";
        {
            QSqlDatabase db = DatabaseService::instance().database();
            // Marks the file as one schema version behind, so that the root's start, not this
            // block, finds a store to upgrade.
            QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = %1").arg(DatabaseSchema::kVersion - 1));
            DatabaseService::instance().closeDatabase();
        }
        DatabaseService::instance().resetForTesting();
        // A gate that holds the upgrade in the middle of its step, giving the test time to look at
        // the splash and the safety copy.
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        // Opens the gate if a failed check returns early. On the normal path the value is already
        // set, and a second set_value throws future_error; that has to be caught here because an
        // exception leaving a destructor ends the process.
        struct Release {
            std::promise<void>& p;
            ~Release() {
                try {
                    p.set_value();
                } catch (const std::future_error&) {
                }
            }
        } guard{release};
        QStringList copiesDuringStep;
        // The step fills copiesDuringStep before it sets this flag, and the test reads the list
        // only after seeing the flag. The atomic makes that hand-over between threads well
        // defined.
        std::atomic<bool> reached{false};
        DatabaseService::setSchemaStepsForTesting({}, [&](QSqlDatabase&, int, int) {
            copiesDuringStep = UpgradeSafetyCopy::copiesOf(path);
            reached = true;
            // This blocks the thread that upgrades. The checks below run meanwhile, so the upgrade
            // must not be on the interface thread.
            released.wait();
        });
        AccountingService service(DatabaseService::instance());
        AccountingApp root(service);
        root.resize(1024, 700);
        root.show();
        QTRY_VERIFY_WITH_TIMEOUT(reached.load(), 15000);
        // Retried rather than checked once, because the hint may need a turn of the event loop to
        // reach the splash after the step has begun.
        QTRY_COMPARE(root.splash()->hintText(), AppLocalizations::splashUpgradingHint());
        // Optional pictures for people to look at, taken while the gate keeps the upgrade hint on
        // screen; without the variable nothing here runs.
        if (qEnvironmentVariableIsSet("RUZIDOV_SCREENSHOT_DIR")) {
            const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
            for (const bool english : {false, true}) {
                AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                               : AppLocaleState::Language::Arabic);
                for (const QSize size : {QSize(1600, 1000), QSize(1024, 700)}) {
                    root.resize(size);
                    // Lets the pending resize and language change reach the widgets before they
                    // are grabbed.
                    QApplication::processEvents();
                    root.grab().save(QStringLiteral("%1/splash-upgrading-%2-%3.png")
                                         .arg(dir, english ? "en" : "ar", QString::number(size.width())));
                }
            }
            // The rest of the test continues in the default language.
            AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        }
        QCOMPARE(copiesDuringStep.size(), 1);
        QVERIFY(copiesDuringStep.first().endsWith(".bak"));
        // Created before the gate opens, so the signal cannot slip by unseen.
        QSignalSpy finished(&root, &AccountingApp::startupFinished);
        release.set_value();
        // wait() only sees signals sent after it is called, so one that has already been counted
        // must be accepted first.
        QVERIFY(finished.count() == 1 || finished.wait(15000));
        QVERIFY(root.startupProblem().isEmpty());
        QCOMPARE(UpgradeSafetyCopy::copiesOf(path), QStringList());
        // The step hook refers to local variables of this test, so it has to be removed before
        // they go out of scope.
        DatabaseService::setSchemaStepsForTesting({}, {});
    }

    void rootShowsSplashThenHome() {
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        AccountingService service(DatabaseService::instance());
        AccountingApp root(service);
        root.resize(1024, 700);
        root.show();
        QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
        QVERIFY(!root.started());
        QVERIFY(root.splash()->isVisible());
        // Attached before the event loop is given time to run, so the count covers the whole
        // start.
        QSignalSpy finished(&root, &AccountingApp::startupFinished);
        // A quick open builds the home behind the splash, out of sight and
        // not started: nothing of its start (the diagnostic line, the
        // sign-in) happens before it is shown.
        QTRY_VERIFY_WITH_TIMEOUT(root.home() || !finished.isEmpty(), 15000);
        // On a slow machine the start may already be complete here. The checks on a hidden home
        // only make sense while it is not.
        if (finished.isEmpty()) {
            QVERIFY(root.splash()->isVisible());
            QVERIFY(!root.home()->isVisible());
            QVERIFY(queuedEventsRun());
            // queuedEventsRun may have let the start finish, so the condition is tested again
            // before claiming that nothing has begun.
            if (finished.isEmpty()) {
                QVERIFY(!root.home()->bootstrapUiOpened());
                QVERIFY(!QFileInfo::exists(BootstrapDiagLog::filePath()));
            }
        }
        // The spy needs the home screen, which does not exist when the test begins; the optional
        // delays its construction until it does.
        std::optional<QSignalSpy> booted;
        if (finished.isEmpty()) {
            booted.emplace(root.home(), &HomeScreen::bootstrapFinished);
            QVERIFY(finished.wait(15000));
        } else {
            // Here the bootstrap may have ended before the spy existed, which is why the later
            // wait also accepts an interface that is already open.
            booted.emplace(root.home(), &HomeScreen::bootstrapFinished);
        }
        QCOMPARE(finished.count(), 1);
        QVERIFY(root.started());
        // A quick open still keeps the splash for 600 ms.
        QVERIFY(root.splashShownMs() >= AccountingApp::kMinSplashMs);
        QVERIFY(root.startupProblem().isEmpty());
        QVERIFY(DatabaseService::instance().isOpen());
        QTRY_VERIFY_WITH_TIMEOUT(!booted->isEmpty() || root.home()->bootstrapUiOpened(), 15000);
        QVERIFY(root.findChild<QWidget*>("homeFrame")->isVisible());
        // Arabic is the default: the frame is laid out right to left.
        QCOMPARE(root.findChild<QWidget*>("homeAppBar")->layoutDirection(), Qt::RightToLeft);
        QVERIFY(QFileInfo(env.appDataFolder() + "/data/ruzidov.db").isFile());
        // A clean start writes exactly one diagnostic line.
        QVERIFY(queuedEventsRun());
        const QList<QByteArray> lines = TestAppData::readFile(BootstrapDiagLog::filePath()).split('\n');
        // Splitting one line that ends in a newline gives two items, the second one empty.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.first().endsWith(" done guestOk=true err=null"));
        QVERIFY(lines.last().isEmpty());
        QVERIFY(service.context().isGuestSession());
        // No settings file was written, so the default store name is expected.
        QCOMPARE(root.storeDisplayName(), QStringLiteral("محلات (....) التجارية"));
        if (qEnvironmentVariableIsSet("RUZIDOV_SCREENSHOT_DIR")) {
            root.grab().save(qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR") + "/root_home.png");
        }
    }

    // A signed-in account whose server takes every request and never
    // answers: the home screen comes up all the same, without waiting.
    void startsWithAHangingAccountServer() {
        CloudAccountTestEnv cloud;
        AppDataPaths::initAppDataDirectory();
        cloud.signInOwner();
        // Forgets the calls made by signing in, so the later check for exactly one /api/auth/me
        // request counts this start alone.
        cloud.peer.clearRequests();
        // Switched on only after the sign-in, which needs a server that answers.
        cloud.peer.setMode(CloudPeerServer::Mode::hang);
        auto accounts = cloud.restartedManager();
        AccountTimeLimits slow;
        accounts->setTimeLimits(slow); // the program's own: 35 s for a request
        // Only a plain pointer is registered; accounts keeps ownership. The registration is
        // removed at the end, before accounts is destroyed.
        SubscriberSessionManager::setInstance(accounts.get());
        {
            // The inner scope ends the window and the service while the account manager they are
            // linked to still exists.
            AccountingService service(DatabaseService::instance());
            service.identity().setCloudAccountLink(std::make_shared<SessionManagerCloudAccountLink>(*accounts));
            AccountingApp root(service);
            root.resize(1024, 700);
            QElapsedTimer opened;
            opened.start();
            QSignalSpy finished(&root, &AccountingApp::startupFinished);
            root.show();
            QVERIFY(finished.wait(15000));
            QTRY_VERIFY_WITH_TIMEOUT(root.home() && root.home()->isVisible(), 15000);
            QVERIFY(accounts->hasSession());
            // The server was asked, and has not answered.
            QTRY_VERIFY_WITH_TIMEOUT(cloud.peer.count("/api/auth/me") == 1, 5000);
            // A request may take 35 s, so finishing within 15 s shows that the home did not wait
            // for one to time out.
            QVERIFY2(opened.elapsed() < 15000, qPrintable(QString::number(opened.elapsed())));
            QTest::mouseClick(root.findChild<QWidget*>("homeFrame"), Qt::LeftButton);
            // Drops the link, which was built on a reference to the account manager, before the
            // service goes.
            service.identity().setCloudAccountLink(nullptr);
        }
        SubscriberSessionManager::setInstance(nullptr);
    }

    // A database file from a newer program is opened as it is, and the
    // warning names the schema version it was found with.
    void newerDatabaseFileIsReported() {
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        const QString path = env.path("newer/ruzidov.db");
        SqliteFixture::makeScoredDatabase(path, 1, 1);
        // Raises the version mark far above the program's own; the same 999 must appear in the
        // warning.
        SqliteFixture::run(path, {"PRAGMA user_version = 999"});
        // This file names the database to open, so the start uses the prepared one instead of
        // data/ruzidov.db.
        TestAppData::writeFile(env.appDataFolder() + "/active_database_path.txt", path.toUtf8());
        AccountingService service(DatabaseService::instance());
        AccountingApp root(service);
        QSignalSpy finished(&root, &AccountingApp::startupFinished);
        root.show();
        QVERIFY(finished.wait(15000));
        QCOMPARE(root.startupProblem(),
                 QStringLiteral("ملف قاعدة البيانات هذا من إصدار أحدث من البرنامج (إصدار المخطط 999). "
                                "حدّث البرنامج قبل العمل عليه حتى لا تُفقد بيانات."));
        // The database service is shared between tests and must not keep this test's file open.
        DatabaseService::instance().closeDatabase();
    }

    void splashGreetingAndVersion() {
        // Without a version the separator is left out as well, leaving the bare name.
        QCOMPARE(StartupSplashScreen::versionLineFor(QString()), QStringLiteral("RuziDov"));
        QCOMPARE(StartupSplashScreen::versionLineFor("1.2.0"), QStringLiteral("RuziDov · v1.2.0"));
        // Fixes the time at 04:59, so the expected greeting does not depend on when the test is
        // run.
        LocalTimestamp::setClockForTesting([]() { return QDateTime(QDate(2026, 1, 1), QTime(4, 59)); });
        StartupSplashScreen splash;
        QCOMPARE(splash.greetingText(), QStringLiteral("مرحباً"));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        // The same splash object answers in the new language, so the text is not frozen at
        // construction.
        QCOMPARE(splash.greetingText(), QStringLiteral("Welcome"));
        LocalTimestamp::resetClock();
        // Retried because the line may be filled in after construction. Only its beginning is
        // compared, so the test does not depend on a version number.
        QTRY_VERIFY(splash.versionLine().startsWith(QStringLiteral("RuziDov")));
    }

    // A failing bootstrap step is logged and the home still opens; a step
    // that hangs is left behind at its limit.
    void bootstrapFailureAndHang() {
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        AccountingService service(DatabaseService::instance());
        // No AccountingApp opens the store in this test, so it has to be made ready before the
        // home is built.
        service.ensureLocalDatabaseReady();
        HomeScreen::Options options;
        // A 30 ms limit lets the hanging step be given up well within the 5 s wait below.
        options.timings.loadStoreSettingsMs = 30;
        // A step reports its end through done, and a failure travels as an exception_ptr instead
        // of being thrown.
        options.bootstrapDefaults = [](HomeScreen::Done done) {
            done(std::make_exception_ptr(ServiceException(QStringLiteral("no default rows"))));
        };
        options.loadStoreSettings = [](HomeScreen::Done) { /* never answers */ };
        HomeScreen home(service, options);
        QSignalSpy booted(&home, &HomeScreen::bootstrapFinished);
        home.show();
        QVERIFY(booted.wait(5000));
        QVERIFY(!home.loading());
        // The step's own limit ended the wait, not the watchdog that covers the bootstrap as a
        // whole.
        QVERIFY(!home.watchdogFired());
        const QList<QByteArray> lines = TestAppData::readFile(BootstrapDiagLog::filePath()).split('\n');
        // Two lines and the empty rest after the last newline: the failed step, then the closing
        // line repeating its error. The step that timed out adds no line.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].endsWith(" bootstrapDefaults: no default rows"));
        // guestOk stays true, so the missing default rows did not prevent the guest session.
        QVERIFY(lines[1].endsWith(" done guestOk=true err=no default rows"));
    }

    // The store preference switches the barcode scanner when the home loads
    // the store settings, and again when changed settings come back.
    void scannerSwitchFollowsStorePreference() {
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        TestAppData::writeFile(env.appDataFolder() + "/store_settings.json",
                               R"({"uiPrefs": {"hardwareBarcodeScannerEnabled": false}})");
        AccountingService service(DatabaseService::instance());
        service.ensureLocalDatabaseReady();
        // Starts from the opposite of the stored preference, so that finding it off proves the
        // home switched it.
        HardwareBarcodeScanner::instance().setEnabled(true);
        HomeScreen home(service);
        QSignalSpy booted(&home, &HomeScreen::bootstrapFinished);
        home.show();
        QVERIFY(booted.wait(10000));
        QVERIFY(!HardwareBarcodeScanner::instance().enabled());
        QVERIFY(!home.uiPrefs().hardwareBarcodeScannerEnabled);
        // What a settings screen saved is read again when it reports back.
        TestAppData::writeFile(env.appDataFolder() + "/store_settings.json",
                               R"({"uiPrefs": {"hardwareBarcodeScannerEnabled": true}})");
        // The next check follows without waiting, so this call has to read and apply the settings
        // before it returns.
        home.bootstrap().loadStoreSettings();
        QVERIFY(HardwareBarcodeScanner::instance().enabled());
    }

    // A product saved from any screen asks the home screen for fresh figures.
    void savedChangesReloadTheHomeFigures() {
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        AccountingService service(DatabaseService::instance());
        service.ensureLocalDatabaseReady();
        HomeScreen home(service);
        QSignalSpy booted(&home, &HomeScreen::bootstrapFinished);
        home.show();
        QVERIFY(booted.wait(10000));
        // Created after the bootstrap so that the reload belonging to start-up is not counted.
        QSignalSpy reloads(&home, &HomeScreen::dashboardReloadRequested);
        // Nothing waits between this call and the check: the home's request must come while the
        // category is being saved.
        service.catalog().addProductCategory(QStringLiteral("Drinks"));
        QCOMPARE(reloads.count(), 1);
    }

    // Start-up reads the home's figures once: opening the window and the
    // session's scope check do not each ask for them.
    void startupReadsTheFiguresOnce() {
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        AccountingService service(DatabaseService::instance());
        service.ensureLocalDatabaseReady();
        HomeScreen home(service);
        QSignalSpy booted(&home, &HomeScreen::bootstrapFinished);
        // Created before show, unlike in the previous test, because here the reloads of start-up
        // itself are counted.
        QSignalSpy reloads(&home, &HomeScreen::dashboardReloadRequested);
        home.show();
        QVERIFY(booted.wait(10000));
        QTRY_VERIFY_WITH_TIMEOUT(reloads.count() >= 1, 5000);
        // What start-up queued has run by now.
        QThreadPool::globalInstance()->waitForDone();
        // Draining follows the wait for the pool because finished workers may post events back. A
        // late second request would then be in the count.
        QVERIFY(queuedEventsRun(5));
        QCOMPARE(reloads.count(), 1);
        // Requests and actual loads are counted separately, and both must be one.
        QCOMPARE(home.dashboardLoads(), 1);
    }

    // The database diagnostics count whole tables: the start-up writes
    // their record once, from a thread other than the interface's.
    void startupWritesTheDiagnosticsOnceOffTheInterfaceThread() {
        // These are static because Qt takes the message handler as a plain function pointer, so
        // the lambda cannot capture anything.
        static QMutex mutex;
        static QList<std::pair<QThread*, QString>> records;
        static QtMessageHandler previous = nullptr;
        // Statics keep their content between calls, so leftovers are cleared before the handler is
        // installed.
        records.clear();
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (text.startsWith(QLatin1String("RuziDov database diagnostics:"))) {
                // Messages can arrive from several threads at once, and each may reach this
                // handler.
                QMutexLocker lock(&mutex);
                records.append({QThread::currentThread(), text});
            }
            // Passes the text on so that the test run's usual message output still works.
            if (previous) {
                previous(type, context, text);
            }
        });
        // Puts the old handler back on each way out, failed checks included. It is declared before
        // the service and the home and so destroyed after them, which keeps the handler in place
        // while they shut down.
        struct Restore {
            ~Restore() { qInstallMessageHandler(previous); }
        } restore;
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        AccountingService service(DatabaseService::instance());
        service.ensureLocalDatabaseReady();
        HomeScreen home(service);
        QSignalSpy booted(&home, &HomeScreen::bootstrapFinished);
        home.show();
        QVERIFY(booted.wait(10000));
        // The temporary locker lives until the whole expression has been evaluated, so the list is
        // read under the lock. The outer parentheses keep the comma from splitting the macro's
        // arguments.
        QTRY_VERIFY_WITH_TIMEOUT((QMutexLocker(&mutex), !records.isEmpty()), 5000);
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(queuedEventsRun(5));
        QMutexLocker lock(&mutex);
        QCOMPARE(records.size(), 1);
        // The application object lives on the interface thread, so its thread is the one the
        // record must not come from.
        QVERIFY(records.front().first != QCoreApplication::instance()->thread());
        const QString sessionOrg = service.context().session()->organizationId;
        // The record must describe the organization of the current session; the JSON text is
        // printed if it does not.
        QVERIFY2(records.front().second.contains(QStringLiteral("\"organizationId\":\"") + sessionOrg + "\""),
                 qPrintable(records.front().second));
        QVERIFY(records.front().second.contains(QLatin1String("\"productsCount\":0")));
    }

    // The watchdog opens the interface when a step hangs past it.
    void watchdogOpensTheInterface() {
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        AccountingService service(DatabaseService::instance());
        service.ensureLocalDatabaseReady();
        HomeScreen::Options options;
        options.timings.watchdogMs = 40;
        // Drops its callback without calling it, so the bootstrap cannot get past this step by
        // itself.
        options.ensureWorkingSession = [](HomeScreen::Done) { /* hangs */ };
        HomeScreen home(service, options);
        home.show();
        // Holds right after show: the interface is not open until the steps end or the watchdog
        // fires.
        QVERIFY(home.loading());
        QTRY_VERIFY_WITH_TIMEOUT(!home.loading(), 3000);
        QVERIFY(home.watchdogFired());
        QVERIFY(home.bootstrapUiOpened());
        // The session step never completed, so there is no user name and a dash stands in.
        QCOMPARE(home.sessionUserName(), QStringLiteral("-"));
    }

    // The close button asks once (two quick presses, one dialog); Cancel
    // keeps the program; Close closes the database and exits with 0.
    void closeAsksOnceThenExits() {
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        TestAppData::writeFile(env.appDataFolder() + "/store_settings.json", R"({"storeName":"  متجر النور "})");
        // The shutdown state is shared by the process, so it is cleared before the test and again
        // at its end.
        AppShutdown::resetForTesting();
        QList<int> exitCodes;
        // Replaces the real exit, which would end the test run, with a record of the exit codes.
        AppShutdown::setExitForTesting([&](int code) { exitCodes << code; });
        AccountingService service(DatabaseService::instance());
        // Created with new because closing for good destroys the window; the QPointer further down
        // verifies that.
        auto* window = new DesktopMainWindow;
        auto* root = new AccountingApp(service, window);
        window->setRoot(root);
        window->resize(1024, 700);
        window->show();
        QSignalSpy finished(root, &AccountingApp::startupFinished);
        QVERIFY(finished.wait(15000));
        // The surrounding blanks in the stored name are trimmed.
        QCOMPARE(root->storeDisplayName(), QStringLiteral("متجر النور"));

        window->close();
        window->close();
        QCOMPARE(window->findChildren<ThankYouExitDialog*>().size(), 1);
        // A close request does not hide the window while the question is open.
        QVERIFY(window->isVisible());
        ThankYouExitDialog* dialog = root->closeDialog();
        QVERIFY(dialog->body().contains(QStringLiteral("متجر النور")));
        QVERIFY(dialog->body().endsWith(AppLocalizations::appCloseConfirmBody()));
        dialog->cancelButton()->click();
        // The dialog may need the event loop to go away after the click, so this is retried.
        QTRY_VERIFY(!root->closeDialogOpen());
        QVERIFY(exitCodes.isEmpty());
        QVERIFY(DatabaseService::instance().isOpen());

        QPointer<DesktopMainWindow> guard(window);
        window->close();
        QElapsedTimer timer;
        timer.start();
        root->closeDialog()->closeButton()->click();
        // Checked straight after the click, with no waiting: the exit code must be reported before
        // click returns.
        QCOMPARE(exitCodes, QList<int>{0});
        QVERIFY(timer.elapsed() < AppShutdown::kDatabaseCloseLimitMs);
        QVERIFY(AppShutdown::isPrepared());
        QVERIFY(!DatabaseService::instance().isOpen());
        QTRY_VERIFY(guard.isNull());
        // The recorder refers to the local exitCodes list, so it is removed before the list
        // disappears.
        AppShutdown::setExitForTesting({});
        AppShutdown::resetForTesting();
    }

    void exitBackup_data() {
        QTest::addColumn<bool>("autoBackup");
        QTest::addColumn<bool>("folderUsable");
        QTest::newRow("no backup") << false << true;
        QTest::newRow("backup written") << true << true;
        QTest::newRow("backup fails, still exits") << true << false;
    }
    // The home's quit writes the exit backup first when the store asks for
    // one, shows its outcome and ends the program either way.
    void exitBackup() {
        QFETCH(bool, autoBackup);
        QFETCH(bool, folderUsable);
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        // In the failing case the path leads through "blocked", which is written below as a plain
        // file. No folder can be created under a file, so the failure does not depend on
        // permissions.
        const QString folder = env.path(folderUsable ? "exit-backups" : "blocked/inner");
        if (folderUsable) {
            QDir().mkpath(folder);
        } else {
            TestAppData::writeFile(env.path("blocked"), "a file, not a folder");
        }
        TestAppData::writeFile(
            env.appDataFolder() + "/store_settings.json",
            QStringLiteral(R"({"uiPrefs":{"autoBackupOnExit":%1,"backupFolderPath":"%2","backupDriveLetter":"d"}})")
                .arg(autoBackup ? "true" : "false", folder)
                .toUtf8());
        AccountingService service(DatabaseService::instance());
        service.ensureLocalDatabaseReady();
        // Lives on the stack and is declared before the home, so it outlasts it.
        BackupExitWriter writer(service.backup());
        int exits = 0;
        HomeScreen::Options options;
        // The empty deleter lets the options share the writer without trying to delete a stack
        // object.
        options.exitBackupWriter = std::shared_ptr<ExitBackupWriter>(&writer, [](ExitBackupWriter*) {});
        // Counts exits instead of ending the process, so the checks can go on afterwards.
        options.exitApplication = [&](QWidget*) { ++exits; };
        HomeScreen home(service, options);
        QSignalSpy booted(&home, &HomeScreen::bootstrapFinished);
        home.resize(1024, 700);
        home.show();
        QVERIFY(booted.wait(10000));

        home.exitFlow().promptCloseApplication();
        auto* confirm = home.findChild<ThankYouExitDialog*>();
        QVERIFY(confirm);
        // The question names the folder the backup goes to.
        QVERIFY(confirm->body().endsWith(autoBackup ? HomeExitFlow::exitQuestionText(true, folder, "D")
                                                    : AppLocalizations::confirmExitNoAutoBackup()));
        // The path must appear exactly when a backup is going to be made. The expected text goes
        // through the same separator and BidiText conversion as the dialog's.
        QCOMPARE(confirm->body().contains(BidiText::unbrokenPath(QDir::toNativeSeparators(folder))), autoBackup);
        confirm->closeButton()->click();
        // Without a backup, the confirming click exits at once and leaves the folder empty; no
        // result dialog follows.
        if (!autoBackup) {
            QCOMPARE(exits, 1);
            QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
            return;
        }
        const QString name = folderUsable ? "exitBackupSaved" : "exitBackupFailed";
        QDialog* result = nullptr;
        // The outcome dialog appears some time after the click, so the search repeats and keeps
        // the pointer it finds.
        QTRY_VERIFY((result = home.findChild<QDialog*>(name)) != nullptr);
        // The program stays open until the user has seen the outcome, whether the backup worked or
        // not.
        QCOMPARE(exits, 0);
        QVERIFY(!home.exiting());
        if (folderUsable) {
            const QStringList files = QDir(folder).entryList({"backup_*.json"}, QDir::Files);
            QCOMPARE(files.size(), 1);
            QVERIFY(result->findChild<QLabel*>("exitBackupBody")->text().contains(files.first()));
            // Looking for a key inside the file shows that content was written and not merely a
            // file created.
            QVERIFY(TestAppData::readFile(folder + "/" + files.first()).contains("\"metadata\""));
        }
        // The same button ends the program after success and after failure, so a failed backup
        // cannot trap the user.
        result->findChild<QPushButton*>("exitBackupQuit")->click();
        QCOMPARE(exits, 1);
    }

    // Cancel in the quit confirmation keeps the program and writes nothing.
    void quitCancelled() {
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        AccountingService service(DatabaseService::instance());
        service.ensureLocalDatabaseReady();
        int exits = 0;
        HomeScreen::Options options;
        options.exitApplication = [&](QWidget*) { ++exits; };
        HomeScreen home(service, options);
        home.show();
        home.exitFlow().promptCloseApplication();
        home.findChild<ThankYouExitDialog*>()->cancelButton()->click();
        QCOMPARE(exits, 0);
        // Exit backup is on by default, and without drive letters this is the folder used when
        // none is set, so a backup made despite Cancel would be found here.
        QVERIFY(QDir(AppDataPaths::appBackupsDirectoryPath()).entryList(QDir::Files).isEmpty());
    }

    // Switching the language turns every open screen around at once; the
    // text scale follows and stays within 0.85..1.35.
    void languageAndScaleLive() {
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        AccountingService service(DatabaseService::instance());
        AccountingApp root(service);
        root.show();
        QSignalSpy finished(&root, &AccountingApp::startupFinished);
        QVERIFY(finished.wait(15000));
        // Relies on the bootstrap ending in a later turn of the event loop than startupFinished,
        // since the spy on the home is only attached here.
        QSignalSpy booted(root.home(), &HomeScreen::bootstrapFinished);
        QVERIFY(booted.wait(15000));
        // Has no parent, so its direction cannot come from the home; the language switch must
        // reach separate top-level windows too.
        auto* openDialog = new ThankYouExitDialog(QString(), QStringLiteral("S"), nullptr);
        openDialog->show();
        QCOMPARE(openDialog->layoutDirection(), Qt::RightToLeft);
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        QCOMPARE(root.home()->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(openDialog->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(root.home()->findChild<QWidget*>("homeQuit")->toolTip(), QStringLiteral("Quit"));
        delete openDialog;
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QCOMPARE(root.home()->layoutDirection(), Qt::RightToLeft);

        const double base = ShellFonts::basePointSize();
        auto* title = root.home()->findChild<QLabel*>("homeTitle");
        // Measured while the scale is 1.0, as the reference for the scaled sizes below.
        const double titleAtOne = title->font().pointSizeF();
        // 2.0 is clamped to 1.35, and both the application font and a title with its own size must
        // grow by that factor.
        AppLocaleState::instance().applySavedTextScale(OrderedJson(2.0));
        QCOMPARE(AppLocaleState::instance().textScale(), 1.35);
        QVERIFY(qAbs(QApplication::font().pointSizeF() - base * 1.35) < 0.01);
        QVERIFY(qAbs(title->font().pointSizeF() - titleAtOne * 1.35) < 0.05);
        AppLocaleState::instance().applySavedTextScale(OrderedJson(0.1));
        QCOMPARE(AppLocaleState::instance().textScale(), 0.85);
        // Returning to the base size shows that each scale applies to the base font. If scales
        // multiplied, 1.35 * 0.85 would leave it at about 1.15.
        AppLocaleState::instance().applySavedTextScale(OrderedJson(1.0));
        QVERIFY(qAbs(QApplication::font().pointSizeF() - base) < 0.01);
    }

    // A language chosen in the store settings and saved applies at once,
    // without a restart: direction, the home frame, the admin menu and the
    // saved-settings notice itself; saving Arabic turns everything back.
    void languageSavedInSettingsAppliesAtOnce() {
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        AccountingService service(DatabaseService::instance());
        AccountingApp root(service);
        root.resize(1600, 1000);
        root.show();
        QSignalSpy finished(&root, &AccountingApp::startupFinished);
        QVERIFY(finished.wait(15000));
        QSignalSpy booted(root.home(), &HomeScreen::bootstrapFinished);
        QVERIFY(booted.wait(15000));
        auto* menu = root.home()->findChild<HomeAdminMenu*>();
        QVERIFY(menu);
        // Reads the actions anew on each call, so it returns the texts as they are after a
        // language change.
        auto menuTexts = [menu]() {
            QStringList texts;
            for (QAction* a : menu->button()->menu()->actions()) {
                if (!a->isSeparator()) {
                    texts << a->text();
                }
            }
            return texts;
        };
        QVERIFY(menuTexts().contains(QStringLiteral("الإعدادات")));

        // Saves through the real settings screen and returns the notice's text. Index 0 is Arabic
        // and 1 is English. The dialog reactions are queued before the screen is opened, so they
        // are ready when it appears.
        auto saveWithLanguage = [&](int index) {
            QString notice;
            ModalScript script;
            script.then("storeSettingsScreen", [index](QWidget* screen) {
                screen->findChild<QComboBox*>("languageDropdown")->setCurrentIndex(index);
                screen->findChild<QPushButton*>("saveSettingsButton")->click();
            });
            script.then("appNoticeDialog", [&notice](QWidget* dialog) {
                // The text is copied before the dialog is closed.
                notice = dialog->findChild<QLabel*>("noticeMessage")->text();
                dialog->close();
            });
            menu->openStoreSettings();
            // The screen and then the notice open over the home; the call
            // has returned with the screen open.
            const bool answered = QTest::qWaitFor(
                [&] { return script.finished() && !notice.isEmpty() && !QApplication::activeModalWidget(); }, 10000);
            return answered ? notice : QStringLiteral("(a dialog did not open)");
        };

        // The notice is already in English, so the language must be applied before the notice is
        // built.
        QCOMPARE(saveWithLanguage(1), QStringLiteral("Store settings saved."));
        QVERIFY(!AppLocaleState::instance().isArabic());
        QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
        QCOMPARE(root.home()->findChild<QWidget*>("homeAppBar")->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(root.home()->findChild<QWidget*>("homeQuit")->toolTip(), QStringLiteral("Quit"));
        QVERIFY(menuTexts().contains(QStringLiteral("Settings")));
        // The match includes the space after the colon, so it depends on how the file is formatted
        // as well as on the value.
        QVERIFY(TestAppData::readFile(env.appDataFolder() + "/store_settings.json").contains("\"languageCode\": \"en\""));

        // Goes back the same way, and the notice must again be in the language just chosen.
        QCOMPARE(saveWithLanguage(0), QStringLiteral("تم حفظ إعدادات المتجر."));
        QVERIFY(AppLocaleState::instance().isArabic());
        QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
        QCOMPARE(root.home()->findChild<QWidget*>("homeAppBar")->layoutDirection(), Qt::RightToLeft);
        QVERIFY(menuTexts().contains(QStringLiteral("الإعدادات")));
    }

    // Pointer presses anywhere count as activity; keys do not.
    void pressesCountAsActivity() {
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        QDateTime now(QDate(2026, 2, 2), QTime(10, 0));
        // Captures now by reference, so advancing it below moves the program's clock.
        LocalTimestamp::setClockForTesting([&]() { return now; });
        AccountingService service(DatabaseService::instance());
        AccountingApp root(service);
        root.show();
        // Sets a known starting point of 10:00:00 for the last activity.
        service.context().bumpActivity();
        now = now.addSecs(90);
        QTest::keyClick(&root, Qt::Key_B);
        // After 90 seconds and a key press the time is still 10:00:00, so the key did not count.
        QCOMPARE(service.context().lastActivityAt(), now.addSecs(-90));
        // The press lands on the splash, a child of the root, and still moves the last activity to
        // 10:01:30.
        QTest::mouseClick(root.splash(), Qt::LeftButton);
        QCOMPARE(service.context().lastActivityAt(), now);
        // The clock refers to a local variable and stands still, so it is removed before the start
        // is allowed to finish.
        LocalTimestamp::resetClock();
        QSignalSpy finished(&root, &AccountingApp::startupFinished);
        QVERIFY(finished.wait(15000));
    }
};

// Creates a full QApplication, which the widgets in these tests require.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

/*
 * Checks the application's start: the settings file turned into theme and language state, the
 * theme's change signal, the ids of reminders, the fall back to an in-app notice, and the root
 * window's way from its first showing to the home frame. The theme and the language are
 * process-wide singletons, so they are reset before each test and each data row. The tables name
 * an input and the state it must leave behind, and one test function checks all their rows.
 */
#include "app/accounting_app.h"
#include "app/startup_settings_applier.h"
#include "config/app_data_paths.h"
#include "l10n/app_locale_state.h"
#include "services/accounting_service.h"
#include "services/database_service.h"
#include "services/local_notifications_service.h"
#include "platform/notification_backend.h"
#include "support/test_app_data.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Stands in for the system's notifications: it records the ids it is asked to show, so a test can
// tell a system notification from an in-app notice.
class RecordingBackend : public NotificationBackend {
public:
    // Read at each initialize() call, so a test can refuse first and accept later with the same
    // backend.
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
    void resetState() {
        AppTheme::instance().resetForTesting();
        AppLocaleState::instance().resetForTesting();
    }
    // The order matters: the data directory is set up, then the file is written into it, and only
    // then are the settings applied from disk.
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
        // An empty array means no file is written; the defaults (blue, light, scale 1.0, Arabic)
        // must stand.
        QTest::newRow("no file") << QByteArray() << "blue" << false << 1.0 << false;
        QTest::newRow("all applied")
            << QByteArray(R"({"themeColorKey":"teal","isDarkMode":true,"uiPrefs":{"uiTextScale":1.1,"languageCode":" EN "}})")
            << "teal" << true << 1.1 << true;
        QTest::newRow("french keeps arabic") << QByteArray(R"({"uiPrefs":{"languageCode":"fr"}})") << "blue" << false
                                             << 1.0 << false;
        // The scale is held between 0.85 and 1.35: 2 comes out as 1.35, and 0.5 in the next row as
        // 0.85.
        QTest::newRow("scale clamped high") << QByteArray(R"({"uiPrefs":{"uiTextScale":2}})") << "blue" << false
                                            << 1.35 << false;
        QTest::newRow("scale clamped low") << QByteArray(R"({"uiPrefs":{"uiTextScale":0.5}})") << "blue" << false
                                           << 0.85 << false;
        // Text is not parsed as a number: "1.2" gives 1.0, not 1.2.
        QTest::newRow("scale as text is 1.0") << QByteArray(R"({"uiPrefs":{"uiTextScale":"1.2"}})") << "blue"
                                              << false << 1.0 << false;
        // Both theme values are read before either is applied: a bad dark
        // flag stops the reading before the colour is applied.
        QTest::newRow("dark as text stops reading")
            << QByteArray(R"({"themeColorKey":"rose","isDarkMode":"yes","uiPrefs":{"languageCode":"en"}})") << "blue"
            << false << 1.0 << false;
        QTest::newRow("unknown colour ignored") << QByteArray(R"({"themeColorKey":"green"})") << "blue" << false
                                                << 1.0 << false;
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
        QCOMPARE(AppLocaleState::instance().textScale(), scale);
        QCOMPARE(!AppLocaleState::instance().isArabic(), english);
    }

    void themeNotifiesOnlyOnChange() {
        QSignalSpy spy(&AppTheme::instance(), &AppTheme::changed);
        // An absent value leaves that setting alone, and "  blue " is trimmed to the colour
        // already set, so neither call may signal.
        AppTheme::instance().apply(std::nullopt, std::nullopt);
        AppTheme::instance().apply(false, QStringLiteral("  blue "));
        QCOMPARE(spy.count(), 0);
        AppTheme::instance().apply(std::nullopt, QStringLiteral(" teal "));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(AppTheme::instance().colorKey(), QStringLiteral("teal"));
        QCOMPARE(AppTheme::instance().seedColor(), QColor::fromRgba(0xFF0F766E));
    }

    // The rows fit 13000 plus the remainder of the id's absolute value by 7000: 20500 leaves 6500
    // and gives 19500, while 7001 leaves 1 and gives 13001.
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
        // Taken before the move, since the unique_ptr is empty afterwards; the service owns the
        // backend from then on.
        RecordingBackend* raw = backend.get();
        service.setBackendForTesting(std::move(backend));
        service.init();
        QVERIFY(!service.isInitialized());
        QSignalSpy notice(&service, &LocalNotificationsService::inAppNotice);
        service.showCalendarReminder("t", "b", 5);
        QCOMPARE(notice.count(), 1);
        QVERIFY(raw->shown.isEmpty());
        raw->accept = true;
        // A refused init() must not be final: the second one asks the backend again.
        service.init();
        QVERIFY(service.isInitialized());
        service.showCalendarReminder("t", "b", -20500);
        QCOMPARE(raw->shown, QList<int>{19500});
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
        // The spy is in place before the event loop turns again, so the end of the startup cannot
        // slip past it.
        QSignalSpy finished(&root, &AccountingApp::startupFinished);
        QVERIFY(finished.wait(15000));
        QVERIFY(root.started());
        QVERIFY(root.startupProblem().isEmpty());
        QVERIFY(DatabaseService::instance().isOpen());
        QVERIFY(root.findChild<QWidget*>("homeFrame")->isVisible());
        // Arabic is the default: the frame is laid out right to left.
        QCOMPARE(root.findChild<QWidget*>("homeAppBar")->layoutDirection(), Qt::RightToLeft);
        QVERIFY(QFileInfo(env.appDataFolder() + "/data/ruzidov.db").isFile());
        if (qEnvironmentVariableIsSet("RUZIDOV_SCREENSHOT_DIR")) {
            root.grab().save(qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR") + "/root_home.png");
        }
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

#include "shell/remote_update_config.h"
#include "home/ui/home_admin_menu.h"
#include "domain/accounting_service.h"
#include "storage/database_service.h"
#include "shell/update_check_controller.h"
#include "support/local_http_test_server.h"
#include "support/test_app_data.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include "l10n/app_localizations.h"
#include <QtTest>

class TestHomeAdminMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menuListsTheAdminScreens() {
        TestAppData env;
        qunsetenv("UPDATE_MANIFEST_URL");
        RemoteUpdateConfig::resetForTesting();
        AccountingService service(DatabaseService::instance());
        QWidget host;
        HomeAdminMenu menu(service, &host);
        QVERIFY(menu.button()->menu());
        QStringList entries;
        for (QAction* a : menu.button()->menu()->actions()) {
            if (!a->isSeparator()) {
                entries << a->text();
            }
        }
        QCOMPARE(entries.size(), 10);
        // My account comes first.
        QCOMPARE(entries.first(), AppLocalizations::myAccountTitle());
        // Without a configured update source no check is ever made.
        QVERIFY(menu.updateChecks() == nullptr);
    }

    void configuredSourceMarksAFoundUpdate() {
        TestAppData env;
        LocalHttpTestServer server;
        QVERIFY(server.listen());
        server.setJson(QStringLiteral("/m.json"),
                       QByteArray("{\"version\": \"99.0.0\", \"setup_url\": \"https://e.org/s.exe\", "
                                  "\"notes_ar\": \"ميزات\", \"notes_en\": \"Features\"}"));
        qunsetenv("UPDATE_REMOTE_DISABLED");
        qputenv("UPDATE_MANIFEST_URL", QStringLiteral("http://127.0.0.1:%1/m.json").arg(server.port()).toUtf8());
        RemoteUpdateConfig::resetForTesting();
        AccountingService service(DatabaseService::instance());
        QWidget host;
        HomeAdminMenu menu(service, &host);
        QVERIFY(menu.updateChecks() != nullptr);
        // The update dialog opens once an update is found: close it.
        QTimer closer;
        connect(&closer, &QTimer::timeout, []() {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
        });
        closer.start(50);
        QSignalSpy changed(menu.updateChecks(), &UpdateCheckController::availableUpdateChanged);
        menu.onHomeReady();
        QVERIFY(changed.wait(10000));
        QVERIFY(menu.updateChecks()->availableUpdate().has_value());
        QVERIFY(menu.button()->text().endsWith(QStringLiteral(" •")));
        QVERIFY(menu.updateChecks()->periodicActive());
        menu.updateChecks()->stopPeriodic();
        qunsetenv("UPDATE_MANIFEST_URL");
        RemoteUpdateConfig::resetForTesting();
    }
};

QTEST_MAIN(TestHomeAdminMenu)
#include "tst_home_admin_menu.moc"

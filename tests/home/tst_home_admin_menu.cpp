/*
 * Runs the home screen's admin menu on real services: reads the entries it builds, triggers some
 * of them and looks at the window that opens. A test body sets up its environment first, then the
 * AccountingService, then the menu, because the menu reads the session and update settings it
 * finds. Where an entry opens a window, a timer started before the trigger finds the active modal
 * widget, reads it and closes it. The session manager instance, the language and the update
 * address are shared by the whole process, so they carry over from one test to the next unless set
 * again.
 */
#include "shell/remote_update_config.h"
#include "home/ui/home_admin_menu.h"
#include "domain/accounting_service.h"
#include "core/app_user_session.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "identity/identity_service.h"
#include "identity/ui/users_security_screen.h"
#include "cloud/session_manager_cloud_account_link.h"
#include "l10n/app_locale_state.h"
#include "storage/database_service.h"
#include "shell/update_check_controller.h"
#include "support/cloud_account_test_env.h"
#include "support/local_http_test_server.h"
#include "support/test_app_data.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include "l10n/app_localizations.h"
#include <QtTest>
#include <algorithm>

class TestHomeAdminMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menuListsTheAdminScreens() {
        TestAppData env;
        // An address inherited from the shell would give this menu an update source, so the
        // variable is cleared first, then the configuration is reset, and only then is the menu
        // built.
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
        // Separators are actions too and were skipped above, so this counts real entries. Adding
        // or removing an entry changes this number and also the key list that
        // tst_home_dashboard.cpp pins.
        QCOMPARE(entries.size(), 12);
        // My account comes first.
        QCOMPARE(entries.first(), AppLocalizations::myAccountTitle());
        QVERIFY(entries.contains(AppLocalizations::menuCancelAmounts()));
        QVERIFY(entries.contains(AppLocalizations::menuCancelCash()));
        // Without a configured update source no check is ever made.
        QVERIFY(menu.updateChecks() == nullptr);
    }

    // "My account" carries the signed-in cloud account's e-mail as a second
    // line; the menu is filled again as it opens, so the line follows the
    // session without a restart.
    void myAccountShowsTheCloudEmail() {
        CloudAccountTestEnv cloud;
        SubscriberSessionManager::setInstance(cloud.manager.get());
        AccountingService service(DatabaseService::instance());
        QWidget host;
        HomeAdminMenu menu(service, &host);
        QMenu* items = menu.button()->menu();
        // The entry is looked up on each call because refilling the menu may replace its widgets.
        // A missing entry gives an empty string, which is what the signed-out checks expect.
        const auto emailLine = [items]() -> QString {
            auto* entry = items->findChild<QToolButton*>(QStringLiteral("adminAccountEntry"));
            return entry ? entry->text() : QString();
        };
        QCOMPARE(emailLine(), QString());
        cloud.addOwnerAccount();
        cloud.signInOwner();
        // Emitting the signal by hand runs the refill without popping the menu up, so no popup has
        // to be closed afterwards.
        Q_EMIT items->aboutToShow();
        QVERIFY2(emailLine().contains(QStringLiteral("owner@shop.test")), qPrintable(emailLine()));
        QCOMPARE(items->actions().first()->objectName(), QStringLiteral("admin_login"));
        cloud.manager->logout();
        Q_EMIT items->aboutToShow();
        QCOMPARE(emailLine(), QString());
        QCOMPARE(items->actions().first()->text(), AppLocalizations::myAccountTitle());
        SubscriberSessionManager::setInstance(nullptr);
    }

    // The users entry first writes the signed-in cloud account's owner on
    // this device, so the list the users screen loads holds it.
    void usersScreenListsTheCloudOwner() {
        CloudAccountTestEnv cloud;
        cloud.addOwnerAccount();
        cloud.signInOwner();
        AccountingService service(DatabaseService::instance());
        service.identity().bootstrapDefaults();
        service.identity().enterGuestMode();
        service.identity().setCloudAccountLink(std::make_shared<SessionManagerCloudAccountLink>(*cloud.manager));
        // The link refers to cloud.manager. Locals are destroyed in reverse order, so this guard
        // takes the link out of the service while both the service and the manager still exist,
        // even when a check fails and returns early.
        const auto unlink = qScopeGuard([&service] { service.identity().setCloudAccountLink(nullptr); });
        // A copy, not a reference: the next line replaces the session while reading the
        // organization and branch of the old one.
        const auto s = *service.context().session();
        service.context().setSession(AppUserSession{s.organizationId, s.branchId, "owner-user", "owner", "owner"});
        const auto holdsTheAccount = [](const std::vector<UserRow>& users) {
            return std::any_of(users.begin(), users.end(), [](const UserRow& u) {
                return u.email == QLatin1String("owner@shop.test") && u.role == QLatin1String("owner");
            });
        };
        // The account must be absent here; otherwise finding it in the screen later would not show
        // that the entry wrote it.
        QVERIFY(!holdsTheAccount(service.identity().listUsers()));
        QWidget host;
        host.resize(1200, 800);
        host.show();
        HomeAdminMenu menu(service, &host);
        bool listed = false;
        bool shown = false;
        QTimer poll;
        // The active modal widget may be a frame around the screen, so the screen is searched for
        // inside it. Ticks before it exists do nothing and the next one looks again 20 ms later.
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* screen = modal ? modal->findChild<UsersSecurityScreen*>() : nullptr;
            if (!screen || shown) {
                return;
            }
            // Set before the close, so that a further tick while the window is going away does not
            // read the list a second time.
            shown = true;
            listed = holdsTheAccount(screen->loadedUsers());
            modal->close();
        });
        poll.start(20);
        // The entry runs once the menu's choice is over.
        menu.button()->menu()->findChild<QAction*>(QStringLiteral("admin_users"))->trigger();
        QTRY_VERIFY(shown && !QApplication::activeModalWidget());
        QVERIFY(listed);
    }

    // The two voiding entries open their pages, which load for the session;
    // closing them changes nothing on the home screen.
    void voidEntriesOpenTheirPages_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("page");
        QTest::newRow("amounts") << "admin_cancel_amounts" << "cancelAmountsScreen";
        QTest::newRow("vouchers") << "admin_cancel_cash" << "cancelCashVoucherScreen";
    }
    void voidEntriesOpenTheirPages() {
        QFETCH(QString, action);
        QFETCH(QString, page);
        TestAppData env;
        AccountingService service(DatabaseService::instance());
        service.identity().bootstrapDefaults();
        service.identity().enterGuestMode();
        QWidget host;
        host.resize(1200, 800);
        host.show();
        HomeAdminMenu menu(service, &host);
        // Listens from before the trigger, so the zero count at the end covers the opening, the
        // loading and the closing of the page.
        QSignalSpy settings(&menu, &HomeAdminMenu::settingsChanged);
        QString opened;
        bool loaded = false;
        // The page runs its own loop once the menu's choice is over: it is
        // watched from inside that loop and closed once its list has loaded.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&]() {
            QWidget* shown = QApplication::activeModalWidget();
            if (!shown || !opened.isEmpty()) {
                return;
            }
            // Filling opened also stops later ticks from entering this part. The wait below keeps
            // processing events, so the same timer fires again inside it and must return early.
            opened = shown->objectName();
            // Several widgets can carry this name, so one visible one is enough. Nothing has been
            // entered in this test, so a finished load has an empty list to show.
            const auto emptyShown = [shown]() {
                const auto empties = shown->findChildren<QWidget*>("voidListEmpty");
                return std::any_of(empties.begin(), empties.end(), [](QWidget* w) { return w->isVisible(); });
            };
            // The page is closed whether or not the list loaded within 5 seconds; a timeout only
            // leaves loaded false, and the check after the loop reports it.
            loaded = QTest::qWaitFor(emptyShown, 5000);
            shown->close();
        });
        poll.start(20);
        QAction* entry = menu.button()->menu()->findChild<QAction*>(action);
        QVERIFY(entry);
        entry->trigger();
        QTRY_VERIFY(!opened.isEmpty() && !QApplication::activeModalWidget());
        QCOMPARE(opened, page);
        QVERIFY(loaded);
        QCOMPARE(settings.count(), 0);
    }

    // A role without the settings right is told so in the settings' own
    // dialog, in the interface language; nothing else opens.
    void settingsRefusedToARoleWithoutTheRight_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("arabic") << false << QStringLiteral("إعدادات المتجر")
                                << QStringLiteral("هذه الشاشة غير متاحة في وضع الزائر. سجّل الدخول بحساب موظف للوصول إليها.");
        QTest::newRow("english") << true << QStringLiteral("Store settings")
                                 << QStringLiteral("This screen is not available in guest mode. Sign in with a staff "
                                                   "account to access it.");
    }
    void settingsRefusedToARoleWithoutTheRight() {
        QFETCH(bool, english);
        QFETCH(QString, title);
        QFETCH(QString, body);
        TestAppData env;
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        AccountingService service(DatabaseService::instance());
        service.identity().bootstrapDefaults();
        service.identity().enterGuestMode();
        const auto s = *service.context().session();
        service.context().setSession(AppUserSession{s.organizationId, s.branchId, "staff-user", "cashier", "staff"});
        // Confirms the starting point: if this session had the right, the settings themselves
        // would open and the refusal would not be tested.
        QVERIFY(!service.context().permissions().canAccessStoreSettings());
        QWidget host;
        HomeAdminMenu menu(service, &host);
        QStringList seen;
        QString name;
        // The refusal opens over the host and the call returns at once.
        menu.openStoreSettings();
        QTRY_VERIFY(QApplication::activeModalWidget());
        {
            QWidget* w = QApplication::activeModalWidget();
            name = w->objectName();
            // Optional picture for looking at the dialog; with the variable unset nothing is
            // written. With the directory /tmp/shots the English row saves
            // /tmp/shots/settings_refused_en.png.
            const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
            if (!dir.isEmpty()) {
                w->grab().save(QStringLiteral("%1/settings_refused_%2.png")
                                   .arg(dir, english ? QStringLiteral("en") : QStringLiteral("ar")));
            }
            // Labels without text are left out. The rest are compared by membership, so the order
            // or number of labels in the dialog may change without breaking the test.
            for (QLabel* l : w->findChildren<QLabel*>()) {
                if (!l->text().isEmpty()) {
                    seen << l->text();
                }
            }
            w->close();
        }
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(name, QStringLiteral("settingsRefusedDialog"));
        QVERIFY2(seen.contains(title), qPrintable(seen.join(QLatin1Char('|'))));
        QVERIFY(seen.contains(body));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }

    void configuredSourceMarksAFoundUpdate() {
        TestAppData env;
        LocalHttpTestServer server;
        // The server must be listening before the address is built, since its port goes into the
        // manifest URL below.
        QVERIFY(server.listen());
        // The version has to be higher than the running program's, or no update would be found and
        // the wait below would run out.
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
        // Closes whatever modal window is active every 50 ms, so the dialog is dealt with at
        // whatever moment the download finishes.
        connect(&closer, &QTimer::timeout, []() {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
        });
        closer.start(50);
        // Attached before onHomeReady, which starts the check, so that an early answer is not
        // missed.
        QSignalSpy changed(menu.updateChecks(), &UpdateCheckController::availableUpdateChanged);
        menu.onHomeReady();
        QVERIFY(changed.wait(10000));
        QVERIFY(menu.updateChecks()->availableUpdate().has_value());
        // The mark is added after the button's usual title, so only the ending is compared and the
        // title may be in either language.
        QVERIFY(menu.button()->text().endsWith(QStringLiteral(" •")));
        QVERIFY(menu.updateChecks()->periodicActive());
        // Ends the repeated checks while the local server still exists. The variable is then
        // cleared before the reset, so the old address is not picked up again.
        menu.updateChecks()->stopPeriodic();
        qunsetenv("UPDATE_MANIFEST_URL");
        RemoteUpdateConfig::resetForTesting();
    }
};

// Generates main with the application object. The moc include after it is needed because the
// Q_OBJECT class is defined in this .cpp file and not in a header.
QTEST_MAIN(TestHomeAdminMenu)
#include "tst_home_admin_menu.moc"

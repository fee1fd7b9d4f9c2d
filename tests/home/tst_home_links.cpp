// Every way in from the home screen: each tile, each shortcut chip and each
// entry of the admin menu, pressed on the started home screen as the owner,
// a cashier and the guest, opens the screen it names (the windows that come
// up, read by their classes) or the refusal the role's rights give.
#include "core/domain_context.h"
#include "home/ui/home_admin_menu.h"
#include "platform/xdg_autostart_entry.h"
#include "settings/store_settings_store.h"
#include "home/ui/home_dashboard.h"
#include "l10n/app_localizations.h"
#include "cloud/subscriber_session_manager.h"
#include "support/booted_home_screen.h"
#include "support/cloud_account_test_env.h"
#include "support/queued_events.h"
#include "support/screen_pictures.h"
#include "support/settled_modals.h"
#include "ui_kit/snack_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QDialog>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QPainter>
#include <QPixmap>
#include <QtTest>

namespace {
// Closes each window that comes up over the home once it has settled, and
// keeps the names of what it closed, the innermost first.
class WindowCloser {
public:
    QStringList closed;

private:
    SettledModals _modals{250, [this](QWidget* w) {
        // The owner's backup reminder comes up on its own: not a link's.
        if (SettledModals::nameOf(w) != QLatin1String("backupReminderDialog")) {
            closed << SettledModals::nameOf(w);
        }
    }};
};

void signInAs(AccountingService& service, const QString& role) {
    const AppUserSession guest = *service.context().session();
    service.context().setSession(
        AppUserSession{guest.organizationId, guest.branchId, QStringLiteral("user-") + role, role, role});
}
} // namespace

class TestHomeLinks : public QObject {
    Q_OBJECT
private slots:
    void tilesAndChips_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QStringList>("windows");
        const QStringList sale{"invoiceEditorWindow"};
        const auto row = [](const char* role, const char* tile, const char* chip, const QStringList& windows) {
            QTest::addRow("%s %s %s", role, tile, chip[0] ? chip : "tile") << role << tile << chip << windows;
        };
        for (const char* role : {"owner", "guest"}) {
            row(role, "sales", "", sale);
            row(role, "sales", "sales_invoice", sale);
            row(role, "sales", "sales_archive", {"invoiceArchiveDialog", "invoiceEditorWindow"});
            row(role, "purchases", "", sale);
            row(role, "purchases", "purchase_archive", {"invoiceArchiveDialog", "invoiceEditorWindow"});
            row(role, "customers", "", {"customerScreen"});
            row(role, "customers", "customers_add", {"customerFormPage", "customerScreen"});
            row(role, "suppliers", "", {"supplierScreen"});
            row(role, "suppliers", "suppliers_add", {"supplierFormPage", "supplierScreen"});
            row(role, "cash", "", {"CashScreen"});
            row(role, "cash", "cash_receipt", {"CashMovementForm", "CashScreen"});
            row(role, "cash", "cash_payment", {"CashMovementForm", "CashScreen"});
            row(role, "banks", "", {"banksScreenPage"});
            row(role, "banks", "cheques_open", {"chequesScreenPage"});
            row(role, "expenses", "", {"ExpenseScreen"});
            row(role, "expenses", "expenses_new", {"ExpenseForm", "ExpenseScreen"});
            row(role, "inventory", "", {"inventoryScreenWindow"});
            row(role, "inventory", "inventory_low_stock", {"inventoryScreenWindow"});
            row(role, "queries", "", {"queriesScreen"});
            row(role, "queries", "queries_classic", {"queriesScreen"});
        }
        // A cashier may sell but not buy, and sees no purchase archive.
        row("cashier", "sales", "", sale);
        row("cashier", "purchases", "", {"noPermissionDialog"});
        row("cashier", "purchases", "purchase_archive", {"noPermissionDialog"});
        row("cashier", "cash", "", {"CashScreen"});
    }
    void tilesAndChips() {
        QFETCH(QString, role);
        QFETCH(QString, tile);
        QFETCH(QString, chip);
        QFETCH(QStringList, windows);
        BootedHomeScreen booted;
        QVERIFY(booted.show());
        if (role != QLatin1String("guest")) {
            signInAs(booted.service, role);
        }
        auto* dashboard = booted.home.findChild<HomeDashboard*>();
        QVERIFY(dashboard);
        WindowCloser closer;
        if (chip.isEmpty()) {
            dashboard->openTile(tile);
        } else {
            dashboard->runShortcut(tile, chip);
        }
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(closer.closed, windows);
    }

    // Every entry of the admin menu, pressed as each role: the screen it
    // names opens, or the refusal the role's rights give. "My account" opens
    // the cloud account page.
    void adminMenuEntries_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("windows");
        const auto row = [](const char* role, const QString& entry, const QStringList& windows) {
            QTest::addRow("%s %s", role, qPrintable(entry)) << role << entry << windows;
        };
        // What each role may: managing users, the store settings, backups.
        const QMap<QString, QMap<QString, QString>> byRole{
            {"owner", {{"users", "usersSecurityDialog"}, {"settings", "storeSettingsScreen"},
                       {"backup", "backupCentreDialog"}}},
            {"cashier", {{"users", "noPermissionDialog"}, {"settings", "settingsRefusedDialog"},
                         {"backup", "noPermissionDialog"}}},
            // The guest chooses between staff sign-in and managing users.
            {"guest", {{"users", "employeesHubSheet"}, {"settings", "storeSettingsScreen"},
                       {"backup", "backupCentreDialog"}}},
        };
        // The same for everyone; the voiding pages check the rights as a
        // line is voided.
        const QMap<QString, QString> always{
            {"login", "subscriberAccountScreen"}, {"printer", "printerToolsScreen"},
            {"cancel_amounts", "cancelAmountsScreen"}, {"cancel_cash", "cancelCashVoucherScreen"},
            {"agents", "agentsDialog"}, {"help", "helpFaqDialog"}, {"about", "homeAboutDialog"},
            {"program_update", "programUpdateDialog"}, {"owner_feedback", "developerFeedbackDialog"},
        };
        for (const char* role : {"owner", "cashier", "guest"}) {
            for (const QString& entry : HomeAdminMenu::entryKeys()) {
                const QString window = always.value(entry, byRole.value(role).value(entry));
                QVERIFY2(!window.isEmpty(), qPrintable(entry));
                row(role, entry, {window});
            }
        }
    }
    void adminMenuEntries() {
        QFETCH(QString, role);
        QFETCH(QString, entry);
        QFETCH(QStringList, windows);
        CloudAccountTestEnv cloud;
        SubscriberSessionManager::setInstance(cloud.manager.get());
        const auto unset = qScopeGuard([] { SubscriberSessionManager::setInstance(nullptr); });
        BootedHomeScreen booted;
        QVERIFY(booted.show());
        if (role != QLatin1String("guest")) {
            signInAs(booted.service, role);
        }
        auto* menu = booted.home.findChild<HomeAdminMenu*>();
        QVERIFY(menu);
        QAction* action = menu->button()->menu()->findChild<QAction*>(QStringLiteral("admin_") + entry);
        QVERIFY(action);
        WindowCloser closer;
        // The entry runs once the menu's choice is over.
        action->trigger();
        QTRY_VERIFY(!closer.closed.isEmpty() && !QApplication::activeModalWidget());
        QCOMPARE(closer.closed, windows);
    }

    // A module screen opens over the home and the call that opened it has
    // returned: the screen runs in the program's own loop, not in one of its
    // own, is window-modal over the home, and goes when it is closed; after
    // a module's screen the figures are read again.
    void screensOpenWithoutALoopOfTheirOwn_data() {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("expenses") << "expenses" << "" << "ExpenseScreen" << true;
        QTest::newRow("cash") << "cash" << "" << "CashScreen" << true;
        QTest::newRow("customers") << "customers" << "" << "customerScreen" << true;
        QTest::newRow("suppliers") << "suppliers" << "" << "supplierScreen" << true;
        QTest::newRow("inventory") << "inventory" << "" << "inventoryScreenWindow" << true;
        QTest::newRow("banks") << "banks" << "" << "banksScreenPage" << true;
        QTest::newRow("cloud account") << "" << "login" << "subscriberAccountScreen" << false;
        // The editor reloads the figures after each saved invoice, not on close.
        QTest::newRow("sales editor") << "sales" << "" << "invoiceEditorWindow" << false;
        QTest::newRow("purchases editor") << "purchases" << "" << "invoiceEditorWindow" << false;
        // A tile and an entry: the tile's shortcut chip.
        QTest::newRow("quote desk") << "sales" << "sales_quote" << "quoteDeskDialog" << true;
        QTest::newRow("reports hub") << "queries" << "" << "queriesScreen" << true;
        QTest::newRow("cloud reports") << "zorv_cloud" << "" << "zorvAccountReportsScreen" << false;
        QTest::newRow("store settings") << "" << "settings" << "storeSettingsScreen" << true;
        QTest::newRow("printer tools") << "" << "printer" << "printerToolsScreen" << true;
        QTest::newRow("program update") << "" << "program_update" << "programUpdateDialog" << true;
        QTest::newRow("about") << "" << "about" << "homeAboutDialog" << false;
        QTest::newRow("feedback") << "" << "owner_feedback" << "developerFeedbackDialog" << false;
        QTest::newRow("audit log") << "" << "" << "auditLogScreen" << false;
    }
    void screensOpenWithoutALoopOfTheirOwn() {
        QFETCH(QString, tile);
        QFETCH(QString, entry);
        QFETCH(QString, window);
        QFETCH(bool, reloads);
        CloudAccountTestEnv cloud;
        SubscriberSessionManager::setInstance(cloud.manager.get());
        const auto unset = qScopeGuard([] { SubscriberSessionManager::setInstance(nullptr); });
        BootedHomeScreen booted;
        QVERIFY(booted.show());
        if (window == QLatin1String("quoteDeskDialog")) {
            StoreSettingsStore().patchStoreUiPreferences(
                [](const StoreUiPreferences& p) { return p.withBoolField(QStringLiteral("allowPriceQuotes"), true); });
        }
        QVERIFY(queuedEventsRun());
        const int loads = booted.home.dashboardLoads();
        // A screen in a loop of its own would hold the opening call (or the
        // wait below) inside it; then this closes it, so that the test fails
        // rather than hangs.
        QTimer rescue;
        rescue.setSingleShot(true);
        connect(&rescue, &QTimer::timeout, this, [] {
            if (QWidget* held = QApplication::activeModalWidget()) {
                held->close();
            }
        });
        rescue.start(15000);
        if (!tile.isEmpty() && !entry.isEmpty()) {
            booted.home.findChild<HomeDashboard*>()->runShortcut(tile, entry);
        } else if (!tile.isEmpty()) {
            booted.home.findChild<HomeDashboard*>()->openTile(tile);
        } else if (entry.isEmpty()) {
            booted.home.findChild<QToolButton*>(QStringLiteral("homeAudit"))->click();
        } else {
            auto* menu = booted.home.findChild<HomeAdminMenu*>();
            menu->button()->menu()->findChild<QAction*>(QStringLiteral("admin_") + entry)->trigger();
        }
        QTRY_VERIFY(QApplication::activeModalWidget() &&
                    SettledModals::nameOf(QApplication::activeModalWidget()) == window);
        rescue.stop();
        QPointer<QWidget> screen = QApplication::activeModalWidget();
        QVERIFY(screen->isVisible());
        QCOMPARE(screen->windowModality(), Qt::WindowModal);
        QCOMPARE(screen->parentWidget()->window(), booted.home.window());
        QVERIFY(queuedEventsRun());
        // Over the home, not beside or off it.
        QVERIFY(booted.home.window()->geometry().contains(screen->geometry().center()));
        QString tag = QString::fromLatin1(QTest::currentDataTag());
        ScreenPictures::saveOverItsWindow(screen, QStringLiteral("over_home_") + tag.replace(QLatin1Char(' '), QLatin1Char('_')));
        if (reloads) {
            // Not while the screen is open, only once it has closed.
            QCOMPARE(booted.home.dashboardLoads(), loads);
        }
        const int whileOpen = booted.home.dashboardLoads();
        QVERIFY(screen->close());
        QTRY_VERIFY(!screen);
        QVERIFY(queuedEventsRun());
        if (reloads) {
            QVERIFY(booted.home.dashboardLoads() > whileOpen);
        }
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The store settings' start-with-the-system switch is applied as it is
    // pressed, not at the next start: the autostart entry is there while
    // the settings are still open.
    void theStartSwitchAppliesAtOnce() {
        BootedHomeScreen booted;
        QVERIFY(booted.show());
        signInAs(booted.service, QStringLiteral("owner"));
        auto* menu = booted.home.findChild<HomeAdminMenu*>();
        QVERIFY(menu);
        const QString entry = XdgAutostartEntry::autostartFolder() + QStringLiteral("/RuziDov.desktop");
        QVERIFY(!QFile::exists(entry));
        bool pressed = false;
        bool writtenAtOnce = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* toggle = modal ? modal->findChild<QCheckBox*>(QStringLiteral("sw_startWithWindows")) : nullptr;
            if (!toggle || pressed) {
                return;
            }
            pressed = true;
            toggle->setChecked(!toggle->isChecked());
            writtenAtOnce = QFile::exists(entry) == toggle->isChecked();
            modal->close();
        });
        poll.start(30);
        menu->openStoreSettings();
        QTRY_VERIFY(pressed);
        QVERIFY(writtenAtOnce);
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // The quote chip opens the quote desk only where the store allows price
    // quotes; a store that does not (the default) is told so.
    void quoteChipFollowsTheStoresChoice() {
        BootedHomeScreen booted;
        QVERIFY(booted.show());
        auto* dashboard = booted.home.findChild<HomeDashboard*>();
        QVERIFY(dashboard);
        WindowCloser closer;
        dashboard->runShortcut(QStringLiteral("sales"), QStringLiteral("sales_quote"));
        QTRY_COMPARE(SnackBar::lastMessage(), AppLocalizations::qdQuotesDisabled());
        QVERIFY(closer.closed.isEmpty());
    }
};

QTEST_MAIN(TestHomeLinks)
#include "tst_home_links.moc"

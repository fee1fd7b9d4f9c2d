// The home's menu entries that change the language, the session or the
// store, chosen as a user does: the menu is opened with the mouse on its
// button and the entry clicked in it, the change is made in the screen the
// entry opens, that screen is closed, and then the home is used again. The
// language change remakes the menus and bars the entry was chosen from; no
// widget may be deleted while it still handles its own click (the guarding
// application reports it, AddressSanitizer builds crash on it), and every
// entry's screen runs once its menu has returned (its loop is the only one).
#include "core/app_user_session.h"
#include "core/domain_context.h"
#include "home/ui/home_admin_menu.h"
#include "home/ui/home_screen.h"
#include "identity/identity_service.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "identity/session_role_palette.h"
#include "identity/ui/role_quick_login_sheet.h"
#include "settings/held_store_settings.h"
#include "settings/store_settings_bundle.h"
#include "settings/store_settings_store.h"
#include "storage/sql.h"
#include "support/booted_home_screen.h"
#include "support/delivery_guard_application.h"
#include "support/modal_script.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <utility>

using L = AppLocalizations;

namespace {

QAbstractButton* button(QWidget* root, const QString& name) {
    return root->findChild<QAbstractButton*>(name);
}

// The first shown button of these names (the settings screen has a save
// button in its bar and another in the narrow window's save bar).
QAbstractButton* shownButton(QWidget* root, const QStringList& names) {
    for (const QString& name : names) {
        for (QAbstractButton* b : root->findChildren<QAbstractButton*>(name)) {
            if (b->isVisible()) {
                return b;
            }
        }
    }
    return nullptr;
}

// Opens the menu of an instant-popup button as its press does (the menu
// runs its own loop) and clicks the entry of that object name or text in it
// with the mouse. False when no menu came up or it had no such entry.
bool pickFromMenu(QToolButton* menuButton, const QString& entry) {
    if (!menuButton || !menuButton->isVisible()) {
        return false;
    }
    // A user's click brings the window to the front first.
    menuButton->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(menuButton->window())) {
        return false;
    }
    bool picked = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) {
            return;
        }
        poll.stop();
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->isVisible() && a->isEnabled() && (a->objectName() == entry || a->text() == entry)) {
                chosen = a;
            }
        }
        if (!chosen) {
            menu->close();
            return;
        }
        const QPoint at = menu->actionGeometry(chosen).center();
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        picked = true;
    });
    poll.start();
    // What the button's press does: the menu runs its own loop until it
    // closes.
    menuButton->showMenu();
    return picked;
}

void clickFrame(QWidget* frame) {
    QTest::mouseClick(frame, Qt::LeftButton, {}, frame->rect().center());
}

// The loop level at which each awaited modal window was shown: the level
// of the code that opened it, as exec() shows the window before its loop.
class ShownLevels : public QObject {
public:
    ShownLevels() { qApp->installEventFilter(this); }
    ~ShownLevels() override { qApp->removeEventFilter(this); }
    // The next modal window shown is an entry's first screen.
    void expect() { ++_awaited; }
    QList<int> take() {
        _awaited = 0;
        return std::exchange(_levels, {});
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (_awaited > 0 && event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            // The owner's backup reminder comes up on its own: not an entry's.
            if (w->isWindow() && w->isModal() && w->objectName() != QLatin1String("backupReminderDialog")) {
                --_awaited;
                _levels << QThread::currentThread()->loopLevel();
            }
        }
        return false;
    }

private:
    int _awaited = 0;
    QList<int> _levels;
};

} // namespace

class TestHomeMenuChanges : public QObject {
    Q_OBJECT

    std::unique_ptr<BootedHomeScreen> _booted;
    ShownLevels _shownLevels;
    // The owner's backup reminder comes up on its own after a factory
    // reset restores the default of the reminder: not an entry's window, it
    // is closed whenever it is on top.
    QTimer _reminderCloser;

    HomeScreen& home() { return _booted->home; }
    AccountingService& service() { return _booted->service; }
    bool compact() const { return _booted->home.width() < 900; }

    QToolButton* adminButton() {
        return home().findChild<QToolButton*>(compact() ? QStringLiteral("homeAdminIcon")
                                                        : QStringLiteral("homeAdminMenu"));
    }
    QToolButton* toolButton(const QString& name) { return home().findChild<QToolButton*>(name); }

    // The first screen of an entry: the loop level it was shown at is
    // kept (shown from inside the menu's own loop it would be one deeper),
    // then act runs.
    ModalScript::Act first(ModalScript::Act act) {
        _shownLevels.expect();
        return act;
    }

    // Runs the script's steps while opening: every step was taken and no
    // window is left open.
    bool finish(ModalScript& script, const std::function<bool()>& open) {
        if (!open()) {
            qWarning("the entry could not be picked");
            return false;
        }
        if (!QTest::qWaitFor([&] { return script.finished() && !QApplication::activeModalWidget(); }, 30000)) {
            qWarning("the entry's screens did not all come up and close");
            return false;
        }
        return !script.closedStuckDialog();
    }

    // The settings from the admin menu: the script's first step acts on
    // the settings screen.
    bool throughSettings(ModalScript& script) {
        return finish(script, [this] { return pickFromMenu(adminButton(), QStringLiteral("admin_settings")); });
    }
    void inSettings(ModalScript& script, ModalScript::Act act) {
        script.then(QStringLiteral("storeSettingsScreen"), first(std::move(act)));
    }

    bool changeLanguage(const QString& code) {
        ModalScript script;
        bool saved = false;
        inSettings(script, [code](QWidget* w) {
            auto* lang = w->findChild<QComboBox*>(QStringLiteral("languageDropdown"));
            QVERIFY(lang);
            lang->setCurrentIndex(lang->findData(code));
            QAbstractButton* save =
                shownButton(w, {QStringLiteral("saveSettingsButton"), QStringLiteral("compactSaveButton")});
            QVERIFY(save);
            QTest::mouseClick(save, Qt::LeftButton);
        });
        // The notice that the settings were saved, in the new language.
        script.then(QStringLiteral("appNoticeDialog"), [&saved](QWidget* w) {
            auto* label = w->findChild<QLabel*>(QStringLiteral("noticeMessage"));
            saved = label && label->text() == L::settingsSavedOk();
            QTest::keyClick(w, Qt::Key_Return);
        });
        const bool done = throughSettings(script);
        return done && saved && L::isEnglish() == (code == QLatin1String("en"));
    }

    bool clearData() {
        addAuditRow();
        ModalScript script;
        inSettings(script, [](QWidget* w) { button(w, QStringLiteral("clearOperationalDataCard"))->click(); });
        script.then(QStringLiteral("confirmClearOpsDialog"),
                    [](QWidget* w) { QTest::mouseClick(button(w, QStringLiteral("yesClearButton")), Qt::LeftButton); });
        QString notice;
        script.then(QStringLiteral("appNoticeDialog"), [&notice](QWidget* w) {
            auto* label = w->findChild<QLabel*>(QStringLiteral("noticeMessage"));
            notice = label ? label->text() : QString();
            QTest::keyClick(w, Qt::Key_Return);
        });
        // Back in the settings, which Escape closes.
        script.then(QStringLiteral("storeSettingsScreen"), [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        const bool done = throughSettings(script);
        // The row written before is gone (the clearing leaves its own).
        return done && notice == L::clearOperationalOk() && auditRows() == 0;
    }

    bool factoryReset() {
        ModalScript script;
        inSettings(script, [](QWidget* w) { button(w, QStringLiteral("factoryResetCard"))->click(); });
        script.then(QStringLiteral("factoryResetConfirmDialog"), [](QWidget* w) {
            auto* phrase = w->findChild<QLineEdit*>(QStringLiteral("factoryResetPhraseField"));
            QVERIFY(phrase);
            phrase->setText(L::factoryResetConfirmPhrase());
            QTest::mouseClick(button(w, QStringLiteral("factoryResetEraseButton")), Qt::LeftButton);
        });
        script.then(QStringLiteral("appNoticeDialog"), [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
        const bool done = throughSettings(script);
        // Everything erased: the guest session.
        return done && service().context().isGuestSession();
    }

    // The identity sheet: from the "more" menu in a narrow window, else
    // from the identity bar.
    void inIdentitySheet(ModalScript& script, ModalScript::Act act) {
        script.then(QStringLiteral("sessionIdentitySheet"), first(std::move(act)));
    }
    bool throughIdentitySheet(ModalScript& script) {
        return finish(script, [this] {
            if (compact()) {
                return pickFromMenu(toolButton(QStringLiteral("homeMore")), QStringLiteral("more_identity"));
            }
            // The bar is made anew at each change: the one shown once the
            // last change has settled.
            QWidget* shown = nullptr;
            const bool settled = QTest::qWaitFor([&] {
                for (QWidget* bar : home().findChildren<QWidget*>(QStringLiteral("homeIdentityBar"))) {
                    if (bar->isVisible()) {
                        shown = bar;
                    }
                }
                return shown != nullptr;
            });
            if (!settled) {
                return false;
            }
            clickFrame(shown);
            return true;
        });
    }

    bool signOut() {
        ModalScript script;
        inIdentitySheet(script, [](QWidget* w) {
            // The last action row signs out.
            const QList<QWidget*> rows = w->findChildren<QWidget*>(QStringLiteral("identityAction"));
            QVERIFY(!rows.isEmpty());
            clickFrame(rows.last());
        });
        script.then(QStringLiteral("staffLogoutConfirm"), [](QWidget* w) {
            QTest::mouseClick(button(w, QStringLiteral("staffLogoutConfirmButton")), Qt::LeftButton);
        });
        const bool done = throughIdentitySheet(script);
        return done && service().context().isGuestSession();
    }

    bool signInAsCashier() {
        ModalScript script;
        inIdentitySheet(script, [](QWidget* w) {
            // The quick sign-in tiles, one per staff role in the palette's order.
            const QList<QWidget*> tiles = w->findChildren<QWidget*>(QStringLiteral("rolePickTile"));
            const qsizetype at = SessionRolePalette::staffRoles().indexOf(QStringLiteral("cashier"));
            QVERIFY(at >= 0 && at < tiles.size());
            clickFrame(tiles.at(at));
        });
        script.then(QStringLiteral("roleQuickLoginSheet"), [](QWidget* w) {
            auto* sheet = qobject_cast<RoleQuickLoginSheet*>(w);
            QVERIFY(sheet);
            QTRY_COMPARE(sheet->view(), RoleQuickLoginSheet::View::SignIn);
            sheet->passwordField()->setText(QStringLiteral("pw1"));
            QTest::keyClick(sheet->passwordField(), Qt::Key_Return);
        });
        const bool done = throughIdentitySheet(script);
        return done && service().context().session() && service().context().session()->role == QLatin1String("cashier");
    }

    bool choosePeriod() {
        QToolButton* chip = toolButton(QStringLiteral("homePeriodChip"));
        if (!chip) {
            return false;
        }
        const QString before = chip->text();
        QString other;
        for (QAction* a : chip->menu()->actions()) {
            if (a->text() != before) {
                other = a->text();
            }
        }
        if (!pickFromMenu(chip, other)) {
            return false;
        }
        return QTest::qWaitFor([&] { return chip->text() == other; }, 10000);
    }

    void addAuditRow() {
        QSqlDatabase db = service().context().database();
        const AppUserSession s = *service().context().session();
        Sql::exec(db,
                  QStringLiteral("INSERT INTO auditLogs (id, organizationId, branchId, userId, action, entityType,"
                                 " entityId, details, createdAt) VALUES ('audit-1', ?, ?, ?, 'create', 'product',"
                                 " 'p1', 'x', '2026-01-01T00:00:00.000')"),
                  {s.organizationId, s.branchId, s.userId});
    }
    qint64 auditRows() {
        QSqlDatabase db = service().context().database();
        return Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM auditLogs WHERE id = 'audit-1'"));
    }

    // The owner's reminder that no backup was made yet would come up on its
    // own at a figures reload, over whatever entry is open: off.
    void withoutBackupReminder() {
        HeldStoreSettings& store = service().context().storeSettings();
        const StoreSettingsStore::Loaded loaded = store.loaded();
        StoreSettingsBundle bundle = loaded.bundle;
        bundle.uiPrefs = bundle.uiPrefs.copyWith({.backupReminderDays = 0});
        store.save(loaded, bundle, service().context().security());
    }

    void addCashier() {
        QSqlDatabase db = service().context().database();
        const QString branch = Sql::scalar(db, QStringLiteral("SELECT id FROM branches ORDER BY createdAt LIMIT 1"))->toString();
        QVERIFY(service().identity().login(QStringLiteral("owner"), QStringLiteral("7205")));
        service().identity().addUser({std::nullopt, branch, QStringLiteral("Sam Cash"), QStringLiteral("pw1"), QString(),
                                      QStringLiteral("cashier"), QStringLiteral("sam")});
    }

private Q_SLOTS:
    void initTestCase() {
        connect(&_reminderCloser, &QTimer::timeout, this, [] {
            QWidget* w = QApplication::activeModalWidget();
            if (w && w->objectName() == QLatin1String("backupReminderDialog")) {
                static_cast<QDialog*>(w)->reject();
            }
        });
        _reminderCloser.start(20);
    }
    void init() {
        AppLocaleState::instance().resetForTesting();
        DeliveryGuardApplication::guard()->takeViolations();
        _shownLevels.take();
    }
    void cleanup() {
        _booted.reset();
        AppLocaleState::instance().resetForTesting();
    }

    void entriesThatChangeTheHome_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("changes");
        const QSize wide(1600, 1000);
        const QSize laptop(1024, 700);
        const QSize narrow(860, 640);
        for (const QSize& size : {wide, laptop, narrow}) {
            const QByteArray at = QByteArray::number(size.width());
            QTest::newRow(at + " language to English") << size << QStringList{"en"};
            QTest::newRow(at + " language to English and back") << size << QStringList{"en", "ar"};
        }
        QTest::newRow("1600 clear operational data") << wide << QStringList{"clear"};
        QTest::newRow("860 clear operational data") << narrow << QStringList{"clear"};
        QTest::newRow("1600 factory reset in English") << wide << QStringList{"en", "reset"};
        QTest::newRow("860 factory reset in English") << narrow << QStringList{"en", "reset"};
        QTest::newRow("1600 sign out") << wide << QStringList{"signout"};
        QTest::newRow("860 sign out in English") << narrow << QStringList{"en", "signout"};
        QTest::newRow("1600 sign in") << wide << QStringList{"signin"};
        QTest::newRow("860 sign in in English") << narrow << QStringList{"en", "signin"};
        QTest::newRow("1600 period") << wide << QStringList{"period"};
        QTest::newRow("860 period after the language") << narrow << QStringList{"en", "period", "ar"};
    }
    void entriesThatChangeTheHome() {
        QFETCH(QSize, size);
        QFETCH(QStringList, changes);
        _booted = std::make_unique<BootedHomeScreen>();
        withoutBackupReminder();
        QVERIFY(_booted->show(size));
        if (changes.contains(QStringLiteral("signin"))) {
            addCashier();
            service().context().clearSession();
            service().identity().enterGuestMode();
        } else {
            const AppUserSession guest = *service().context().session();
            service().context().setSession(
                AppUserSession{guest.organizationId, guest.branchId, QStringLiteral("user-owner"), "owner", "owner"});
        }
        QCOMPARE(compact(), size.width() < 900);

        int entries = 0;
        for (const QString& change : changes) {
            bool done = false;
            if (change == QLatin1String("en") || change == QLatin1String("ar")) {
                done = changeLanguage(change);
                ++entries;
            } else if (change == QLatin1String("clear")) {
                done = clearData();
                ++entries;
            } else if (change == QLatin1String("reset")) {
                done = factoryReset();
                ++entries;
            } else if (change == QLatin1String("signout")) {
                done = signOut();
                ++entries;
            } else if (change == QLatin1String("signin")) {
                done = signInAsCashier();
                ++entries;
            } else if (change == QLatin1String("period")) {
                done = choosePeriod();
            }
            QVERIFY2(done, qPrintable(change));
            QCOMPARE(DeliveryGuardApplication::guard()->takeViolations(), QStringList());
        }

        // The home reads in the language now chosen, and its menus work: the
        // admin menu opens "About" through the mouse again.
        QCOMPARE(home().findChild<QLabel*>(QStringLiteral("homeTitle"))->text(), L::welcomeTitle());
        QVERIFY(home().adminMenu()->button()->text().startsWith(L::systemAdmin()));
        QCOMPARE(home().adminMenu()->button()->menu()->layoutDirection(), AppLocaleState::instance().layoutDirection());
        ModalScript about;
        about.then(QStringLiteral("homeAboutDialog"),
                   first([](QWidget* w) { QTest::mouseClick(button(w, QStringLiteral("aboutOk")), Qt::LeftButton); }));
        QVERIFY(finish(about, [this] { return pickFromMenu(adminButton(), QStringLiteral("admin_about")); }));
        ++entries;
        QCOMPARE(DeliveryGuardApplication::guard()->takeViolations(), QStringList());
        // Every entry's first screen was opened outside any loop: the menu
        // had returned (and the tap had been delivered) before it opened.
        QCOMPARE(_shownLevels.take(), QList<int>(entries, 0));
    }
};

DELIVERY_GUARD_TEST_MAIN(TestHomeMenuChanges)
#include "tst_home_menu_changes.moc"

/*
 * Drives the sign-in forms, the idle lock, the start-up barrier and the quick sign-in sheet with
 * key presses and clicks, then checks the session, the messages and the stored state. Before each
 * test init builds a new data folder and a service with its default data, adds the cashier "sam"
 * and leaves the guest signed in. Time comes from _now, which the tests move by hand, so idle
 * minutes and throttle waits pass without sleeping. Password checks finish only after the event
 * loop has turned, so their results are awaited. The throttles, language and theme belong to the
 * whole process, so init resets them each time.
 */
#include "platform/app_data_paths.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "identity/ui/login_screen.h"
#include "identity/ui/staff_login_dialog.h"
#include "identity/ui/my_account_screen.h"
#include "identity/ui/role_quick_login_sheet.h"
#include "home/ui/home_screen.h"
#include "shell/ui/idle_lock_barrier.h"
#include "shell/ui/staff_login_gate_barrier.h"
#include "foundation/password_crypto.h"
#include "domain/accounting_service.h"
#include "core/domain_context.h"
#include "identity/identity_service.h"
#include "storage/database_service.h"
#include "storage/sql.h"
#include "identity/unlock_attempt_throttle.h"
#include "support/test_app_data.h"
#include "support/modal_script.h"
#include "ui_kit/app_theme.h"
#include "foundation/local_timestamp.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QTimer>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The program password counts as enabled exactly when a hash is given, so the two values cannot
// disagree in a test.
SecurityPreferences securityWith(int idleMinutes, bool idleEnabled, std::optional<QString> programHash = std::nullopt,
                                 bool requireLogin = false) {
    return SecurityPreferences(idleMinutes, idleEnabled, programHash.has_value(), programHash, requireLogin, {});
}
} // namespace

class TestLoginAndLock : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestAppData> _env;
    std::unique_ptr<AccountingService> _service;
    // The clock installed by init reads this field on every call, so assigning to it moves the
    // program's time at once.
    QDateTime _now;

    // Takes the oldest branch. The result is dereferenced unchecked, so bootstrapDefaults must
    // have run before this is called.
    QString branchId() {
        QSqlDatabase db = _service->context().database();
        return Sql::scalar(db, "SELECT id FROM branches ORDER BY createdAt LIMIT 1")->toString();
    }
    // The owner adds the staff; the program then returns to the guest.
    void addStaff(const QString& username, const QString& password, const QString& role, const QString& fullName = {}) {
        // This needs the owner's first password to be still in force, so staff must be added
        // before a test replaces it. A failed check here leaves only this helper; the calling test
        // goes on.
        QVERIFY(_service->identity().login("owner", "7205"));
        _service->identity().addUser({std::nullopt, branchId(), fullName, password, "", role, username});
        // The owner's session is dropped before guest mode begins, so the test does not start with
        // the owner's rights.
        _service->context().clearSession();
        _service->identity().enterGuestMode();
    }
    std::unique_ptr<HomeScreen> startHome(HomeScreen::Options options = {}) {
        auto home = std::make_unique<HomeScreen>(*_service, std::move(options));
        home->resize(1100, 720);
        // The spy is attached before show(), because a signal sent during or right after showing
        // would otherwise be missed and the wait would run its full ten seconds.
        QSignalSpy finished(home.get(), &HomeScreen::bootstrapFinished);
        home->show();
        // QVERIFY leaves its function with a plain return, which does not compile in one that
        // returns a value; the lambda gives it a void function. After a timeout the failure is
        // recorded and the home is still returned.
        [&]() { QVERIFY(finished.wait(10000)); }();
        return home;
    }
    void typeAndEnter(QLineEdit* field, const QString& text) {
        // Text left from a refused attempt is cleared first, or the new password would be appended
        // to it. Enter may only start the check, so callers wait for the result themselves.
        field->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

private Q_SLOTS:
    void init() {
        // The test folder has to exist before the data directory is set up, and both before the
        // service touches the database.
        _env = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
        AppLocaleState::instance().resetForTesting();
        AppTheme::instance().resetForTesting();
        // Failures left by an earlier test would make the first sign-in of the next one wait.
        UnlockAttemptThrottle::signIn().reset();
        UnlockAttemptThrottle::idleLock().reset();
        _now = QDateTime(QDate(2026, 3, 5), QTime(9, 0, 0));
        // The clock is replaced before the service is built, so no time it reads through
        // LocalTimestamp comes from the real clock.
        LocalTimestamp::setClockForTesting([this]() { return _now; });
        _service = std::make_unique<AccountingService>(DatabaseService::instance());
        // The defaults bring the owner account and the branch that addStaff relies on, so this has
        // to come before it.
        _service->identity().bootstrapDefaults();
        _service->context().ensureWorkingSession();
        addStaff("sam", "pw1", "cashier", "Sam Cash");
    }
    void cleanup() {
        // The service goes first, while its data folder still exists. The clock is put back
        // because its lambda holds a pointer to this object.
        _service.reset();
        LocalTimestamp::resetClock();
        _env.reset();
    }

    // The form driven with keys: blanks never reach the name, Enter moves to
    // the password, a double Enter checks once, and the right password
    // signs in once with the typed name.
    void loginScreenWithKeys() {
        int successes = 0;
        QString signedName;
        AppUserSession signedSession;
        // The second argument turns remembering off, so the name passed after it must not appear
        // in the field.
        LoginScreen form(*_service, false, QStringLiteral("ignored"), {},
                         [&](const QString& u, const AppUserSession& s) {
                             ++successes;
                             signedName = u;
                             signedSession = s;
                         },
                         true);
        form.resize(440, 640);
        form.show();
        // The check on hasFocus below can only come true in a window that is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.usernameField()->text(), QString()); // not remembered
        QTest::keyClicks(form.usernameField(), "s a\tm");
        QCOMPARE(form.usernameField()->text(), QStringLiteral("sam"));
        QTest::keyClick(form.usernameField(), Qt::Key_Return);
        QTRY_VERIFY(form.passwordField()->hasFocus());

        QTest::keyClicks(form.passwordField(), "wrong");
        QTest::keyClick(form.passwordField(), Qt::Key_Return);
        QTest::keyClick(form.passwordField(), Qt::Key_Return);
        QTRY_COMPARE(form.errorText(), AppLocalizations::loginFailed());
        // Return was pressed twice on the wrong password, yet one failure is counted: the second
        // press started no check of its own.
        QCOMPARE(UnlockAttemptThrottle::signIn().consecutiveFailures(), 1);
        QVERIFY(!form.busy());

        typeAndEnter(form.passwordField(), "pw1");
        QTRY_COMPARE(successes, 1);
        QCOMPARE(signedName, QStringLiteral("sam"));
        QCOMPARE(signedSession.role, QStringLiteral("cashier"));
        // A successful sign-in takes the count of wrong tries from 1 back to 0.
        QCOMPARE(UnlockAttemptThrottle::signIn().consecutiveFailures(), 0);
    }

    // In the sign-in dialog every wrapped text gets the height its lines need,
    // at both window sizes and in both languages (the owner hint lost its
    // last line at 1024x700).
    void signInDialogShowsWholeTexts_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<bool>("english");
        QTest::newRow("1024x700 Arabic") << 1024 << 700 << false;
        QTest::newRow("1024x700 English") << 1024 << 700 << true;
        QTest::newRow("1600x1000 Arabic") << 1600 << 1000 << false;
        QTest::newRow("narrow Arabic") << 420 << 700 << false;
    }
    void signInDialogShowsWholeTexts() {
        QFETCH(int, windowWidth);
        QFETCH(int, windowHeight);
        QFETCH(bool, english);
        // The language is set before the dialog is built, so its first layout already uses the
        // texts being measured.
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        QWidget host;
        host.resize(windowWidth, windowHeight);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        StaffLoginDialog dialog(*_service, {}, {}, {}, false, &host);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* hint = dialog.findChild<QLabel*>("loginInitialOwnerHint");
        QTRY_VERIFY(hint->isVisible());
        // Layout work may still be queued after the dialog shows; heights read before it has run
        // could be those of an earlier pass.
        QVERIFY(queuedEventsRun());
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            // Only visible, wrapped, non-empty labels are measured. One whose maximum height is
            // below 1000 is skipped, since its height is not free to follow its text.
            if (!label->isVisible() || !label->wordWrap() || label->text().isEmpty() || label->maximumHeight() < 1000)
                continue;
            // heightForWidth gives the height the wrapped text needs at the label's present width.
            // A label 40 high that needs 60 fails, and the message then names it with both heights
            // and the width.
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(QStringLiteral("%1: %2 < %3 at width %4")
                                    .arg(label->objectName())
                                    .arg(label->height())
                                    .arg(label->heightForWidth(label->width()))
                                    .arg(label->width())));
        }
        // The language outlives this test, so it is put back here. If a check above ends the test
        // early, the reset in init does the same.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }

    // The sign-in screen names the first owner password while it still opens
    // the owner account; signing in with it asks for a new password before
    // the sign-in counts. Closing that question leaves the guest signed in.
    void firstSignInAsksForANewPassword_data() {
        QTest::addColumn<bool>("choose");
        QTest::newRow("new password chosen") << true;
        QTest::newRow("question closed") << false;
    }
    void firstSignInAsksForANewPassword() {
        QFETCH(bool, choose);
        int successes = 0;
        // The success callback only counts, so the end of the test can tell a finished sign-in
        // from one stopped at the password question.
        LoginScreen form(*_service, false, {}, {}, [&](const QString&, const AppUserSession&) { ++successes; }, false);
        form.resize(440, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* hint = form.findChild<QLabel*>("loginInitialOwnerHint");
        QTRY_VERIFY(hint->isVisible());
        QVERIFY(hint->text().contains(QStringLiteral("«owner»")));
        QVERIFY(hint->text().contains(QStringLiteral("«7205»")));

        // What the dialog shows is collected here and compared after it has closed: a failed
        // QVERIFY inside the script step would leave only the lambda, with the dialog still open.
        QStringList errors;
        bool revealWorks = false;
        ModalScript script;
        // The step is registered before the password is typed, so it is already waiting when the
        // dialog opens in the middle of the sign-in.
        script.then("firstPasswordDialog", [&](QWidget* dialog) {
            auto* fresh = dialog->findChild<QLineEdit*>("firstPasswordNew");
            auto* again = dialog->findChild<QLineEdit*>("firstPasswordConfirm");
            auto* eye = fresh->findChild<QAction*>("firstPasswordNewEye");
            revealWorks = fresh->echoMode() == QLineEdit::Password && eye;
            // The eye is a toggle: the first trigger shows the text, the second hides it again.
            // Without the action revealWorks is already false and the test fails later without
            // using a null pointer.
            if (eye) {
                eye->trigger();
                revealWorks = revealWorks && fresh->echoMode() == QLineEdit::Normal;
                eye->trigger();
                revealWorks = revealWorks && fresh->echoMode() == QLineEdit::Password;
            }
            auto* error = dialog->findChild<QLabel*>("firstPasswordError");
            auto* save = dialog->findChild<QPushButton*>("firstPasswordSave");
            // The first password again is refused on the spot.
            fresh->setText("7205");
            again->setText("7205");
            save->click();
            errors << error->text();
            fresh->setText("Shop-2026");
            // The confirmation has its last two digits swapped, so this save gives the mismatch
            // message, the second entry in errors. The dialog stays open after both refusals,
            // which lets the same fields be used again.
            again->setText("Shop-2062");
            save->click();
            errors << error->text();
            if (choose) {
                // Only the confirmation has to change; the first field still holds the new
                // password.
                again->setText("Shop-2026");
                save->click();
            } else {
                dialog->findChild<QPushButton*>("firstPasswordCancel")->click();
            }
        });
        typeAndEnter(form.usernameField(), "owner");
        typeAndEnter(form.passwordField(), "7205");
        // The dialog closes before the sign-in is over, so the end of the script is awaited first
        // and then the form's own work.
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(!form.busy());
        QVERIFY(revealWorks);
        QCOMPARE(errors, (QStringList{AppLocalizations::firstPasswordSameAsFirst(),
                                      AppLocalizations::voucherErrorPasswordMismatch()}));
        if (choose) {
            QCOMPARE(successes, 1);
            QCOMPARE(_service->context().session()->role, QStringLiteral("owner"));
            QVERIFY(!_service->identity().mustChooseNewPassword());
            QVERIFY(!hint->isVisible());
            // Returning to the guest ends the owner's session, so the two logins below prove which
            // password opens the account now.
            _service->identity().enterGuestMode();
            QVERIFY(!_service->identity().login("owner", "7205"));
            QVERIFY(_service->identity().login("owner", "Shop-2026"));
        } else {
            // Without a new password nothing may have changed: no success is reported, the guest
            // is still signed in, and the hint stays because the first password still works.
            QCOMPARE(successes, 0);
            QVERIFY(_service->context().isGuestSession());
            QCOMPARE(form.errorText(), AppLocalizations::firstPasswordCancelled());
            QVERIFY(hint->isVisible());
            QVERIFY(_service->identity().ownerStillHasInitialPassword());
        }
    }

    void loginScreenValidationAndPicks() {
        // ann gets no full name and the role accountant, which is what her tile has to fall back
        // on further down.
        addStaff("ann", "pw2", "accountant");
        bool called = false;
        QList<bool> rememberValues;
        // Remembering is on this time, so the name passed in is used: its blanks are trimmed while
        // its capitals stay.
        LoginScreen form(*_service, true, QStringLiteral("  SAM "), [&](bool v) { rememberValues << v; },
                         [&](const QString&, const AppUserSession&) { called = true; }, false);
        form.show();
        QCOMPARE(form.usernameField()->text(), QStringLiteral("SAM"));
        // The picks are not expected to be there as soon as the form shows, so the test waits for
        // them before reading the first one.
        QTRY_VERIFY(!form.quickPicks().empty());
        // Owner first, the guest never, a blank job title shows the role.
        QCOMPARE(form.quickPicks().front().role, QStringLiteral("owner"));
        for (const auto& p : form.quickPicks()) {
            QVERIFY(p.role != QLatin1String("guest"));
        }
        // The iterator is checked against end() before use, so a missing pick fails the test
        // instead of crashing it.
        const auto ann = std::find_if(form.quickPicks().begin(), form.quickPicks().end(),
                                      [](const auto& p) { return p.username == QLatin1String("ann"); });
        QVERIFY(ann != form.quickPicks().end());
        // This is the Arabic word for the accountant role; init has put the language back to its
        // default, and ann has no title of her own.
        QCOMPARE(ann->jobTitle, QStringLiteral("محاسب"));
        // The tile of "sam" is selected although the case differs.
        int selected = 0;
        // Counting as well as comparing the name catches both faults: no tile selected, and more
        // than one.
        for (QWidget* tile : form.tiles()) {
            if (tile->property("selected").toBool()) {
                ++selected;
                QCOMPARE(tile->property("username").toString(), QStringLiteral("sam"));
            }
        }
        QCOMPARE(selected, 1);
        // A cashier name hides the reset link; the owner's tile shows it.
        QVERIFY(!form.showOwnerForgotPassword());
        // The first pick was shown above to be the owner, so picking it fills in that name and
        // brings the reset link.
        form.pickStaff(form.quickPicks().front());
        QCOMPARE(form.usernameField()->text(), QStringLiteral("owner"));
        QVERIFY(form.showOwnerForgotPassword());
        // isVisibleTo asks whether the link would show once the form does, so the answer does not
        // depend on the window being on the screen yet.
        QVERIFY(form.forgotLink()->isVisibleTo(&form));

        // Empty password: the message and no service call.
        QTest::mouseClick(form.submitButton(), Qt::LeftButton);
        // The message is compared without waiting, because an empty password is refused during the
        // click itself.
        QCOMPARE(form.errorText(), AppLocalizations::staffLoginValidationEmpty());
        QVERIFY(!called);
        // A password of blanks is sent as it is (and is wrong here).
        QTest::keyClicks(form.passwordField(), "   ");
        QTest::keyClick(form.passwordField(), Qt::Key_Return);
        QTRY_COMPARE(form.errorText(), AppLocalizations::loginFailed());
        // Two flips hand both values on.
        form.rememberSwitch()->click();
        // The switch starts on, as the constructor was told, so the two clicks hand on false and
        // then true.
        form.rememberSwitch()->click();
        QCOMPARE(rememberValues, (QList<bool>{false, true}));
    }

    // After three free wrong passwords the form waits before the next check.
    void loginThrottle() {
        int successes = 0;
        LoginScreen form(*_service, false, {}, {}, [&](const QString&, const AppUserSession&) { ++successes; }, true);
        form.show();
        QTest::keyClicks(form.usernameField(), "sam");
        // Three failures are free and the fourth starts a wait of 5000 ms. Each round waits until
        // the form is idle, since Enter pressed during a running check is not counted and the
        // total would fall short of four.
        for (int i = 0; i < 4; ++i) {
            typeAndEnter(form.passwordField(), "bad");
            QTRY_VERIFY(!form.busy());
        }
        QCOMPARE(UnlockAttemptThrottle::signIn().consecutiveFailures(), 4);
        typeAndEnter(form.passwordField(), "pw1");
        // The right password is refused at once, before any check, so the message can be compared
        // without waiting.
        QCOMPARE(form.errorText(), UnlockAttemptThrottle::waitMessage(5000));
        // Running the queued events shows that no check was merely delayed; one still pending
        // would raise successes here.
        QVERIFY(queuedEventsRun());
        QCOMPARE(successes, 0);
        // Exactly five seconds are enough: the wait is over at its last moment, not one tick
        // later.
        _now = _now.addSecs(5);
        typeAndEnter(form.passwordField(), "pw1");
        QTRY_COMPARE(successes, 1);
    }

    // The lock comes strictly after the idle minutes, typing does not keep
    // it away, and the user's password opens it.
    void idleLockAfterMinutes() {
        // A staff member has to be signed in for the lock to apply, and the security settings are
        // in place before the home starts its watcher.
        QVERIFY(_service->identity().login("sam", "pw1"));
        _service->context().setSecurity(securityWith(10, true));
        auto home = startHome();
        QVERIFY(home->idleWatcherRunning());
        // 600 seconds are exactly the ten minutes allowed, so this tick must not lock yet. The
        // tick is called by hand, so the test does not depend on the watcher's timer.
        _now = _now.addSecs(600);
        home->session().idleTick();
        QVERIFY(!home->idleLockShown());
        // Keys do not count as activity.
        QTest::keyClick(home.get(), Qt::Key_A);
        // One millisecond past the limit is enough. Had the key press counted as activity, only
        // that millisecond would have passed since and the lock would stay away.
        _now = _now.addMSecs(1);
        home->session().idleTick();
        QVERIFY(home->idleLockShown());
        QVERIFY(_service->context().idleLocked());
        IdleLockBarrier* lock = home->idleLockBarrier();
        QVERIFY(lock && lock->isVisible());
        QCOMPARE(lock->bodyText(), AppLocalizations::idleLockBody());
        // While locked a press does not move the activity clock.
        const QDateTime before = _service->context().lastActivityAt();
        _now = _now.addSecs(5);
        // The clock has moved five seconds, so a bump that took effect would show as a changed
        // time. It must not, or activity behind the lock would shorten the idle time.
        _service->context().bumpActivity();
        QCOMPARE(_service->context().lastActivityAt(), before);

        QTest::keyClicks(lock->passwordField(), "nope");
        QTest::keyClick(lock->passwordField(), Qt::Key_Return);
        QTest::keyClick(lock->passwordField(), Qt::Key_Return);
        QTRY_COMPARE(lock->errorText(), AppLocalizations::wrongPassword());
        // The two presses of Return led to one check, as in the sign-in form.
        QCOMPARE(lock->checksRun(), 1);
        QVERIFY(home->idleLockShown());
        typeAndEnter(lock->passwordField(), "pw1");
        QTRY_VERIFY(!home->idleLockShown());
        QVERIFY(!_service->context().idleLocked());
        // Unlocking starts the idle time afresh. With the old time kept, more than ten minutes
        // would already have passed and the next tick would lock again.
        QCOMPARE(_service->context().lastActivityAt(), _now);
    }

    void guestNeverLocks() {
        _service->context().setSecurity(securityWith(1, true));
        auto home = startHome();
        QVERIFY(_service->context().isGuestSession());
        QVERIFY(!home->idleWatcherRunning());
        // An hour is far past the one-minute limit. The tick is then run by hand, so the guest is
        // shown to be spared by the tick itself and not only by the stopped watcher.
        _now = _now.addSecs(3600);
        home->session().idleTick();
        QVERIFY(!home->idleLockShown());
    }

    void disabledLockNeverLocks() {
        QVERIFY(_service->identity().login("sam", "pw1"));
        // The limit is one minute but the lock is switched off, and the switch wins even for a
        // signed-in user when the tick is run by hand.
        _service->context().setSecurity(securityWith(1, false));
        auto home = startHome();
        QVERIFY(!home->idleWatcherRunning());
        _now = _now.addSecs(3600);
        home->session().idleTick();
        QVERIFY(!home->idleLockShown());
    }

    // With the program password active either password opens the lock;
    // wrong ones are slowed down after three.
    void programPasswordAndThrottle() {
        QVERIFY(_service->identity().login("sam", "pw1"));
        // Giving a hash also turns the program password on, which changes the body text checked
        // below.
        _service->context().setSecurity(securityWith(1, true, PasswordCrypto::hash("shop-key")));
        auto home = startHome();
        // 61 seconds are just over the one-minute limit.
        _now = _now.addSecs(61);
        home->session().idleTick();
        IdleLockBarrier* lock = home->idleLockBarrier();
        QVERIFY(lock);
        QCOMPARE(lock->bodyText(), AppLocalizations::idleLockBodyProgramOrUser());
        // The barrier must be idle before the next try, because all four have to be checked: the
        // first three are free and the fourth brings the wait.
        for (int i = 0; i < 4; ++i) {
            typeAndEnter(lock->passwordField(), "x");
            QTRY_VERIFY(!lock->busy());
        }
        QCOMPARE(lock->checksRun(), 4);
        typeAndEnter(lock->passwordField(), "shop-key");
        QCOMPARE(lock->errorText(), UnlockAttemptThrottle::waitMessage(5000));
        QVERIFY(queuedEventsRun());
        // The count of checks stays at 4 although the right password was entered, so the try was
        // turned away before the password was compared.
        QCOMPARE(lock->checksRun(), 4);
        QVERIFY(home->idleLockShown());
        _now = _now.addSecs(5);
        typeAndEnter(lock->passwordField(), "shop-key");
        QTRY_VERIFY(!home->idleLockShown());
    }

    // Closed at the idle lock and started again, the program is locked
    // again: the guest it starts as sits behind the same barrier, and the
    // wrong passwords tried before the restart still count. A store that
    // asks for a staff sign-in at start shows that barrier instead; without
    // a program password nothing is in the way.
    void aLockedProgramRestartedStaysLocked_data() {
        // The barrier column names what should stand in front of the home after the restart. In
        // the second row both settings ask for one, and the staff sign-in takes the place of the
        // lock.
        QTest::addColumn<bool>("programPassword");
        QTest::addColumn<bool>("staffLoginAtStart");
        QTest::addColumn<QString>("barrier");
        QTest::newRow("program password") << true << false << "lock";
        QTest::newRow("program password, sign-in at start") << true << true << "sign-in";
        QTest::newRow("no program password") << false << false << "none";
    }
    void aLockedProgramRestartedStaysLocked() {
        QFETCH(bool, programPassword);
        QFETCH(bool, staffLoginAtStart);
        QFETCH(QString, barrier);
        // Without a program password the hash is a null string, and the JSON below then holds null
        // in place of a quoted text.
        const QString hash = programPassword ? PasswordCrypto::hash("shop-key") : QString();
        // The settings go into the store's file, not through setSecurity, because they have to be
        // read again by the service of the second run. The file must be written before the home
        // starts.
        TestAppData::writeFile(
            _env->appDataFolder() + "/store_settings.json",
            QStringLiteral(R"({"security":{"idleLockEnabled":true,"idleLockMinutes":1,)"
                           R"("programUnlockPasswordEnabled":%1,"programUnlockPasswordHash":%2,)"
                           R"("requireStaffLoginOnLaunch":%3}})")
                .arg(programPassword ? QStringLiteral("true") : QStringLiteral("false"),
                     programPassword ? QStringLiteral("\"") + hash + QStringLiteral("\"") : QStringLiteral("null"),
                     staffLoginAtStart ? QStringLiteral("true") : QStringLiteral("false"))
                .toUtf8());
        QVERIFY(_service->identity().login("sam", "pw1"));
        auto home = startHome();
        if (barrier == QLatin1String("lock")) {
            // Four wrong passwords: the fifth try must wait 5 s.
            QVERIFY(home->idleLockShown());
            // No time has passed and no tick was run: the start itself put up this lock. Each try
            // has to finish before the next, or fewer than four would be counted.
            for (int i = 0; i < 4; ++i) {
                typeAndEnter(home->idleLockBarrier()->passwordField(), "x");
                QTRY_VERIFY(!home->idleLockBarrier()->busy());
            }
            QCOMPARE(home->idleLockBarrier()->checksRun(), 4);
        }

        // The program is closed and started again: a new run on the same
        // store, nobody signed in, nothing held in memory.
        home.reset();
        // The home works on the service by reference, so it had to go first. The new service is
        // built only after the old one is gone and the database is closed.
        _service.reset();
        // This empties the counts held in memory; those in the store remain, as the wait after the
        // restart shows.
        UnlockAttemptThrottle::idleLock().restore({});
        UnlockAttemptThrottle::signIn().restore({});
        DatabaseService::instance().closeDatabase();
        _service = std::make_unique<AccountingService>(DatabaseService::instance());
        // Nothing is prepared by hand for the second run. The start of the home has to open the
        // store, enter the guest session and decide on the barrier from what was saved.
        auto again = startHome();
        QVERIFY(_service->context().isGuestSession());
        QCOMPARE(again->loginBarrierShown(), barrier == QLatin1String("sign-in"));
        QCOMPARE(again->idleLockShown(), barrier == QLatin1String("lock"));
        QCOMPARE(_service->context().idleLocked(), barrier == QLatin1String("lock"));
        // The other two rows end here, since the remaining steps need a visible lock.
        if (barrier != QLatin1String("lock")) {
            return;
        }
        IdleLockBarrier* lock = again->idleLockBarrier();
        QVERIFY(lock && lock->isVisible());
        QCOMPARE(lock->bodyText(), AppLocalizations::idleLockBodyProgramOrUser());
        // The guest has no password of its own; the count came back from
        // the store, so even the right password waits first.
        typeAndEnter(lock->passwordField(), "shop-key");
        // The clock has not moved since the four wrong tries, so the whole five seconds are still
        // due. The new barrier has run 0 checks because the try was turned away first.
        QCOMPARE(lock->errorText(), UnlockAttemptThrottle::waitMessage(5000));
        QCOMPARE(lock->checksRun(), 0);
        QVERIFY(again->idleLockShown());
        _now = _now.addSecs(5);
        typeAndEnter(lock->passwordField(), "shop-key");
        QTRY_VERIFY(!again->idleLockShown());
        QVERIFY(!_service->context().idleLocked());
        QSqlDatabase db = _service->context().database();
        // The success is written to the store too. If the old count stayed there, the next start
        // would make the user wait again.
        QCOMPARE(Sql::scalar(db, "SELECT failures FROM unlockThrottles WHERE name = 'idleLock'")->toInt(), 0);
    }

    // The barrier covers the home until a sign-in; signing out brings the
    // guest and the barrier back; the chosen start-up screen opens once.
    void loginBarrierAndSignOut() {
        // The home reads these settings while it starts, so the file has to be in place before
        // startHome.
        TestAppData::writeFile(_env->appDataFolder() + "/store_settings.json",
                               R"({"security":{"requireStaffLoginOnLaunch":true},"uiPrefs":{"startupScreen":"cash",)"
                               R"("rememberLoginUsername":true}})");
        // The cash start-up screen is a real modal screen now; it is closed
        // as soon as it shows.
        QTimer closeStartupScreen;
        // The screen is recognised by its class name, so its header is not needed here. Any other
        // modal window is left open.
        connect(&closeStartupScreen, &QTimer::timeout, [] {
            if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget()); w && w->inherits("CashScreen")) {
                w->reject();
            }
        });
        // The timer starts before the home does and polls every 20 ms. It also fires inside the
        // event loop of a modal screen, where the lines of this test cannot run.
        closeStartupScreen.start(20);
        auto home = startHome();
        QVERIFY(home->loginBarrierShown());
        StaffLoginGateBarrier* barrier = home->loginBarrier();
        QVERIFY(barrier && barrier->isVisible());
        QCOMPARE(home->openedStartupScreen(), QString()); // waits for the sign-in
        QTest::keyClicks(barrier->form()->usernameField(), "sam");
        typeAndEnter(barrier->form()->passwordField(), "pw1");
        QTRY_VERIFY(!home->loginBarrierShown());
        QCOMPARE(_service->context().session()->role, QStringLiteral("cashier"));
        QCOMPARE(home->appBarRole(), QStringLiteral("cashier"));
        QCOMPARE(home->appBarName(), QStringLiteral("Sam Cash"));
        QCOMPARE(home->sessionUserName(), QStringLiteral("sam"));
        QTRY_COMPARE(home->openedStartupScreen(), QStringLiteral("cash"));
        // Remembered for the next sign-in, other keys kept.
        const QByteArray file = TestAppData::readFile(_env->appDataFolder() + "/store_settings.json");
        // The name was stored by the sign-in itself, and the setting written at the start is still
        // there, so saving does not replace the file with the new key alone.
        QVERIFY(file.contains("\"lastRememberedUsername\": \"sam\""));
        QVERIFY(file.contains("\"requireStaffLoginOnLaunch\": true"));

        // Signing out must bring back everything that goes with the guest: the session, the
        // barrier, the role in the app bar and a stopped idle watcher.
        home->session().returnToGuestSession();
        QVERIFY(_service->context().isGuestSession());
        QVERIFY(home->loginBarrierShown());
        QCOMPARE(home->appBarRole(), QStringLiteral("guest"));
        QVERIFY(!home->idleWatcherRunning());
        // The remembered name is already filled in, so the second sign-in needs only the password.
        QCOMPARE(home->loginBarrier()->form()->usernameField()->text(), QStringLiteral("sam"));
        typeAndEnter(home->loginBarrier()->form()->passwordField(), "pw1");
        QTRY_VERIFY(!home->loginBarrierShown());
        QVERIFY(queuedEventsRun());
        QCOMPARE(home->openedStartupScreen(), QStringLiteral("cash")); // once per run
    }

    void noBarrierWithoutTheSetting() {
        // This test writes no settings file, so it shows the defaults: no barrier, and the guest's
        // label in the app bar once loading is over.
        auto home = startHome();
        QVERIFY(!home->loginBarrierShown());
        QVERIFY(!home->loading());
        QCOMPARE(home->appBarName(), AppLocalizations::sessionIdentityGuestLabel());
    }

    // The quick login signs in with the sheet's role only.
    void roleQuickLogin() {
        int signedIn = 0;
        // The sheet has no parent and deletes itself on closing. The QPointer becomes null then,
        // where a plain pointer would be left dangling.
        auto openSheet = [&](const QString& role) {
            auto* sheet = new RoleQuickLoginSheet(*_service, QStringLiteral("زائر"),
                                                  [&](const QString&, const AppUserSession&) { ++signedIn; }, {}, {},
                                                  role, nullptr);
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            sheet->show();
            return QPointer<RoleQuickLoginSheet>(sheet);
        };
        // init adds only a cashier, so there is no accountant to offer and the sheet shows its
        // view without accounts.
        auto none = openSheet("accountant");
        QTRY_COMPARE(none->view(), RoleQuickLoginSheet::View::NoAccounts);
        none->close();

        auto sheet = openSheet("cashier");
        QTRY_COMPARE(sheet->view(), RoleQuickLoginSheet::View::SignIn);
        QCOMPARE(sheet->selectedUsername(), QStringLiteral("sam"));
        // The comparison needs the same type on both sides, hence the cast to QWidget.
        QTRY_COMPARE(sheet->focusWidget(), static_cast<QWidget*>(sheet->passwordField()));
        // The account's role changes after the sheet opened: refused.
        QSqlDatabase db = _service->context().database();
        // The row is changed directly in the database, so the open sheet still offers sam as a
        // cashier. The password is right, and only a check of the role at sign-in can refuse him;
        // he gets the same message as for a wrong password.
        Sql::exec(db, "UPDATE users SET role = 'accountant' WHERE username = 'sam'");
        typeAndEnter(sheet->passwordField(), "pw1");
        QTRY_COMPARE(sheet->errorText(), AppLocalizations::loginFailed());
        QVERIFY(_service->context().isGuestSession());
        Sql::exec(db, "UPDATE users SET role = 'cashier' WHERE username = 'sam'");
        // The sheet may be deleted as soon as it closes, so the result is read from the spy, which
        // keeps the signal's argument.
        QSignalSpy done(sheet.data(), &QDialog::finished);
        typeAndEnter(sheet->passwordField(), "pw1");
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(done.first().first().toInt(), int(QDialog::Accepted));
        QCOMPARE(signedIn, 1);
        QCOMPARE(_service->context().session()->role, QStringLiteral("cashier"));

        // Signed in as the cashier: the sheet shows the active session.
        auto active = openSheet("cashier");
        // The session is already that of the cashier, so a new sheet for the same role offers to
        // sign out instead of asking for a password.
        QTRY_COMPARE(active->view(), RoleQuickLoginSheet::View::ActiveSession);
        QVERIFY(active->button("roleSheetSignOut"));
        active->close();
    }

    // The owner's quick sign-in names the first password while the owner
    // account still opens with it, as the full sign-in form does; once it
    // is replaced, and for the other roles, the sheet does not.
    void roleQuickLoginNamesTheFirstOwnerPassword() {
        // The callbacks are left empty here, as no sheet in this test completes a sign-in.
        auto openSheet = [&](const QString& role) {
            auto* sheet = new RoleQuickLoginSheet(*_service, QStringLiteral("زائر"), {}, {}, {}, role, nullptr);
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            sheet->show();
            return QPointer<RoleQuickLoginSheet>(sheet);
        };
        // A redraw can leave an earlier hint among the children, marked stale. Such labels are
        // passed over, and null means that no current hint exists.
        const auto shownHint = [](RoleQuickLoginSheet* sheet) -> QLabel* {
            for (QLabel* label : sheet->findChildren<QLabel*>(QStringLiteral("roleSheetInitialOwnerHint"))) {
                if (!label->property("stale").toBool()) {
                    return label;
                }
            }
            return nullptr;
        };
        auto owner = openSheet("owner");
        QTRY_COMPARE(owner->view(), RoleQuickLoginSheet::View::SignIn);
        QLabel* hint = shownHint(owner);
        QVERIFY(hint);
        QTRY_VERIFY(hint->isVisible());
        QVERIFY(hint->text().contains(QStringLiteral("«owner»")));
        QVERIFY(hint->text().contains(QStringLiteral("«7205»")));
        // A redraw (an error after an empty password) keeps it.
        QTest::keyClick(owner->passwordField(), Qt::Key_Return);
        // The error redraws the sheet, so the hint is looked up again below; the pointer found
        // earlier may be to a label that is no longer the current one.
        QTRY_COMPARE(owner->errorText(), AppLocalizations::staffLoginValidationEmpty());
        QVERIFY(shownHint(owner));
        owner->close();

        auto cashier = openSheet("cashier");
        QTRY_COMPARE(cashier->view(), RoleQuickLoginSheet::View::SignIn);
        // The owner still has the first password at this point, so it is the sheet's role that
        // keeps the hint away.
        QVERIFY(!shownHint(cashier));
        cashier->close();

        QSqlDatabase db = _service->context().database();
        // The new password is written past the service, which must still notice it: the next line
        // shows that it looks at the stored row and not at a remembered answer.
        Sql::exec(db, "UPDATE users SET password = 'Shop-2026' WHERE LOWER(TRIM(role)) = 'owner'");
        QVERIFY(!_service->identity().ownerStillHasInitialPassword());
        // The role is the same as for the first sheet and only the password differs, so the
        // missing hint can have no other cause.
        auto later = openSheet("owner");
        QTRY_COMPARE(later->view(), RoleQuickLoginSheet::View::SignIn);
        QVERIFY(!shownHint(later));
        later->close();
    }

    void sessionSheetRows() {
        QVERIFY(_service->identity().login("sam", "pw1"));
        MyAccountScreen sheet(*_service, {}, {}, true);
        sheet.show();
        // The name and the rows are read only after loading has ended.
        QTRY_VERIFY(!sheet.loading());
        QCOMPARE(sheet.shownName(), QStringLiteral("Sam Cash"));
        // Exactly two rows are expected for sam, in this order; a row for a detail he does not
        // have would make the comparison fail.
        QCOMPARE(sheet.infoRowLabels(),
                 (QStringList{AppLocalizations::staffLoginUsernameLabel(), AppLocalizations::accountSessionFieldRole()}));
        // The size is worked out from the space given: a width of 500 leaves 472, and a height of
        // 1000 gives 720. A height of 400 gives 420, so the dialog does not shrink without limit
        // to fit.
        QCOMPARE(MyAccountScreen::dialogWidth(500), 472);
        QCOMPARE(MyAccountScreen::dialogHeight(1000), 720);
        QCOMPARE(MyAccountScreen::dialogHeight(400), 420);
    }

    // Switching the language turns open screens and their texts at once.
    void languageSwitchLive() {
        QVERIFY(_service->identity().login("sam", "pw1"));
        // The lock is brought up first, so that the switch of language meets a barrier that is
        // already built and shown.
        _service->context().setSecurity(securityWith(1, true));
        auto home = startHome();
        _now = _now.addSecs(61);
        home->session().idleTick();
        IdleLockBarrier* lock = home->idleLockBarrier();
        QVERIFY(lock);
        QCOMPARE(lock->quitButton()->text(), QStringLiteral("إغلاق البرنامج"));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        // There is no waiting between the switch and this check: the texts must have changed by
        // the time setLanguage returns.
        QCOMPARE(lock->quitButton()->text(), QStringLiteral("Quit"));
        QCOMPARE(lock->unlockButton()->text(), QStringLiteral("Unlock"));
        // No program password is set, so this is the text that asks for the user's own password.
        QCOMPARE(lock->bodyText(), QStringLiteral("No activity for a while. Enter your password to continue."));
    }
};

// The tests create widgets, so this main sets up a full QApplication.
QTEST_MAIN(TestLoginAndLock)
#include "tst_login_and_lock.moc"

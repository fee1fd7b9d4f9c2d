// The cloud-account screens driven as a user would, against a local server:
// "My account" without a session offers the sign-in and register panel; a
// sign-in (on line or offline) turns it into the account view; the forms
// check what was typed before anything is sent; sign-out asks first. With
// RUZIDOV_SCREENSHOT_DIR set, every view is saved in both languages at
// 1600×1000 and 1024×700.
#include "cloud/session_manager_cloud_account_link.h"
#include "cloud/ui/cloud_forgot_password_dialog.h"
#include "cloud/ui/cloud_register_form.h"
#include "cloud/ui/cloud_sign_in_form.h"
#include "cloud/ui/sign_in_or_register_panel.h"
#include "cloud/ui/subscriber_account_screen.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "identity/identity_service.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "storage/database_service.h"
#include "support/cloud_sync_calls.h"
#include "support/cloud_account_test_env.h"
#include "support/modal_script.h"
#include "ui_kit/snack_bar.h"
#include "support/queued_events.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

using L = AppLocalizations;

namespace {

// Buttons whose text does not fit, and widgets past the window's sides.
QStringList layoutFaults(QWidget* window) {
    // Stays empty when everything fits; otherwise it holds one line for each fault, which the
    // caller puts into its failure message.
    QStringList faults;
    // The search goes through all levels, so widgets inside nested panels are checked too.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Widgets that are hidden or have no width are not on the picture and are passed over.
        if (!w->isVisible() || w->width() <= 0) {
            continue;
        }
        // A widget's own position is relative to its parent, so it is mapped to the window before
        // it is compared with the window's sides.
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        // One pixel of slack on each side. QRect::right() is left + width - 1, so a widget that
        // fills a 1024 px window ends at 1023 while the limit is 1025.
        if (r.left() < -1 || r.right() > window->width() + 1) {
            faults << QStringLiteral("%1 '%2' outside the window").arg(w->metaObject()->className(), w->objectName());
        }
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            // Text width plus a flat 24 px when there is an icon: a text of 80 px with an icon
            // needs 104. The button's own padding is not counted, so this is a lower bound.
            const int need = b->fontMetrics().horizontalAdvance(b->text()) + (b->icon().isNull() ? 0 : 24);
            if (need > b->width()) {
                faults << QStringLiteral("button '%1' needs %2 px, has %3").arg(b->text()).arg(need).arg(b->width());
            }
        }
    }
    return faults;
}

} // namespace

// Each test gets its own local server (peer), session manager and accounting service from init,
// and drives real forms against them. Requests run asynchronously: submit() or a click returns at
// once, and the test turns the event loop with QTRY_ macros until busy() is false before it looks
// at the result. What reached the server is read back from the peer, which is how tests prove that
// nothing was sent. The interface language is English unless a test changes it.
class TestAccountScreens : public QObject {
    Q_OBJECT

private:
    // Owns the local server and the session manager, so it has to outlive everything that uses
    // m().
    std::unique_ptr<CloudAccountTestEnv> _env;
    // Linked to the manager in init and therefore released before _env.
    std::unique_ptr<AccountingService> _service;
    // Valid only between init and cleanup, because it goes through _env.
    SubscriberSessionManager& m() { return *_env->manager; }

    // The account that the sign-in tests use, with "secret1" as its password. Tests that need it
    // to exist on the server call this first.
    void addAccount() {
        _env->peer.addAccount({"owner@shop.test", "secret1", "", "Shop Owner", "599000111", "+970"});
    }
    // Fills a field found by its object name, so renaming a field in a form breaks these tests. A
    // missing field records a failure and leaves only this helper; the calling test goes on.
    void type(QWidget* root, const char* name, const QString& text) {
        auto* f = root->findChild<QLineEdit*>(QString::fromLatin1(name));
        QVERIFY2(f, name);
        f->setText(text);
    }
    QString snack(QWidget* context) {
        SnackBar* s = SnackBar::current(context);
        // No snack bar gives an empty text, so a comparison fails readably instead of reaching
        // through a null pointer.
        return s ? s->text() : QString();
    }

    // The owner's sign-in pressed on a fresh form, once it has answered.
    QString signInError() {
        CloudSignInForm form(m(), _service.get(), {});
        form.show();
        type(&form, "cloudSignInEmail", "owner@shop.test");
        type(&form, "cloudSignInPassword", "secret1");
        form.submit();
        // The QTRY_ macros leave the function with a plain return and cannot be used in one that
        // returns a QString, hence the explicit wait of up to 10 seconds.
        if (!QTest::qWaitFor([&form] { return !form.busy(); }, 10000)) {
            // Matches no message of the program, so a form that hangs cannot pass for one that
            // answered.
            return QStringLiteral("<still busy>");
        }
        return form.errorText();
    }

private Q_SLOTS:
    void init() {
        // First, because m() below needs the manager it holds.
        _env = std::make_unique<CloudAccountTestEnv>();
        _service = std::make_unique<AccountingService>(DatabaseService::instance());
        _service->ensureLocalDatabaseReady();
        // Ties the service's identity to the manager's session. signInFromTheAccountPage relies on
        // this when it expects the role "owner" after a cloud sign-in.
        _service->identity().setCloudAccountLink(std::make_shared<SessionManagerCloudAccountLink>(m()));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
    }
    void cleanup() {
        // The service goes before the environment, since its link was built on the manager that
        // _env owns.
        _service.reset();
        _env.reset();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }

    void signInFromTheAccountPage() {
        addAccount();
        SubscriberAccountScreen screen(m(), _service.get(), {});
        screen.resize(1024, 700);
        screen.show();
        QVERIFY(!screen.showsSignedIn());
        QVERIFY(screen.panel());
        CloudSignInForm* form = screen.panel()->signInForm();
        // The blanks are part of the test: the session and the request must both hold the trimmed
        // address.
        type(form, "cloudSignInEmail", QStringLiteral("  owner@shop.test "));
        type(form, "cloudSignInPassword", QStringLiteral("secret1"));
        form->findChild<QPushButton*>("cloudSignInSubmit")->click();
        QTRY_VERIFY(screen.showsSignedIn());
        QCOMPARE(m().session()->email, QString("owner@shop.test"));
        // The sign-in's own request: a profile refresh may follow it.
        const auto requests = _env->peer.requests();
        // Searches from the newest request backwards for a POST whose JSON body has an "email", so
        // requests without one that came later do not matter.
        const auto login = std::find_if(requests.crbegin(), requests.crend(), [](const auto& r) {
            return r.method == QLatin1String("POST") && r.json && r.json->contains("email");
        });
        // Has to come before the next line, which reads through the iterator.
        QVERIFY(login != requests.crend());
        QCOMPARE(QString::fromStdString((*login->json)["email"].get<std::string>()), QString("owner@shop.test"));
        // The working session follows the account: its owner.
        QVERIFY(_service->context().session());
        QCOMPARE(_service->context().effectiveRole(), QString("owner"));
        auto* name = screen.findChild<QLabel*>("subscriberName");
        QCOMPARE(name->text(), QString("Shop Owner"));
        QCOMPARE(screen.findChild<QLabel*>("subscriberInitial")->text(), QString("S"));
        QVERIFY(screen.findChild<QWidget*>("subscriberFlag"));
    }

    void signInFormChecksBeforeSending_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("sent");
        // Both refused rows break a single rule: the first has no '@', the second has a valid
        // address and a password of three characters.
        QTest::newRow("no at sign") << "owner.shop.test" << "secret1" << false;
        QTest::newRow("three characters") << "owner@shop.test" << "abc" << false;
        // " abc" has four characters only if the blank counts, so this row shows that the password
        // is not trimmed before its length is checked.
        QTest::newRow("blank counts in password") << "owner@shop.test" << " abc" << true;
    }
    void signInFormChecksBeforeSending() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, sent);
        addAccount();
        CloudSignInForm form(m(), _service.get(), {});
        form.show();
        type(&form, "cloudSignInEmail", email);
        type(&form, "cloudSignInPassword", password);
        form.submit();
        QTRY_VERIFY(!form.busy());
        // The count is turned into a yes or no, so the same line serves the rows that send and
        // those that must not.
        QCOMPARE(_env->peer.count("/api/auth/login") > 0, sent);
        if (!sent) {
            QCOMPARE(form.errorText(), L::cloudSignInCheckFields());
        } else {
            // The account's password is "secret1", so the server itself refuses " abc". The last
            // request then shows that the blank was sent along.
            QCOMPARE(form.errorText(), L::voucherErrorWrongCredentials());
            QCOMPARE(QString::fromStdString((*_env->peer.requests().constLast().json)["password"].get<std::string>()),
                     QString(" abc"));
        }
        QVERIFY(!form.busy());
    }

    void offlineSignInFromTheForm() {
        addAccount();
        // An earlier sign-in on line is what leaves the credentials for offline use. The logout
        // that follows ends the session but keeps them.
        Sync::login(m(), "owner@shop.test", {}, "secret1", true);
        m().logout();
        // From here on the server turns connections away, so the form can sign in only from what
        // is stored.
        _env->peer.setMode(CloudPeerServer::Mode::refuse);
        QWidget host;
        host.resize(800, 600);
        CloudSignInForm* form = nullptr;
        bool signedIn = false;
        form = new CloudSignInForm(m(), _service.get(), [&signedIn]() { signedIn = true; }, &host);
        host.show();
        // The form looks this up as it is built and puts the address into its e-mail field.
        QCOMPARE(form->offlineCachedEmail(), QString("owner@shop.test"));
        QCOMPARE(form->findChild<QLineEdit*>("cloudSignInEmail")->text(), QString("owner@shop.test"));
        QVERIFY(form->findChild<QLabel*>("cloudAuthOfflineHint")->isVisible());
        // The password is right but the address is not the stored one. The refusal names the
        // address that would work.
        type(form, "cloudSignInEmail", "other@shop.test");
        type(form, "cloudSignInPassword", "secret1");
        form->submit();
        QTRY_VERIFY(!form->busy());
        QCOMPARE(form->errorText(), L::voucherOfflineEmailMismatch("owner@shop.test"));
        // Only the address is corrected; the password is still in its field from the attempt
        // before.
        type(form, "cloudSignInEmail", "owner@shop.test");
        form->submit();
        QTRY_VERIFY(!form->busy());
        QVERIFY(signedIn);
        QVERIFY(m().hasSession());
        QCOMPARE(snack(&host), L::voucherOfflineLoginSuccess());
    }

    // A server that takes the request and never answers: the press returns
    // at once, the window takes input meanwhile, Cancel drops the answer,
    // and a form closed while it waits is gone without a trace.
    void signInAgainstAHangingServerKeepsTheWindowLive() {
        addAccount();
        AccountTimeLimits slow = CloudAccountTestEnv::fastLimits();
        // Far longer than the test needs, so the wait ends by Cancel or by closing the form and
        // not by a timeout.
        slow.requestMs = 30000;
        m().setTimeLimits(slow);
        _env->peer.setMode(CloudPeerServer::Mode::hang);
        QWidget window;
        auto* note = new QLineEdit(&window);
        note->setObjectName("otherField");
        auto* form = new CloudSignInForm(m(), _service.get(), {}, &window);
        form->move(0, 40);
        window.resize(600, 700);
        window.show();
        // The mouse and key events below are meant for a window that is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        type(form, "cloudSignInEmail", "owner@shop.test");
        type(form, "cloudSignInPassword", "secret1");
        QElapsedTimer pressed;
        pressed.start();
        QTest::mouseClick(form->findChild<QPushButton*>("cloudSignInSubmit"), Qt::LeftButton);
        // 2 seconds against a request limit of 30: a click that waited for the server's answer
        // would go well past it.
        QVERIFY2(pressed.elapsed() < 2000, qPrintable(QString::number(pressed.elapsed())));
        QVERIFY(form->busy());
        // Waits until the request has reached the server. Cancelling sooner could stop it on the
        // way, and the count of 2 expected further down would not be met.
        QTRY_COMPARE(_env->peer.count("/api/auth/login"), 1);
        // The window still takes input while the server says nothing.
        note->setFocus();
        QTest::keyClicks(note, "typed meanwhile");
        QCOMPARE(note->text(), QString("typed meanwhile"));
        if (qEnvironmentVariableIsSet("RUZIDOV_SCREENSHOT_DIR")) {
            window.grab().save(qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR") + "/cloud_sign_in_waiting.png");
        }
        auto* cancel = form->findChild<QPushButton*>("cloudRequestCancel");
        QVERIFY(cancel && cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
        // Checked without turning the event loop: cancelling must free the form at once, not when
        // the connection closes.
        QVERIFY(!form->busy());
        QVERIFY(form->findChild<QPushButton*>("cloudSignInSubmit")->isEnabled());
        // Pressed again, then the form closes while it waits.
        form->submit();
        // A cancelled request does not block the next one.
        QVERIFY(form->busy());
        QTRY_COMPARE(_env->peer.count("/api/auth/login"), 2);
        // Deleted with a request still open. Whatever arrives later must not reach the deleted
        // form.
        delete form;
        // The server answers again before the wait below, so a retry left over from either request
        // would now succeed and show up as a session in the last check.
        _env->peer.setMode(CloudPeerServer::Mode::up);
        // Past any later try the client planned.
        QVERIFY(timersDueWithin(100));
        QVERIFY(!m().hasSession());
    }

    // A server that answers, but not with something usable: the shop user
    // reads one sentence in the interface language, without the words meant
    // for whoever runs the server; the detail goes to the log.
    void unusableAnswersReadForTheShop_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("answer");
        for (const bool english : {false, true}) {
            const char* lang = english ? "en " : "ar ";
            // Four kinds of answer in two languages give eight rows. The text is also the switch
            // in the test function, whose last branch takes "wrong types".
            for (const char* answer : {"html 502", "503", "garbage", "wrong types"}) {
                QTest::newRow((QByteArray(lang) + answer).constData()) << english << QString::fromLatin1(answer);
            }
        }
    }
    void unusableAnswersReadForTheShop() {
        QFETCH(bool, english);
        QFETCH(QString, answer);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        addAccount();
        if (answer == "html 502") {
            _env->peer.setMode(CloudPeerServer::Mode::html502);
        } else if (answer == "503") {
            _env->peer.setOverride("/api/auth/login", {503, "Service Unavailable", "text/plain"});
        } else if (answer == "garbage") {
            // Status 200 and a JSON content type, but a body that cannot be parsed: the status
            // alone must not count as success.
            _env->peer.setOverride("/api/auth/login", {200, "\x01\x02 not json at all", "application/json"});
        } else {
            _env->peer.setMode(CloudPeerServer::Mode::badTypes);
        }
        const QString error = signInError();
        QCOMPARE(error, L::voucherErrorServerTrouble());
        // These two words stand for the technical detail that must not reach the shop user.
        QVERIFY(!error.contains("health"));
        QVERIFY(!error.contains("POST"));
        // The server did answer, so telling the user that there is no connection would be wrong.
        QVERIFY(error != L::voucherErrorOffline());
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
    }

    void firstSignInWithoutInternet() {
        // Nobody has signed in here before, so there are no stored credentials to fall back on and
        // the offline sentence is the result, not an offline sign-in.
        _env->peer.setMode(CloudPeerServer::Mode::refuse);
        QCOMPARE(signInError(), L::voucherErrorOffline());
    }

    void registerChecksInOrder_data() {
        // The rows' texts are read in the language the cases run in.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("expected");
        // Everything is wrong at once: "abc" is too short, "xyz" differs from it and "1" is no
        // phone number. Only the first check may speak.
        QTest::newRow("short password first") << "a@b.c" << "abc" << "xyz" << "1" << L::cloudSignInCheckFields();
        // The passwords are long enough now, so the comparison is next. It minds letter case, and
        // it comes before the phone, which is still wrong.
        QTest::newRow("letter case differs") << "a@b.c" << "abcd" << "ABCD" << "1" << L::voucherErrorPasswordMismatch();
        // Five characters but only three digits: it is the digits that count, not the length of
        // the text.
        QTest::newRow("three digits") << "a@b.c" << "abcd" << "abcd" << "1-2 3" << L::authErrPhoneInvalid();
    }
    void registerChecksInOrder() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, phone);
        QFETCH(QString, expected);
        // Must stay 0: the host is told "started" only once the typed values have passed these
        // checks.
        int started = 0;
        CloudRegisterForm form(m(), _service.get(), {[&started]() { ++started; }, {}, {}});
        type(&form, "cloudRegisterEmail", email);
        type(&form, "cloudRegisterPassword", password);
        type(&form, "cloudRegisterConfirm", confirm);
        type(&form, "cloudRegisterPhone", phone);
        form.submit();
        QTRY_VERIFY(!form.busy());
        QCOMPARE(form.errorText(), expected);
        QCOMPARE(started, 0);
        QCOMPARE(_env->peer.requests().size(), 0);
    }

    void registerCreatesTheAccount() {
        QStringList calls;
        QString shownName;
        // The three callbacks are, in order: started, failed, registered with a name.
        CloudRegisterForm form(m(), _service.get(),
                               {[&]() { calls << "started"; }, [&]() { calls << "failed"; },
                                [&](const QString& name) {
                                    calls << "registered";
                                    shownName = name;
                                }});
        type(&form, "cloudRegisterEmail", " New@Shop.test ");
        type(&form, "cloudRegisterPhone", "12-34 567");
        type(&form, "cloudRegisterPassword", "pw1234");
        type(&form, "cloudRegisterConfirm", "pw1234");
        form.submit();
        QTRY_VERIFY(!form.busy());
        QCOMPARE(calls, QStringList({"started", "registered"}));
        // No name was typed, so the host gets an empty one and not something made up from the
        // address.
        QCOMPARE(shownName, QString());
        QCOMPARE(m().session()->email, QString("new@shop.test"));
        const auto r = _env->peer.requests().constFirst();
        QCOMPARE(r.path, QString("/api/auth/register"));
        // The phone goes out as it was typed, with dash and blank; digits are picked out only for
        // the check. The dial code travels separately, and "+970" is the form's preset here.
        QCOMPARE(QString::fromStdString((*r.json)["phone"].get<std::string>()), QString("12-34 567"));
        QCOMPARE(QString::fromStdString((*r.json)["dialCode"].get<std::string>()), QString("+970"));
        // The same e-mail again: refused, and the host hears of it once.
        calls.clear();
        // The fields still hold their values after a success, so this sends the same address a
        // second time.
        form.submit();
        QTRY_VERIFY(!form.busy());
        QCOMPARE(calls, QStringList({"started", "failed"}));
        QCOMPARE(form.errorText(), L::authErrEmailTaken());
    }

    void registerWithoutOrganizationSendsNothing() {
        QStringList calls;
        // With a null service there is no organization to register under. That is found only after
        // "started", so "failed" has to follow to let the host leave its waiting state.
        CloudRegisterForm form(m(), nullptr, {[&]() { calls << "started"; }, [&]() { calls << "failed"; }, {}});
        type(&form, "cloudRegisterEmail", "n@shop.test");
        type(&form, "cloudRegisterPhone", "599123");
        type(&form, "cloudRegisterPassword", "pw1234");
        type(&form, "cloudRegisterConfirm", "pw1234");
        form.submit();
        QTRY_VERIFY(!form.busy());
        QCOMPARE(calls, QStringList({"started", "failed"}));
        QCOMPARE(form.errorText(), L::voucherErrorMissingOrg());
        QCOMPARE(_env->peer.requests().size(), 0);
    }

    void panelTabs_data() {
        QTest::addColumn<int>("initial");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("height");
        // An index outside the two tabs goes to the nearer one: 5 becomes 1 and -3 becomes 0. The
        // page area is 420 high in the wide layout and 500 in the narrow one.
        QTest::newRow("5 opens create account") << 5 << true << 1 << 420;
        QTest::newRow("-3 opens sign-in") << -3 << false << 0 << 500;
    }
    void panelTabs() {
        QFETCH(int, initial);
        QFETCH(bool, wide);
        QFETCH(int, tab);
        QFETCH(int, height);
        SignInOrRegisterPanel::Options o;
        o.initialAuthTab = initial;
        o.wideLayout = wide;
        SignInOrRegisterPanel panel(m(), o);
        QCOMPARE(panel.currentTab(), tab);
        QCOMPARE(panel.pageAreaHeight(), height);
        QCOMPARE(panel.signInChip()->isChecked(), tab == 0);
        (tab == 0 ? panel.registerChip() : panel.signInChip())->click();
        // There are two tabs, so 1 - tab is the other one: from 0 the click leads to 1, and from 1
        // to 0.
        QCOMPARE(panel.currentTab(), 1 - tab);
        QCOMPARE(panel.registerChip()->isChecked(), tab == 0);
    }

    void headerNameAndInitial_data() {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        // The name is trimmed but keeps its small letters; only the initial is raised to a
        // capital.
        QTest::newRow("full name") << " sara k " << "s@x.y" << "sara k" << "S";
        QTest::newRow("e-mail before the at") << "" << " maha@shop.test" << "maha" << "M";
        QTest::newRow("nothing") << "" << "" << "" << "?";
        // This character takes two QChars. The initial has to hold both, since one half alone
        // cannot be shown.
        QTest::newRow("emoji first") << QString::fromUtf8("\xF0\x9F\x98\x80 Joy") << "" << QString::fromUtf8("\xF0\x9F\x98\x80 Joy")
                                     << QString::fromUtf8("\xF0\x9F\x98\x80");
    }
    void headerNameAndInitial() {
        QFETCH(QString, fullName);
        QFETCH(QString, email);
        QFETCH(QString, name);
        QFETCH(QString, initial);
        SubscriberAuthSession s;
        s.fullName = fullName;
        s.email = email;
        QCOMPARE(SubscriberAccountScreen::displayName(s), name);
        // Works from the expected name, not from the result of displayName, so one fault does not
        // show up as two.
        QCOMPARE(SubscriberAccountScreen::initialOf(name), initial);
    }

    void detailLines() {
        SubscriberAuthSession s;
        auto rows = SubscriberAccountScreen::detailRows(s);
        // The e-mail row is there even for an empty session, with a dash that cannot be copied.
        // The phone row appears only once there is a phone.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value, QString("—"));
        QVERIFY(!rows[0].copyable);
        s.email = "a@b.c";
        s.phone = "599";
        rows = SubscriberAccountScreen::detailRows(s);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].value, QString("599"));
        // The dial code is trimmed and joined with one blank: " +972 " and "599" give "+972 599".
        // Without a dial code the number stands alone.
        s.dialCode = " +972 ";
        rows = SubscriberAccountScreen::detailRows(s);
        QCOMPARE(rows[1].value, QString("+972 599"));
        QVERIFY(rows[1].monospace && rows[1].copyable && rows[0].copyable);
    }

    void signOutAsksFirst() {
        addAccount();
        Sync::login(m(), "owner@shop.test", {}, "secret1", true);
        QWidget home;
        home.resize(1200, 800);
        home.show();
        int signedOut = 0;
        // Created with new because the test still looks at the screen's result after it has
        // closed; it is deleted at the end, before its parent.
        auto* screen = new SubscriberAccountScreen(m(), _service.get(), [&signedOut]() { ++signedOut; }, &home);
        screen->show();
        QVERIFY(screen->showsSignedIn());
        // The argument is the user's answer. With false nothing may change: the session stays and
        // the host is not told.
        screen->confirmAndSignOut(false);
        QVERIFY(m().hasSession());
        QCOMPARE(signedOut, 0);
        // Must be in place before the click below, because it answers the question that click
        // opens.
        ModalScript script;
        script.then("subscriberSignOutConfirm", [](QWidget* w) {
            for (auto* b : w->findChildren<QAbstractButton*>()) {
                // The button is found by its text, which is read in the language that is set at
                // that moment.
                if (b->text() == L::voucherLogout()) {
                    b->click();
                }
            }
        });
        screen->signOutButton()->click();
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(!m().hasSession());
        // Exactly one: the refused attempt above has not added to it.
        QCOMPARE(signedOut, 1);
        QCOMPARE(screen->result(), int(QDialog::Accepted));
        QVERIFY(!screen->showsSignedIn());
        // Signing out ends the session but keeps the address and the offline credentials, so the
        // same user can sign in again without a connection.
        QCOMPARE(m().readRememberedEmail(), QString("owner@shop.test"));
        QVERIFY(m().hasOfflineCredentials());
        delete screen;
    }

    void forgotPassword() {
        addAccount();
        // The last argument is a function that supplies the organization when the request is made.
        CloudForgotPasswordDialog dialog(m(), "no-at-sign", []() { return QStringLiteral("org-1"); });
        dialog.send();
        QTRY_VERIFY(!dialog.busy());
        QCOMPARE(dialog.errorText(), L::authErrEmailInvalid());
        // The address is checked locally, so the server has seen nothing yet.
        QCOMPARE(_env->peer.requests().size(), 0);
        dialog.findChild<QLineEdit*>("cloudResetEmail")->setText(" owner@shop.test ");
        dialog.send();
        QTRY_VERIFY(!dialog.busy());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.mailSent());
        // The server still accepts the request but reports that no mail went out. The dialog must
        // not claim otherwise, which mailSent() lets the test see.
        _env->peer.setMailSent(false);
        CloudForgotPasswordDialog second(m(), "owner@shop.test", []() { return QStringLiteral("org-1"); });
        second.send();
        QTRY_VERIFY(!second.busy());
        QVERIFY(!second.mailSent());
        CloudForgotPasswordDialog third(m(), "nobody@shop.test", []() { return QStringLiteral("org-1"); });
        third.send();
        QTRY_VERIFY(!third.busy());
        QCOMPARE(third.errorText(), L::authResetEmailNotFound());
        // "local" does not count as an organization, so the request ends with the same message as
        // a missing one.
        CloudForgotPasswordDialog noOrg(m(), "owner@shop.test", []() { return QStringLiteral("local"); });
        noOrg.send();
        QTRY_VERIFY(!noOrg.busy());
        QCOMPARE(noOrg.errorText(), L::voucherErrorMissingOrg());
    }

    // Registration and the reset request against a server that never
    // answers: the press returns at once; Cancel ends the wait, the host
    // hears of a failed registration once, and nothing is stored.
    void registerAndResetCanBeCancelled() {
        AccountTimeLimits slow = CloudAccountTestEnv::fastLimits();
        // Long enough that neither wait can end by itself while the test runs.
        slow.requestMs = 30000;
        m().setTimeLimits(slow);
        _env->peer.setMode(CloudPeerServer::Mode::hang);
        QStringList calls;
        CloudRegisterForm form(m(), _service.get(),
                               {[&]() { calls << "started"; }, [&]() { calls << "failed"; },
                                [&](const QString&) { calls << "registered"; }});
        form.show();
        type(&form, "cloudRegisterEmail", "new@shop.test");
        type(&form, "cloudRegisterPhone", "1234567");
        type(&form, "cloudRegisterPassword", "pw1234");
        type(&form, "cloudRegisterConfirm", "pw1234");
        QElapsedTimer pressed;
        pressed.start();
        form.submit();
        QVERIFY(pressed.elapsed() < 2000);
        QVERIFY(form.busy());
        QTRY_COMPARE(_env->peer.count("/api/auth/register"), 1);
        QTest::mouseClick(form.findChild<QPushButton*>("cloudRequestCancel"), Qt::LeftButton);
        QVERIFY(!form.busy());
        // "failed" is there right after the click, without turning the event loop, and only once.
        QCOMPARE(calls, QStringList({"started", "failed"}));

        auto* dialog = new CloudForgotPasswordDialog(m(), "owner@shop.test", []() { return QStringLiteral("org-1"); });
        dialog->show();
        pressed.restart();
        dialog->send();
        QVERIFY(pressed.elapsed() < 2000);
        QVERIFY(dialog->busy());
        QTRY_COMPARE(_env->peer.count("/api/auth/forgot-password"), 1);
        // Closing the dialog is its way to cancel: the open request is given up at once and the
        // result is Rejected.
        dialog->reject();
        QVERIFY(!dialog->busy());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        delete dialog;
        // With the server up again, a leftover retry of the registration would go through. It
        // would leave a session or a "registered" call, and both are checked after the wait.
        _env->peer.setMode(CloudPeerServer::Mode::up);
        // Past any later try the client planned.
        QVERIFY(timersDueWithin(100));
        QVERIFY(!m().hasSession());
        QCOMPARE(calls, QStringList({"started", "failed"}));
    }

    void pictures_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QSize>("size");
        for (const bool english : {false, true}) {
            // Two languages and two sizes give four rows, named for example "en 1600x1000".
            for (const QSize size : {QSize(1600, 1000), QSize(1024, 700)}) {
                QTest::newRow(QStringLiteral("%1 %2x%3").arg(english ? "en" : "ar").arg(size.width()).arg(size.height())
                                  .toLatin1()) << english << size;
            }
        }
    }
    void pictures() {
        QFETCH(bool, english);
        QFETCH(QSize, size);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English : AppLocaleState::Language::Arabic);
        const QString tag = QStringLiteral("%1_%2x%3").arg(english ? "en" : "ar").arg(size.width()).arg(size.height());
        // When the variable is not set this is empty: the views are still built and their layout
        // checked, but no picture is saved.
        const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        addAccount();
        // Signing in and out again leaves a remembered account, so the sign-in view is shown as a
        // returning user sees it.
        Sync::login(m(), "owner@shop.test", {}, "secret1", true);
        m().logout();
        QWidget home;
        home.resize(size);
        home.show();
        // The name and the tag together make the file name, for example
        // "cloud_account_sign_in_en_1600x1000.png". A failed check inside leaves only this
        // function; the row goes on to the next view.
        auto save = [&](QWidget* w, const QString& name) {
            // Lets pending layout and paint events run first, so that sizes are measured as they
            // will be shown.
            QCoreApplication::processEvents();
            const QStringList faults = layoutFaults(w);
            QVERIFY2(faults.isEmpty(), qPrintable(name + ": " + faults.join("; ")));
            // English runs from left to right and Arabic from right to left; a view that missed
            // the change of language is caught here.
            QCOMPARE(w->layoutDirection(), english ? Qt::LeftToRight : Qt::RightToLeft);
            if (!dir.isEmpty()) {
                w->grab().save(dir + QStringLiteral("/cloud_%1_%2.png").arg(name, tag));
            }
        };
        {
            SubscriberAccountScreen screen(m(), _service.get(), {}, &home);
            screen.resize(size);
            screen.show();
            QVERIFY(QTest::qWaitForWindowExposed(&screen));
            save(&screen, "account_sign_in");
            // No password has been typed, so the form's own check refuses and the error can be
            // shown without waiting for a server.
            screen.panel()->signInForm()->submit();
            save(&screen, "account_sign_in_error");
            // Waiting for a server that does not answer: the running line
            // and Cancel, then cancelled.
            _env->peer.setMode(CloudPeerServer::Mode::hang);
            AccountTimeLimits slow = CloudAccountTestEnv::fastLimits();
            slow.requestMs = 30000;
            m().setTimeLimits(slow);
            type(screen.panel()->signInForm(), "cloudSignInEmail", "owner@shop.test");
            type(screen.panel()->signInForm(), "cloudSignInPassword", "secret1");
            screen.panel()->signInForm()->submit();
            QVERIFY(screen.panel()->signInForm()->busy());
            save(&screen, "account_sign_in_waiting");
            // The waiting request has to go before the server and the limits are put back, as the
            // later steps start from an idle form.
            screen.panel()->signInForm()->cancel();
            QVERIFY(!screen.panel()->signInForm()->busy());
            _env->peer.setMode(CloudPeerServer::Mode::up);
            m().setTimeLimits(CloudAccountTestEnv::fastLimits());
            screen.panel()->showTab(1);
            save(&screen, "account_register");
            type(screen.panel()->registerForm(), "cloudRegisterEmail", "new@shop.test");
            type(screen.panel()->registerForm(), "cloudRegisterPassword", "pw1234");
            type(screen.panel()->registerForm(), "cloudRegisterConfirm", "pw1234");
            // The only faulty value: two digits are too few for a phone number, so the picture
            // shows the phone message.
            type(screen.panel()->registerForm(), "cloudRegisterPhone", "12");
            screen.panel()->registerForm()->submit();
            save(&screen, "account_register_error");
            // Signed in through the manager while the screen is open. The screen must follow the
            // session without any action of its own, which the next line checks.
            Sync::login(m(), "owner@shop.test", {}, "secret1", true);
            QVERIFY(screen.showsSignedIn());
            save(&screen, "account_signed_in");
        }
        // Opened after the account screen is gone, as that one ends with the block above.
        CloudForgotPasswordDialog reset(m(), "owner@shop.test", []() { return QStringLiteral("org-1"); }, &home);
        reset.show();
        save(&reset, "reset_password");
    }
};

// Widgets need a full QApplication, so this test cannot use the main without a GUI that the other
// two have.
QTEST_MAIN(TestAccountScreens)
#include "tst_account_screens.moc"

// The sign-in and register panel's pages and the dialog frame around it:
// the first page clamped, a swipe moving the page and its chip in the
// reading direction, the page area's two heights, and the header's sign-out
// button only for a signed-in account the host lets be managed.
#include "cloud/ui/cloud_auth_dialog.h"
#include "cloud/ui/cloud_auth_dialog_frame.h"
#include "cloud/ui/sign_in_or_register_panel.h"
#include "l10n/app_locale_state.h"
#include "support/cloud_account_test_env.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QTimer>

#include <optional>
#include <QStackedWidget>
#include <QtTest>

// Builds the panel, the frame and the whole dialog against a fresh CloudAccountTestEnv and checks
// what they show and how they react to drags and clicks. The tests get their panel from panel();
// frameButtons hands one on to a frame, and the last test lets a polling timer act inside the open
// dialog. init() and cleanup() run around each data row, so a sign-in does not reach the next row.
// Language and layout direction belong to the application and outlive a row: cleanup() puts the
// language back, the e-mail icon test the direction.
class TestCloudAuthFrame : public QObject {
    Q_OBJECT

    std::unique_ptr<CloudAccountTestEnv> _env;
    SubscriberSessionManager& m() { return *_env->manager; }

    // The tab goes in as asked, so the panel alone answers for clamping it.
    std::unique_ptr<SignInOrRegisterPanel> panel(int tab, bool wide = true) {
        SignInOrRegisterPanel::Options o;
        o.initialAuthTab = tab;
        o.wideLayout = wide;
        return std::make_unique<SignInOrRegisterPanel>(m(), o);
    }
    // Sends only a press and a release, with no move between them, so the page area has to judge a
    // swipe from those two points. A dx of -150 ends 150 pixels left of the middle.
    static void drag(QWidget* pages, int dx) {
        const QPoint from(pages->width() / 2, 10);
        QTest::mousePress(pages, Qt::LeftButton, {}, from);
        QTest::mouseRelease(pages, Qt::LeftButton, {}, from + QPoint(dx, 4));
    }

private Q_SLOTS:
    void init() { _env = std::make_unique<CloudAccountTestEnv>(); }
    void cleanup() {
        _env.reset();
        // frameButtons compares Arabic texts without choosing a language itself, so English left
        // over from an earlier row would break it.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }

    void firstPageIsClamped_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("shown");
        QTest::newRow("5 opens create account") << 5 << 1;
        QTest::newRow("-3 opens sign in") << -3 << 0;
        QTest::newRow("1") << 1 << 1;
    }
    void firstPageIsClamped() {
        QFETCH(int, asked);
        QFETCH(int, shown);
        auto p = panel(asked);
        QCOMPARE(p->currentTab(), shown);
        QCOMPARE(p->registerChip()->isChecked(), shown == 1);
    }

    void swipeFollowsTheReadingDirection_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("towardsNext"); // drag distance that brings the create-account page
        QTest::newRow("English: drag left") << true << -150;
        QTest::newRow("Arabic: drag right") << false << 150;
    }
    void swipeFollowsTheReadingDirection() {
        QFETCH(bool, english);
        QFETCH(int, towardsNext);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        auto p = panel(0);
        // Set on this panel only, not on the application, so the direction ends with the panel.
        p->setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
        p->resize(480, 600);
        p->show();
        auto* pages = p->findChild<QStackedWidget*>();
        QVERIFY(pages);
        // 150 / 5 is 30 pixels, in the same direction as the full drag, so it is the length alone
        // that is refused.
        drag(pages, towardsNext / 5); // too short: nothing moves
        QCOMPARE(p->currentTab(), 0);
        drag(pages, towardsNext);
        QCOMPARE(p->currentTab(), 1);
        QVERIFY(p->registerChip()->isChecked());
        QVERIFY(!p->signInChip()->isChecked());
        drag(pages, towardsNext); // no page beyond the last
        QCOMPARE(p->currentTab(), 1);
        drag(pages, -towardsNext);
        QCOMPARE(p->currentTab(), 0);
        QVERIFY(p->signInChip()->isChecked());
    }

    void frameButtons_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("allow");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("signOutShown");
        // The first two rows each take away one of the two conditions for the sign-out button, and
        // the last row has both. The wide layout is in the first row only, which gives both page
        // heights and both states of the close text button a turn.
        QTest::newRow("no session, management allowed") << false << true << true << false;
        QTest::newRow("session, management not allowed") << true << false << false << false;
        QTest::newRow("session, management allowed") << true << true << false << true;
    }
    void frameButtons() {
        QFETCH(bool, signedIn);
        QFETCH(bool, allow);
        QFETCH(bool, wide);
        QFETCH(bool, signOutShown);
        if (signedIn) {
            _env->signInOwner();
        }
        int closed = 0;
        CloudAuthDialogFrame::Options o;
        if (signedIn) {
            o.session = m().session();
        }
        o.allowSubscriberManagement = allow;
        o.wideLayout = wide;
        o.onClose = [&closed]() { ++closed; };
        auto body = panel(0, wide);
        QCOMPARE(body->pageAreaHeight(), wide ? 420 : 500);
        // release() gives the panel up, so its destruction is left to the frame.
        CloudAuthDialogFrame frame(m(), o, body.release());
        QCOMPARE(frame.signOutButton() != nullptr, signOutShown);
        QCOMPARE(frame.closeTextButton() != nullptr, !wide);
        QVERIFY(frame.headerCloseButton());
        frame.headerCloseButton()->click();
        if (frame.closeTextButton()) {
            QCOMPARE(frame.closeTextButton()->text(), QString("إغلاق"));
            frame.closeTextButton()->click();
        }
        // onClose runs once for each click: the wide layout has only the header's button and
        // counts 1, the narrow one has the text button as well and counts 2.
        QCOMPARE(closed, wide ? 1 : 2);
        if (signOutShown) {
            QCOMPARE(frame.signOutButton()->toolTip(), QString("تسجيل خروج"));
            frame.signOutButton()->click(); // at once, without a question
            QVERIFY(!m().hasSession());
        }
    }

    // The e-mail is typed left to right, but its icon sits where the other
    // fields' icons do: at the form's reading start.
    void theEmailIconSitsAtTheReadingStart_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("Arabic: right") << false;
        QTest::newRow("English: left") << true;
    }
    void theEmailIconSitsAtTheReadingStart() {
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        QApplication::setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
        auto p = panel(0);
        p->resize(480, 400);
        p->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.get()));
        for (const char* name : {"cloudSignInEmail", "cloudSignInPassword"}) {
            auto* field = p->findChild<QLineEdit*>(QString::fromLatin1(name));
            QVERIFY2(field, name);
            const auto icons = field->findChildren<QToolButton*>();
            QVERIFY(!icons.isEmpty());
            // The field's leading icon; the password's reveal eye is the other.
            const bool onTheRight = std::any_of(icons.begin(), icons.end(), [&](QToolButton* b) {
                // A button counts by its centre: in a field 300 wide, a centre at 285 is past 150
                // and so on the right. Hidden buttons do not count.
                return b->isVisible() && b->geometry().center().x() > field->width() / 2;
            });
            const bool onTheLeft = std::any_of(icons.begin(), icons.end(), [&](QToolButton* b) {
                return b->isVisible() && b->geometry().center().x() < field->width() / 2;
            });
            QVERIFY2(english ? onTheLeft : onTheRight, name);
            // The password field may have a visible button on either side, so only the expected
            // side is checked for it. The e-mail field must also have nothing on the right in
            // English.
            if (QLatin1String(name) == QLatin1String("cloudSignInEmail")) {
                QCOMPARE(onTheRight, !english);
            }
        }
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // The dialog the cloud tile's page opens: the panel in the frame; it
    // closes by itself once the account is signed in, and the header's
    // close button leaves it signed out.
    void theDialogClosesOnceSignedIn_data() {
        QTest::addColumn<bool>("signIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("closed") << false;
    }
    void theDialogClosesOnceSignedIn() {
        QFETCH(bool, signIn);
        _env->addOwnerAccount();
        bool framed = false;
        bool acted = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            // The timer keeps firing every 30 ms, so acted makes sure that the login or the click
            // happens once.
            if (!dialog || acted) {
                return;
            }
            acted = true;
            auto* frame = dialog->findChild<CloudAuthDialogFrame*>();
            // Noted while the dialog is open, because it is gone by the time the test checks it.
            framed = dialog->objectName() == QLatin1String("cloudAuthDialog") && frame &&
                     frame->findChild<SignInOrRegisterPanel*>();
            if (signIn) {
                // The reply is ignored on purpose: the test learns of the sign-in through the
                // dialog's own callback.
                m().login(dialog, QStringLiteral("owner@shop.test"), {}, QStringLiteral("secret1"), false,
                          [](const Outcome<SubscriberAuthSession>&) {});
            } else if (frame) {
                frame->headerCloseButton()->click();
            }
        });
        poll.start(30);
        // Never left open by a failure above.
        QTimer::singleShot(15000, this, [] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                dialog->close();
            }
        });
        std::optional<bool> answer;
        QPointer<QDialog> dialog = CloudAuthDialog::open(nullptr, m(), nullptr, [&answer](bool signedIn) { answer = signedIn; });
        // The call returns with the dialog open; the answer comes once it closed.
        QVERIFY(dialog && dialog->isVisible());
        // The wait is longer than the 15 seconds after which the timer above closes the dialog, so
        // a sign-in that hangs shows up as a wrong answer and not as a missing one.
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 20000);
        QCOMPARE(*answer, signIn);
        // The QPointer turns null once the dialog object is deleted, not merely hidden.
        QTRY_VERIFY(!dialog);
        QVERIFY(framed);
        QCOMPARE(m().hasSession(), signIn);
    }
};

QTEST_MAIN(TestCloudAuthFrame)
#include "tst_cloud_auth_frame.moc"

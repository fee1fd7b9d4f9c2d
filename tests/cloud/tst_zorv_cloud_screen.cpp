// "Zorv Cloud", the cloud page of the report snapshot: the interval chips and
// the switch saved to the store preferences whether signed in or not, the
// sign-in hint and the disabled upload without an account, "Upload now"
// against the local peer with its busy and result dialogs and the last-upload
// line, copying and opening the account page's address. With
// RUZIDOV_SCREENSHOT_DIR set the page is saved in both languages at
// 1600×1000 and 1024×700.
#include "cloud/ui/zorv_account_reports_screen.h"
#include "core/domain_context.h"
#include "reports/dashboard_figures_service.h"
#include "home/subscriber_report_sync.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "platform/url_opener.h"
#include "settings/held_store_settings.h"
#include "settings/store_settings_store.h"
#include "support/cloud_account_test_env.h"
#include "support/report_test_shop.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using L = AppLocalizations;

namespace {

// Takes the place of the system's browser: it notes each address and returns the answer the test
// has set, so both a successful and a failed opening can be played.
class RecordingOpener : public UrlOpener {
public:
    bool answer = true;
    QList<QUrl> opened;
    bool openUrl(const QUrl& url) override {
        opened << url;
        return answer;
    }
};

const QString kUrl = QStringLiteral("https://ruzidov.com/account.html");

} // namespace

// Each test builds the page from the same parts: the address, actions(), the shop's held settings
// and the recording opener. Uploads go through the real SubscriberReportSync to the peer in _env,
// so a test can check both what the page shows and what the peer received.
class TestZorvCloudScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<CloudAccountTestEnv> _env;
    std::unique_ptr<ReportTestShop> _shop;
    // Built from the context, reports and inventory of _shop, so it must go before the shop does.
    // The declaration order and cleanup both see to that.
    std::unique_ptr<DashboardFiguresService> _figures;
    RecordingOpener _opener;

    // The page wired as the home screen wires it, on the real upload.
    ZorvAccountReportsScreen::Actions actions() {
        ZorvAccountReportsScreen::Actions a;
        // The actions hold this raw pointer and the fixture itself, so they are valid only while
        // _env lives. The screens are local to the tests and are gone before cleanup runs. No
        // signIn action is set here; the sign-in test adds its own.
        auto* m = _env->manager.get();
        // Asked anew at each call, so signing in or out shows the next time the page asks.
        a.signedIn = [m]() { return m->hasSession(); };
        a.lastUpload = []() { return SubscriberReportSync::lastPushAt(); };
        a.upload = [this, m](std::function<void(ZorvAccountReportsScreen::UploadResult)> done) {
            SubscriberReportSync::pushNow(_shop->service(), *_figures, m, [done](SubscriberReportSync::Outcome o) {
                using R = ZorvAccountReportsScreen::UploadResult;
                // Any outcome other than uploaded or busy reaches the page as failed, so an
                // outcome added later would be shown as a failure too.
                done(o == SubscriberReportSync::Outcome::uploaded ? R::uploaded
                     : o == SubscriberReportSync::Outcome::busy   ? R::busy
                                                                  : R::failed);
            });
        };
        return a;
    }
    // Returns null when the page has no such button, which some tests check for. Tests look
    // buttons up again after a redraw instead of keeping a pointer, since the redraw may have
    // replaced them.
    static QPushButton* button(QWidget& screen, const QString& name) {
        return screen.findChild<QPushButton*>(name);
    }
    static QString labelText(QWidget* w, const char* name) {
        auto* l = w->findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<none>");
    }
    HeldStoreSettings& settings() { return _shop->service().context().storeSettings(); }
    // Loads through a new StoreSettingsStore on each call instead of asking the held settings, so
    // the tests see what was saved and not only what the page holds.
    static StoreUiPreferences stored() { return StoreSettingsStore().loadStoreUiPreferences(); }

private Q_SLOTS:
    void init() {
        // SubscriberReportSync is used through static calls, so its state outlives a test.
        // Resetting it here and in cleanup keeps one test's last upload from showing in the next,
        // where "never uploaded" is expected.
        SubscriberReportSync::resetForTesting();
        _env = std::make_unique<CloudAccountTestEnv>();
        _shop = std::make_unique<ReportTestShop>();
        _figures = std::make_unique<DashboardFiguresService>(_shop->service().context(), _shop->service().reports(), _shop->service().inventory());
        // A new opener empties the list of addresses and sets the answer back to true, which the
        // link test turns to false.
        _opener = RecordingOpener();
        // Fixed because some checks compare literal English texts such as "1 minute". It is set
        // before any page is built.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
    }
    void cleanup() {
        _figures.reset();
        _shop.reset();
        _env.reset();
        SubscriberReportSync::resetForTesting();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }

    void withoutAnAccountTheSettingsStillSave() {
        ZorvAccountReportsScreen screen(kUrl, actions(), settings(), _opener);
        // The page stays right to left although init has chosen English.
        QCOMPARE(screen.layoutDirection(), Qt::RightToLeft);
        QVERIFY(screen.findChild<QWidget*>("zorvCloudNeedSignIn"));
        QVERIFY(!button(screen, "zorvCloudUploadNow")->isEnabled());
        QVERIFY(screen.findChild<QLabel*>("zorvCloudNoUploadBeforeSignIn"));
        QCOMPARE(labelText(&screen, "zorvCloudLastUploadText"),
                 L::reportPortalLastUpload() + ": " + L::reportPortalNeverUploaded());
        // With nothing chosen yet, five minutes is the selected interval. The chips exclude each
        // other: clicking 10 below must also release 5.
        QVERIFY(button(screen, "zorvCloudChip5")->isChecked());

        button(screen, "zorvCloudChip10")->click();
        QCOMPARE(stored().subscriberReportSyncMinutes(), qint64(10));
        QVERIFY(button(screen, "zorvCloudChip10")->isChecked());
        QVERIFY(!button(screen, "zorvCloudChip5")->isChecked());

        // A click toggles the switch, so this relies on automatic upload being on at the start:
        // the first click saves false, the second true. The hint follows each time.
        screen.findChild<QCheckBox*>("zorvCloudAutoSwitch")->click();
        QCOMPARE(stored().subscriberReportSyncEnabled(), false);
        QCOMPARE(labelText(&screen, "zorvCloudAutoHint"), L::reportPortalAutoOffHint());
        QCOMPARE(screen.findChild<QCheckBox*>("zorvCloudAutoSwitch")->text(), L::reportPortalDisableAuto());
        screen.findChild<QCheckBox*>("zorvCloudAutoSwitch")->click();
        QCOMPARE(stored().subscriberReportSyncEnabled(), true);
        QCOMPARE(labelText(&screen, "zorvCloudAutoHint"), L::secWebReportSyncIntervalSub());
        // Saving preferences must not itself start an upload, so the peer has seen no snapshot
        // request.
        QCOMPARE(_env->peer.count("/api/subscriber/reports/snapshot"), 0);
    }

    // Signed out, the page offers the account's sign-in beside its notice;
    // once the sign-in returns signed in, the page is drawn again with the
    // upload open and no sign-in entry. A page without the action has none.
    void theSignInEntryOpensTheAccountAndRedraws() {
        // Declared before the page, like the actions, because the signIn action writes to it by
        // reference for as long as the page can call it.
        int asked = 0;
        ZorvAccountReportsScreen::Actions a = actions();
        a.signIn = [this, &asked]() {
            ++asked;
            _env->signInOwner();
        };
        ZorvAccountReportsScreen screen(kUrl, a, settings(), _opener);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Not to be used after the click below: the redraw removes this button, so the later
        // checks search by name.
        QPushButton* signIn = button(screen, "zorvCloudSignIn");
        QVERIFY(signIn);
        QCOMPARE(signIn->text(), L::voucherActionLogin());
        QVERIFY(signIn->isVisible());
        QTest::mouseClick(signIn, Qt::LeftButton);
        QTRY_COMPARE(asked, 1);
        // The search comes first in the condition because the button may be absent for a moment
        // during the redraw; the retry then goes on instead of reading a null pointer.
        QTRY_VERIFY(button(screen, "zorvCloudUploadNow") && button(screen, "zorvCloudUploadNow")->isEnabled());
        QTRY_VERIFY(!screen.findChild<QWidget*>("zorvCloudNeedSignIn"));
        QVERIFY(!button(screen, "zorvCloudSignIn"));

        // Signed out again, the second page shows the notice but no button, so the entry depends
        // on the action being given and not on the notice alone.
        _env->manager->logout();
        ZorvAccountReportsScreen without(kUrl, actions(), settings(), _opener);
        QVERIFY(without.findChild<QWidget*>("zorvCloudNeedSignIn"));
        QVERIFY(!button(without, "zorvCloudSignIn"));
    }

    void anIntervalOffTheChipsSelectsNone() {
        // The change names only the interval; copyWith takes the other preferences over from the
        // current ones.
        settings().patchPreferences([](const StoreUiPreferences& p) {
            StoreUiPreferences::Changes c;
            c.subscriberReportSyncMinutes = 7;
            return p.copyWith(c);
        });
        ZorvAccountReportsScreen screen(kUrl, actions(), settings(), _opener);
        // The page keeps the stored 7 as it is and does not move it to the nearest chip.
        QCOMPARE(screen.minutes(), 7);
        for (int m : ZorvAccountReportsScreen::kMinuteChoices) {
            QVERIFY(!button(screen, QStringLiteral("zorvCloudChip%1").arg(m))->isChecked());
        }
        QCOMPARE(ZorvAccountReportsScreen::minuteLabel(1), QString("1 minute"));
        QCOMPARE(ZorvAccountReportsScreen::minuteLabel(15), QString("15 minutes"));
    }

    void uploadNowShowsTheResult_data() {
        QTest::addColumn<bool>("serverTakesIt");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused") << false;
    }
    void uploadNowShowsTheResult() {
        QFETCH(bool, serverTakesIt);
        _env->signInOwner();
        // A 502 with an HTML body plays a gateway's error page, so the refused row also covers an
        // answer that is not JSON.
        if (!serverTakesIt) {
            _env->peer.setOverride("/api/subscriber/reports/snapshot", {502, "<html>Bad gateway</html>", "text/html"});
        }
        ZorvAccountReportsScreen screen(kUrl, actions(), settings(), _opener);
        screen.show();
        QVERIFY(!screen.findChild<QWidget*>("zorvCloudNeedSignIn"));
        QPushButton* upload = button(screen, "zorvCloudUploadNow");
        QVERIFY(upload->isEnabled());
        upload->click();
        // click() returns while the upload is still under way, so the busy state can be checked
        // before any reply is handled. The button is closed meanwhile against a second upload. The
        // retry below runs the event loop, which lets the answer arrive.
        QVERIFY(screen.uploadingNow());
        QVERIFY(!button(screen, "zorvCloudUploadNow")->isEnabled());
        QTRY_VERIFY(!screen.uploadingNow());
        QDialog* result = screen.shownDialog();
        QVERIFY(result);
        QCOMPARE(labelText(result, "zorvCloudSmartTitle"),
                 serverTakesIt ? L::reportPortalSmartOkTitle() : L::reportPortalSmartFailTitle());
        QCOMPARE(labelText(result, "zorvCloudSmartMessage"),
                 serverTakesIt ? L::reportPortalUploadOk() : L::reportPortalUploadFail());
        // The link part of the dialog belongs to success only.
        QCOMPARE(result->findChild<QLabel*>("zorvCloudSmartLinkHead") != nullptr, serverTakesIt);
        // Only the result dialog is left open.
        int open = 0;
        // The busy dialog may still exist as a child of the page, so visible dialogs are counted,
        // not existing ones.
        for (QDialog* d : screen.findChildren<QDialog*>()) {
            open += d->isVisible() ? 1 : 0;
        }
        QCOMPARE(open, 1);
        QCOMPARE(_env->peer.snapshots().size(), serverTakesIt ? 1 : 0);
        // Compares two truth values: the line still reads "never uploaded" exactly when the peer
        // refused. A failed upload must not count as the last one.
        QCOMPARE(labelText(&screen, "zorvCloudLastUploadText") ==
                     L::reportPortalLastUpload() + ": " + L::reportPortalNeverUploaded(),
                 !serverTakesIt);
        result->findChild<QPushButton*>("zorvCloudSmartClose")->click();
        // Closing may either drop the dialog or just hide it; both are accepted.
        QTRY_VERIFY(!screen.shownDialog() || !screen.shownDialog()->isVisible());
    }

    void theAccountLinkCopiesAndOpens() {
        ZorvAccountReportsScreen screen(kUrl, actions(), settings(), _opener);
        screen.show();
        QCOMPARE(labelText(&screen, "zorvCloudAccountUrl"), kUrl);
        button(screen, "zorvCloudCopyLink")->click();
        QCOMPARE(QApplication::clipboard()->text(), kUrl);
        QCOMPARE(labelText(screen.shownDialog(), "zorvCloudSmartMessage"), L::subscriberAccountCopiedToClipboard());
        button(screen, "zorvCloudOpenLink")->click();
        // One click opens the page's address once, unchanged. Copying beforehand has opened
        // nothing.
        QCOMPARE(_opener.opened, QList<QUrl>({QUrl(kUrl)}));
        // From here the opener reports failure, and the page must say so in its dialog instead of
        // staying silent.
        _opener.answer = false;
        button(screen, "zorvCloudOpenLink")->click();
        QCOMPARE(labelText(screen.shownDialog(), "zorvCloudSmartMessage"), L::legalLinkOpenFailed());
    }

    void pictures_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ar 1600") << false << QSize(1600, 1000);
        QTest::newRow("ar 1024") << false << QSize(1024, 700);
        QTest::newRow("en 1600") << true << QSize(1600, 1000);
        QTest::newRow("en 1024") << true << QSize(1024, 700);
    }
    void pictures() {
        QFETCH(bool, english);
        QFETCH(QSize, size);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        const QString tag = QStringLiteral("%1_%2x%3").arg(english ? "en" : "ar").arg(size.width()).arg(size.height());
        const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        // The width also decides the account state: at 1600 the page is signed in, at 1024 it is
        // signed out. Four rows thus cover both states in both languages.
        const bool signedIn = size.width() > 1100;
        if (signedIn) {
            _env->signInOwner();
        }
        ZorvAccountReportsScreen screen(kUrl, actions(), settings(), _opener);
        screen.resize(size);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Draws the page again now that it has its final size, then lets queued events run, so
        // that positions and pictures are taken from a settled page.
        screen.rebuild();
        QVERIFY(queuedEventsRun());
        for (QWidget* w : screen.findChildren<QWidget*>()) {
            if (w->isVisible() && !qobject_cast<QDialog*>(w->window()) == false && w->window() == &screen) {
                const QRect r(w->mapTo(&screen, QPoint(0, 0)), w->size());
                QVERIFY2(r.left() >= -1 && r.right() <= screen.width() + 1, qPrintable(w->objectName()));
            }
        }
        // Without the variable the test ends here and writes no files.
        if (!dir.isEmpty()) {
            screen.grab().save(dir + QStringLiteral("/zorv_cloud_%1.png").arg(tag));
            // The upload button is enabled only with an account, so the result dialog is pictured
            // in the signed-in rows alone. Its picture is taken after the upload has ended and the
            // queued events have run.
            if (signedIn) {
                button(screen, "zorvCloudUploadNow")->click();
                QTRY_VERIFY(!screen.uploadingNow());
                QVERIFY(queuedEventsRun());
                screen.shownDialog()->grab().save(dir + QStringLiteral("/zorv_cloud_done_%1.png").arg(tag));
            }
        }
    }
};

// The pages are widgets and the link test uses the clipboard, so this test needs the full
// QApplication that QTEST_MAIN creates.
QTEST_MAIN(TestZorvCloudScreen)
#include "tst_zorv_cloud_screen.moc"

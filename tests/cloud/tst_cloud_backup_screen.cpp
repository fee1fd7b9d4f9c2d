// "Server backups" driven from its buttons against the local peer: what the
// body shows without a session, without a server, when empty, after a
// failure and with backups; the quota cells and bars; upload, restore and
// delete with their confirmations and notices; the texts of the failures.
// With RUZIDOV_SCREENSHOT_DIR set the screen is saved in both languages at
// 1600×1000 and 1024×700.
#include "cloud/account_request.h"
#include "support/test_app_data.h"
#include "backup/server_backup_transfer.h"
#include "cloud/subscriber_backup_api.h"
#include "cloud/ui/subscriber_cloud_backup_screen.h"
#include "cloud/voucher_api_exception.h"
#include "cloud/voucher_offline_exception.h"
#include "foundation/maybe_gunzip_bytes.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "platform/app_data_paths.h"
#include "support/cloud_account_test_env.h"
#include "ui_kit/app_theme.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QElapsedTimer>
#include <QtTest>

using L = AppLocalizations;

namespace {

// Runs the backup screen against the environment's peer server, with upload and restore replaced
// by stubs. record() and seedBackups() fill the peer, the screen lists and deletes through the
// client from api(), and actions() supplies the stubs, which note each call and answer with
// success. Answers arrive through the event loop, so the tests wait for body() or isBusy() to
// change between one step and the next. init() gives every data row a new environment and empties
// what the stubs noted.
OrderedJson record(const std::string& id, const QByteArray& data, const std::string& when, const std::string& platform) {
    return OrderedJson{{"id", id},
                       {"createdAt", when},
                       {"sizeBytes", data.size()},
                       {"sha256", QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().toStdString()},
                       {"label", ""},
                       {"devicePlatform", platform},
                       {"deviceLabel", "TILL-1"}};
}

} // namespace

class TestCloudBackupScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<CloudAccountTestEnv> _env;
    // The stubs in actions() write here, ids in the order they were restored. One test object
    // serves all tests, so init() has to empty both members.
    QList<QString> _restored;
    int _uploads = 0;

    // The screen takes the client as an optional; an empty one is how
    // withoutAServerTheCardSaysSo() stands for a program with no server set.
    std::optional<SubscriberBackupApi> api() { return SubscriberBackupApi::fromConfig(*_env->manager); }
    // Both stubs note the call at once and pass the result to answerLater. A test can therefore
    // check the call right after the click, but has to wait before it checks the notice. They hold
    // a pointer to this test object and must not outlive it.
    SubscriberCloudBackupScreen::Actions actions() {
        SubscriberCloudBackupScreen::Actions a;
        a.upload = [this](QObject* owner, Reply<SubscriberBackupRecord> reply) {
            ++_uploads;
            // An empty record is enough, and nothing is sent to the peer, so the number of listed
            // backups stays as seeded after an upload.
            answerLater(owner, std::move(reply), Outcome<SubscriberBackupRecord>::success({}));
        };
        a.restore = [this](QObject* owner, const SubscriberBackupRecord& r, Reply<QString> reply) {
            _restored << r.id;
            answerLater(owner, std::move(reply),
                        Outcome<QString>::success(QStringLiteral("/data/backups/before_server_restore_1.json")));
        };
        return a;
    }
    QString labelText(QWidget* root, const char* name) {
        auto* l = root->findChild<QLabel*>(QString::fromLatin1(name));
        // A missing label gives a text that matches no expected value, so the comparison fails
        // with a readable message and no null pointer is used.
        return l ? l->text() : QStringLiteral("<none>");
    }
    void seedBackups(int n) {
        const QByteArray data = gzipBytes("{\"metadata\":{}}");
        const char* platforms[] = {"desktop", "Windows", "iOS", "android", "linux"};
        // Ids run b0, b1 and so on. The day is 1 + i % 9, so i = 8 gives 2026-03-09 and i = 9
        // starts again at 2026-03-01, which keeps the day at one digit after the fixed 0. Five
        // backups show each platform once.
        for (int i = 0; i < n; ++i) {
            _env->peer.addBackup(record("b" + std::to_string(i), data,
                                        "2026-03-0" + std::to_string(1 + i % 9) + "T09:30:00",
                                        platforms[i % 5]),
                                 data);
        }
    }

private Q_SLOTS:
    void init() {
        _env = std::make_unique<CloudAccountTestEnv>();
        AppDataPaths::initAppDataDirectory();
        // Many expected texts below are written out in English; pictures() chooses its own
        // language after this.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        _restored.clear();
        _uploads = 0;
    }
    void cleanup() {
        _env.reset();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }

    void bytes_data() {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("512") << qint64(512) << "512 B";
        // Below 1024 the number stays whole and has no decimal; from 1024 on there is always one.
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1.0 KB";
        QTest::newRow("1536") << qint64(1536) << "1.5 KB";
        // 1048575 / 1024 is 1023.999, which rounds to 1024.0. The unit is chosen from the byte
        // count before rounding, so this stays in KB, and one byte more makes it 1.0 MB.
        QTest::newRow("1048575") << qint64(1048575) << "1024.0 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1.0 MB";
        QTest::newRow("3 MB") << qint64(3 * 1048576) << "3.0 MB";
    }
    void bytes() {
        QFETCH(qint64, n);
        QFETCH(QString, text);
        QCOMPARE(SubscriberCloudBackupScreen::formatBytes(n), text);
    }

    void platforms_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("mobile");
        // The platform is recognised inside a longer text and whatever its case, as with WINDOWS
        // 11 below.
        QTest::newRow("android") << "Android 14" << "Android" << true;
        QTest::newRow("ios") << "iOS" << "Mobile" << true;
        QTest::newRow("windows") << "WINDOWS 11" << "Desktop" << false;
        QTest::newRow("desktop") << "desktop" << "Desktop" << false;
        // An unknown platform is shown as it came and counts as not mobile; an empty one becomes a
        // dash.
        QTest::newRow("other") << "linux" << "linux" << false;
        QTest::newRow("empty") << "" << "—" << false;
    }
    void platforms() {
        QFETCH(QString, platform);
        QFETCH(QString, label);
        QFETCH(bool, mobile);
        QCOMPARE(SubscriberCloudBackupScreen::platformLabel(platform), label);
        QCOMPARE(SubscriberCloudBackupScreen::isMobilePlatform(platform), mobile);
    }

    void failureTexts_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("quota") << "backup_quota" << "Server backup quota reached.";
        QTest::newRow("too large") << "backup_too_large" << "This backup is larger than the server limit.";
        QTest::newRow("invalid") << "invalid_backup" << "The backup file is not valid.";
        QTest::newRow("not found") << "backup_not_found" << "Backup was not found on the server.";
        QTest::newRow("forbidden") << "forbidden" << "You cannot perform this action.";
        // A leading = marks a text that failureTexts() looks up itself. Qt Test calls a data
        // function before init(), so a lookup here would come too early to be in English.
        QTest::newRow("no server") << "invalid_api_url" << "=noServer";
        QTest::newRow("unauthorized") << "unauthorized" << "=needLogin";
        // A code with no text of its own falls back to the general sentence, so the raw code does
        // not reach the user.
        QTest::newRow("other") << "auth_err_remote_server" << "Could not complete the server operation.";
    }
    void failureTexts() {
        QFETCH(QString, code);
        QFETCH(QString, text);
        // Texts of other keys are read here, in the test's language.
        text = text == "=noServer" ? L::subscriberBackupNoServer() : text == "=needLogin" ? L::subscriberBackupNeedLogin() : text;
        QCOMPARE(SubscriberCloudBackupScreen::friendlyError(VoucherApiException(code)), text);
        // An offline failure has one fixed text; the x it carries must not show.
        QCOMPARE(SubscriberCloudBackupScreen::friendlyError(VoucherOfflineException("x")), L::subscriberBackupOffline());
    }

    void withoutASessionNothingIsAsked() {
        SubscriberCloudBackupScreen screen(*_env->manager, api(), actions());
        screen.show();
        QTRY_COMPARE(screen.body(), SubscriberCloudBackupScreen::Body::noSession);
        QVERIFY(!screen.findChild<QPushButton*>("subscriberBackupUpload")->isVisible());
        // The client exists here and only the session is missing. The screen has to notice that by
        // itself, before it sends a request that could only be refused.
        QVERIFY(_env->peer.requests().isEmpty());
    }

    void withoutAServerTheCardSaysSo() {
        _env->signInOwner();
        // Requests made by signing in are dropped, so the check at the end sees the screen's own
        // requests only.
        _env->peer.clearRequests();
        SubscriberCloudBackupScreen screen(*_env->manager, std::nullopt, actions());
        screen.show();
        QTRY_COMPARE(screen.body(), SubscriberCloudBackupScreen::Body::noServer);
        QVERIFY(!screen.findChild<QPushButton*>("subscriberBackupUpload")->isVisible());
        screen.findChild<QToolButton*>("subscriberBackupRefresh")->click();
        // Compared without waiting: with no client a refresh has nothing to load, so the body must
        // already be settled when the click returns.
        QCOMPARE(screen.body(), SubscriberCloudBackupScreen::Body::noServer);
        QVERIFY(_env->peer.requests().isEmpty());
    }

    void quotaCellsAndBars() {
        _env->signInOwner();
        seedBackups(3);
        SubscriberCloudBackupScreen screen(*_env->manager, api(), actions());
        screen.show();
        QTRY_COMPARE(screen.body(), SubscriberCloudBackupScreen::Body::list);
        QCOMPARE(screen.findChildren<QWidget*>("subscriberBackupTile").size(), 3);
        // Kept backups first, then the most the server allows.
        QCOMPARE(labelText(&screen, "subscriberBackupQuotaCountValue"), QString("3 / 20"));
        // Nothing to measure against: the count bar runs.
        _env->peer.setBackupQuota({0, 1000, 1000});
        screen.reload();
        // This wait relies on reload() having switched the body to loading before it returns;
        // otherwise the old list would satisfy it at once and the checks would read old values.
        QTRY_VERIFY(screen.body() != SubscriberCloudBackupScreen::Body::loading);
        QCOMPARE(labelText(&screen, "subscriberBackupQuotaCountValue"), QString("3 / 0"));
        auto* count = screen.findChild<QProgressBar*>("subscriberBackupCountBar");
        // A QProgressBar whose minimum and maximum are both 0 is drawn as busy, without a share.
        // That avoids measuring 3 against a limit of 0.
        QCOMPARE(count->maximum(), 0);
        const QColor primary = AppTheme::instance().themeData().scheme.primary;
        const QColor amber = AppTheme::instance().themeData().colors.amber600;
        // 3 × 15 bytes kept: 45 of 50 (90 %) is amber, 45 of 54 (83 %) is not.
        const qint64 used = _env->peer.backups().first().data.size() * 3;
        // The limit is cut down to a whole number, which can only raise the share. With 105 bytes
        // used, 105 / 0.9 gives 116, and 105 of 116 is 90.5 %, so the bar is at 90 % or more
        // whatever size the compressed data has.
        _env->peer.setBackupQuota({20, qint64(used / 0.9), 1000});
        screen.reload();
        QTRY_VERIFY(screen.body() != SubscriberCloudBackupScreen::Body::loading);
        QCOMPARE(screen.findChild<QProgressBar*>("subscriberBackupStorageBar")->property("fillColour").value<QColor>(), amber);
        // Here the added 1 pushes the limit up, so the share stays below 84 %. With 105 bytes used
        // the limit is 126, which makes 83.3 %.
        _env->peer.setBackupQuota({20, qint64(used / 0.84) + 1, 1000});
        screen.reload();
        QTRY_VERIFY(screen.body() != SubscriberCloudBackupScreen::Body::loading);
        QCOMPARE(screen.findChild<QProgressBar*>("subscriberBackupStorageBar")->property("fillColour").value<QColor>(), primary);
        // Signed out while the screen is open: the list empties, the quota stays.
        _env->manager->logout();
        screen.reload();
        QTRY_VERIFY(screen.body() != SubscriberCloudBackupScreen::Body::loading);
        QCOMPARE(screen.body(), SubscriberCloudBackupScreen::Body::noSession);
        QVERIFY(screen.quota());
        QVERIFY(screen.backups().isEmpty());
    }

    void aFailedListShowsWhyAndRetries() {
        _env->signInOwner();
        // A server error whose body is a web page and not JSON. The screen must show its general
        // sentence and none of the page.
        _env->peer.setOverride("/api/subscriber/backups", {500, "<html>proxy</html>", "text/html"});
        SubscriberCloudBackupScreen screen(*_env->manager, api(), actions());
        screen.show();
        QTRY_COMPARE(screen.body(), SubscriberCloudBackupScreen::Body::error);
        QCOMPARE(screen.errorText(), QString("Could not complete the server operation."));
        _env->peer.clearOverrides();
        screen.findChild<QToolButton*>("subscriberBackupRefresh")->click();
        // The peer was given no backups in this test, so a good answer ends in the empty body and
        // not in a list.
        QTRY_COMPARE(screen.body(), SubscriberCloudBackupScreen::Body::empty);
    }

    void uploadRestoreAndDeleteFromTheButtons() {
        _env->signInOwner();
        seedBackups(2);
        SubscriberCloudBackupScreen screen(*_env->manager, api(), actions());
        // Without the upload dialog the click on the upload button leads straight to the stub,
        // which is why the count is checked on the next line without a wait.
        screen.setShowUploadDialog(false);
        QStringList asked;
        bool answer = false;
        // Takes the place of the question box: it notes the title and returns the current value of
        // answer. That is held by reference, so setting it to true further down changes the reply
        // for the later clicks.
        screen.setConfirm([&](const QString& title, const QString&) {
            asked << title;
            return answer;
        });
        screen.show();
        QTRY_COMPARE(screen.body(), SubscriberCloudBackupScreen::Body::list);

        screen.findChild<QPushButton*>("subscriberBackupUpload")->click();
        QCOMPARE(_uploads, 1);
        QTRY_VERIFY(!screen.isBusy());
        QCOMPARE(screen.lastNotice(), L::subscriberBackupUploadedOk());
        // The buttons on the tiles are looked up only while the list is showing, and afresh for
        // each click, so no pointer from an earlier list is used.
        QTRY_COMPARE(screen.body(), SubscriberCloudBackupScreen::Body::list);

        // A refused confirmation does nothing.
        screen.findChildren<QPushButton*>("subscriberBackupRestore").first()->click();
        // The whole list is compared, so this also shows that the upload before it asked nothing.
        QCOMPARE(asked, QStringList({L::subscriberBackupRestoreTitle()}));
        QVERIFY(_restored.isEmpty());
        answer = true;
        QTRY_COMPARE(screen.body(), SubscriberCloudBackupScreen::Body::list);
        screen.findChildren<QPushButton*>("subscriberBackupRestore").first()->click();
        // The first tile belongs to b0, the first backup seeded, so the tiles follow the order the
        // server gave.
        QCOMPARE(_restored, QList<QString>({"b0"}));
        QTRY_VERIFY(!screen.isBusy());
        QVERIFY(screen.lastNotice().startsWith(L::subscriberBackupRestoreOk()));
        QTRY_COMPARE(screen.body(), SubscriberCloudBackupScreen::Body::list);
        QVERIFY(screen.lastNotice().contains("before_server_restore_1.json"));

        screen.findChildren<QToolButton*>("subscriberBackupDelete").last()->click();
        QCOMPARE(asked.last(), L::subscriberBackupDeleteTitle());
        QTRY_VERIFY(!screen.isBusy());
        // Unlike upload and restore, deleting goes to the peer for real. The peer's own count is
        // checked first and then the list the screen holds.
        QCOMPARE(_env->peer.backups().size(), 1);
        QTRY_COMPARE(screen.backups().size(), 1);
        QCOMPARE(screen.lastNotice(), L::subscriberBackupDeletedOk());
        QVERIFY(!screen.lastNoticeWasError());

        // The server refuses an upload: the reason, as an error.
        SubscriberCloudBackupScreen::Actions refused = actions();
        // Only the upload is replaced; the restore stub stays as actions() made it.
        refused.upload = [](QObject* owner, Reply<SubscriberBackupRecord> reply) {
            answerLater(owner, std::move(reply),
                        Outcome<SubscriberBackupRecord>::failure(
                            std::make_exception_ptr(VoucherApiException("backup_quota"))));
        };
        SubscriberCloudBackupScreen second(*_env->manager, api(), refused);
        second.show();
        QTRY_COMPARE(second.body(), SubscriberCloudBackupScreen::Body::list);
        second.uploadBackup();
        QTRY_VERIFY(!second.isBusy());
        QCOMPARE(second.lastNotice(), QString("Server backup quota reached."));
        QVERIFY(second.lastNoticeWasError());
        QVERIFY(!second.isBusy());
    }

    // The server takes the list request and never answers: the screen
    // stays usable, and an upload in flight can be cancelled.
    void aSilentServerNeverHoldsTheScreen() {
        _env->signInOwner();
        // Set after the sign-in, which needs a peer that answers.
        _env->peer.setMode(CloudPeerServer::Mode::hang);
        SubscriberBackupApi::Limits slow;
        // Thirty seconds is far beyond any wait in this test, so a request cannot end by its time
        // limit here and only the cancel button or the deletion can end it.
        slow.requestMs = 30000;
        slow.transferMs = 30000;
        // The token function below keeps this bare pointer, so the client must not be used once
        // cleanup() has dropped the environment.
        const auto* m = _env->manager.get();
        std::optional<SubscriberBackupApi> silent(SubscriberBackupApi(_env->peer.baseUrl(), {}, [m]() {
            return m->session() ? m->session()->token : QString();
        }, slow));
        SubscriberCloudBackupScreen::Actions a = actions();
        a.upload = [silent](QObject* owner, Reply<SubscriberBackupRecord> reply) {
            const QString gz = QDir(ServerBackupTransfer::temporaryFolder()).filePath("silent.json.gz");
            TestAppData::writeFile(gz, gzipBytes("{}"));
            silent->uploadGzipFile(owner, gz, "TILL", {}, std::move(reply));
        };
        // Made with new so that it can be deleted in the middle of the test, with the list request
        // still open.
        auto* screen = new SubscriberCloudBackupScreen(*_env->manager, silent, a);
        screen->setShowUploadDialog(false);
        screen->show();
        QTRY_COMPARE(_env->peer.count("/api/subscriber/backups"), 1);
        QCOMPARE(screen->body(), SubscriberCloudBackupScreen::Body::loading);
        QElapsedTimer pressed;
        pressed.start();
        screen->findChild<QPushButton*>("subscriberBackupUpload")->click();
        // The click must return without waiting for the network. If it waited for the request it
        // would take up to the 30 seconds set above.
        QVERIFY(pressed.elapsed() < 2000);
        QVERIFY(screen->isBusy());
        // The upload goes to the same path as the list, so the count rises from 1 to 2 when it
        // reaches the peer.
        QTRY_COMPARE(_env->peer.count("/api/subscriber/backups"), 2);
        QTest::mouseClick(screen->findChild<QPushButton*>("cloudRequestCancel"), Qt::LeftButton);
        // Checked without a wait: cancelling frees the screen at once and does not need an answer
        // from the server.
        QVERIFY(!screen->isBusy());
        // Closed while the list is still on its way: the answer is dropped.
        delete screen;
        _env->peer.setMode(CloudPeerServer::Mode::up);
        // Past any later try the client planned: nothing reaches the closed screen.
        QVERIFY(timersDueWithin(100));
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
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English : AppLocaleState::Language::Arabic);
        // Gives for example en_1600x1000, so the four pictures do not overwrite each other.
        const QString tag = QStringLiteral("%1_%2x%3").arg(english ? "en" : "ar").arg(size.width()).arg(size.height());
        const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        _env->signInOwner();
        seedBackups(5);
        SubscriberCloudBackupScreen screen(*_env->manager, api(), actions());
        screen.resize(size);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTRY_COMPARE(screen.body(), SubscriberCloudBackupScreen::Body::list);
        QCOMPARE(screen.layoutDirection(), english ? Qt::LeftToRight : Qt::RightToLeft);
        QVERIFY(queuedEventsRun());
        for (QWidget* w : screen.findChildren<QWidget*>()) {
            if (w->isVisible()) {
                // Each visible widget is measured in the screen's coordinates, however deeply it
                // is nested. One pixel of overhang is allowed at either side, and only the width
                // is checked. The object name in the message tells which widget sticks out.
                const QRect r(w->mapTo(&screen, QPoint(0, 0)), w->size());
                QVERIFY2(r.left() >= -1 && r.right() <= screen.width() + 1, qPrintable(w->objectName()));
            }
        }
        // The checks above run either way; only the saving depends on the variable.
        if (!dir.isEmpty()) {
            screen.grab().save(dir + QStringLiteral("/cloud_backups_%1.png").arg(tag));
        }
    }
};

QTEST_MAIN(TestCloudBackupScreen)
#include "tst_cloud_backup_screen.moc"

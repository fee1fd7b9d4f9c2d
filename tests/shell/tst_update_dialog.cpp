// The program-update dialog against a local HTTP server: status cards,
// release notes in the interface language, the install flow with backup,
// confirmation, progress, cancel and failures. Also the feedback dialog.
#include "shell/remote_update_config.h"
#include "l10n/app_locale_state.h"
#include "platform/installer_launcher.h"
#include "platform/url_opener.h"
#include "shell/ui/program_update_dialog.h"
#include "l10n/app_localizations_home.h"
#include "support/local_http_test_server.h"
#include "support/test_app_data.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// Drives the update dialog against a local HTTP server, with recorders in place of the link opener
// and the installer launcher, so no browser or installer starts. init() gives each test its own
// data folder, server and download folder and points the manifest variable at that server. A test
// then publishes a manifest, opens the dialog through openDialog(), which waits for its state, and
// reads labels and buttons by object name. Message boxes are answered by a polling timer that must
// be armed before the action that raises them. Unless a test picks English, the expected texts are
// Arabic.
class RecordingOpener : public UrlOpener {
public:
    // Set to false to act as a system that cannot open links; the address is still recorded.
    bool answer = true;
    QList<QUrl> opened;
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return answer;
    }
};

class RecordingLauncher : public InstallerLauncher {
public:
    // Off by default, which leads the dialog to offer the downloaded file instead of running it; a
    // test has to switch it on.
    bool allowed = false;
    QString program;
    QStringList arguments;
    bool canRunInstallers() const override { return allowed; }
    bool startDetached(const QString& p, const QStringList& a) override {
        program = p;
        arguments = a;
        return true;
    }
};

// Starts with MZ, the mark of a Windows executable, and fills the rest with one letter. The size
// must be at least 2 for that mark to fit.
QByteArray setupBytes(qint64 size) {
    QByteArray b(size, 'x');
    b[0] = 'M';
    b[1] = 'Z';
    return b;
}

// Clicks the button with this text on the next message box that shows, and
// records its title.
QStringList answeredBoxes;
// Polls because the box does not exist yet when this is called, and its timer keeps firing while
// the box holds up the code that opened it. The text must match the button exactly, in the
// language the test runs in. One call answers one box.
void answerNextBox(const QString& buttonText) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, buttonText] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // Closed boxes can still be among the top-level widgets; only one on screen counts.
            if (!box || !box->isVisible()) {
                continue;
            }
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == buttonText) {
                    // The object name is recorded, which stays the same in both languages.
                    answeredBoxes.append(box->objectName());
                    // Stopped before the click, since the click may lead straight to another box
                    // that this timer must not answer. deleteLater() is used because the timer's
                    // own handler is still running.
                    timer->stop();
                    timer->deleteLater();
                    b->click();
                    return;
                }
            }
        }
    });
    timer->start();
}

// A missing label and a hidden one both give an empty string. isHidden() looks at the label's own
// flag, so a label whose parent is not on screen is still read.
QString labelText(QWidget* root, const char* name) {
    auto* l = root->findChild<QLabel*>(QString::fromLatin1(name));
    return l && !l->isHidden() ? l->text() : QString();
}
} // namespace

class TstUpdateDialog : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestAppData> _data;
    std::unique_ptr<LocalHttpTestServer> _server;
    std::unique_ptr<QTemporaryDir> _downloads;
    // The dialog refers to these two objects directly, so changing a field takes effect in a
    // dialog that is already open; statusCards() depends on that. They must outlive the dialogs.
    RecordingOpener _opener;
    RecordingLauncher _launcher;

    AppUpdateService service(const QString& installed = QStringLiteral("1.4.0")) {
        AppUpdateService::Options o;
        // Shorter than the 5000 ms that openDialog() waits, so a silent server turns into a failed
        // check before the wait runs out.
        o.manifestTimeoutMs = 3000;
        // The version is captured by value because the function is called after service() has
        // returned.
        o.packageInfo = [installed] {
            PackageInfo p;
            p.packageName = QStringLiteral("com.ruzidov.desktop");
            p.version = installed;
            p.buildNumber = QStringLiteral("7");
            return p;
        };
        o.downloadFolder = _downloads->path();
        return AppUpdateService(o);
    }

    // The notes are a raw JSON fragment that must begin with a comma, since they are pasted right
    // after setup_url. The closing brace is added last, so the checksum can follow them.
    void serveManifest(const QString& version, const QByteArray& notes, const QByteArray& setup = {}) {
        QByteArray j = "{\"version\": \"" + version.toUtf8() + "\", \"setup_url\": \"" +
                       _server->url("/setup.exe").toEncoded() + "\"" + notes;
        // Without setup bytes the manifest carries no checksum at all, which is enough for tests
        // that never download.
        if (!setup.isEmpty()) {
            j += ", \"setup_sha256\": \"" + QCryptographicHash::hash(setup, QCryptographicHash::Sha256).toHex() + "\"";
        }
        _server->setJson(QStringLiteral("/m.json"), j + "}");
    }

    void serveSetup(const QByteArray& body, int chunkDelayMs = 0) {
        LocalHttpTestServer::Route r;
        r.body = body;
        // At 512 KiB a chunk, a body of 8388608 + 4096 bytes goes out as 16 full chunks and a
        // small one, so a download has many visible steps.
        r.chunkSize = 512 * 1024;
        r.chunkDelayMs = chunkDelayMs;
        _server->setRoute(QStringLiteral("/setup.exe"), r);
    }

    std::unique_ptr<ProgramUpdateDialog> openDialog(ProgramUpdateDialog::Actions actions = {}) {
        auto d = std::make_unique<ProgramUpdateDialog>(service(), _opener, _launcher, std::move(actions));
        d->show();
        // A signal sent during show() is missed by this spy, which is why stateLoaded() is asked
        // before waiting. The result of the wait is dropped; tests for which it matters check
        // stateLoaded() themselves.
        QSignalSpy ready(d.get(), &ProgramUpdateDialog::stateReady);
        if (!d->stateLoaded()) {
            ready.wait(5000);
        }
        return d;
    }

private Q_SLOTS:
    void init() {
        _data = std::make_unique<TestAppData>();
        RemoteUpdateConfig::resetForTesting();
        AppLocaleState::instance().resetForTesting();
        _server = std::make_unique<LocalHttpTestServer>();
        // The server has to listen before its address is put into the environment below.
        QVERIFY(_server->listen());
        _downloads = std::make_unique<QTemporaryDir>();
        qunsetenv("UPDATE_REMOTE_DISABLED");
        qputenv("UPDATE_MANIFEST_URL", _server->url(QStringLiteral("/m.json")).toEncoded());
        // Fresh recorders drop the links, the launch and the switches left by the test before.
        _opener = RecordingOpener();
        _launcher = RecordingLauncher();
        answeredBoxes.clear();
    }
    void cleanup() {
        qunsetenv("UPDATE_MANIFEST_URL");
        qunsetenv("UPDATE_REMOTE_DISABLED");
        // The language is process-wide; an English test would otherwise change the texts seen by
        // the next one.
        AppLocaleState::instance().resetForTesting();
        _server.reset();
        _downloads.reset();
        _data.reset();
    }

    void notesInCurrentLanguage_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QByteArray>("notes");
        QTest::addColumn<QString>("shown"); // empty: no notes section
        const QByteArray both = ", \"notes_ar\": \"ميزات جديدة\", \"notes_en\": \"New features\"";
        QTest::newRow("Arabic") << false << both << "ميزات جديدة";
        QTest::newRow("English") << true << both << "New features";
        // With no notes in the interface language the other language is shown, trimmed of its
        // blanks.
        QTest::newRow("English, only Arabic notes") << true << QByteArray(", \"notes_ar\": \" ميزات \"") << "ميزات";
        // Notes made of blanks count as none, so the heading must go as well.
        QTest::newRow("blank notes") << true << QByteArray(", \"notes_ar\": \" \", \"notes_en\": \"\"") << "";
    }
    void notesInCurrentLanguage() {
        QFETCH(bool, english);
        QFETCH(QByteArray, notes);
        QFETCH(QString, shown);
        // Chosen before the dialog is built, so its direction and texts follow it from the start.
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        serveManifest(QStringLiteral("1.5.0"), notes);
        auto d = openDialog();
        QVERIFY(d->stateLoaded());
        QCOMPARE(d->layoutDirection(), english ? Qt::LeftToRight : Qt::RightToLeft);
        QCOMPARE(labelText(d.get(), "updateAvailableBadge"),
                 english ? QStringLiteral("New update available") : QStringLiteral("يتوفر تحديث جديد"));
        QCOMPARE(labelText(d.get(), "updateStatusText"), AppLocalizationsHome::updateInAppAvailableLine("1.5.0"));
        QCOMPARE(labelText(d.get(), "updateNotes"), shown);
        // The heading is shown exactly when there are notes, so no empty section appears.
        QCOMPARE(labelText(d.get(), "updateNotesTitle").isEmpty(), shown.isEmpty());
        QVERIFY(d->findChild<QPushButton*>("updateInstallButton"));
    }

    void statusCards() {
        // The same version as the one service() reports as installed, so there is nothing to
        // offer.
        serveManifest(QStringLiteral("1.4.0"), {});
        auto upToDate = openDialog();
        QCOMPARE(labelText(upToDate.get(), "updateStatusTitle"), QStringLiteral("أنت تستخدم أحدث إصدار"));
        QCOMPARE(labelText(upToDate.get(), "updateStatusText"),
                 QStringLiteral("الإصدار 1.4.0 مثبّت. سنُعلمك عند توفر إصدار أحدث."));

        // Replaces the manifest route for the next dialog. The failed check must still end in a
        // loaded state, marked remoteCheckFailed, rather than leave the dialog waiting.
        _server->setJson(QStringLiteral("/m.json"), "<html>down</html>", 503);
        auto failed = openDialog();
        QVERIFY(failed->updateState()->remoteCheckFailed);
        QCOMPARE(labelText(failed.get(), "updateStatusTitle"), QStringLiteral("تعذر الاتصال بخادم التحديث"));

        qputenv("UPDATE_REMOTE_DISABLED", "1");
        // Counted before the dialog opens; the equal count afterwards proves that a disabled check
        // sends no request.
        const int asked = _server->requests().size();
        auto off = openDialog();
        QVERIFY(off->stateLoaded());
        QVERIFY(!off->findChild<QWidget*>("updateStatusCard"));
        QCOMPARE(_server->requests().size(), asked);
        off->findChild<QPushButton*>("updateOpenDownload")->click();
        QCOMPARE(_opener.opened.last(), QUrl(QStringLiteral("https://ruzidov.com/download")));
        off->findChild<QPushButton*>("updateWhatsApp")->click();
        // Only the host is compared, so the rest of the link may change without breaking this
        // test.
        QCOMPARE(_opener.opened.last().host(), QStringLiteral("wa.me"));
        // Takes effect in the open dialog; the same button now has to lead to a notice.
        _opener.answer = false;
        off->findChild<QPushButton*>("updateOpenDownload")->click();
        QCOMPARE(off->lastNotice(), QStringLiteral("تعذر فتح رابط التحميل. تحقق من الاتصال والمتصفح الافتراضي."));

        // Details tab.
        off->setTab(1);
        // Lets work queued by the tab change run before the labels are read.
        QCoreApplication::processEvents();
        QCOMPARE(labelText(off.get(), "updateDetailsVersionLabel"), QStringLiteral("1.4.0"));
        QCOMPARE(labelText(off.get(), "updateDetailsBuildLabel"), QStringLiteral("7"));
        QCOMPARE(labelText(off.get(), "updateDetailsPackageLabel"), QStringLiteral("com.ruzidov.desktop"));
    }

    void downloadsWithProgressAndOffersVerifiedFile() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        const QByteArray setup = setupBytes(8388608 + 4096);
        serveManifest(QStringLiteral("1.5.0"), {}, setup);
        serveSetup(setup, 5);
        int backups = 0;
        ProgramUpdateDialog::Actions actions;
        // Returning true at the first call means the backup question is skipped and only the
        // install confirmation appears.
        actions.backupBeforeUpdate = [&backups] {
            ++backups;
            return true;
        };
        auto d = openDialog(actions);
        auto* bar = d->findChild<QProgressBar*>("updateProgressBar");
        QList<int> values;
        QStringList labels;
        // The label is read at the moment the bar changes, so both lists describe the same steps.
        connect(bar, &QProgressBar::valueChanged, this, [&](int v) {
            values.append(v);
            labels.append(labelText(d.get(), "updateProgressLabel"));
        });
        QSignalSpy finished(d.get(), &ProgramUpdateDialog::installFinished);
        answerNextBox(QStringLiteral("Continue"));
        QTimer probe;
        // Looks in every 5 ms while the download runs, since the disabled buttons can only be seen
        // during it. A failed check leaves just this function, but the test is still marked as
        // failed.
        connect(&probe, &QTimer::timeout, this, [&] {
            if (d->installing()) {
                QVERIFY(!d->findChild<QPushButton*>("updateInstallButton")->isEnabled());
                QVERIFY(!d->findChild<QPushButton*>("updateOpenDownload")->isEnabled());
            }
        });
        probe.start(5);
        d->findChild<QPushButton*>("updateInstallButton")->click();
        // wait() only notices a signal sent after it starts. If the install already finished
        // inside click(), it times out and the count decides.
        QVERIFY(finished.wait(10000) || finished.size() == 1);
        probe.stop();
        QCOMPARE(backups, 1);
        QCOMPARE(answeredBoxes, QStringList{"updateInstallConfirm"});
        QCOMPARE(d->lastNotice(), QStringLiteral("An automatic backup was saved before the update. Your data is preserved."));
        QVERIFY(!d->installing());
        QVERIFY(!d->installError());
        QVERIFY(values.size() >= 3);
        QCOMPARE(values.last(), 1000);
        // Equal neighbours are allowed; the bar must just never go back.
        QVERIFY(std::is_sorted(values.begin(), values.end()));
        QVERIFY(labels.contains(QStringLiteral("Downloading update: 0%")));
        // A percentage above 0 must appear too, so the label really moves with the download.
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](const QString& l) {
            return l.startsWith("Downloading update: ") && l != "Downloading update: 0%";
        }));
        // On this system the program runs no installer: it offers the file.
        QCOMPARE(TestAppData::readFile(d->verifiedSetupPath()), setup);
        // The launcher refuses by default, so a verified file must not be started.
        QVERIFY(_launcher.program.isEmpty());
        d->findChild<QPushButton*>("updateOpenFolder")->click();
        // The folder is opened, not the setup file, which would run it.
        QCOMPARE(_opener.opened.last(), QUrl::fromLocalFile(_downloads->path()));
    }

    void startsInstallerWhereAllowedThenExits() {
        const QByteArray setup = setupBytes(8388608);
        serveManifest(QStringLiteral("1.5.0"), {}, setup);
        serveSetup(setup);
        _launcher.allowed = true;
        bool exited = false;
        ProgramUpdateDialog::Actions actions;
        actions.backupBeforeUpdate = [] { return true; };
        actions.exitApplication = [&exited] { exited = true; };
        // Kept short so that the test does not sit through the pause before exit.
        actions.exitDelayMs = 20;
        auto d = openDialog(actions);
        answerNextBox(QStringLiteral("متابعة"));
        d->findChild<QPushButton*>("updateInstallButton")->click();
        // By the time the exit is asked for, the launcher must have been called, as the next two
        // checks rely on its record.
        QTRY_VERIFY_WITH_TIMEOUT(exited, 10000);
        QVERIFY(_launcher.program.endsWith("RuziDov_Update_Setup.exe"));
        QCOMPARE(_launcher.arguments.first(), QStringLiteral("/VERYSILENT"));
    }

    void cancelLeavesNothingBehind() {
        const QByteArray setup = setupBytes(8388608 + 10);
        serveManifest(QStringLiteral("1.5.0"), {}, setup);
        // 8388618 bytes make 17 chunks; at 40 ms apart that is over half a second, enough time to
        // press cancel midway.
        serveSetup(setup, 40);
        ProgramUpdateDialog::Actions actions;
        actions.backupBeforeUpdate = [] { return true; };
        auto d = openDialog(actions);
        answerNextBox(QStringLiteral("متابعة"));
        QSignalSpy finished(d.get(), &ProgramUpdateDialog::installFinished);
        d->findChild<QPushButton*>("updateInstallButton")->click();
        // Waits for the first bytes, so that the cancel hits a running download and there is
        // something to clear away.
        QTRY_VERIFY(d->progress().value_or(0) > 0.0);
        auto* cancel = d->findChild<QPushButton*>("updateCancelDownload");
        QVERIFY(cancel->isVisible());
        cancel->click();
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!d->installing());
        QVERIFY(d->verifiedSetupPath().isEmpty());
        // Hidden files are listed too, so a partial download under a dotted name would also be
        // caught.
        QCOMPARE(QDir(_downloads->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
        QVERIFY(d->findChild<QPushButton*>("updateInstallButton")->isEnabled());
    }

    void backupRequiredBeforeDownload_data() {
        QTest::addColumn<QString>("backupAnswer");
        QTest::addColumn<bool>("secondBackupOk");
        QTest::addColumn<QString>("confirmAnswer"); // empty: no confirmation expected
        QTest::addColumn<bool>("downloads");
        // Only the first backup try takes place here, as the question is turned down.
        QTest::newRow("cancel backup dialog") << "إلغاء" << false << "" << false;
        QTest::newRow("backup fails twice") << "نسخ احتياطي الآن" << false << "" << false;
        QTest::newRow("second backup works, confirmation cancelled") << "نسخ احتياطي الآن" << true << "إلغاء" << false;
    }
    void backupRequiredBeforeDownload() {
        QFETCH(QString, backupAnswer);
        QFETCH(bool, secondBackupOk);
        QFETCH(QString, confirmAnswer);
        QFETCH(bool, downloads);
        const QByteArray setup = setupBytes(8388608);
        serveManifest(QStringLiteral("1.5.0"), {}, setup);
        serveSetup(setup);
        int calls = 0;
        ProgramUpdateDialog::Actions actions;
        // The first call always fails, as 1 == 2 is false, which brings up the backup question.
        // The second call returns secondBackupOk. The count rises in both cases because the
        // increment comes before &&.
        actions.backupBeforeUpdate = [&calls, secondBackupOk] { return ++calls == 2 && secondBackupOk; };
        auto d = openDialog(actions);
        answerNextBox(backupAnswer);
        if (!confirmAnswer.isEmpty()) {
            // The backup box has a button with the same cancel text. Arming the second poller one
            // turn later lets the first one, which started earlier, reach that box before it.
            QTimer::singleShot(0, [confirmAnswer] { answerNextBox(confirmAnswer); });
        }
        d->startInAppInstall();
        // The questions open over the dialog; the call has returned already.
        QTRY_COMPARE(answeredBoxes.size(), confirmAnswer.isEmpty() ? 1 : 2);
        // The name is recorded before the click, so the count can be right while the last box is
        // still closing.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Gives a download that was wrongly queued the chance to start before the checks below
        // look for it.
        QVERIFY(queuedEventsRun());
        QCOMPARE(d->installing(), downloads);
        QCOMPARE(_server->requestCount(QStringLiteral("/setup.exe")), 0);
        if (backupAnswer == QLatin1String("نسخ احتياطي الآن") && !secondBackupOk) {
            QCOMPARE(calls, 2);
            QCOMPARE(d->lastNotice(), QStringLiteral("يجب إكمال النسخة الاحتياطية قبل متابعة التحديث."));
        }
        QCOMPARE(answeredBoxes.first(), QStringLiteral("updateBackupRequired"));
    }

    void failedDownloadShowsErrorAndAllowsRetry() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        // The checksum belongs to other content, but the 404 has to be reported before any
        // comparison.
        serveManifest(QStringLiteral("1.5.0"), {}, "x");
        _server->setJson(QStringLiteral("/setup.exe"), "gone", 404);
        ProgramUpdateDialog::Actions actions;
        actions.backupBeforeUpdate = [] { return true; };
        auto d = openDialog(actions);
        answerNextBox(QStringLiteral("Continue"));
        QSignalSpy finished(d.get(), &ProgramUpdateDialog::installFinished);
        d->findChild<QPushButton*>("updateInstallButton")->click();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(*d->installError(), QStringLiteral("Update failed: HTTP 404"));
        QCOMPARE(labelText(d.get(), "updateErrorLabel"), QStringLiteral("Update failed: HTTP 404"));
        // After a failure the button must work again, or the user could not retry without
        // reopening the dialog.
        QVERIFY(d->findChild<QPushButton*>("updateInstallButton")->isEnabled());
        QVERIFY(d->findChild<QPushButton*>("updateWhatsApp")->isEnabled());
    }
};

// Widgets need a full QApplication, unlike the tests of the update source.
QTEST_MAIN(TstUpdateDialog)
#include "tst_update_dialog.moc"

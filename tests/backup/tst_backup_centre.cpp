// The backup centre and the home screen's backup flows under offscreen: the
// centre's strip, cards and layout, backing up to this computer and to the
// cloud-drive folder, restoring with confirmation (from a file and from the
// cloud-drive list), the not-found dialogs, the quick backup, the reminder,
// permission refusals and failures. Modal dialogs are answered by a script;
// the system file dialogs by a scripted picker.
#include "platform/app_data_paths.h"
#include "backup/backup_messages.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "platform/cloud_drive_locator.h"
#include "platform/url_opener.h"
#include "backup/ui/backup_centre_dialog.h"
#include "backup/ui/backup_centre_flows.h"
#include "backup/ui/backup_progress_dialog.h"
#include "backup/ui/backup_destination_choice_dialog.h"
#include "domain/accounting_service.h"
#include "backup/backup_service.h"
#include "core/domain_context.h"
#include "identity/identity_service.h"
#include "backup/backup_operation_guard.h"
#include "storage/database_service.h"
#include "storage/sql.h"
#include "support/test_app_data.h"
#include "foundation/local_timestamp.h"
#include "backup/ui/backup_file_picker.h"
#include "catalog/product_image_storage.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <memory>
#include <zip.h>

using L = AppLocalizations;

namespace {
// Answers the file dialogs from a list and records what was asked.
class ScriptedPicker : public BackupFilePicker {
public:
    // One entry per dialog, in the order they open. A nullopt, like a list that has run out, is a
    // dismissed dialog: the request is recorded but picked is not called.
    std::deque<std::optional<QString>> answers;
    QList<Request> saves;
    QList<Request> opens;
    // Answers at once, as a dialog that was answered straight away.
    void saveFile(QWidget*, const Request& r, Picked picked) override {
        // Recorded before the answer is looked up, so a test can check the suggested name, filter
        // and start folder even of a dialog that was dismissed.
        saves.append(r);
        if (const auto answer = next()) {
            picked(*answer);
        }
    }
    void openFile(QWidget*, const Request& r, Picked picked) override {
        opens.append(r);
        if (const auto answer = next()) {
            picked(*answer);
        }
    }

private:
    // An empty list must be caught first, since front and pop_front on an empty deque are
    // undefined.
    std::optional<QString> next() {
        if (answers.empty()) {
            return std::nullopt;
        }
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Notes the address and reports success, so no browser starts and a test can count how often a
// page was asked for.
class RecordingOpener : public UrlOpener {
public:
    QList<QUrl> opened;
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return true;
    }
};

// A computer with no volumes and at most one home folder. With home unset there is nowhere to look
// for a drive folder; isFolder asks the real disk, so a test makes a drive appear by creating its
// folder under home.
class FolderLocator : public CloudDriveLocator {
public:
    std::optional<QString> home;
    std::optional<QString> homeFolder() const override { return home; }
    QStringList volumeRoots() const override { return {}; }
    bool isFolder(const QString& path) const override { return QFileInfo(path).isDir(); }
};

// Acts on the modal dialogs in order: each step waits until the active modal
// dialog has its object name, then runs (outside the timer's own call, so
// the step may open dialogs of its own).
class DialogScript : public QObject {
public:
    struct Step {
        QString name;
        std::function<void(QWidget*)> act;
    };
    // A step leaves the list when its dialog is found, one turn before its action runs. An empty
    // list therefore means that the last dialog was reached, not that it was answered: tests that
    // need the outcome wait for something more afterwards.
    QList<Step> steps;
    // Names of the steps taken so far. Several tests print it on a timeout, which shows at which
    // dialog the script got stuck.
    QStringList done;
    QStringList shown; // every dialog that appeared, in order

    DialogScript() {
        // On the application object the filter sees the events of every widget, so a window that
        // opens and closes between two ticks of the timer is still noted in shown.
        qApp->installEventFilter(this);
        _timer.setInterval(5);
        connect(&_timer, &QTimer::timeout, this, [this] { tick(); });
        _timer.start();
    }
    ~DialogScript() override { qApp->removeEventFilter(this); }
    DialogScript& then(const QString& name, std::function<void(QWidget*)> act) {
        steps.append({name, std::move(act)});
        return *this;
    }
    // click() on a disabled button does nothing, so the button is checked first: otherwise the
    // test would fail later, in a wait that says nothing about the cause. A failed check leaves
    // this lambda only, not the test function.
    DialogScript& click(const QString& name, const QString& button) {
        return then(name, [button](QWidget* w) {
            auto* b = w->findChild<QPushButton*>(button);
            QVERIFY2(b, qPrintable(button));
            QVERIFY2(b->isEnabled(), qPrintable(button));
            b->click();
        });
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show) {
            // Child widgets get Show events too. Only windows with an object name count, and one
            // shown twice is listed twice.
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow() && !w->objectName().isEmpty()) {
                shown << w->objectName();
            }
        }
        // The filter only watches; returning true would swallow the event and the widget would not
        // see it.
        return false;
    }

private:
    void tick() {
        // Between taking a step and running it the same dialog is still active. Without _busy the
        // next tick could take a second step of the same name before the first had acted.
        if (_busy || steps.isEmpty()) {
            return;
        }
        QWidget* w = QApplication::activeModalWidget();
        // A dialog with another name does not use up the step; the script waits until the expected
        // one is active. A dialog no step expects thus shows up as a timeout with the step still
        // in the list.
        if (!w || !w->isVisible() || w->objectName() != steps.first().name) {
            return;
        }
        Step step = steps.takeFirst();
        done << step.name;
        _busy = true;
        // The dialog may be deleted before the queued call runs. The step then counts as done
        // without having acted.
        QPointer<QWidget> target(w);
        QTimer::singleShot(0, this, [this, step, target] {
            // Cleared before the action, not after it: an action that runs an event loop of its
            // own needs the timer to serve the dialogs it opens there.
            _busy = false;
            if (target) {
                step.act(target);
            }
        });
    }
    QTimer _timer;
    bool _busy = false;
};

// All organization names in id order, joined with a bar: two called A and B give "A|B". The inner
// SELECT puts the rows in order before group_concat joins them. With no rows the result is NULL,
// which becomes an empty string.
QString orgName() {
    QSqlDatabase db = DatabaseService::instance().database();
    return Sql::scalar(db, "SELECT group_concat(name, '|') FROM (SELECT name FROM organizations ORDER BY id)")
        .value_or(QVariant())
        .toString();
}

// Renames every row, as there is no WHERE. The tests compare orgName with the bare name, which
// holds as long as there is a single organization; two would read "X|X".
void renameOrganizations(const QString& name) {
    QSqlDatabase db = DatabaseService::instance().database();
    Sql::exec(db, "UPDATE organizations SET name = ?", {name});
}

// A ZIP of the given entries, each from a file on the disk.
void zipFiles(const QString& zipPath, const QList<QPair<QString, QString>>& entries) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    QVERIFY(z);
    for (const auto& [name, file] : entries) {
        // Start 0 and length -1 take the file from its beginning to its end. Once added, the
        // source belongs to the archive.
        zip_source_t* src = zip_source_file(z, QFile::encodeName(file).constData(), 0, -1);
        QVERIFY(src && zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) >= 0);
    }
    // libzip reads the sources and writes the archive here, so the input files must still exist,
    // and an error in reading or writing them shows up in this result.
    QCOMPARE(zip_close(z), 0);
}

// Keeps every thread of the global pool busy until released, so a worker
// started meanwhile waits in the queue: what the screen does before the
// worker's first step is then done for certain before it.
class PoolHold {
public:
    PoolHold() {
        QThreadPool* pool = QThreadPool::globalInstance();
        // One blocking job per thread the pool may have; with one fewer, a thread would be left to
        // run the worker at once.
        _threads = pool->maxThreadCount();
        for (int i = 0; i < _threads; ++i) {
            pool->start([this] {
                _started.release();
                _go.acquire();
            });
        }
        // Waits until every job has really started. Jobs still in the queue would leave threads
        // open to other work, and the hold would not be certain.
        _started.acquire(_threads);
    }
    ~PoolHold() { release(); }
    void release() {
        // Setting the count to 0 makes a second call do nothing, so a release by hand followed by
        // the destructor lets each job go once.
        if (_threads > 0) {
            _go.release(_threads);
            _threads = 0;
        }
    }

private:
    int _threads = 0;
    QSemaphore _started;
    QSemaphore _go;
};

// A missing label gives an empty string, so a comparison with the expected text fails instead of
// the test crashing on a null pointer.
QString labelText(QWidget* root, const char* name) {
    auto* l = root->findChild<QLabel*>(name);
    return l ? l->text() : QString();
}
} // namespace

// Every test function starts from fresh data, services and screen: QtTest runs init before and
// cleanup after each of them. The flows return at once and go on in the event loop, so a test
// first queues the steps of a DialogScript and the answers of the picker, then calls the flow,
// then waits with the QTRY macros. taskRunning is false both before a task starts and after it
// ends, so waiting for it alone proves nothing unless something else shows that the task has
// begun.
class TestBackupCentre : public QObject {
    Q_OBJECT

private:
    // The flows refer to the service, the screen, the picker and the opener, so cleanup destroys
    // the flows before the first two and the data folder last.
    std::unique_ptr<TestAppData> _app;
    std::unique_ptr<AccountingService> _acc;
    std::unique_ptr<QWidget> _screen;
    std::unique_ptr<ScriptedPicker> _picker;
    std::unique_ptr<RecordingOpener> _opener;
    std::unique_ptr<BackupCentreFlows> _flows;
    // CloudDriveLocator is given a pointer to this member, so tests change home in place, and
    // cleanup takes the pointer back.
    FolderLocator _locator;
    // The flows read these through the function set in init, which returns the current value: a
    // test changes a preference by writing to the field.
    BackupPreferences _prefs;

    // The picture of a dialog: into the test folder, and also into
    // RUZIDOV_SCREENSHOT_DIR when that is set (for looking at it).
    bool saveShot(QWidget& w, const char* name) {
        // False for an empty grab or a failed save. Without the environment variable the copy in
        // the test folder is enough for true.
        const QPixmap shot = w.grab();
        if (shot.isNull() || !shot.save(_app->path(name))) {
            return false;
        }
        const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        return dir.isEmpty() || shot.save(QDir(dir).filePath(name));
    }

    // Keeps the organization and branch of the session in force and changes only the user and the
    // role, so there must be a session already: init leaves the guest's. The reminder tests need
    // this, as a guest gets no reminder.
    void useOwner() {
        const auto s = *_acc->context().session();
        _acc->context().setSession(AppUserSession{s.organizationId, s.branchId, "owner-user", "owner", "owner"});
    }

private Q_SLOTS:
    void init() {
        _app = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        _acc = std::make_unique<AccountingService>(DatabaseService::instance());
        // The defaults come first, then the guest session: this is the state each test starts in,
        // and it may open the backup centre.
        _acc->identity().bootstrapDefaults();
        _acc->identity().enterGuestMode();
        _screen = std::make_unique<QWidget>();
        _screen->resize(900, 700);
        _screen->show();
        _picker = std::make_unique<ScriptedPicker>();
        _opener = std::make_unique<RecordingOpener>();
        _flows = std::make_unique<BackupCentreFlows>(*_acc, _screen.get(), *_picker, *_opener);
        _prefs = BackupPreferences();
        _prefs.enableSounds = false;
        _flows->setPreferencesSource([this] { return _prefs; });
        // Drops the home folder a former test set, so each test starts without a cloud drive.
        _locator = FolderLocator();
        CloudDriveLocator::setForTesting(&_locator);
    }
    void cleanup() {
        // Undoes what outlives the fixture: the locator pointer and the test clock are shared by
        // the whole process, and a fixed date left behind would change the file names of the next
        // test.
        CloudDriveLocator::setForTesting(nullptr);
        LocalTimestamp::resetClock();
        _flows.reset();
        _screen.reset();
        _acc.reset();
        _app.reset();
        AppLocaleState::instance().resetForTesting();
    }

    void centreStripCardsAndScreenshot() {
        {
            // No backup and a blank text are both taken as no recent backup, so the strip does not
            // show a label with nothing after it.
            BackupCentreDialog none(std::nullopt, false);
            QVERIFY(!none.showsRecentBackup());
            QCOMPARE(labelText(&none, "backupStatusText"), L::backupCenterNoRecent());
            BackupCentreDialog blank(QStringLiteral("   "), false);
            QVERIFY(!blank.showsRecentBackup());
        }
        BackupCentreDialog dialog(QStringLiteral(" 2026/05/01 02:03:27 PM "), false);
        QVERIFY(dialog.showsRecentBackup());
        // The spaces around the time given to the dialog are gone in the strip's text.
        QCOMPARE(labelText(&dialog, "backupStatusText"), L::backupCenterLastBackup("2026/05/01 02:03:27 PM"));
        QCOMPARE(labelText(&dialog, "backupCentreTitle"), QStringLiteral("Backup & restore"));
        // The server card waits for a cloud sign-in.
        QPushButton* server = dialog.card(BackupCenterAction::server);
        QVERIFY(!server->isEnabled());
        QCOMPARE(server->findChild<QLabel*>("cardSubtitle")->text(), L::backupServerNeedsCloudSignIn());
        QCOMPARE(dialog.card(BackupCenterAction::create)->findChild<QLabel*>("cardBadge")->text(),
                 L::backupCenterRecommended());
        dialog.resize(BackupCentreDialog::kMaxWidth, 640);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The number of columns follows the width the dialog really gets, so the pending layout
        // events must run before it is asked for.
        QCoreApplication::processEvents();
        QCOMPARE(dialog.cardsPerRow(), 2);
        // Wide: rows of two, the third card of the first group alone.
        auto* grid = qobject_cast<QGridLayout*>(dialog.card(BackupCenterAction::create)->parentWidget()->layout());
        int row, col, rowSpan, colSpan;
        grid->getItemPosition(grid->indexOf(dialog.card(BackupCenterAction::googleBackup)), &row, &col, &rowSpan,
                              &colSpan);
        // Create is at row 0, column 0 and server at row 0, column 1. The third card starts row 1
        // and spans both columns, so no empty cell is left beside it.
        QCOMPARE(row, 1);
        QCOMPARE(colSpan, 2);
        grid->getItemPosition(grid->indexOf(dialog.card(BackupCenterAction::server)), &row, &col, &rowSpan, &colSpan);
        QCOMPARE(row, 0);
        QCOMPARE(col, 1);
        QVERIFY(saveShot(dialog, "backup_centre.png"));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        {
            // A second dialog, made after the switch to Arabic, checks the mirrored layout; the
            // first one stays open for the narrow check below.
            BackupCentreDialog arabic(std::nullopt, false);
            arabic.resize(BackupCentreDialog::kMaxWidth, 640);
            arabic.show();
            QVERIFY(QTest::qWaitForWindowExposed(&arabic));
            QCoreApplication::processEvents();
            QCOMPARE(arabic.layoutDirection(), Qt::RightToLeft);
            QVERIFY(saveShot(arabic, "backup_centre_ar.png"));
        }
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        // Narrow: one card per row.
        dialog.resize(380, 640);
        QCoreApplication::processEvents();
        QCOMPARE(dialog.cardsPerRow(), 1);
        grid->getItemPosition(grid->indexOf(dialog.card(BackupCenterAction::googleBackup)), &row, &col, &rowSpan,
                              &colSpan);
        // At 380 wide the three cards take rows 0, 1 and 2. The cloud-drive card is the third, so
        // it moves from row 1 to row 2 and its span goes back from 2 to 1.
        QCOMPARE(row, 2);
        QCOMPARE(colSpan, 1);
        // A tap closes with the card's action.
        dialog.card(BackupCenterAction::restoreFile)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.chosenAction(), std::optional(BackupCenterAction::restoreFile));
    }

    // Back up through the centre into a temporary folder, change the data,
    // restore through the centre, and find the old data back.
    void backupAndRestoreThroughTheCentre() {
        renameOrganizations("Old Store");
        // A fixed clock makes the results exact: 14:03:27.518 gives 140327 in the suggested name,
        // while the time of the last backup keeps the 518 milliseconds.
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 5, 1), QTime(14, 3, 27, 518)); });
        const QString target = _app->path("saved/ruzidov_backup_20260501_140327.json");
        QVERIFY(QDir().mkpath(_app->path("saved")));
        // The same path twice: the first answer goes to the save dialog of the backup, the second
        // to the open dialog of the restore.
        _picker->answers = {target, target};
        DialogScript script;
        script.then("backupCentreDialog",
                    [](QWidget* w) {
                        QVERIFY(!static_cast<BackupCentreDialog*>(w)->showsRecentBackup());
                        static_cast<BackupCentreDialog*>(w)->card(BackupCenterAction::create)->click();
                    })
            .then("backupSavedDialog",
                  [&](QWidget* w) {
                      QCOMPARE(labelText(w, "choiceText"), L::backupSavedBody(QDir::toNativeSeparators(target)));
                      w->findChild<QPushButton*>("choice_close")->click();
                  });
        // Returns with the centre open. The script answers while the wait below turns the event
        // loop, and its last step shows that the file was written and the saved dialog opened.
        _flows->showBackupCenter();
        QTRY_VERIFY2(script.steps.isEmpty(), qPrintable(script.done.join(',')));
        QVERIFY(script.shown.contains("backupProgressDialog"));
        QVERIFY(QFileInfo(target).isFile());
        QCOMPARE(_picker->saves.size(), 1);
        QCOMPARE(_picker->saves.first().suggestedName, QStringLiteral("ruzidov_backup_20260501_140327.json"));
        QCOMPARE(_picker->saves.first().filter, QStringLiteral("JSON (*.json)"));
        QCOMPARE(_flows->lastBackupAuditAt(), QDateTime(QDate(2026, 5, 1), QTime(14, 3, 27, 518)));

        // Changed after the backup, so that the old name can only come back through the restore.
        renameOrganizations("New Name");
        QCOMPARE(orgName(), QStringLiteral("New Name"));
        int restores = 0;
        _flows->setAfterRestore([&] { ++restores; });
        script.then("backupCentreDialog",
                    [](QWidget* w) {
                        // Reopened: the green strip with the new backup.
                        QVERIFY(static_cast<BackupCentreDialog*>(w)->showsRecentBackup());
                        static_cast<BackupCentreDialog*>(w)->card(BackupCenterAction::restoreFile)->click();
                    })
            .then("restoreConfirmDialog", [](QWidget* w) {
                QCOMPARE(labelText(w, "choiceText"), L::backupCenterRestoreConfirm());
                w->findChild<QPushButton*>("choice_yes")->click();
            });
        // The backup has already put a progress window in this list. Without clearing it, the wait
        // for the restore's own window would pass at once.
        script.shown.clear();
        _flows->showBackupCenter();
        QTRY_VERIFY2(script.steps.isEmpty(), qPrintable(script.done.join(',')));
        // The order of the two waits matters. The last step is taken before its click on Yes, and
        // until that click taskRunning is still false; the progress window proves that the restore
        // has started, and only then does the end of the task mean that it is finished.
        QTRY_VERIFY(script.shown.contains("backupProgressDialog"));
        QTRY_VERIFY(!_flows->taskRunning());
        QCOMPARE(orgName(), QStringLiteral("Old Store"));
        QCOMPARE(restores, 1);
        QCOMPARE(_flows->lastNotice(), L::restoreOk());
        QVERIFY(!_flows->lastNoticeWasError());
        QCOMPARE(_picker->opens.last().filter, QStringLiteral("Backup (*.json *.zip);;All files (*)"));
        // The restore replaces the data but leaves the guest signed in as before.
        QVERIFY(_acc->context().isGuestSession());
    }

    // A ZIP backup chosen in the centre restores its rows and its photos;
    // its backup.json is read from the archive, never unpacked beside it.
    void restoreAZipThroughTheCentre() {
        renameOrganizations("Zipped Store");
        const QString json = _app->path("z/backup.json");
        QVERIFY(QDir().mkpath(_app->path("z")));
        // Written directly by the service, without any dialog, since only the restore is under
        // test here.
        _acc->backup().backupToJson(json);
        TestAppData::writeFile(_app->path("z/p1.jpg"), "photo");
        const QString zip = _app->path("z/store.zip");
        // The entry names matter to the restore: the rows are under backup.json at the root and
        // the photo is in product_images.
        zipFiles(zip, {{"backup.json", json}, {"product_images/p1.jpg", _app->path("z/p1.jpg")}});
        renameOrganizations("Changed");
        _picker->answers = {zip};
        DialogScript script;
        script.then("backupCentreDialog",
                    [](QWidget* w) {
                        static_cast<BackupCentreDialog*>(w)->card(BackupCenterAction::restoreFile)->click();
                    })
            .then("restoreConfirmDialog", [&](QWidget* w) {
                w->findChild<QPushButton*>("choice_yes")->click();
            });
        _flows->showBackupCenter();
        QTRY_VERIFY2(script.steps.isEmpty(), qPrintable(script.done.join(',')));
        QTRY_VERIFY(script.shown.contains("backupProgressDialog"));
        QTRY_VERIFY(!_flows->taskRunning());
        QCOMPARE(_flows->lastNotice(), L::restoreOk());
        QVERIFY(!_flows->lastNoticeWasError());
        QCOMPARE(orgName(), QStringLiteral("Zipped Store"));
        // The photo is expected under its bare file name in the folder for product images, with
        // its bytes unchanged.
        QCOMPARE(TestAppData::readFile(QDir(ProductImageStorage::imagesDirectoryPath()).filePath("p1.jpg")),
                 QByteArray("photo"));
        // Nothing of the unpacking is left in the data folder.
        QCOMPARE(QDir(_app->appDataFolder()).entryList({"restore_temp_*"}, QDir::Dirs), QStringList());
    }

    void restoreAnsweredNoChangesNothing() {
        const QString path = _app->path("b.json");
        _acc->backup().backupToJson(path);
        renameOrganizations("Kept");
        DialogScript script;
        script.click("restoreConfirmDialog", "choice_no");
        _flows->restoreBackupFromPickedFile(path);
        QTRY_VERIFY(script.steps.isEmpty());
        // The steps run out just before No is clicked, so the test waits until no modal dialog is
        // left before it checks that nothing has changed.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(orgName(), QStringLiteral("Kept"));
        QVERIFY(_flows->lastNotice().isEmpty());
        // A missing file is reported without the "Exception: " prefix.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        // The question comes before the file is looked at: even for a missing file the user says
        // Yes first and then gets the error.
        script.click("restoreConfirmDialog", "choice_yes");
        _flows->restoreBackupFromPickedFile(_app->path("gone.json"));
        QTRY_VERIFY(script.steps.isEmpty());
        QTRY_COMPARE(_flows->lastNotice(), QStringLiteral("ملف النسخة الاحتياطية غير موجود."));
        QTRY_VERIFY(!_flows->taskRunning());
        QVERIFY(_flows->lastNoticeWasError());
        QCOMPARE(orgName(), QStringLiteral("Kept"));
    }

    void configuredFolderAndCreatedParents() {
        // The configured folder is offered even though it no longer exists,
        // and the chosen file's missing folders are created.
        _prefs.backupFolderPath = "  " + _app->path("gone-folder") + " ";
        const QString target = _app->path("new/deeper/b.json");
        _picker->answers = {target};
        DialogScript script;
        script.click("backupSavedDialog", "choice_close");
        _flows->backupDirectlyToDevice();
        QTRY_VERIFY(script.steps.isEmpty());
        // The preference has two spaces before the path and one after it; the dialog gets it
        // trimmed.
        QCOMPARE(_picker->saves.first().initialDirectory, _app->path("gone-folder"));
        QVERIFY(QFileInfo(target).isFile());
        // The restore dialog does not start in a missing folder: the cloud
        // drive's folder (here none) stands in.
        _picker->answers = {std::nullopt};
        _flows->restoreBackupFromPickedFile();
        // The preference still names the missing folder and home is not set, so the dialog gets an
        // empty start folder.
        QCOMPARE(_picker->opens.first().initialDirectory, QString());
        QVERIFY(QDir().mkpath(_app->path("home/Google Drive")));
        _locator.home = _app->path("home");
        _flows->restoreBackupFromPickedFile();
        // Now that home holds a drive folder, the open dialog starts there. Both sides are cleaned
        // so that different spellings of the same path compare equal.
        QCOMPARE(QDir::cleanPath(_picker->opens.last().initialDirectory), QDir::cleanPath(_app->path("home/Google Drive")));
        // A path whose folder cannot be created is an error, not a success.
        TestAppData::writeFile(_app->path("plainfile"), "x");
        // A plain file has the name the folder would need, so the folder cannot be created.
        _picker->answers = {_app->path("plainfile/b.json")};
        _flows->backupDirectlyToDevice();
        QTRY_VERIFY(_flows->lastNoticeWasError());
        QVERIFY(!QFileInfo(_app->path("plainfile/b.json")).exists());
        // The worker cannot write the file (a folder holds its name): the
        // error reaches the snack bar and no saved dialog shows.
        QVERIFY(QDir().mkpath(_app->path("taken.json")));
        _picker->answers = {_app->path("taken.json")};
        script.shown.clear();
        _flows->backupDirectlyToDevice();
        QTRY_VERIFY(!_flows->taskRunning());
        QVERIFY(_flows->lastNoticeWasError());
        QVERIFY(!_flows->lastNotice().isEmpty());
        // The progress window proves that this failure came after the task had started.
        QVERIFY(script.shown.contains("backupProgressDialog"));
        QVERIFY(!script.shown.contains("backupSavedDialog"));
        // Another backup or restore is running: refused with its message.
        QVERIFY(BackupOperationGuard::tryAcquire());
        _picker->answers = {_app->path("busy.json")};
        _flows->backupDirectlyToDevice();
        // Let go before the event loop turns again, so the flow has to ask for the guard within
        // the call itself to be refused. A guard kept longer would also block the other backups of
        // this process.
        BackupOperationGuard::release();
        QTRY_VERIFY(!_flows->taskRunning());
        QCOMPARE(_flows->lastNotice(), BackupMessages::operationBusy());
        QVERIFY(!QFileInfo(_app->path("busy.json")).exists());
    }

    void cloudDriveBackupAndRestore() {
        // The nested My Drive is the folder the backup must land in, not the Google Drive folder
        // around it.
        const QString drive = _app->path("home/Google Drive/My Drive");
        QVERIFY(QDir().mkpath(drive));
        _locator.home = _app->path("home");
        // A JSON file that does not have the name of a backup; the list of the restore has to
        // leave it out.
        TestAppData::writeFile(drive + "/Report.json", "{}");
        renameOrganizations("Drive Store");
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 5, 2), QTime(9, 8, 7)); });
        DialogScript script;
        script.click("backupCentreDialog", "backupCardGoogleBackup").click("backupSavedDialog", "choice_close");
        _flows->showBackupCenter();
        QTRY_VERIFY(script.steps.isEmpty());
        const QString written = drive + "/ruzidov_backup_20260502_090807.json";
        QVERIFY(QFileInfo(written).isFile());
        // The drive folder is known, so the user is not asked where to save.
        QVERIFY(_picker->saves.isEmpty());

        renameOrganizations("Changed");
        // The backup above showed a progress window too: only the restore's
        // own says the restore has started.
        script.shown.clear();
        script.click("backupCentreDialog", "backupCardGoogleRestore")
            .then("googleDrivePickDialog",
                  [&](QWidget* w) {
                      auto* list = w->findChild<QListWidget*>("googleDriveFiles");
                      QVERIFY(list);
                      QCOMPARE(list->count(), 1); // Report.json is no backup
                      // The item's text starts with the file name alone on its first line, so the
                      // check does not depend on what follows the line break.
                      QVERIFY(list->item(0)->text().startsWith("ruzidov_backup_20260502_090807.json\n"));
                      // Browsing to a file outside the drive is refused and the list stays.
                      _picker->answers = {_app->path("elsewhere.json")};
                      w->findChild<QPushButton*>("googleDrivePickBrowse")->click();
                      QVERIFY(w->isVisible());
                      QCOMPARE(_flows->lastNotice(), L::backupCenterDriveFileRequired());
                      QCOMPARE(QDir::cleanPath(_picker->opens.last().initialDirectory), QDir::cleanPath(drive));
                      // The signal is emitted directly, which picks the row without working out a
                      // mouse position. The choice leads on to the question answered by the next
                      // step.
                      emit list->itemClicked(list->item(0));
                  })
            .click("restoreConfirmDialog", "choice_yes");
        _flows->showBackupCenter();
        QTRY_VERIFY2(script.steps.isEmpty(), qPrintable(script.done.join(',')));
        // Seeing the restore's window first makes sure that the wait below is for the end of the
        // restore and not for the moment before its start.
        QTRY_VERIFY(script.shown.contains("backupProgressDialog"));
        QTRY_VERIFY(!_flows->taskRunning());
        QCOMPARE(orgName(), QStringLiteral("Drive Store"));
        QCOMPARE(_flows->lastNotice(), L::restoreOk());
    }

    void noCloudDriveFolder() {
        _locator.home = _app->path("home"); // no drive folder under it
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 5, 3), QTime(1, 2, 3)); });
        const QString target = _app->path("manual.json");
        _picker->answers = {target};
        DialogScript script;
        script
            .then("googleDriveNotFoundDialog",
                  [&](QWidget* w) {
                      QVERIFY(labelText(w, "choiceText").contains("https://drive.google.com"));
                      w->findChild<QPushButton*>("choice_openWeb")->click();
                      // Opening the web page leaves the dialog up, so the same dialog can still be
                      // answered with the other button.
                      QVERIFY(w->isVisible()); // the dialog stays
                      // Leads to the save dialog, where the picker answers with the target, and
                      // then to the ordinary saved dialog.
                      w->findChild<QPushButton*>("choice_pickFolder")->click();
                  })
            .click("backupSavedDialog", "choice_close");
        _flows->showGoogleDriveNotFoundDialog(BackupCentreFlows::timeStamp());
        QTRY_VERIFY(script.steps.isEmpty());
        QTRY_VERIFY(QFileInfo(target).isFile());
        QCOMPARE(_opener->opened.size(), 1);
        QVERIFY(QFileInfo(target).isFile());
        QCOMPARE(_picker->saves.first().suggestedName, QStringLiteral("ruzidov_backup_20260503_010203.json"));
        // Close: no backup.
        const int saves = _picker->saves.size();
        script.click("googleDriveNotFoundDialog", "choice_close");
        _flows->showGoogleDriveNotFoundDialog("x");
        QTRY_VERIFY(script.steps.isEmpty());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // The count taken before the call is unchanged: closing the notice did not open a save
        // dialog.
        QCOMPARE(_picker->saves.size(), saves);
        // Restoring from the drive without its folder: the notice, nothing restored.
        renameOrganizations("Stays");
        // Two steps for one dialog: it stays open after the web page is asked for, so the script
        // finds it again under the same name and closes it.
        script.click("googleDriveNeedSyncDialog", "choice_openWeb").click("googleDriveNeedSyncDialog", "choice_close");
        _flows->restoreBackupFromGoogleDrive();
        QTRY_VERIFY(script.steps.isEmpty());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(orgName(), QStringLiteral("Stays"));
        // The opener counts over the whole test: one page from the first dialog and one from this
        // notice.
        QCOMPARE(_opener->opened.size(), 2);
    }

    void quickBackup() {
        _locator.home = _app->path("home");
        DialogScript script;
        // Cancel.
        script.click("backupDestinationDialog", "backupDestinationCancel");
        _flows->interactiveBackup();
        QTRY_VERIFY(script.steps.isEmpty());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Cancelling ends the flow before a save dialog is asked for.
        QVERIFY(_picker->saves.isEmpty());
        // This computer.
        const QString target = _app->path("quick.json");
        _picker->answers = {target};
        script
            .then("backupDestinationDialog",
                  [](QWidget* w) {
                      auto* d = static_cast<BackupDestinationChoiceDialog*>(w);
                      // No cloud account is signed in, so this destination is shown but cannot be
                      // chosen.
                      QVERIFY(!d->tile("server")->isEnabled());
                      QVERIFY(d->width() <= BackupDestinationChoiceDialog::kMaxWidth);
                      // No tile title is cut.
                      const auto titles = d->findChildren<QLabel*>(QStringLiteral("tileTitle"));
                      QCOMPARE(titles.size(), 3);
                      for (QLabel* title : titles) {
                          // A label narrower than its size hint would cut its text, so each title
                          // must get at least that width.
                          QVERIFY2(title->width() >= title->sizeHint().width(), qPrintable(title->text()));
                      }
                      auto* cancel = d->findChild<QPushButton*>(QStringLiteral("backupDestinationCancel"));
                      QVERIFY(d->rect().contains(cancel->geometry()));
                      QVERIFY(cancel->height() >= cancel->minimumSizeHint().height());
                      d->tile("local")->click();
                  })
            .click("backupSavedDialog", "choice_close");
        _flows->interactiveBackup();
        QTRY_VERIFY(script.steps.isEmpty());
        QVERIFY(QFileInfo(target).isFile());
        // The save dialog starts in the cloud-drive folder when there is one.
        QVERIFY(QDir().mkpath(_app->path("home/GoogleDrive")));
        // The save dialog is dismissed: only the folder it starts in is of interest, and no file
        // is written.
        _picker->answers = {std::nullopt};
        script.then("backupDestinationDialog", [](QWidget* w) {
            static_cast<BackupDestinationChoiceDialog*>(w)->tile("local")->click();
        });
        _flows->interactiveBackup();
        QTRY_VERIFY(script.steps.isEmpty());
        // One request from the backup to this computer and one from the dismissed dialog. The step
        // is taken before the tile is clicked, hence the wait for the count.
        QTRY_COMPARE(_picker->saves.size(), 2);
        QCOMPARE(QDir::cleanPath(_picker->saves.last().initialDirectory), QDir::cleanPath(_app->path("home/GoogleDrive")));
        // The cloud-drive folder straight away.
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 5, 4), QTime(5, 6, 7)); });
        script.click("backupDestinationDialog", "backupOption_gdrive").click("backupSavedDialog", "choice_close");
        _flows->interactiveBackup();
        QTRY_VERIFY(script.steps.isEmpty());
        // The clock at 05:06:07 gives 050607 in the name. The drive destination writes there
        // without a save dialog.
        QVERIFY(QFileInfo(_app->path("home/GoogleDrive/ruzidov_backup_20260504_050607.json")).isFile());
        // The server without a signed-in cloud account.
        QVERIFY(!_flows->uploadBackupToServer());
        QCOMPARE(_flows->lastNotice(), L::subscriberBackupNeedLogin());
        QVERIFY(_flows->lastNoticeWasError());
        _flows->openSubscriberCloudBackups();
        QCOMPARE(_flows->lastNotice(), L::subscriberBackupNeedLogin());
    }

    void refusedWithoutThePermission() {
        const auto s = *_acc->context().session();
        // The same organization and branch as the guest's, with a role that may not use backups.
        // The check below makes sure that the refusals really come from the permission.
        _acc->context().setSession(AppUserSession{s.organizationId, s.branchId, "cashier-user", "cashier", "cashier"});
        QVERIFY(!_acc->context().permissions().canAccessBackup());
        DialogScript script;
        script.then("noPermissionDialog", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        _flows->showBackupCenter();
        QTRY_VERIFY(script.steps.isEmpty());
        // The refusal must be gone before the next flow starts; otherwise the next step could act
        // on the dialog that is still closing.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        script.then("noPermissionDialog", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        _flows->interactiveBackup();
        QTRY_VERIFY(script.steps.isEmpty());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        script.then("noPermissionDialog", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        _flows->backupDirectlyToDevice();
        QTRY_VERIFY(script.steps.isEmpty());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // The centre, the quick backup and the direct backup each refuse with exactly one dialog.
        QCOMPARE(script.done, QStringList({"noPermissionDialog", "noPermissionDialog", "noPermissionDialog"}));
        QVERIFY(_picker->saves.isEmpty());
        // Whoever may not make a backup is not reminded of one either.
        QVERIFY(!_flows->backupReminderDue());
    }

    void reminderShownOnce() {
        useOwner();
        _prefs.backupReminderDays = 7;
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 5, 10), QTime(12, 0)); });
        QVERIFY(!_flows->backupReminderDue()); // not looked up yet
        _flows->setLastBackupAudit(QDateTime(QDate(2026, 5, 3), QTime(12, 0, 1)));
        QVERIFY(!_flows->backupReminderDue()); // 6 days 23:59:59
        // Looked up and none found is not the same as not looked up yet: without any backup the
        // reminder is due at once.
        _flows->setLastBackupAudit(std::nullopt);
        QVERIFY(_flows->backupReminderDue());
        DialogScript script;
        script.then("backupReminderDialog", [](QWidget* w) {
            QCOMPARE(labelText(w, "choiceText"), AppLocalizationsHome::notificationsBackupDue(7));
            w->findChild<QPushButton*>("choice_close")->click();
        });
        _flows->maybeShowBackupReminderDialog();
        QTRY_VERIFY(script.steps.isEmpty());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(_flows->backupReminderShown());
        script.shown.clear();
        // The audit is still missing, so the reminder would be due again; that it was already
        // shown is what keeps it away, both after the figures load and on a direct call.
        _flows->onFiguresLoaded(std::nullopt);
        // The reminder may be opened by a queued call, so the queue has to run before the test can
        // say that nothing appeared.
        QVERIFY(queuedEventsRun());
        _flows->maybeShowBackupReminderDialog();
        QCoreApplication::processEvents();
        QVERIFY(!script.shown.contains("backupReminderDialog"));
    }

    void reminderBackUpNow() {
        useOwner();
        _prefs.backupReminderDays = 3;
        int reloads = 0;
        // Counts how often the screen is asked to load its figures again; one backup must ask
        // exactly once.
        _flows->setReloadFigures([&] { ++reloads; });
        const QString target = _app->path("reminded.json");
        _picker->answers = {target};
        DialogScript script;
        // The whole chain from one reminder: back up now, choose this computer, the picker answers
        // with the target, then the saved dialog.
        script.click("backupReminderDialog", "choice_backupNow")
            .click("backupDestinationDialog", "backupOption_local")
            .click("backupSavedDialog", "choice_close");
        // Shown by itself after the figures have loaded.
        _flows->onFiguresLoaded(std::nullopt);
        QTRY_VERIFY2(script.steps.isEmpty(), qPrintable(script.done.join(',')));
        QTRY_COMPARE(reloads, 1);
        QVERIFY(_flows->lastBackupAuditAt());
        // The new backup has set the time of the last one, so the 3 days count from now.
        QVERIFY(!_flows->backupReminderDue());
        // A guest is never reminded.
        _acc->identity().enterGuestMode();
        _flows->setLastBackupAudit(std::nullopt);
        // With no backup known the owner would be reminded; here only the guest session prevents
        // it.
        QVERIFY(!_flows->backupReminderDue());
    }

    // The progress window is over the screen without a loop of its own: the
    // call returns at once, the window answers, and its Cancel stops the
    // worker at its next step. A cancelled backup leaves no file and no
    // "backup" entry; a cancelled restore leaves the data as they were.
    // Both read as a cancel, not as an error, and the next one runs.
    // The worker names the table it is on; the window says how much is
    // done, in the user's language, and never shows the table's name.
    void progressReadsAsAShare_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("expected");
        // 3 of 80 is 3.75 percent and reads 3: the share is cut to whole percents, not rounded up.
        QTest::newRow("tables, Arabic") << false << 3 << 80 << QStringLiteral("اكتمل 3%");
        QTest::newRow("tables, English") << true << 40 << 80 << QStringLiteral("50% done");
        QTest::newRow("percent, English") << true << 100 << 100 << QStringLiteral("100% done");
    }
    void progressReadsAsAShare() {
        QFETCH(bool, english);
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(QString, expected);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        BackupProgressDialog dialog(QStringLiteral("x"));
        dialog.setProgress(done, total, QStringLiteral("invoices"));
        // The step text is made when the progress is set, so changing the language afterwards does
        // not alter what is compared below.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QCOMPARE(dialog.findChild<QLabel*>("backupProgressStep")->text(), expected);
        // The bar keeps the raw numbers, for example 40 of 80; only the text turns them into a
        // percentage.
        QCOMPARE(dialog.value(), done);
        QCOMPARE(dialog.maximum(), total);
    }

    void cancelStopsTheWorker_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("backup") << false;
        QTest::newRow("restore") << true;
    }
    void cancelStopsTheWorker() {
        QFETCH(bool, restore);
        useOwner();
        const QString source = _app->path("source.json");
        _acc->backup().backupToJson(source);
        // Read after the source was written, so that a difference later on can only come from the
        // cancelled work.
        const auto auditBefore = _acc->backup().lastBackupAuditTime();
        // The source was written before this rename. A restore that went through would bring the
        // former name back, so "Current" proves that nothing was restored.
        renameOrganizations("Current");
        const QString target = _app->path("cancelled.json");
        _picker->answers = {target};
        DialogScript script;
        // The restore's question opens over the screen first; it is
        // answered below while the pool is held, without a turn of the
        // event loop in between (a held pool cannot paint).
        QPointer<QWidget> question;
        if (restore) {
            _flows->restoreBackupFromPickedFile(source);
            QTRY_VERIFY(QApplication::activeModalWidget() &&
                        QApplication::activeModalWidget()->objectName() == QLatin1String("restoreConfirmDialog"));
            question = QApplication::activeModalWidget();
            // Asking the question starts nothing: the task begins with the answer Yes.
            QVERIFY(!_flows->taskRunning());
        }
        QPointer<QWidget> progress;
        {
            // While the pool is held the worker cannot take its first step, so Cancel is certain
            // to be clicked before any work is done. The end of the block lets the worker run and
            // find the cancel.
            PoolHold hold;
            if (restore) {
                question->findChild<QPushButton*>("choice_yes")->click();
            } else {
                _flows->backupDirectlyToDevice();
            }
            QVERIFY(_flows->taskRunning());
            progress = _screen->window()->findChild<QWidget*>("backupProgressDialog");
            QVERIFY(progress);
            QTRY_VERIFY(progress->isVisible());
            // The window is modal over the screen although the call has already returned.
            QCOMPARE(QApplication::activeModalWidget(), progress.data());
            auto* cancel = progress->findChild<QPushButton*>("backupProgressCancel");
            QVERIFY(cancel);
            cancel->click();
            // One click is enough: the button turns itself off and the text changes to stopping,
            // while the task still counts as running until the worker has ended.
            QVERIFY(!cancel->isEnabled());
            QCOMPARE(progress->findChild<QLabel*>("backupProgressStep")->text(), L::backupProgressStopping());
        }
        QTRY_VERIFY(!_flows->taskRunning());
        // The pointer turns null when the window is deleted, so this waits for the window to be
        // gone and not merely hidden.
        QTRY_VERIFY(!progress);
        QCOMPARE(_flows->lastNotice(), restore ? L::restoreCancelled() : L::backupCancelled());
        QVERIFY(!_flows->lastNoticeWasError());
        QCOMPARE(orgName(), QStringLiteral("Current"));
        QVERIFY(!QFileInfo::exists(target));
        // A cancelled backup must not count as the last one, or the reminder would stay away
        // without a file to restore from.
        QCOMPARE(_acc->backup().lastBackupAuditTime(), auditBefore);
        QVERIFY(!script.shown.contains("backupSavedDialog"));
        // Nothing is held: the same work runs to its end now.
        if (restore) {
            script.click("restoreConfirmDialog", "choice_yes");
            _flows->restoreBackupFromPickedFile(source);
            QTRY_COMPARE(_flows->lastNotice(), L::restoreOk());
            QTRY_VERIFY(!_flows->taskRunning());
            // The source carries the name from before the rename, so a completed restore shows as
            // any name other than "Current".
            QVERIFY(orgName() != QStringLiteral("Current"));
        } else {
            // The cancelled backup used up the first answer, so the picker needs a new one.
            _picker->answers = {target};
            script.click("backupSavedDialog", "choice_close");
            _flows->backupDirectlyToDevice();
            QTRY_VERIFY(script.steps.isEmpty());
            QVERIFY(QFileInfo(target).isFile());
        }
    }

    // The screen closes while the worker runs: the progress window goes with
    // it, the backup still counts, and its answer opens nothing and tells
    // nobody.
    void answerAfterTheScreenClosedIsDropped() {
        const QString target = _app->path("late.json");
        _picker->answers = {target};
        DialogScript script;
        int written = 0;
        // Counts the signal apart from the dialogs: a written backup must be announced even when
        // there is no screen left to show it on.
        connect(_flows.get(), &BackupCentreFlows::backupWritten, this, [&] { ++written; });
        {
            PoolHold hold;
            _flows->backupDirectlyToDevice();
            QVERIFY(_flows->taskRunning());
            // Destroyed while the worker is still waiting in the queue, so the whole backup runs
            // after the screen has gone.
            _screen.reset();
        }
        QTRY_VERIFY(!_flows->taskRunning());
        // Lets calls that are still queued run before the checks below say that no notice and no
        // dialog came.
        QVERIFY(queuedEventsRun());
        QCOMPARE(written, 1);
        QVERIFY(QFileInfo(target).isFile());
        QVERIFY(_flows->lastNotice().isEmpty());
        QVERIFY(!script.shown.contains("backupSavedDialog"));
    }

    void backupBeforeUpdate() {
        // There is no wait in this test: the call returns after the file is written, so the folder
        // can be listed straight away.
        QVERIFY(_flows->autoBackupBeforeUpdate());
        QDir backups(AppDataPaths::appBackupsDirectoryPath());
        QCOMPARE(backups.entryList({"pre_update_*.json"}, QDir::Files).size(), 1);
    }

    void friendlyError_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("shown");
        QTest::newRow("prefixed") << "Exception: Backup file not found" << "Backup file not found";
        QTest::newRow("plain") << "Invalid backup zip: missing backup.json" << "Invalid backup zip: missing backup.json";
        // One leading prefix is taken off and a second one stays as part of the message.
        QTest::newRow("prefix only once") << "Exception: Exception: x" << "Exception: x";
        // The prefix counts only at the very start; elsewhere in the text it is left alone.
        QTest::newRow("not at the start") << "Error Exception: x" << "Error Exception: x";
    }
    void friendlyError() {
        QFETCH(QString, error);
        QFETCH(QString, shown);
        QCOMPARE(BackupCentreFlows::friendlyError(error), shown);
    }
};

// Makes the main function with a QApplication, which the widgets need. The class with Q_OBJECT is
// declared in this .cpp, so moc's output has to be included after it.
QTEST_MAIN(TestBackupCentre)
#include "tst_backup_centre.moc"

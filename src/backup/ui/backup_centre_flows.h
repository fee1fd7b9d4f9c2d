#pragma once

#include "backup/backup_preferences.h"
#include "backup/backup_task_runner.h"
#include "backup/ui/backup_center_action.h"
#include "backup/ui/backup_file_picker.h"
#include "foundation/outcome.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <exception>
#include <functional>
#include <optional>

class AccountingService;
class QWidget;
class UrlOpener;

// The home screen's backup operations: the backup centre and each of its
// actions, the quick backup with its destination choice, the upload to the
// cloud account's server, the backup reminder and the automatic backup
// before an update. Every flow checks the backup permission where the user
// starts it, asks before a restore, runs backups and restores on the worker
// with a progress window and its Cancel (the window over the screen, no
// loop of its own: the flow goes on when the worker answers), and reports
// its outcome in a dialog or a snack bar; a failure never reads as success,
// a cancel reads as a cancel. The home screen creates one per screen and
// calls these entry points; a flow whose screen has gone stops silently,
// and an answer that comes after these flows have gone is dropped.
class BackupCentreFlows : public QObject {
    Q_OBJECT
public:
    BackupCentreFlows(AccountingService& accounting, QWidget* screen, BackupFilePicker& picker, UrlOpener& opener,
                      QObject* parent = nullptr);
    ~BackupCentreFlows() override;

    // ---- Hooks of the home screen and the cloud account ----
    // Where the store preferences come from (default: the settings file).
    void setPreferencesSource(std::function<BackupPreferences()> source) { _preferences = std::move(source); }
    // Opens the cloud account's server backups screen over the window.
    // Installed by the cloud account; until then the server card asks the
    // user to sign in first.
    void setServerBackupsScreen(std::function<void(QWidget*)> open) { _openServerBackups = std::move(open); }
    // Writes a backup, compresses and uploads it; the requests belong to
    // owner; fails with VoucherOfflineException, VoucherApiException or
    // another error.
    using ServerUpload = std::function<void(QObject* owner, Reply<Done> reply)>;
    void setServerBackupUploader(ServerUpload upload) { _uploadToServer = std::move(upload); }
    // After a restore: reload the settings file and the home figures.
    void setAfterRestore(std::function<void()> reload) { _afterRestore = std::move(reload); }
    // Reloads the home figures (after a backup made from the reminder).
    void setReloadFigures(std::function<void()> reload) { _reloadFigures = std::move(reload); }

    // ---- State shared with the home figures ----
    std::optional<QDateTime> lastBackupAuditAt() const { return _lastBackupAuditAt; }
    bool lastBackupAuditLoaded() const { return _lastBackupAuditLoaded; }
    // What the home figures' loading found.
    void setLastBackupAudit(const std::optional<QDateTime>& when);
    bool backupReminderShown() const { return _backupReminderShown; }
    // The home figures have loaded with this last backup time: stores it
    // and, when the reminder is due and was not shown yet, shows it once the
    // current event has been handled (after the dashboard is drawn).
    void onFiguresLoaded(const std::optional<QDateTime>& lastBackupAt);

    // ---- Backup centre ----
    void showBackupCenter();
    void refreshLastBackupAuditTime();
    void backupDirectlyToDevice();
    void restoreBackupFromPickedFile(const std::optional<QString>& path = std::nullopt);
    void openSubscriberCloudBackups();
    void backupToGoogleDriveFromCenter();
    void restoreBackupFromGoogleDrive();
    // Each of these asks over the window and returns at once; what follows
    // an answer runs once it came, while the screen stands.
    // The backup the user tapped in the cloud drive's list (or browsed to
    // inside the drive) goes to `picked`.
    void pickGoogleDriveBackupForRestore(std::function<void(const QString& path)> picked);
    void showBackupCreatedDialog(const QString& path);
    // A backup starts once the user picked a folder; `written` runs once it
    // has been written and its dialog closed.
    void showGoogleDriveNotFoundDialog(const QString& stamp, std::function<void()> written = {});

    // ---- Quick backup, server upload, reminder, before an update ----
    // The destination question, then the backup or upload; `written` runs
    // once it was written (or uploaded) and its dialog closed, while the
    // screen stands.
    void interactiveBackup(std::function<void()> written = {});
    // Starts the upload: true when it started; its outcome follows in a
    // dialog or a snack bar, the window responsive meanwhile.
    bool uploadBackupToServer(std::function<void()> uploaded = {});
    void showBackupUploadedDialog();
    bool backupReminderDue() const;
    void maybeShowBackupReminderDialog();
    bool autoBackupBeforeUpdate();

    // ---- The system dialogs with the backup filters ----
    // The chosen path goes to `picked` (never on a cancel, nor once the
    // screen has gone).
    void pickSavePath(const QString& stamp, const std::optional<QString>& initialDirectory,
                      BackupFilePicker::Picked picked);
    void pickRestorePath(const std::optional<QString>& configuredFolder, BackupFilePicker::Picked picked);
    void pickRestorePathFromGoogleDrive(BackupFilePicker::Picked picked);

    // The error's text without a leading "Exception: ".
    static QString friendlyError(const QString& error);
    static QString friendlyError(const std::exception& error);
    // Now as yyyyMMdd_HHmmss (program clock).
    static QString timeStamp();
    // The cloud drive's public pages: its home page (named in the not-found
    // text) and the user's own files (opened by the browser button).
    static QUrl googleDriveWebUrl();
    static QUrl googleDriveMyFilesUrl();

    // Backup and restore on the worker with the progress window. The answer
    // comes on a later turn, never inside the call: the written file's path
    // or the restore's report, a ServiceException with the failure's
    // message, or BackupCancelled after the Cancel.
    void runBackup(const QString& path, Reply<QString> written);
    void runRestore(const QString& path, Reply<BackupRestoreReport> restored);
    // What follows every finished restore, the server's too: the settings
    // and figures reload and the last backup time is read again.
    void settleAfterRestore();

    // A backup or restore of these flows runs, or its answer is still to
    // be handled.
    bool taskRunning() const { return _tasksRunning > 0; }

    // The snack bar text shown last by these flows (empty before any).
    QString lastNotice() const { return _lastNotice; }
    bool lastNoticeWasError() const { return _lastNoticeError; }

Q_SIGNALS:
    void noticeShown(const QString& text, bool isError);
    void backupWritten(const QString& path);
    void restoreCompleted();

private:
    bool screenShown() const { return !_screen.isNull(); }
    QWidget* dialogParent() const;
    BackupPreferences preferences() const;
    bool serverAvailable() const;
    void errorNotice(const QString& text);
    void successNotice(const QString& text);
    void confirmRestore(std::function<void()> yes);
    void restoreFrom(const QString& chosen);
    void runCentreAction(BackupCenterAction action);
    void backUpToCreatingFolder(const QString& path, std::function<void()> written = {});
    void backUpToChoice(const QString& choice, const QString& stamp, std::function<void()> written);
    BackupFilePicker::Picked whileShown(BackupFilePicker::Picked picked);
    void showDriveRestoreNeedSync();
    // How a task on the runner ended: an error, or the backup's path or the
    // restore's report.
    struct TaskEnd {
        std::exception_ptr error;
        QString path;
        BackupRestoreReport report;
    };
    // Starts a task (start answers false when another runs) under the
    // progress window; `ended` runs once, on a later turn.
    void runTask(const QString& title, const QString& cancelledText, const std::function<bool()>& start,
                 std::function<void(const TaskEnd&)> ended);
    // A backup to the path, then its dialog and `written`.
    void backUpTo(const QString& path, std::function<void()> written = {});
    void backupEnded(const Outcome<QString>& outcome, const std::function<void()>& written);
    // A cancel as a plain notice, anything else as an error.
    void reportFailure(const std::exception& error);

    AccountingService& _accounting;
    QPointer<QWidget> _screen;
    BackupFilePicker& _picker;
    UrlOpener& _opener;
    BackupTaskRunner _runner;
    std::function<BackupPreferences()> _preferences;
    std::function<void(QWidget*)> _openServerBackups;
    ServerUpload _uploadToServer;
    std::function<void()> _afterRestore;
    std::function<void()> _reloadFigures;
    std::optional<QDateTime> _lastBackupAuditAt;
    bool _lastBackupAuditLoaded = false;
    bool _backupReminderShown = false;
    QString _lastNotice;
    bool _lastNoticeError = false;
    int _tasksRunning = 0;
};

/*
 * Runs the backup and restore actions behind the screen: it asks for a place or a file, starts the
 * work and tells how it ended. Nothing here waits in a loop; each dialog, picker and task returns
 * at once and continues in a callback, which tests that these flows, and mostly their screen,
 * still exist. Local backups and restores go through one shared runner by way of runTask(), which
 * answers once per task with a path, a report or an error. Server uploads go through a callback
 * set from outside. The last backup time is kept with a loaded flag and feeds both the centre and
 * the reminder.
 */
#include "backup/ui/backup_centre_flows.h"
#include "storage/user_error_text.h"

#include "backup/backup_messages.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "platform/url_opener.h"
#include "backup/ui/backup_centre_dialog.h"
#include "backup/ui/backup_destination_choice_dialog.h"
#include "backup/ui/backup_progress_dialog.h"
#include "backup/ui/google_drive_backup_pick_dialog.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/ui_style_tokens.h"
#include "domain/accounting_service.h"
#include "backup/backup_service.h"
#include "core/domain_context.h"
#include "identity/identity_service.h"
#include "backup/backup_destination.h"
#include "backup/backup_file_names.h"
#include "backup/backup_operation_guard.h"
#include "backup/backup_reminder.h"
#include "backup/pre_update_backup.h"
#include "cloud/cloud_account_link.h"
#include "cloud/voucher_api_exception.h"
#include "cloud/voucher_offline_exception.h"
#include "foundation/service_exception.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/product_pick_sound.h"
#include "foundation/local_timestamp.h"
#include "l10n/ui_date_time_format.h"
#include "ui_kit/app_notice_dialog.h"
#include "backup/ui/backup_file_picker.h"
#include "ui_kit/window_modal.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/snack_bar.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using L = AppLocalizations;
using H = AppLocalizationsHome;

namespace {
// A titled message with a row of buttons. A button's action answers whether
// the dialog closes; the result is the id of the button that closed it, or
// empty when the dialog was closed another way.
struct ChoiceButton {
    // Given to `answered` when this button closes the dialog, and also the end of the button's
    // object name: "yes" makes choice_yes.
    QString id;
    QString label;
    bool primary = false;
    std::function<bool()> action; // none: close
};

// Opens over the parent's window and returns at once; `answered` gets the
// result once the dialog has closed.
void askChoice(QWidget* parent, const QString& objectName, const QString& icon, const QString& title,
               const QString& text, const QList<ChoiceButton>& buttons,
               std::function<void(const QString& answer)> answered = {}) {
    auto* dialog = new QDialog(parent);
    QDialog& d = *dialog;
    d.setObjectName(objectName);
    d.setWindowTitle(title);
    d.setMinimumWidth(380);
    d.setMaximumWidth(520);
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(22, 20, 22, 16);
    layout->setSpacing(12);
    auto* head = new QHBoxLayout();
    if (!icon.isEmpty()) {
        auto* iconLabel = new QLabel(dialog);
        iconLabel->setPixmap(KitIcons::pixmap(icon, theme.scheme.primary, 24, d.devicePixelRatioF()));
        head->addWidget(iconLabel);
    }
    auto* titleLabel = new QLabel(title, dialog);
    titleLabel->setObjectName(QStringLiteral("choiceTitle"));
    titleLabel->setWordWrap(true);
    titleLabel->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: 800;"));
    head->addWidget(titleLabel, 1);
    layout->addLayout(head);
    auto* body = new QLabel(text, dialog);
    body->setObjectName(QStringLiteral("choiceText"));
    body->setWordWrap(true);
    // Texts can hold file paths, which must not be read as markup.
    body->setTextFormat(Qt::PlainText);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(body);
    auto* row = new QHBoxLayout();
    row->addStretch();
    // Shared between the button handlers and the closing handler, both of which outlive this
    // function. It stays empty unless a button closes the dialog.
    auto result = std::make_shared<QString>();
    for (const ChoiceButton& b : buttons) {
        auto* button = new QPushButton(b.label, dialog);
        button->setObjectName(QStringLiteral("choice_") + b.id);
        button->setProperty("variant", b.primary ? "filled" : "text");
        if (b.primary) {
            button->setDefault(true);
        }
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, result, b] {
            // The answer is stored before accept(), since closing hands it on. An action that
            // returns false leaves both the result and the dialog as they were.
            if (!b.action || b.action()) {
                *result = b.id;
                dialog->accept();
            }
        });
        row->addWidget(button);
    }
    layout->addLayout(row);
    UiStyleTokens::rtlArabicShell(dialog);
    WindowModal::open(dialog, [result, answered = std::move(answered)](int) {
        if (answered) {
            answered(*result);
        }
    });
}
} // namespace

BackupCentreFlows::BackupCentreFlows(AccountingService& accounting, QWidget* screen, BackupFilePicker& picker,
                                     UrlOpener& opener, QObject* parent)
    : QObject(parent), _accounting(accounting), _screen(screen), _picker(picker), _opener(opener),
      _runner(accounting.backup()) {}

BackupCentreFlows::~BackupCentreFlows() = default;

// The top-level window serves as parent, so a dialog covers the whole window and not just the
// screen inside it. The result is null when there is no screen.
QWidget* BackupCentreFlows::dialogParent() const { return _screen ? _screen->window() : nullptr; }

// A provider set from outside goes before the stored preferences. The result is not kept here, so
// each use asks again.
BackupPreferences BackupCentreFlows::preferences() const {
    return _preferences ? _preferences() : BackupPreferences::load(_accounting.context());
}

bool BackupCentreFlows::serverAvailable() const { return _accounting.identity().cloudAccountSignedIn(); }

// The notice is stored before the signal goes out, so a receiver that looks at the last notice
// finds this one.
void BackupCentreFlows::errorNotice(const QString& text) {
    _lastNotice = text;
    _lastNoticeError = true;
    SnackBar::show(_screen, text, SnackBar::Kind::Error);
    Q_EMIT noticeShown(text, true);
}

void BackupCentreFlows::successNotice(const QString& text) {
    _lastNotice = text;
    _lastNoticeError = false;
    ProductPickSound::playIfEnabled(preferences().enableSounds);
    SnackBar::show(_screen, text, SnackBar::Kind::Success);
    Q_EMIT noticeShown(text, false);
}

// Removes one leading marker and nothing else: "Exception: disk full" becomes "disk full", while
// the same word further inside the text stays.
QString BackupCentreFlows::friendlyError(const QString& error) {
    static const QString prefix = QStringLiteral("Exception: ");
    return error.startsWith(prefix) ? error.mid(prefix.size()) : error;
}

QString BackupCentreFlows::friendlyError(const std::exception& error) { return UserErrorText::of(error); }

QString BackupCentreFlows::timeStamp() { return BackupFileNames::stamp(LocalTimestamp::currentDateTime()); }

QUrl BackupCentreFlows::googleDriveWebUrl() { return QUrl(QStringLiteral("https://drive.google.com")); }

QUrl BackupCentreFlows::googleDriveMyFilesUrl() {
    return QUrl(QStringLiteral("https://drive.google.com/drive/my-drive"));
}

// ---- Worker with progress ----

void BackupCentreFlows::runTask(const QString& title, const QString& cancelledText, const std::function<bool()>& start,
                                std::function<void(const TaskEnd&)> ended) {
    // Ties one run of the shared runner to a progress window and to a single answer. The handlers
    // are connected before start() is called, so a signal sent early is not missed. The caller
    // gets its answer through `ended`, never as a return value.
    auto* progress = new BackupProgressDialog(title, dialogParent());
    progress->allowCancel(L::cancel());
    QPointer<BackupProgressDialog> window(progress);
    // Shared, because `finish` is copied into the very handlers it later disconnects, and the list
    // is still being filled after those copies are made.
    auto links = std::make_shared<QList<QMetaObject::Connection>>();
    auto settled = std::make_shared<bool>(false);
    // Once, whichever end comes first: the window goes, and the answer runs
    // on a later turn, so its own dialogs never open inside the runner's
    // signal. Dropped when these flows have gone by then.
    auto finish = [this, window, links, settled, ended](const TaskEnd& end) {
        // A second ending, such as a cancel that arrives after the finish, is ignored here.
        if (*settled) {
            return;
        }
        *settled = true;
        // The runner outlives the task. Handlers left connected would pile up with each run and be
        // called for the signals of later tasks.
        for (const QMetaObject::Connection& link : *links) {
            disconnect(link);
        }
        links->clear();
        if (window) {
            window->hide();
            window->deleteLater();
        }
        // The count goes down just before the answer, so it still shows a running task between the
        // runner's signal and that moment, and an answer that starts another task begins from the
        // right number. With `this` as context, the timer call is dropped when these flows are
        // destroyed.
        QTimer::singleShot(0, this, [this, ended, end] {
            --_tasksRunning;
            ended(end);
        });
    };
    // Raised before start(), because the refused case below also ends in `finish`, which lowers it
    // again.
    ++_tasksRunning;
    *links << connect(&_runner, &BackupTaskRunner::progress, progress, &BackupProgressDialog::setProgress);
    *links << connect(&_runner, &BackupTaskRunner::backupFinished, this, [finish](const QString& path) {
        TaskEnd end;
        end.path = path;
        finish(end);
    });
    *links << connect(&_runner, &BackupTaskRunner::restoreFinished, this, [finish](const BackupRestoreReport& report) {
        TaskEnd end;
        end.report = report;
        finish(end);
    });
    *links << connect(&_runner, &BackupTaskRunner::failed, this, [finish](const QString& message) {
        TaskEnd end;
        // The runner reports plain text. Wrapping it in an exception gives callers one form of
        // failure to handle, whatever the cause.
        end.error = std::make_exception_ptr(ServiceException(message));
        finish(end);
    });
    *links << connect(&_runner, &BackupTaskRunner::cancelled, this, [finish, cancelledText] {
        TaskEnd end;
        // A type of its own, by which reportFailure() tells a cancel from a real failure.
        end.error = std::make_exception_ptr(BackupCancelled(cancelledText));
        finish(end);
    });
    // Not kept in the list, because this connection belongs to the window and ends with it.
    connect(progress, &BackupProgressDialog::cancelRequested, this, [this, window] {
        if (window) {
            window->showStopping(L::backupProgressStopping());
        }
        // This is a request. The window stays in its stopping state until the runner reports an
        // end, and if the work finishes first, that result counts.
        _runner.cancel();
    });
    // A refused start is answered like other failures, on a later turn, so callers need no second
    // path for it. The window is never opened in that case.
    if (!start()) {
        TaskEnd busy;
        busy.error = std::make_exception_ptr(ServiceException(BackupMessages::operationBusy()));
        finish(busy);
        return;
    }
    // Over the window, which stays drawn and answers; no loop of its own.
    if (window) {
        window->open();
    }
}

// The signal goes out before the reply, so listeners hear of the new file before the caller's own
// dialogs open. A failure or a cancel sends no signal.
void BackupCentreFlows::runBackup(const QString& path, Reply<QString> written) {
    runTask(L::backupProgressCreating(), L::backupCancelled(), [this, path] { return _runner.startBackup(path); },
            [this, written](const TaskEnd& end) {
                if (end.error) {
                    written(Outcome<QString>::failure(end.error));
                    return;
                }
                Q_EMIT backupWritten(end.path);
                written(Outcome<QString>::success(end.path));
            });
}

// The report is passed on untouched; settling the program after a restore is left to the caller.
void BackupCentreFlows::runRestore(const QString& path, Reply<BackupRestoreReport> restored) {
    runTask(L::backupProgressRestoring(), L::restoreCancelled(), [this, path] { return _runner.startRestore(path); },
            [restored](const TaskEnd& end) {
                restored(end.error ? Outcome<BackupRestoreReport>::failure(end.error)
                                   : Outcome<BackupRestoreReport>::success(end.report));
            });
}

void BackupCentreFlows::reportFailure(const std::exception& error) {
    // A cancel was the user's own wish, so it appears as information and does not count as an
    // error. The cast works because callers pass the caught exception by reference, which keeps
    // its real type.
    if (const auto* cancelled = dynamic_cast<const BackupCancelled*>(&error)) {
        _lastNotice = cancelled->message();
        _lastNoticeError = false;
        SnackBar::show(_screen, _lastNotice, SnackBar::Kind::Info);
        Q_EMIT noticeShown(_lastNotice, false);
        return;
    }
    errorNotice(friendlyError(error));
}

// Common end of the local and cloud-drive backups. The time of the last backup is read again
// first, then the saved message opens. That message does not block, so `written` runs while it may
// still be on screen.
void BackupCentreFlows::backupEnded(const Outcome<QString>& outcome, const std::function<void()>& written) {
    try {
        // Throws when the backup failed or was cancelled, which skips the steps below and leads to
        // reportFailure().
        const QString path = outcome.value();
        refreshLastBackupAuditTime();
        showBackupCreatedDialog(path);
        if (written && screenShown()) {
            written();
        }
    } catch (const std::exception& e) {
        reportFailure(e);
    }
}

// Expects the folder to be there; backUpToCreatingFolder() makes it first and then comes here.
void BackupCentreFlows::backUpTo(const QString& path, std::function<void()> written) {
    runBackup(path, [this, written](const Outcome<QString>& outcome) { backupEnded(outcome, written); });
}

void BackupCentreFlows::settleAfterRestore() {
    // The callback comes before the time is read again and before the signal, so listeners to
    // restoreCompleted are told last.
    if (_afterRestore) {
        _afterRestore();
    }
    refreshLastBackupAuditTime();
    Q_EMIT restoreCompleted();
}

// ---- System dialogs ----

void BackupCentreFlows::pickSavePath(const QString& stamp, const std::optional<QString>& initialDirectory,
                                     BackupFilePicker::Picked picked) {
    BackupFilePicker::Request request;
    request.title = L::backupCenterCreateTitle();
    request.suggestedName = BackupDestination::suggestedSaveFileName(stamp);
    request.filter = BackupDestination::saveDialogFilter();
    // A given directory is used as it is, even an empty one. The default place is looked up only
    // when no value was passed at all, which is why callers distinguish nullopt from an empty
    // string.
    request.initialDirectory = initialDirectory ? *initialDirectory
                                                : BackupDestination::pickerInitialDirectory(std::nullopt).value_or(QString());
    _picker.saveFile(dialogParent(), request, whileShown(std::move(picked)));
}

void BackupCentreFlows::pickRestorePath(const std::optional<QString>& configuredFolder, BackupFilePicker::Picked picked) {
    BackupFilePicker::Request request;
    request.title = L::secRestoreFromFile();
    request.filter = BackupDestination::restoreDialogFilter();
    // Unlike the folder for saving, the configured folder goes through pickerInitialDirectory(),
    // which decides where the picker starts.
    request.initialDirectory = BackupDestination::pickerInitialDirectory(configuredFolder).value_or(QString());
    _picker.openFile(dialogParent(), request, whileShown(std::move(picked)));
}

void BackupCentreFlows::pickRestorePathFromGoogleDrive(BackupFilePicker::Picked picked) {
    const auto folder = BackupDestination::googleDriveMyDriveFolder();
    // Returns without calling `picked`, so callers must not count on an answer.
    if (!folder) {
        return;
    }
    BackupFilePicker::Request request;
    request.title = L::secRestoreFromGoogleDrive();
    request.filter = BackupDestination::restoreDialogFilter();
    request.initialDirectory = *folder;
    _picker.openFile(dialogParent(), request, whileShown(std::move(picked)));
}

BackupFilePicker::Picked BackupCentreFlows::whileShown(BackupFilePicker::Picked picked) {
    // A path picked after these flows or their screen went is dropped; an
    // empty one reads as a cancel.
    QPointer<BackupCentreFlows> self(this);
    // The test is made when the path arrives and not when the picker opens, because the screen may
    // go in between.
    return [self, picked = std::move(picked)](const QString& path) {
        if (self && self->screenShown() && !path.isEmpty()) {
            picked(path);
        }
    };
}

// ---- Backup centre ----

void BackupCentreFlows::setLastBackupAudit(const std::optional<QDateTime>& when) {
    // The flag is kept apart from the time: loaded without a time means that no backup is on
    // record, while not loaded means that nobody has asked yet. The reminder needs to know the
    // difference.
    _lastBackupAuditAt = when;
    _lastBackupAuditLoaded = true;
}

void BackupCentreFlows::refreshLastBackupAuditTime() {
    try {
        const auto when = _accounting.backup().lastBackupAuditTime();
        // When the screen has gone, both the time and the flag stay as they were.
        if (screenShown()) {
            _lastBackupAuditAt = when;
            _lastBackupAuditLoaded = true;
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << "last backup time:" << e.what();
        // A failed read counts as loaded and keeps the earlier time, so the reminder goes on with
        // the last time known.
        _lastBackupAuditLoaded = true;
    }
}

void BackupCentreFlows::showBackupCenter() {
    // Tested before anything is read, so a user without the permission sees the notice and not the
    // centre.
    if (!_accounting.context().permissions().canAccessBackup()) {
        openNoPermissionNotice(dialogParent());
        return;
    }
    // Read afresh at each opening, so the status strip also reflects backups made elsewhere in the
    // program.
    refreshLastBackupAuditTime();
    std::optional<QString> label;
    if (_lastBackupAuditAt) {
        label = UiDateTimeFormat::formatCalendarDateTime(*_lastBackupAuditAt, !L::isEnglish());
    }
    QPointer<BackupCentreFlows> self(this);
    BackupCentreDialog::ask(dialogParent(), label, serverAvailable(), [self](BackupCenterAction action) {
        // Time passes between opening the centre and the choice, so both the flows and the screen
        // are tested again before acting.
        if (self && self->screenShown()) {
            self->runCentreAction(action);
        }
    });
}

void BackupCentreFlows::runCentreAction(BackupCenterAction action) {
    switch (action) {
    case BackupCenterAction::create: backupDirectlyToDevice(); break;
    case BackupCenterAction::restoreFile: restoreBackupFromPickedFile(); break;
    case BackupCenterAction::server: openSubscriberCloudBackups(); break;
    case BackupCenterAction::googleBackup: backupToGoogleDriveFromCenter(); break;
    case BackupCenterAction::googleRestore: restoreBackupFromGoogleDrive(); break;
    }
}

void BackupCentreFlows::backupDirectlyToDevice() {
    if (!_accounting.context().permissions().canAccessBackup()) {
        openNoPermissionNotice(dialogParent());
        return;
    }
    // Taken before the picker opens: the suggested name carries the time at which the backup was
    // asked for, however long the picker stays open.
    const QString stamp = timeStamp();
    const QString configured = preferences().backupFolderPath.trimmed();
    // The configured folder is offered as given, even when it has gone.
    const std::optional<QString> initial =
        configured.isEmpty() ? BackupDestination::pickerInitialDirectory(std::nullopt) : std::optional(configured);
    try {
        QPointer<BackupCentreFlows> self(this);
        pickSavePath(stamp, initial.value_or(QString()), [self](const QString& path) {
            if (self) {
                // The configured folder may be missing, so the variant that creates it is used
                // here.
                self->backUpToCreatingFolder(path);
            }
        });
    } catch (const std::exception& e) {
        errorNotice(friendlyError(e));
    }
}

void BackupCentreFlows::backUpToCreatingFolder(const QString& path, std::function<void()> written) {
    try {
        const QString folder = QFileInfo(path).absolutePath();
        // mkpath() also makes missing parent folders. For /data/a/b/x.json the folder is
        // /data/a/b, and /data/a is created too if needed. When that fails, no backup is started
        // and the message names the folder.
        if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
            throw ServiceException(AppLocalizations::backupFolderCreateFailed(folder));
        }
        backUpTo(path, std::move(written));
    } catch (const std::exception& e) {
        errorNotice(friendlyError(e));
    }
}

void BackupCentreFlows::backupToGoogleDriveFromCenter() {
    const QString stamp = timeStamp();
    try {
        const auto folder = BackupDestination::googleDriveMyDriveFolder();
        // Without a local cloud-drive folder there is nowhere to write, so the user is offered the
        // web page or another folder, with the same stamp for the file name.
        if (!folder) {
            showGoogleDriveNotFoundDialog(stamp);
            return;
        }
        backUpTo(BackupDestination::googleDriveBackupPath(*folder, stamp));
    } catch (const std::exception& e) {
        errorNotice(friendlyError(e));
    }
}

void BackupCentreFlows::openSubscriberCloudBackups() {
    // Both the sign-in and the callback that opens the window are needed, since the window itself
    // is not built here.
    if (!serverAvailable() || !_openServerBackups) {
        errorNotice(L::subscriberBackupNeedLogin());
        return;
    }
    _openServerBackups(dialogParent());
}

void BackupCentreFlows::confirmRestore(std::function<void()> yes) {
    QPointer<BackupCentreFlows> self(this);
    askChoice(dialogParent(), QStringLiteral("restoreConfirmDialog"), QStringLiteral("restore"),
              L::secRestoreFromFile(), L::backupCenterRestoreConfirm(),
              {{QStringLiteral("no"), L::cancel(), false, {}},
               {QStringLiteral("yes"), L::secRestoreFromFile(), true, {}}},
              [self, yes = std::move(yes)](const QString& answer) {
                  // Closing the dialog in another way gives an empty answer, which counts as no.
                  if (self && self->screenShown() && answer == QLatin1String("yes")) {
                      yes();
                  }
              });
}

void BackupCentreFlows::restoreBackupFromPickedFile(const std::optional<QString>& path) {
    QPointer<BackupCentreFlows> self(this);
    // The question comes before anything is restored.
    auto ask = [self](const QString& chosen) {
        if (!self || chosen.isEmpty() || !self->screenShown()) {
            return;
        }
        // The same question is asked whether the path came from the picker or was passed in, so no
        // path reaches restoreFrom() from here without a yes.
        self->confirmRestore([self, chosen] {
            if (self) {
                self->restoreFrom(chosen);
            }
        });
    };
    try {
        // A caller that already has a file, such as the cloud-drive flow, skips the picker.
        if (path) {
            ask(*path);
            return;
        }
        const QString configured = preferences().backupFolderPath;
        // A blank setting is turned into nullopt, which the picker helper treats as no configured
        // folder.
        pickRestorePath(configured.trimmed().isEmpty() ? std::nullopt : std::optional(configured), ask);
    } catch (const std::exception& e) {
        errorNotice(friendlyError(e));
    }
}

void BackupCentreFlows::restoreFrom(const QString& chosen) {
    runRestore(chosen, [this](const Outcome<BackupRestoreReport>& outcome) {
        try {
            // Throws on failure or cancel, so the program is settled and success is announced only
            // after a restore that worked.
            const BackupRestoreReport report = outcome.value();
            // Comes before the notice because successNotice() reads the preferences, which should
            // be those in force after the restore.
            settleAfterRestore();
            successNotice(L::restoreOk());
            // A restore can succeed with a warning. It then opens as a message of its own, since
            // the short success notice does not carry it.
            if (report.hasWarning() && screenShown()) {
                openAppNotice(dialogParent(), true, report.warningMessage());
            }
        } catch (const std::exception& e) {
            reportFailure(e);
        }
    });
}

void BackupCentreFlows::restoreBackupFromGoogleDrive() {
    QPointer<BackupCentreFlows> self(this);
    try {
        pickGoogleDriveBackupForRestore([self](const QString& path) {
            if (self && self->screenShown() && !path.isEmpty()) {
                // Passing the path on means that a cloud-drive file gets the same question and the
                // same restore as a local one.
                self->restoreBackupFromPickedFile(path);
            }
        });
    } catch (const std::exception& e) {
        errorNotice(friendlyError(e));
    }
}

void BackupCentreFlows::showDriveRestoreNeedSync() {
    askChoice(dialogParent(), QStringLiteral("googleDriveNeedSyncDialog"), QStringLiteral("drive"),
              L::backupGoogleDriveNotFoundTitle(), L::backupCenterDriveRestoreNeedSync(),
              {{QStringLiteral("close"), L::close(), false, {}},
               {QStringLiteral("openWeb"), L::backupOpenDriveWeb(), true, [this] {
                    _opener.openUrl(googleDriveMyFilesUrl());
                    return false; // the dialog stays
                }}});
}

// There are two ways to a path: an entry of the list in the dialog, or the browse callback given
// to it, which opens the system picker. Both end in the dialog's chosen path, which is read once
// it has closed. Without a local cloud-drive folder, a hint is shown and `picked` is not called.
void BackupCentreFlows::pickGoogleDriveBackupForRestore(std::function<void(const QString& path)> picked) {
    const auto folder = BackupDestination::googleDriveMyDriveFolder();
    if (!folder) {
        showDriveRestoreNeedSync();
        return;
    }
    const QList<GoogleDriveBackupFile> files = BackupDestination::listGoogleDriveBackupFiles();
    QPointer<BackupCentreFlows> self(this);
    auto* dialog = new GoogleDriveBackupPickDialog(
        files,
        [self](std::function<void(const QString&)> chosen) {
            if (!self) {
                return;
            }
            try {
                self->pickRestorePathFromGoogleDrive([self, chosen = std::move(chosen)](const QString& path) {
                    if (!self) {
                        return;
                    }
                    // The system picker starts in the cloud-drive folder, but the user can leave
                    // it, so the path is tested after the pick. A file from elsewhere gives an
                    // error notice and is not handed to the dialog.
                    if (!BackupDestination::isPathInsideGoogleDrive(path)) {
                        self->errorNotice(L::backupCenterDriveFileRequired());
                        return;
                    }
                    chosen(path);
                });
            } catch (const std::exception& e) {
                self->errorNotice(friendlyError(e));
            }
        },
        dialogParent());
    WindowModal::ask(dialog, [dialog, picked = std::move(picked)] {
        // Empty when the dialog was closed without a file, and nothing follows then.
        if (const auto path = dialog->chosenPath()) {
            picked(*path);
        }
    });
}

void BackupCentreFlows::showBackupCreatedDialog(const QString& path) {
    // The backup is already written at this point; without a screen, just the message is left out.
    if (!screenShown()) {
        return;
    }
    ProductPickSound::playIfEnabled(preferences().enableSounds);
    // toNativeSeparators() shows the path the way the platform writes it, so on Windows
    // C:/a/b.json appears with backslashes.
    askChoice(dialogParent(), QStringLiteral("backupSavedDialog"), QStringLiteral("check_circle"), L::backupSavedTitle(),
              L::backupSavedBody(QDir::toNativeSeparators(path)), {{QStringLiteral("close"), L::close(), true, {}}});
}

void BackupCentreFlows::showGoogleDriveNotFoundDialog(const QString& stamp, std::function<void()> written) {
    // The web address is marked as left to right so that it keeps its order inside right-to-left
    // text.
    const QString body = L::backupGoogleDriveNotFoundBody(BidiText::leftToRight(googleDriveWebUrl().toString()));
    QPointer<BackupCentreFlows> self(this);
    askChoice(dialogParent(), QStringLiteral("googleDriveNotFoundDialog"), QStringLiteral("drive"),
              L::backupGoogleDriveNotFoundTitle(), body,
              {{QStringLiteral("close"), L::close(), false, {}},
               {QStringLiteral("openWeb"), L::backupOpenDriveWeb(), false, [this] {
                    _opener.openUrl(googleDriveMyFilesUrl());
                    return false;
                }},
               {QStringLiteral("pickFolder"), L::backupPickFolderSave(), true, {}}},
              [self, stamp, written = std::move(written)](const QString& answer) {
                  // The web button returns false and leaves the dialog open, so it never arrives
                  // here as an answer. Closing the dialog ends the flow, and `written` is not
                  // called.
                  if (!self || answer != QLatin1String("pickFolder")) {
                      return;
                  }
                  try {
                      // Keeps the stamp from the start of the flow; nullopt lets the picker open
                      // in its default place.
                      self->pickSavePath(stamp, std::nullopt, [self, written](const QString& path) {
                          if (self) {
                              self->backUpTo(path, written);
                          }
                      });
                  } catch (const std::exception& e) {
                      self->errorNotice(friendlyError(e));
                  }
              });
}

// ---- Quick backup ----

void BackupCentreFlows::interactiveBackup(std::function<void()> written) {
    if (!_accounting.context().permissions().canAccessBackup()) {
        openNoPermissionNotice(dialogParent());
        return;
    }
    // One stamp serves whichever destination is chosen, including the fallback when the
    // cloud-drive folder is not found.
    const QString stamp = timeStamp();
    QPointer<BackupCentreFlows> self(this);
    BackupDestinationChoiceDialog::ask(dialogParent(), serverAvailable(),
                                       [self, stamp, written = std::move(written)](const QString& choice) {
                                           if (self && self->screenShown()) {
                                               self->backUpToChoice(choice, stamp, written);
                                           }
                                       });
}

void BackupCentreFlows::backUpToChoice(const QString& choice, const QString& stamp, std::function<void()> written) {
    // "server" and "local" are matched by name, and any other choice is taken as the cloud-drive
    // folder. A new destination therefore needs its own test before that last part.
    if (choice == QLatin1String("server")) {
        uploadBackupToServer(std::move(written));
        return;
    }
    try {
        if (choice == QLatin1String("local")) {
            QPointer<BackupCentreFlows> self(this);
            pickSavePath(stamp, std::nullopt, [self, written](const QString& path) {
                if (self) {
                    self->backUpTo(path, written);
                }
            });
            return;
        }
        const auto folder = BackupDestination::googleDriveMyDriveFolder();
        if (!folder) {
            showGoogleDriveNotFoundDialog(stamp, std::move(written));
            return;
        }
        backUpTo(BackupDestination::googleDriveBackupPath(*folder, stamp), std::move(written));
    } catch (const std::exception& e) {
        errorNotice(friendlyError(e));
    }
}

// True means that the upload was started and not that it succeeded; the outcome comes later
// through notices and `uploaded`. False means that an error notice was shown and nothing was
// started.
bool BackupCentreFlows::uploadBackupToServer(std::function<void()> uploaded) {
    if (!_accounting.identity().cloudAccountLink().session()) {
        errorNotice(L::subscriberBackupNeedLogin());
        return false;
    }
    // Signed in is not enough: the server has to be enabled and the upload callback set, and this
    // case has its own message.
    if (!_accounting.identity().cloudAccountLink().activationServerEnabled() || !_uploadToServer) {
        errorNotice(L::subscriberBackupNoServer());
        return false;
    }
    // The dialog owns the upload's requests: Cancel closes it, and with it
    // the requests and their answer.
    auto* progress = new BackupProgressDialog(L::subscriberBackupCreate(), dialogParent());
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->setModal(true);
    progress->allowCancel(L::cancel());
    connect(progress, &BackupProgressDialog::cancelRequested, progress, &QObject::deleteLater);
    progress->show();
    QPointer<BackupCentreFlows> self(this);
    _uploadToServer(progress, [self, progress, uploaded](const Outcome<Done>& answer) {
        // The window goes first, so that the message or notice that follows does not appear behind
        // it.
        progress->hide();
        progress->deleteLater();
        if (!self || !self->screenShown()) {
            return;
        }
        try {
            answer.value();
            self->showBackupUploadedDialog();
            if (uploaded && self && self->screenShown()) {
                uploaded();
            }
        } catch (const BackupCancelled& e) {
            self->reportFailure(e);
        } catch (const VoucherOfflineException&) {
            self->errorNotice(L::subscriberBackupOffline());
        } catch (const VoucherApiException& e) {
            self->errorNotice(L::subscriberBackupError(e.error()));
        } catch (const std::exception& e) {
            self->errorNotice(friendlyError(e));
        }
    });
    return true;
}

void BackupCentreFlows::showBackupUploadedDialog() {
    if (!screenShown()) {
        return;
    }
    ProductPickSound::playIfEnabled(preferences().enableSounds);
    askChoice(dialogParent(), QStringLiteral("backupUploadedDialog"), QStringLiteral("cloud_upload"),
              H::notificationsSectionBackup(), L::subscriberBackupUploadedOk(),
              {{QStringLiteral("close"), L::close(), true, {}}});
}

// ---- Reminder ----

bool BackupCentreFlows::backupReminderDue() const {
    // Just gathers the facts; the rule itself is in BackupReminder::isDueNow(). The loaded flag
    // goes along so that a missing time can be told from one not read yet.
    BackupReminder::State state;
    state.lastBackupLoaded = _lastBackupAuditLoaded;
    state.guestSession = _accounting.context().isGuestSession();
    state.backupPermitted = _accounting.context().permissions().canAccessBackup();
    state.reminderDays = preferences().backupReminderDays;
    state.lastBackupAt = _lastBackupAuditAt;
    return BackupReminder::isDueNow(state);
}

void BackupCentreFlows::maybeShowBackupReminderDialog() {
    // The reminder opens at most once for each of these objects, whatever the answer was, as
    // nothing here clears the flag.
    if (!screenShown() || _backupReminderShown || !backupReminderDue()) {
        return;
    }
    // Set before the dialog opens, so a second call while it is on screen does nothing.
    _backupReminderShown = true;
    QPointer<BackupCentreFlows> self(this);
    askChoice(dialogParent(), QStringLiteral("backupReminderDialog"), QStringLiteral("save"),
              H::notificationsSectionBackup(), H::notificationsBackupDue(preferences().backupReminderDays),
              {{QStringLiteral("close"), L::close(), false, {}},
               {QStringLiteral("backupNow"), H::updateBackupRequiredAction(), true, {}}},
              [self](const QString& answer) {
                  if (!self || !self->screenShown() || answer != QLatin1String("backupNow")) {
                      return;
                  }
                  self->interactiveBackup([self] {
                      if (!self) {
                          return;
                      }
                      if (self->_reloadFigures) {
                          self->_reloadFigures();
                      }
                      // Needed for the server choice: a local or cloud-drive backup has already
                      // refreshed the time in backupEnded(), but an upload has not.
                      self->refreshLastBackupAuditTime();
                  });
              });
}

void BackupCentreFlows::onFiguresLoaded(const std::optional<QDateTime>& lastBackupAt) {
    // Has to come first, because the test below reads the time and the loaded flag stored here.
    setLastBackupAudit(lastBackupAt);
    if (!_backupReminderShown && backupReminderDue()) {
        // Opens on a later turn, so the code that delivered the figures can finish first. The
        // conditions are tested again then, since the screen may have gone or the reminder been
        // shown in the meantime.
        QTimer::singleShot(0, this, [this] { maybeShowBackupReminderDialog(); });
    }
}

bool BackupCentreFlows::autoBackupBeforeUpdate() { return PreUpdateBackup::run(_accounting.backup()); }

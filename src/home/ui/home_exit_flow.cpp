// Leaving the program from the home screen: the thank-you question (which
// names where the exit backup goes), the exit backup and its result, then
// the end of the program.
#include "home/ui/home_exit_flow.h"

#include "backup/exit_backup_writer.h"
#include "foundation/local_timestamp.h"
#include "home/ui/exit_backup_result_dialog.h"
#include "home/ui/home_screen_options.h"
#include "home/ui/home_view.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "platform/startup_registration.h"
#include "shell/ui/app_shutdown.h"
#include "shell/ui/thank_you_exit_dialog.h"
#include "ui_kit/bidi_text.h"

#include <QDir>
#include <QFileInfo>

HomeExitFlow::HomeExitFlow(HomeView& view) : _view(view) {}

// The QPointer is tested because the answer may come back after the question and the backup, when
// this object could already be gone.
void HomeExitFlow::promptCloseApplication() {
    QPointer<HomeExitFlow> self(this);
    handleAppExit([self](bool end) {
        if (self && end) {
            self->leaveApplication();
        }
    });
}

QString HomeExitFlow::exitQuestionText(bool backup, const QString& folderPath, const QString& driveLetter) {
    if (!backup) {
        return AppLocalizations::confirmExitNoAutoBackup();
    }
#ifdef Q_OS_WIN
    if (folderPath.trimmed().isEmpty()) {
        return AppLocalizations::confirmExitWithBackup(ShellStoreSettings::sanitizeDriveLetter(driveLetter));
    }
#endif
    // Elsewhere, or with a chosen folder, the question names the folder the
    // backup goes to.
    const QString file =
        ExitBackupWriter::resolveBackupFilePath(folderPath, driveLetter, QStringLiteral("x"));
    // The file name "x" is only a placeholder: absolutePath drops the last part, so
    // D:/Backups/x.bak would leave D:/Backups, shown with backslashes on Windows.
    const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    return AppLocalizations::confirmExitWithBackupFolder(BidiText::unbrokenPath(folder));
}

void HomeExitFlow::handleAppExit(std::function<void(bool)> answered) {
    // _exiting is true only while an exit backup runs; a second request is then refused at once,
    // so two backups never overlap.
    if (_exiting) {
        answered(false);
        return;
    }
    // Read once and captured below, so the answer is acted on with the same backup choice the
    // question described, even if the preference changes meanwhile.
    const bool backup = _view.preferences().autoBackupOnExit;
    const QString message =
        exitQuestionText(backup, _view.preferences().backupFolderPath, _view.preferences().backupDriveLetter);
    QPointer<HomeExitFlow> self(this);
    ThankYouExitDialog::ask(&_view.host(), message, _view.storeName(), [self, backup, answered](bool close) {
        if (!self || !close) {
            answered(false);
            return;
        }
        if (!backup) {
            answered(true);
            return;
        }
        // Raised before the writer starts and cleared in finished, which every path from here must
        // reach, or later exits would be refused.
        self->_exiting = true;
        const QString path = ExitBackupWriter::resolveBackupFilePath(
            self->_view.preferences().backupFolderPath, self->_view.preferences().backupDriveLetter,
            ExitBackupWriter::stamp(LocalTimestamp::currentDateTime()));
        auto finished = [self, answered](bool ok, const QString& pathOrError) {
            if (!self) {
                // With the flow gone there is no view to show the result over, so the exit goes on
                // without it.
                answered(true);
                return;
            }
            // Success and failure both lead to answered(true) once the result is closed: a failed
            // backup is reported but does not cancel the exit.
            self->_exiting = false;
            self->showExitBackupResult(ok, pathOrError, [answered]() { answered(true); });
        };
        // Without a writer the same finished path runs with an error text, so the flag is cleared
        // and the user is told before the program ends.
        if (!self->_view.options().exitBackupWriter) {
            finished(false, AppLocalizationsHome::homeExitBackupUnavailable());
            return;
        }
        self->_view.options().exitBackupWriter->start(path, finished);
    });
}

void HomeExitFlow::showExitBackupResult(bool ok, const QString& text, std::function<void()> closed) {
    ExitBackupResultDialog::showResult(&_view.host(), ok, text, std::move(closed));
}

// An exit function given in the options takes the place of AppShutdown; either one receives the
// top-level window of the host.
void HomeExitFlow::leaveApplication() {
    if (_view.options().exitApplication) {
        _view.options().exitApplication(_view.host().window());
    } else {
        AppShutdown::exitApplication(_view.host().window());
    }
}

std::optional<QString> HomeExitFlow::syncWindowsStartupRegistration(bool enabled) {
    return _view.options().startupRegistration->syncStartWithSystem(enabled);
}

// Leaving the program from the home screen: the thank-you question (which
// names where the exit backup goes), the exit backup and its result, then
// the end of the program.
#include "home/ui/home_exit_flow.h"

#include "backup/exit_backup_writer.h"
#include "foundation/local_timestamp.h"
#include "home/ui/exit_backup_result_dialog.h"
#include "home/ui/home_screen.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "platform/startup_registration.h"
#include "shell/ui/app_shutdown.h"
#include "shell/ui/thank_you_exit_dialog.h"
#include "ui_kit/bidi_text.h"

#include <QDir>
#include <QFileInfo>

HomeExitFlow::HomeExitFlow(HomeScreen& screen) : _screen(screen) {}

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
    const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    return AppLocalizations::confirmExitWithBackupFolder(BidiText::unbrokenPath(folder));
}

void HomeExitFlow::handleAppExit(std::function<void(bool)> answered) {
    if (_exiting) {
        answered(false);
        return;
    }
    const bool backup = _screen._uiPrefs.autoBackupOnExit;
    const QString message =
        exitQuestionText(backup, _screen._uiPrefs.backupFolderPath, _screen._uiPrefs.backupDriveLetter);
    QPointer<HomeExitFlow> self(this);
    ThankYouExitDialog::ask(&_screen, message, _screen._storeName, [self, backup, answered](bool close) {
        if (!self || !close) {
            answered(false);
            return;
        }
        if (!backup) {
            answered(true);
            return;
        }
        self->_exiting = true;
        const QString path = ExitBackupWriter::resolveBackupFilePath(
            self->_screen._uiPrefs.backupFolderPath, self->_screen._uiPrefs.backupDriveLetter,
            ExitBackupWriter::stamp(LocalTimestamp::currentDateTime()));
        auto finished = [self, answered](bool ok, const QString& pathOrError) {
            if (!self) {
                answered(true);
                return;
            }
            self->_exiting = false;
            self->showExitBackupResult(ok, pathOrError, [answered]() { answered(true); });
        };
        if (!self->_screen._options.exitBackupWriter) {
            finished(false, AppLocalizationsHome::homeExitBackupUnavailable());
            return;
        }
        self->_screen._options.exitBackupWriter->start(path, finished);
    });
}

void HomeExitFlow::showExitBackupResult(bool ok, const QString& text, std::function<void()> closed) {
    ExitBackupResultDialog::showResult(&_screen, ok, text, std::move(closed));
}

void HomeExitFlow::leaveApplication() {
    if (_screen._options.exitApplication) {
        _screen._options.exitApplication(_screen.window());
    } else {
        AppShutdown::exitApplication(_screen.window());
    }
}

std::optional<QString> HomeExitFlow::syncWindowsStartupRegistration(bool enabled) {
    return _screen._options.startupRegistration->syncStartWithSystem(enabled);
}

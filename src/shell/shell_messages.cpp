/*
 * Forwards each program update message to AppLocalizations, which holds the wording, and passes
 * the version or path on untouched, so callers need not know the localization names.
 */
#include "shell/shell_messages.h"

#include "l10n/app_localizations.h"

QString ShellMessages::installedVersionUnreadable(const QString& version) {
    return AppLocalizations::shellMsgInstalledVersionUnreadable(version);
}

QString ShellMessages::installersNotSupported() {
    return AppLocalizations::shellMsgInstallersNotSupported();
}

QString ShellMessages::setupFileMissing(const QString& path) {
    return AppLocalizations::shellMsgSetupFileMissing(path);
}

QString ShellMessages::setupFileStartFailed(const QString& path) {
    return AppLocalizations::shellMsgSetupFileStartFailed(path);
}

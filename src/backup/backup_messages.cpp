/*
 * Supplies the wording for backup and restore failures, taken from AppLocalizations except for the
 * table label. The functions only return text; callers decide how it travels, as when the JSON
 * writer throws it in a ServiceException or the exit writer passes it to its callback. For a
 * refused archive and for failed writing, creating or saving, the technical detail goes to the log
 * and stays out of the returned text.
 */
#include "backup/backup_messages.h"

#include "l10n/app_localizations.h"

#include <QDebug>
#include <QDir>

namespace {
// The system's or library's own words, kept for the log only.
void logBackupDetail(const char* what, const QString& detail) {
    // An empty detail writes no log line, so callers need not check for one.
    if (!detail.isEmpty()) {
        // noquote() prints the detail as it stands, without added quotes or doubled backslashes in
        // paths.
        qWarning().noquote() << "backup:" << what << detail;
    }
}
} // namespace

QString BackupMessages::operationBusy() {
    return AppLocalizations::backupMsgOperationBusy();
}

// The exit writer reports this text when startBackup() returns false.
QString BackupMessages::anotherOperationRunning() {
    return AppLocalizations::backupMsgAnotherOperationRunning();
}

QString BackupMessages::backupFileNotFound() {
    return AppLocalizations::backupMsgFileNotFound();
}

// The returned text is the same whatever the detail says; only the log tells one refusal from
// another.
QString BackupMessages::invalidZip(const QString& detail) {
    logBackupDetail("archive refused:", detail);
    return AppLocalizations::backupMsgInvalidZip();
}

QString BackupMessages::zipTooManyEntries() {
    return AppLocalizations::backupMsgZipTooManyEntries();
}

QString BackupMessages::zipUnsafeEntry(const QString& entryName) {
    return AppLocalizations::backupMsgZipUnsafeEntry(entryName);
}

QString BackupMessages::zipEntryTooLarge(const QString& entryName) {
    return AppLocalizations::backupMsgZipEntryTooLarge(entryName);
}

QString BackupMessages::zipMissingBackupJson() {
    return AppLocalizations::backupMsgZipMissingBackupJson();
}

QString BackupMessages::restoreFolderCreateFailed(const QString& folder) {
    return AppLocalizations::backupMsgRestoreFolderCreateFailed(folder);
}

// Both the target and the error are handed to the localized text and nothing is logged here,
// unlike in backupWriteFailed().
QString BackupMessages::extractFileFailed(const QString& target, const QString& error) {
    return AppLocalizations::backupMsgExtractFileFailed(target, error);
}

QString BackupMessages::backupReadFailed(const QString& path, const QString& error) {
    return AppLocalizations::backupMsgBackupReadFailed(path, error);
}

QString BackupMessages::backupNotJson(const QString& error) {
    return AppLocalizations::backupMsgBackupNotJson(error);
}

QString BackupMessages::backupNotJsonObject() {
    return AppLocalizations::backupMsgBackupNotJsonObject();
}

// For a table named items this gives «items». The table messages below pass the name on as they
// receive it and do not add these marks themselves.
QString BackupMessages::tableLabel(const QString& table) {
    return QStringLiteral("«") + table + QStringLiteral("»");
}

QString BackupMessages::restoreTableMissing(const QString& table) {
    return AppLocalizations::backupMsgRestoreTableMissing(table);
}

QString BackupMessages::backupTableNotList(const QString& table) {
    return AppLocalizations::backupMsgBackupTableNotList(table);
}

QString BackupMessages::backupRowNotObject(const QString& table) {
    return AppLocalizations::backupMsgBackupRowNotObject(table);
}

QString BackupMessages::backupRowWithoutLocalColumns(const QString& table) {
    return AppLocalizations::backupMsgBackupRowWithoutLocalColumns(table);
}

QString BackupMessages::restorePhotosFailed(const QString& error) {
    return AppLocalizations::backupMsgRestorePhotosFailed(error);
}

// Used for a failed write of any piece of the JSON and for a failed finish of the background
// writer. No path is known at that point, so the text names no file.
QString BackupMessages::backupWriteFailed(const QString& error) {
    logBackupDetail("writing the file failed:", error);
    return AppLocalizations::backupMsgWriteFailed();
}

QString BackupMessages::backupCreateFailed(const QString& path, const QString& error) {
    logBackupDetail("creating the file failed:", path + QStringLiteral(": ") + error);
    // On Windows C:/a/b.json is shown as C:\a\b.json, while the log line above keeps the path as
    // it was given.
    return AppLocalizations::backupMsgCreateFailed(QDir::toNativeSeparators(path));
}

// The JSON writer reaches this after the whole text has been written, when the finished file
// cannot take its final name; backupCreateFailed() covers the opening, before anything is written.
QString BackupMessages::backupSaveFailed(const QString& path, const QString& error) {
    logBackupDetail("saving the file failed:", path + QStringLiteral(": ") + error);
    return AppLocalizations::backupMsgSaveFailed(QDir::toNativeSeparators(path));
}

QString BackupMessages::signInRequired() {
    return AppLocalizations::backupMsgSignInRequired();
}

QString BackupMessages::factoryResetNotAllowed() {
    return AppLocalizations::backupMsgFactoryResetNotAllowed();
}

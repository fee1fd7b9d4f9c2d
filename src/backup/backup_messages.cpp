#include "backup/backup_messages.h"

#include "l10n/app_localizations.h"
#include "l10n/app_text_table.h"

#include <QDebug>
#include <QDir>

namespace {
// A text in the interface language.
QString backupMessageIn(const char* arabic, const char* english) {
    return QString::fromUtf8(AppTextTable::isEnglish() ? english : arabic);
}

// The system's or library's own words, kept for the log only.
void logBackupDetail(const char* what, const QString& detail) {
    if (!detail.isEmpty()) {
        qWarning().noquote() << "backup:" << what << detail;
    }
}
} // namespace

QString BackupMessages::operationBusy() {
    return AppLocalizations::backupMsgOperationBusy();
}

QString BackupMessages::anotherOperationRunning() {
    return AppLocalizations::backupMsgAnotherOperationRunning();
}

QString BackupMessages::backupFileNotFound() {
    return backupMessageIn("ملف النسخة الاحتياطية غير موجود.", "The backup file was not found.");
}

QString BackupMessages::invalidZip(const QString& detail) {
    logBackupDetail("archive refused:", detail);
    return backupMessageIn("ملف النسخة الاحتياطية المضغوط تالف أو ليس ملف ZIP صالحاً.",
                           "The backup archive is damaged or is not a valid ZIP file.");
}

QString BackupMessages::zipTooManyEntries() {
    return backupMessageIn("ملف النسخة المضغوط يحوي ملفات أكثر مما يقبله البرنامج.",
                           "The backup archive holds more files than the program accepts.");
}

QString BackupMessages::zipUnsafeEntry(const QString& entryName) {
    return backupMessageIn("ملف النسخة المضغوط يحوي مساراً غير آمن، فلم يُستخرج منه شيء: ",
                           "The backup archive holds an unsafe path, so nothing was unpacked: ") +
           entryName;
}

QString BackupMessages::zipEntryTooLarge(const QString& entryName) {
    return backupMessageIn("ملف في النسخة المضغوطة أكبر مما يقبله البرنامج: ",
                           "A file in the backup archive is larger than the program accepts: ") +
           entryName;
}

QString BackupMessages::zipMissingBackupJson() {
    return backupMessageIn("الملف المضغوط لا يحوي backup.json، فليس نسخة احتياطية من البرنامج.",
                           "The archive holds no backup.json, so it is not a backup of this program.");
}

QString BackupMessages::restoreFolderCreateFailed(const QString& folder) {
    return AppLocalizations::backupMsgRestoreFolderCreateFailed(folder);
}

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

QString BackupMessages::backupWriteFailed(const QString& error) {
    logBackupDetail("writing the file failed:", error);
    return backupMessageIn(
        "تعذّرت كتابة ملف النسخة الاحتياطية. تأكد من وجود مساحة كافية على القرص ومن إمكانية "
        "الكتابة في المجلد.",
        "Could not write the backup file. Make sure the disk has enough free space and the "
        "folder can be written to.");
}

QString BackupMessages::backupCreateFailed(const QString& path, const QString& error) {
    logBackupDetail("creating the file failed:", path + QStringLiteral(": ") + error);
    return backupMessageIn("تعذّر إنشاء ملف النسخة الاحتياطية. تأكد من وجود المجلد ومن إمكانية الكتابة فيه: ",
                           "Could not create the backup file. Make sure the folder exists and can be written "
                           "to: ") +
           QDir::toNativeSeparators(path);
}

QString BackupMessages::backupSaveFailed(const QString& path, const QString& error) {
    logBackupDetail("saving the file failed:", path + QStringLiteral(": ") + error);
    return backupMessageIn("تعذّر حفظ ملف النسخة الاحتياطية. تأكد من وجود مساحة كافية على القرص: ",
                           "Could not save the backup file. Make sure the disk has enough free space: ") +
           QDir::toNativeSeparators(path);
}

QString BackupMessages::signInRequired() {
    return backupMessageIn("سجّل الدخول لتنفيذ هذه العملية.", "Sign in to perform this operation.");
}

QString BackupMessages::factoryResetNotAllowed() {
    return AppLocalizations::backupMsgFactoryResetNotAllowed();
}

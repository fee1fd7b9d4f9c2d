#include "backup/backup_messages.h"

QString BackupMessages::operationBusy() {
    return QStringLiteral("نسخ احتياطي أو استعادة قيد التنفيذ الآن. انتظر حتى ينتهي ثم أعد المحاولة.");
}

QString BackupMessages::anotherOperationRunning() {
    return QStringLiteral("عملية نسخ احتياطي أو استعادة أخرى قيد التنفيذ.");
}

QString BackupMessages::backupFileNotFound() { return QStringLiteral("Backup file not found"); }

QString BackupMessages::invalidZip(const QString& detail) {
    return QStringLiteral("Invalid backup zip: ") + detail;
}

QString BackupMessages::zipTooManyEntries() { return invalidZip(QStringLiteral("too many entries")); }

QString BackupMessages::zipUnsafeEntry(const QString& entryName) {
    return invalidZip(QStringLiteral("unsafe entry ") + entryName);
}

QString BackupMessages::zipEntryTooLarge(const QString& entryName) {
    return invalidZip(QStringLiteral("entry too large ") + entryName);
}

QString BackupMessages::zipMissingBackupJson() { return invalidZip(QStringLiteral("missing backup.json")); }

QString BackupMessages::restoreFolderCreateFailed(const QString& folder) {
    return QStringLiteral("تعذّر إنشاء مجلد مؤقت للاستعادة: ") + folder;
}

QString BackupMessages::extractFileFailed(const QString& target, const QString& error) {
    return QStringLiteral("تعذّر استخراج الملف: ") + target + QStringLiteral("\n") + error;
}

QString BackupMessages::backupReadFailed(const QString& path, const QString& error) {
    return QStringLiteral("تعذّرت قراءة ملف النسخة الاحتياطية: ") + path + QStringLiteral("\n") + error;
}

QString BackupMessages::backupNotJson(const QString& error) {
    return QStringLiteral("ملف النسخة الاحتياطية ليس JSON صالحاً: ") + error;
}

QString BackupMessages::backupNotJsonObject() {
    return QStringLiteral("ملف النسخة الاحتياطية لا يحوي كائن JSON في أعلاه.");
}

QString BackupMessages::tableLabel(const QString& table) { return QStringLiteral("«") + table + QStringLiteral("»"); }

QString BackupMessages::restoreTableMissing(const QString& table) {
    return QStringLiteral("تعذّرت الاستعادة: الجدول ") + table +
           QStringLiteral(" غير موجود في قاعدة البيانات المحلية.");
}

QString BackupMessages::backupTableNotList(const QString& table) {
    return QStringLiteral("ملف النسخة الاحتياطية غير صالح: قيمة الجدول ") + table +
           QStringLiteral(" ليست قائمة.");
}

QString BackupMessages::backupRowNotObject(const QString& table) {
    return QStringLiteral("ملف النسخة الاحتياطية غير صالح: صف في الجدول ") + table +
           QStringLiteral(" ليس كائناً.");
}

QString BackupMessages::backupRowWithoutLocalColumns(const QString& table) {
    return QStringLiteral("ملف النسخة الاحتياطية غير صالح: صف في الجدول ") + table +
           QStringLiteral(" لا يحوي أي عمود من أعمدة الجدول المحلي.");
}

QString BackupMessages::restorePhotosFailed(const QString& error) {
    return QStringLiteral("تمت استعادة البيانات، لكن تعذّر نسخ صور المنتجات:\n") + error;
}

QString BackupMessages::backupWriteFailed(const QString& error) {
    return QStringLiteral("تعذّرت كتابة ملف النسخة الاحتياطية: ") + error;
}

QString BackupMessages::backupCreateFailed(const QString& path, const QString& error) {
    return QStringLiteral("تعذّر إنشاء ملف النسخة الاحتياطية: ") + path + QStringLiteral("\n") + error;
}

QString BackupMessages::backupSaveFailed(const QString& path, const QString& error) {
    return QStringLiteral("تعذّر حفظ ملف النسخة الاحتياطية: ") + path + QStringLiteral("\n") + error;
}

QString BackupMessages::signInRequired() { return QStringLiteral("سجّل الدخول لتنفيذ هذه العملية."); }

QString BackupMessages::factoryResetNotAllowed() {
    return QStringLiteral("إعادة الضبط الكامل متاحة لوضع الزائر أو حساب المالك فقط.");
}

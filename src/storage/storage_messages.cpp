#include "storage/storage_messages.h"

#include "l10n/app_localizations.h"

QString StorageMessages::databaseOpenFailed(const QString& path, const QString& error) {
    return QStringLiteral("تعذّر فتح ملف قاعدة البيانات: ") + path + QStringLiteral("\n") + error;
}

QString StorageMessages::databasePrepareFailed(const QString& logPath, const QString& error) {
    return QStringLiteral("تعذّر تجهيز قاعدة البيانات أو ترقيتها، ولم يُغيَّر الملف. راجع السجل: ") + logPath +
           QStringLiteral("\n") + error;
}

QString StorageMessages::databaseDeleteFailed(const QString& file, const QString& error) {
    return QStringLiteral("تعذّر حذف ملف قاعدة البيانات: ") + file + QStringLiteral("\n") + error;
}

QString StorageMessages::databaseReadOnly(const QString& file) {
    return QStringLiteral("ملف قاعدة البيانات للقراءة فقط، فلا يمكن حفظ أي عملية فيه: ") + file +
           QStringLiteral("\nامنح البرنامج صلاحية الكتابة على الملف ومجلده أو انقله إلى مجلد قابل "
                          "للكتابة، ثم أعد تشغيل البرنامج.");
}

// The texts of refused saves come from the text table, so the English
// interface reads them in English.
QString StorageMessages::branchCodeTaken() { return AppLocalizations::dbErrorBranchCodeTaken(); }

QString StorageMessages::usernameTaken() { return AppLocalizations::dbErrorUsernameTaken(); }

QString StorageMessages::productNameTaken() { return AppLocalizations::dbErrorProductNameTaken(); }

QString StorageMessages::categoryNameTaken() { return AppLocalizations::dbErrorCategoryNameTaken(); }

QString StorageMessages::unitNameTaken() { return AppLocalizations::dbErrorUnitNameTaken(); }

QString StorageMessages::barcodeTaken() { return AppLocalizations::dbErrorBarcodeTaken(); }

QString StorageMessages::duplicateValue() { return AppLocalizations::dbErrorDuplicate(); }

QString StorageMessages::saveFailed() { return AppLocalizations::dbErrorSaveFailed(); }

QString StorageMessages::unexpectedSaveError() { return AppLocalizations::dbErrorUnexpected(); }

QString StorageMessages::databaseLocked() { return AppLocalizations::dbErrorLocked(); }

QString StorageMessages::diskFull() { return AppLocalizations::dbErrorDiskFull(); }

QString StorageMessages::databaseFileReadOnly() { return AppLocalizations::dbErrorReadOnly(); }

QString StorageMessages::databaseCorrupt() { return AppLocalizations::dbErrorCorrupt(); }

QString StorageMessages::diskIoFailed() { return AppLocalizations::dbErrorDiskIo(); }

QString StorageMessages::constraintFailed() { return AppLocalizations::dbErrorConstraint(); }

QString StorageMessages::searchTooLong() { return AppLocalizations::dbErrorSearchTooLong(); }

QString StorageMessages::unexpectedError() { return AppLocalizations::errorUnexpected(); }

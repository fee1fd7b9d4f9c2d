#include "storage/storage_messages.h"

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

QString StorageMessages::branchCodeTaken() { return QStringLiteral("كود الفرع مستخدم بالفعل."); }

QString StorageMessages::usernameTaken() { return QStringLiteral("اسم الدخول محجوز مسبقاً."); }

QString StorageMessages::productNameTaken() { return QStringLiteral("اسم الصنف موجود بالفعل."); }

QString StorageMessages::categoryNameTaken() {
    return QStringLiteral("اسم التصنيف موجود بالفعل في هذا الفرع.");
}

QString StorageMessages::unitNameTaken() { return QStringLiteral("اسم الوحدة موجود بالفعل في هذا الفرع."); }

QString StorageMessages::barcodeTaken() {
    return QStringLiteral("هذا الباركود مستخدم لصنف آخر في نفس الفرع.");
}

QString StorageMessages::duplicateValue() { return QStringLiteral("القيمة المدخلة مكررة ولا يمكن حفظها."); }

QString StorageMessages::saveFailed() { return QStringLiteral("تعذر حفظ البيانات. يرجى المحاولة مرة أخرى."); }

QString StorageMessages::unexpectedSaveError() { return QStringLiteral("حدث خطأ غير متوقع أثناء الحفظ."); }

#include "catalog/catalog_messages.h"

QString CatalogMessages::imagesFolderCreateFailed(const QString& folder) {
    return QStringLiteral("تعذّر إنشاء مجلد صور المنتجات: ") + folder;
}

QString CatalogMessages::folderCreateFailed(const QString& folder) {
    return QStringLiteral("تعذّر إنشاء المجلد: ") + folder;
}

QString CatalogMessages::imageReplaceFailed(const QString& target) {
    return QStringLiteral("تعذّر استبدال الصورة: ") + target;
}

QString CatalogMessages::imageCopyFailed(const QString& source, const QString& target) {
    return QStringLiteral("تعذّر نسخ الصورة: ") + source + QStringLiteral(" → ") + target;
}

QString CatalogMessages::previousImagesFolderDeleteFailed(const QString& folder) {
    return QStringLiteral("تعذّر حذف مجلد الصور السابق: ") + folder;
}

QString CatalogMessages::imageImportFailed() { return QStringLiteral("تعذر نسخ الصورة إلى مجلد الصور."); }

QString CatalogMessages::imageReadFailed(const QString& error) {
    return QStringLiteral("تعذر قراءة الصورة: ") + error;
}

QString CatalogMessages::imageSaveFailed(const QString& error) {
    return QStringLiteral("تعذر حفظ الصورة: ") + error;
}

QString CatalogMessages::imageEncodeFailed(const QString& error) {
    return QStringLiteral("تعذر ترميز الصورة: ") + error;
}

QString CatalogMessages::imageEncodeFailed() { return QStringLiteral("تعذر ترميز الصورة."); }

#include "catalog/catalog_messages.h"

#include "inventory/inventory_messages.h"
#include "l10n/app_localizations.h"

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

QString CatalogMessages::productNotFound() { return InventoryMessages::productNotFound(); }
QString CatalogMessages::productNameRequired() { return QStringLiteral("اسم الصنف مطلوب."); }
QString CatalogMessages::productNameTaken() { return QStringLiteral("اسم الصنف موجود بالفعل."); }
QString CatalogMessages::negativeQuantity() { return QStringLiteral("الكمية لا يمكن أن تكون سالبة."); }
QString CatalogMessages::importedTextTooLong(int maxLength) {
    return QStringLiteral("اسم الصنف أو باركوده أو وحدته أطول من %1 حرفاً.").arg(maxLength);
}
QString CatalogMessages::importedPriceOutOfRange() { return AppLocalizations::bookPriceOutOfRange(); }
QString CatalogMessages::importedQuantityOutOfRange() { return AppLocalizations::bookQuantityEitherWay(); }
QString CatalogMessages::warehouseNotFound() { return InventoryMessages::warehouseNotFound(); }
QString CatalogMessages::serviceProductHoldsNoStock() {
    return InventoryMessages::serviceProductHoldsNoStock();
}
QString CatalogMessages::categoryNotInBranch() {
    return QStringLiteral("التصنيف غير صالح أو لا يتبع هذا الفرع.");
}
QString CatalogMessages::barcodeTaken() {
    return QStringLiteral("هذا الباركود مستخدم لصنف آخر في نفس الفرع.");
}

QString CatalogMessages::saleUnitFactorNotPositive(const QString& unitName) {
    return QStringLiteral("معامل التحويل يجب أن يكون أكبر من صفر لوحدة: ") + unitName;
}

QString CatalogMessages::restoreDataInvalid() { return QStringLiteral("بيانات الاسترجاع غير صالحة."); }
QString CatalogMessages::signInFirst() { return QStringLiteral("يجب تسجيل الدخول أولاً."); }

QString CatalogMessages::permanentDeleteBlocked(qint64 referenceCount) {
    return QStringLiteral("لا يمكن حذف هذا المنتج نهائياً لأنه مرتبط بفواتير أو حركات مخزون (") +
           QString::number(referenceCount) + QStringLiteral("). يمكنك نقله إلى سلة المحذوفات لإخفائه فقط.");
}

QString CatalogMessages::unitNotFound() { return QStringLiteral("الوحدة غير موجودة."); }
QString CatalogMessages::unitNameRequired() { return QStringLiteral("اسم الوحدة مطلوب."); }
QString CatalogMessages::categoryNotFound() { return QStringLiteral("التصنيف غير موجود."); }
QString CatalogMessages::categoryNameRequired() { return QStringLiteral("اسم التصنيف مطلوب."); }
QString CatalogMessages::taxNotFound() { return QStringLiteral("الضريبة غير موجودة."); }
QString CatalogMessages::taxNameRequired() { return QStringLiteral("اسم الضريبة مطلوب."); }
QString CatalogMessages::priceListNotFound() { return QStringLiteral("قائمة الأسعار غير موجودة."); }
QString CatalogMessages::priceListNameRequired() { return QStringLiteral("اسم قائمة الأسعار مطلوب."); }
QString CatalogMessages::taxNameTaken() { return AppLocalizations::catalogTaxNameTaken(); }
QString CatalogMessages::priceListNameTaken() { return AppLocalizations::catalogPriceListNameTaken(); }

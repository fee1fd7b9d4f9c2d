#include "core/core_messages.h"

#include "l10n/app_text_table.h"

namespace {
QString coreMessageIn(const char* arabic, const char* english) {
    return QString::fromUtf8(AppTextTable::isEnglish() ? english : arabic);
}
} // namespace

namespace CoreMessages {
QString workingSessionUnavailable() {
    return QStringLiteral("تعذّر تهيئة جلسة العمل. أعد تشغيل التطبيق أو سجّل الدخول.");
}
QString noActiveSession() {
    return QStringLiteral("تعذّر الوصول للبيانات: لا توجد جلسة عمل نشطة. أعد فتح الشاشة أو سجّل الدخول.");
}
QString noRightModifyInvoices() { return QStringLiteral("ليس لديك صلاحية تعديل أو حذف الفواتير."); }
QString noRightCreateReturns() { return QStringLiteral("ليس لديك صلاحية إنشاء فواتير المرتجع."); }
QString noRightManageProducts() { return QStringLiteral("ليس لديك صلاحية إدارة أصناف المخزون."); }
QString noRightEditPrices() { return QStringLiteral("ليس لديك صلاحية تعديل أسعار المنتجات."); }
QString noRightMoveProductToTrash() { return QStringLiteral("ليس لديك صلاحية نقل المنتجات إلى سلة المحذوفات."); }
QString noRightProductTrash() { return QStringLiteral("ليس لديك صلاحية عرض أو استرجاع المنتجات المحذوفة."); }
QString noRightDeleteProducts() { return QStringLiteral("ليس لديك صلاحية حذف المنتجات."); }
QString noRightBulkImport() { return QStringLiteral("ليس لديك صلاحية استيراد أو تحديث أصناف بالجملة."); }
QString noRightManageStaff() { return QStringLiteral("غير مصرح بإدارة فريق العمل."); }
QString noRightCreateSales() {
    return coreMessageIn("ليس لديك صلاحية إنشاء فواتير البيع.", "You do not have permission to create sales invoices.");
}
QString noRightCreatePurchases() {
    return coreMessageIn("ليس لديك صلاحية إنشاء فواتير الشراء.", "You do not have permission to create purchase invoices.");
}
QString noRightBackup() {
    return coreMessageIn("ليس لديك صلاحية النسخ الاحتياطي والاستعادة.",
                         "You do not have permission for backup and restore.");
}
QString noRightStoreSettings() {
    return coreMessageIn("ليس لديك صلاحية تعديل إعدادات المتجر أو مسح بياناته.",
                         "You do not have permission to change the store settings or clear its data.");
}
} // namespace CoreMessages

#include "core/core_messages.h"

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
} // namespace CoreMessages

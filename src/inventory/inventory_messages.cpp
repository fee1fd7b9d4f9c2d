#include "inventory/inventory_messages.h"

QString InventoryMessages::productNotFound() { return QStringLiteral("الصنف غير موجود."); }
QString InventoryMessages::serviceProductHoldsNoStock() {
    return QStringLiteral("أصناف الخدمة لا تحتفظ بكمية في المستودع.");
}

QString InventoryMessages::adjustmentAmountZero() {
    return QStringLiteral("كمية التعديل يجب أن تكون غير صفرية.");
}
QString InventoryMessages::adjustmentReasonInvalid() { return QStringLiteral("سبب التعديل غير صالح."); }
QString InventoryMessages::openingQuantityNotPositive() {
    return QStringLiteral("كمية الرصيد الافتتاحي يجب أن تكون موجبة.");
}
QString InventoryMessages::damagedQuantityNotPositive() {
    return QStringLiteral("كمية التالف يجب أن تكون أكبر من صفر.");
}

QString InventoryMessages::warehouseNotFound() { return QStringLiteral("المخزن غير موجود."); }
QString InventoryMessages::warehouseIdRequired() { return QStringLiteral("معرّف المخزن مطلوب."); }
QString InventoryMessages::warehouseNameRequired() { return QStringLiteral("اسم المخزن مطلوب."); }
QString InventoryMessages::warehouseCodeRequired() { return QStringLiteral("رمز المخزن مطلوب."); }
QString InventoryMessages::warehouseCodeTaken() {
    return QStringLiteral("رمز المخزن مستخدم مسبقاً في هذا الفرع.");
}
QString InventoryMessages::defaultWarehouseNeedsScope() {
    return QStringLiteral("لا يمكن إنشاء مخزن افتراضي بدون مؤسسة/فرع.");
}
QString InventoryMessages::defaultWarehouseNotDeletable() {
    return QStringLiteral("لا يمكن حذف المخزن الافتراضي — عيّن مخزناً آخر افتراضياً أولاً.");
}
QString InventoryMessages::lastWarehouseNotDeletable() {
    return QStringLiteral("لا يمكن حذف آخر مخزن في الفرع.");
}
QString InventoryMessages::warehouseHoldsStock() {
    return QStringLiteral("لا يمكن حذف مخزن فيه أرصدة — انقل أو صفِّ الكميات أولاً.");
}
QString InventoryMessages::warehouseHasMovements() {
    return QStringLiteral("لا يمكن حذف مخزن له حركات مخزون مسجّلة.");
}
QString InventoryMessages::warehouseHasOpeningStock() {
    return QStringLiteral("لا يمكن حذف مخزن له رصيد افتتاحي مسجّل.");
}
QString InventoryMessages::warehouseHasAdjustments() {
    return QStringLiteral("لا يمكن حذف مخزن له تعديلات مخزون مسجّلة.");
}
QString InventoryMessages::warehouseHasSalesInvoices() {
    return QStringLiteral("لا يمكن حذف مخزن مرتبط بفواتير بيع.");
}
QString InventoryMessages::warehouseHasPurchaseInvoices() {
    return QStringLiteral("لا يمكن حذف مخزن مرتبط بفواتير شراء.");
}
QString InventoryMessages::warehouseHasTransfers() {
    return QStringLiteral("لا يمكن حذف مخزن له تحويلات مخزنية.");
}

QString InventoryMessages::transferEndsRequired() { return QStringLiteral("المصدر والوجهة مطلوبان."); }
QString InventoryMessages::transferEndsSame() {
    return QStringLiteral("المخزن المصدر والوجهة يجب أن يكونا مختلفين.");
}
QString InventoryMessages::transferWithoutLines() {
    return QStringLiteral("أضف صنفاً واحداً على الأقل بكمية موجبة.");
}
QString InventoryMessages::inactiveWarehouseInTransfer() {
    return QStringLiteral("المخزن المعطّل لا يمكن استخدامه في التحويل.");
}
QString InventoryMessages::serviceProductInTransfer() {
    return QStringLiteral("أصناف الخدمة لا تُحوَّل بين المخازن.");
}
QString InventoryMessages::transferSourceShort() {
    return QStringLiteral("الكمية غير كافية في المخزن المصدر.");
}

#include "core/core_messages.h"

#include "l10n/app_localizations.h"
#include "l10n/app_text_table.h"

namespace {
QString coreMessageIn(const char* arabic, const char* english) {
    return QString::fromUtf8(AppTextTable::isEnglish() ? english : arabic);
}
} // namespace

namespace CoreMessages {
QString workingSessionUnavailable() {
    return AppLocalizations::coreMsgWorkingSessionUnavailable();
}
QString noActiveSession() {
    return AppLocalizations::coreMsgNoActiveSession();
}
QString noRightModifyInvoices() {
    return AppLocalizations::txEditorNoModifyPermission();
}
QString noRightCreateReturns() {
    return AppLocalizations::coreMsgNoRightCreateReturns();
}
QString noRightManageProducts() {
    return AppLocalizations::coreMsgNoRightManageProducts();
}
QString noRightEditPrices() {
    return AppLocalizations::coreMsgNoRightEditPrices();
}
QString noRightMoveProductToTrash() {
    return AppLocalizations::coreMsgNoRightMoveProductToTrash();
}
QString noRightProductTrash() {
    return AppLocalizations::coreMsgNoRightProductTrash();
}
QString noRightDeleteProducts() {
    return AppLocalizations::invNoDeleteProductPerm();
}
QString noRightBulkImport() {
    return AppLocalizations::coreMsgNoRightBulkImport();
}
QString noRightManageStaff() {
    return AppLocalizations::coreMsgNoRightManageStaff();
}
QString noRightCreateSales() {
    return coreMessageIn("ليس لديك صلاحية إنشاء فواتير البيع.",
                         "You do not have permission to create sales invoices.");
}
QString noRightCreatePurchases() {
    return coreMessageIn("ليس لديك صلاحية إنشاء فواتير الشراء.",
                         "You do not have permission to create purchase invoices.");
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

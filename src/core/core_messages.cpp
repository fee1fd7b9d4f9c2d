/*
 * Gives each refusal of the shared context a name and fetches its text from the localization
 * class. The text is asked for on every call and nothing is cached here, so callers should fetch
 * it when they show it.
 */
#include "core/core_messages.h"

#include "l10n/app_localizations.h"

namespace CoreMessages {
QString workingSessionUnavailable() {
    return AppLocalizations::coreMsgWorkingSessionUnavailable();
}
QString noActiveSession() {
    return AppLocalizations::coreMsgNoActiveSession();
}
// Uses a text outside the coreMsg group, so rewording txEditorNoModifyPermission changes this
// refusal as well.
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
// Also borrowed from outside the coreMsg group: a change to invNoDeleteProductPerm shows up here.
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
    return AppLocalizations::coreMsgNoRightCreateSales();
}
QString noRightCreatePurchases() {
    return AppLocalizations::coreMsgNoRightCreatePurchases();
}
QString noRightBackup() {
    return AppLocalizations::coreMsgNoRightBackup();
}
QString noRightStoreSettings() {
    return AppLocalizations::coreMsgNoRightStoreSettings();
}
} // namespace CoreMessages

#pragma once

#include <QString>

// The refusal texts of the shared context: the working session and the
// permission guard.
namespace CoreMessages {
QString workingSessionUnavailable();
QString noActiveSession();
QString noRightModifyInvoices();
QString noRightCreateReturns();
QString noRightManageProducts();
QString noRightEditPrices();
QString noRightMoveProductToTrash();
QString noRightProductTrash();
QString noRightDeleteProducts();
QString noRightBulkImport();
QString noRightManageStaff();
// These read in the interface language.
QString noRightCreateSales();
QString noRightCreatePurchases();
QString noRightBackup();
QString noRightStoreSettings();
} // namespace CoreMessages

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
} // namespace CoreMessages

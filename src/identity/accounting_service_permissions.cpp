// Permission checks of the working session and the guards that refuse
// operations with their Arabic texts. Synchronous; read no rows.
#include "domain/accounting_service.h"

#include "foundation/service_exception.h"

// Asks the security data whether the effective role holds the named permission. The role is worked
// out on each call, so a change of role counts at once. The key must be a string literal, because
// QStringLiteral accepts nothing else.
#define RUZIDOV_LOOKUP(key) _security.permissionForRole(_effectiveRole(), QStringLiteral(key))

// Here a missing session is allowed just like a guest; only a signed-in role is looked up. The
// checks for purchases, cash, expenses, financial reports and queries follow the same pattern.
bool AccountingService::canCreateSales() const {
    if (!_session || isGuestSession()) return true;
    return RUZIDOV_LOOKUP("createSales");
}
bool AccountingService::canCreatePurchases() const {
    if (!_session || isGuestSession()) return true;
    return RUZIDOV_LOOKUP("createPurchases");
}
// Unlike canCreateSales(), a missing session is refused. That test comes first, then guests are
// allowed, and other roles go to the lookup. Returns, basic product management, product deletion
// and bulk import use the same order.
bool AccountingService::canModifyInvoices() const {
    if (!_session) return false;
    if (isGuestSession()) return true;
    return RUZIDOV_LOOKUP("modifyInvoices");
}
bool AccountingService::canCreateReturns() const {
    if (!_session) return false;
    if (isGuestSession()) return true;
    return RUZIDOV_LOOKUP("createReturns");
}
bool AccountingService::canManageProductsBasic() const {
    if (!_session) return false;
    if (isGuestSession()) return true;
    return RUZIDOV_LOOKUP("manageProductsBasic");
}
bool AccountingService::canDeleteProducts() const {
    if (!_session) return false;
    if (isGuestSession()) return true;
    return RUZIDOV_LOOKUP("deleteProducts");
}
// The trash has no permission key of its own: either of the two product permissions is enough. A
// role with only deleteProducts gets in although canManageProductsBasic() refuses it.
bool AccountingService::canAccessProductTrash() const {
    if (!_session) return false;
    if (isGuestSession()) return true;
    return canManageProductsBasic() || canDeleteProducts();
}
bool AccountingService::canEditProductPrices() const {
    // Without a session the lookup runs with the empty role: refused.
    if (_session && isGuestSession()) return true;
    return RUZIDOV_LOOKUP("editPrices");
}
bool AccountingService::canBulkImportProducts() const {
    if (!_session) return false;
    if (isGuestSession()) return true;
    return RUZIDOV_LOOKUP("bulkImportProducts");
}
bool AccountingService::canManageCash() const {
    if (!_session || isGuestSession()) return true;
    return RUZIDOV_LOOKUP("manageCash");
}
bool AccountingService::canManageExpenses() const {
    if (!_session || isGuestSession()) return true;
    return RUZIDOV_LOOKUP("manageExpenses");
}
bool AccountingService::canViewFinancialReports() const {
    if (!_session || isGuestSession()) return true;
    return RUZIDOV_LOOKUP("viewFinancialReports");
}
bool AccountingService::canAccessQueries() const {
    if (!_session || isGuestSession()) return true;
    return RUZIDOV_LOOKUP("accessQueries");
}
// The owner is allowed before the lookup, so the stored permissions cannot take this away from
// that role. canAccessStoreSettings() does the same, whereas canManageCash(), for one, sends the
// owner through the lookup.
bool AccountingService::canAccessBackup() const {
    if (!_session) return false;
    if (isGuestSession() || _effectiveRole() == QLatin1String("owner")) return true;
    return RUZIDOV_LOOKUP("accessBackup");
}
bool AccountingService::canAccessStoreSettings() const {
    if (!_session) return false;
    if (isGuestSession() || _effectiveRole() == QLatin1String("owner")) return true;
    // The key differs from the method's name: the permission is stored as editStoreSettings.
    return RUZIDOV_LOOKUP("editStoreSettings");
}
// Being a guest is not enough here, unlike in the other checks: the guest must also be signed in
// to a cloud account. Keep that test first, as the later steps decide by role.
bool AccountingService::canManageUsers() const {
    if (isGuestSession() && cloudAccountSignedIn()) return true;
    if (!_session) return false;
    if (_effectiveRole() == QLatin1String("owner")) return true;
    // A guest without a cloud account falls to the lookup for "guest".
    return RUZIDOV_LOOKUP("manageUsers");
}

#undef RUZIDOV_LOOKUP

namespace {
// Does nothing when allowed and throws otherwise, so a guard has to run before the operation
// changes data. The text is UTF-8 bytes and must be converted with fromUtf8 to keep its Arabic
// letters.
void refuseUnless(bool allowed, const char* text) {
    if (!allowed) {
        throw ServiceException(QString::fromUtf8(text));
    }
}
} // namespace

void AccountingService::_requireModifyInvoices() const {
    refuseUnless(canModifyInvoices(), "ليس لديك صلاحية تعديل أو حذف الفواتير.");
}
void AccountingService::_requireCreateReturns() const {
    refuseUnless(canCreateReturns(), "ليس لديك صلاحية إنشاء فواتير المرتجع.");
}
void AccountingService::_requireManageProductsBasic() const {
    refuseUnless(canManageProductsBasic(), "ليس لديك صلاحية إدارة أصناف المخزون.");
}
void AccountingService::_requireEditProductPrices() const {
    refuseUnless(canEditProductPrices(), "ليس لديك صلاحية تعديل أسعار المنتجات.");
}
// Moving to the trash asks for trash access, not for the right to delete. A role with only
// manageProductsBasic passes here but is refused by _requireDeleteProducts().
void AccountingService::_requireMoveProductToTrash() const {
    refuseUnless(canAccessProductTrash(), "ليس لديك صلاحية نقل المنتجات إلى سلة المحذوفات.");
}
void AccountingService::_requireProductTrashAccess() const {
    refuseUnless(canAccessProductTrash(), "ليس لديك صلاحية عرض أو استرجاع المنتجات المحذوفة.");
}
void AccountingService::_requireDeleteProducts() const {
    refuseUnless(canDeleteProducts(), "ليس لديك صلاحية حذف المنتجات.");
}
void AccountingService::_requireBulkImportProducts() const {
    refuseUnless(canBulkImportProducts(), "ليس لديك صلاحية استيراد أو تحديث أصناف بالجملة.");
}
// Decided by canManageUsers() and not by a fixed role, so any role granted manageUsers passes as
// well as the owner.
void AccountingService::_requireStaffAdminRole() const {
    refuseUnless(canManageUsers(), "غير مصرح بإدارة فريق العمل.");
}

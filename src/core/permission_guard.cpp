/*
 * Answers whether the session in force may do something, and turns a "no" into an exception. The
 * can... checks combine the session, its role and the stored settings through the context; the
 * require... guards pass such a result to refuseUnless together with a refusal text. Nothing is
 * cached here, so a changed session or changed settings count at the next check.
 */
#include "core/permission_guard.h"

#include "core/core_messages.h"
#include "core/domain_context.h"
#include "foundation/service_exception.h"

#include <QStringList>

// The key has to be spelled exactly as in the SecurityPermissions catalogue. A misspelled one
// matches no override loaded from JSON and falls to the role's built-in default, which is true for
// "branch_manager" and false for "cashier", so the slip shows only under some roles.
bool PermissionGuard::lookup(const char* key) const {
    return _context.security().permissionForRole(_context.effectiveRole(), QString::fromLatin1(key));
}
bool PermissionGuard::hasSession() const { return _context.session().has_value(); }
bool PermissionGuard::isGuest() const { return _context.isGuestSession(); }
bool PermissionGuard::isOwner() const { return _context.effectiveRole() == QLatin1String("owner"); }

// The guest test comes before the lookup because the built-in defaults give "guest" nothing; the
// lookup alone would refuse. It also means that an override stored for "guest" cannot take this
// right away. The checks below that have the same form follow the same rule.
bool PermissionGuard::canCreateSales() const { return hasSession() && (isGuest() || lookup("createSales")); }
bool PermissionGuard::canCreatePurchases() const { return hasSession() && (isGuest() || lookup("createPurchases")); }
bool PermissionGuard::canModifyInvoices() const { return hasSession() && (isGuest() || lookup("modifyInvoices")); }
bool PermissionGuard::canCreateReturns() const { return hasSession() && (isGuest() || lookup("createReturns")); }
bool PermissionGuard::canManageProductsBasic() const {
    return hasSession() && (isGuest() || lookup("manageProductsBasic"));
}
bool PermissionGuard::canDeleteProducts() const { return hasSession() && (isGuest() || lookup("deleteProducts")); }
// Either right is enough. An accountant lacks deleteProducts by default but has
// manageProductsBasic, so the trash is open to that role; a cashier has neither and is refused.
bool PermissionGuard::canAccessProductTrash() const {
    return hasSession() && (isGuest() || canManageProductsBasic() || canDeleteProducts());
}
bool PermissionGuard::canEditProductPrices() const {
    // Without a session the lookup runs with the empty role: refused.
    return (hasSession() && isGuest()) || lookup("editPrices");
}
bool PermissionGuard::canBulkImportProducts() const {
    return hasSession() && (isGuest() || lookup("bulkImportProducts"));
}
bool PermissionGuard::canManageCash() const { return hasSession() && (isGuest() || lookup("manageCash")); }
bool PermissionGuard::canManageExpenses() const { return hasSession() && (isGuest() || lookup("manageExpenses")); }
bool PermissionGuard::canViewFinancialReports() const {
    return hasSession() && (isGuest() || lookup("viewFinancialReports"));
}
bool PermissionGuard::canAccessQueries() const { return hasSession() && (isGuest() || lookup("accessQueries")); }
bool PermissionGuard::canAccessBackup() const {
    return hasSession() && (isGuest() || isOwner() || lookup("accessBackup"));
}
bool PermissionGuard::canAccessStoreSettings() const {
    return hasSession() && (isGuest() || isOwner() || lookup("editStoreSettings"));
}
// Unlike in the other checks, being a guest is not enough here. The cloud account is asked about
// first, as a guest with one passes whatever the overrides say; a guest without one gets the
// built-in false unless an override for "guest" allows manageUsers.
bool PermissionGuard::canManageUsers() const {
    if (isGuest() && _context.cloudAccountSignedIn()) return true;
    if (!hasSession()) return false;
    if (isOwner()) return true;
    // A guest without a cloud account falls to the lookup for "guest".
    return lookup("manageUsers");
}
// Goes by the role name alone: overrides play no part, and a guest is refused. Without a session
// the role is empty, which is not in the list, so the answer is false as well.
bool PermissionGuard::canOverrideReturnPolicies() const {
    static const QStringList roles{QStringLiteral("owner"), QStringLiteral("branch_manager"),
                                   QStringLiteral("accountant"), QStringLiteral("manager"),
                                   QStringLiteral("supervisor")};
    return roles.contains(_context.effectiveRole());
}

namespace {
// Shared by the guards below. The text is an argument, so it is built even when the operation is
// allowed.
void refuseUnless(bool allowed, const QString& text) {
    if (!allowed) {
        throw ServiceException(text);
    }
}
} // namespace

void PermissionGuard::requireModifyInvoices() const {
    refuseUnless(canModifyInvoices(), CoreMessages::noRightModifyInvoices());
}
void PermissionGuard::requireCreateReturns() const { refuseUnless(canCreateReturns(), CoreMessages::noRightCreateReturns()); }
void PermissionGuard::requireManageProductsBasic() const {
    refuseUnless(canManageProductsBasic(), CoreMessages::noRightManageProducts());
}
void PermissionGuard::requireEditProductPrices() const {
    refuseUnless(canEditProductPrices(), CoreMessages::noRightEditPrices());
}
// Moving to the trash asks for the same right as opening it, not for deleteProducts; only the
// refusal text differs from requireProductTrashAccess.
void PermissionGuard::requireMoveProductToTrash() const {
    refuseUnless(canAccessProductTrash(), CoreMessages::noRightMoveProductToTrash());
}
void PermissionGuard::requireProductTrashAccess() const {
    refuseUnless(canAccessProductTrash(), CoreMessages::noRightProductTrash());
}
void PermissionGuard::requireDeleteProducts() const {
    refuseUnless(canDeleteProducts(), CoreMessages::noRightDeleteProducts());
}
void PermissionGuard::requireBulkImportProducts() const {
    refuseUnless(canBulkImportProducts(), CoreMessages::noRightBulkImport());
}
// Despite its name this tests the manageUsers right, not a fixed role: a branch manager passes by
// default, and an override can admit or shut out other roles than the owner.
void PermissionGuard::requireStaffAdminRole() const { refuseUnless(canManageUsers(), CoreMessages::noRightManageStaff()); }
void PermissionGuard::requireCreateSales() const { refuseUnless(canCreateSales(), CoreMessages::noRightCreateSales()); }
void PermissionGuard::requireCreatePurchases() const {
    refuseUnless(canCreatePurchases(), CoreMessages::noRightCreatePurchases());
}
void PermissionGuard::requireManageCash(const QString& refusal) const { refuseUnless(canManageCash(), refusal); }
void PermissionGuard::requireManageExpenses(const QString& refusal) const {
    refuseUnless(canManageExpenses(), refusal);
}
void PermissionGuard::requireViewFinancialReports(const QString& refusal) const {
    refuseUnless(canViewFinancialReports(), refusal);
}
void PermissionGuard::requireAccessBackup() const { refuseUnless(canAccessBackup(), CoreMessages::noRightBackup()); }
void PermissionGuard::requireAccessStoreSettings() const {
    refuseUnless(canAccessStoreSettings(), CoreMessages::noRightStoreSettings());
}

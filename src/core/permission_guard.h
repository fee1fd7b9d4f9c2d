#pragma once

class DomainContext;

// The permission checks of the working session, from the role's defaults and
// the overrides of the security settings in force, and the guards that
// refuse an operation with its text. Reads no rows.
class PermissionGuard {
public:
    explicit PermissionGuard(const DomainContext& context) : _context(context) {}

    bool canCreateSales() const;
    bool canCreatePurchases() const;
    bool canModifyInvoices() const;
    bool canCreateReturns() const;
    bool canManageProductsBasic() const;
    bool canDeleteProducts() const;
    bool canAccessProductTrash() const;
    bool canEditProductPrices() const;
    bool canBulkImportProducts() const;
    bool canManageCash() const;
    bool canManageExpenses() const;
    bool canViewFinancialReports() const;
    bool canAccessQueries() const;
    bool canAccessBackup() const;
    bool canAccessStoreSettings() const;
    bool canManageUsers() const;
    // The roles that may pass over the store's return limits (the amount
    // cap and the return window): owner, branch manager, accountant,
    // manager and supervisor.
    bool canOverrideReturnPolicies() const;

    // Each throws a ServiceException with its refusal text when the check fails.
    void requireModifyInvoices() const;
    void requireCreateReturns() const;
    void requireManageProductsBasic() const;
    void requireEditProductPrices() const;
    void requireMoveProductToTrash() const;
    void requireProductTrashAccess() const;
    void requireDeleteProducts() const;
    void requireBulkImportProducts() const;
    void requireStaffAdminRole() const;
    void requireCreateSales() const;
    void requireCreatePurchases() const;
    void requireAccessBackup() const;
    void requireAccessStoreSettings() const;

private:
    bool lookup(const char* key) const;
    bool hasSession() const;
    bool isGuest() const;
    bool isOwner() const;

    const DomainContext& _context;
};

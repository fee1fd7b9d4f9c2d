#pragma once

class DomainContext;
class QString;

// The permission checks of the working session, from the role's defaults and
// the overrides of the security settings in force, and the guards that
// refuse an operation with its text. Reads no rows. Every check refuses
// when no session is open: a service checks the right before it opens the
// guest session for its work, so nothing runs on a right nobody was given.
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
    // The refusal text is the operation's own ("cash movements cannot be
    // recorded in this session", …).
    void requireManageCash(const QString& refusal) const;
    void requireManageExpenses(const QString& refusal) const;
    void requireViewFinancialReports(const QString& refusal) const;
    void requireAccessBackup() const;
    void requireAccessStoreSettings() const;

private:
    bool lookup(const char* key) const;
    bool hasSession() const;
    bool isGuest() const;
    bool isOwner() const;

    const DomainContext& _context;
};

#pragma once

#include "core/app_user_session.h"
#include "catalog/product_details_change.h"
#include "catalog/product_sale_unit_input.h"
#include "catalog/product_entity.h"
#include "inventory/warehouse_transfer_line_input.h"
#include "core/security_preferences.h"
#include "backup/backup_progress.h"
#include "foundation/ordered_json.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DatabaseService;
class CloudAccountLink;
class PasswordResetMailer;
struct BackupRestoreReport;
struct FactoryResetReport;

// The program's one domain service: every screen holds it and calls it for
// all domain work. It holds the working session (organization, branch and
// user every operation runs under), the security settings in force and the
// activity clock of the idle lock, and reaches the database through the one
// DatabaseService. Refusals are ServiceExceptions carrying the Arabic text
// the screen shows.
class AccountingService {
public:
    explicit AccountingService(DatabaseService& databaseService);
    ~AccountingService();
    AccountingService(const AccountingService&) = delete;
    AccountingService& operator=(const AccountingService&) = delete;

    DatabaseService& databaseService() { return _databaseService; }
    QSqlDatabase database();

    // Opens the database (migrations included). Throws on failure.
    void ensureLocalDatabaseReady();
    OrderedJson logDatabaseStartupDiagnostics();

    // ---- Cloud account and mail (installed by the cloud runtime) ----
    // Until the cloud runtime installs its own, no server is configured.
    void setCloudAccountLink(std::shared_ptr<CloudAccountLink> link);
    CloudAccountLink& cloudAccountLink() { return *_cloudLink; }
    void setPasswordResetMailer(std::shared_ptr<PasswordResetMailer> mailer);
    bool cloudAccountSignedIn() const;

    // ---- Working session ----
    const std::optional<AppUserSession>& session() const { return _session; }
    const std::optional<AppUserSession>& currentSession() const { return _session; }
    void setSession(std::optional<AppUserSession> session) { _session = std::move(session); }
    AppUserSession requireSession();
    AppUserSession ensureWorkingSession();
    void clearSession() { _session.reset(); }
    QString _effectiveRole() const;
    bool isGuestSession() const;
    bool _isGuest() const { return isGuestSession(); }
    QString appBarDisplayRole() const;
    bool isDisplayingAsRole(const QString& role) const;
    bool isStaffSignedInAsRole(const QString& role) const;
    void reconcileSessionOperationalScope();
    void _applySessionFromUserRow(const QVariantMap& row);
    void _applySessionFromUserRowAndReconcile(const QVariantMap& row);

    // ---- Activity clock and idle lock ----
    void bumpActivity();
    bool isIdleExceeded(std::chrono::milliseconds duration) const;
    std::chrono::minutes idleLockDuration() const;
    bool programUnlockActive() const;
    QDateTime lastActivityAt() const { return _lastActivityAt; }
    bool idleLocked() const { return _idleLocked; }
    void setIdleLocked(bool locked) { _idleLocked = locked; }
    bool lastLoginOffline() const { return _lastLoginOffline; }

    const SecurityPreferences& security() const { return _security; }
    void setSecurity(const SecurityPreferences& security) { _security = security; }

    // ---- Users and security screen: security preferences in force ----
    // Each operation replaces the value in force at once (permission checks
    // see it before any file is written) and returns the new value. All of
    // them are refused without the right to manage staff.
    // Full permission maps of the configurable roles: every catalogue key of
    // each role named is written, missing keys taking the value in force.
    // Overrides held for the other roles (distributor, guest) are kept.
    SecurityPreferences replaceConfigurableRolePermissions(
        const SecurityPreferences::RoleOverrides& configurableRoleMaps);
    // The table the page edits: permissionForRole of each configurable role
    // and each of the 18 keys, in catalogue order.
    SecurityPreferences::RoleOverrides configurableRolePermissionTable() const;
    // Idle lock (minutes clamped to 1..480) and the staff sign-in on launch.
    SecurityPreferences applySecurityOptions(bool idleLockEnabled, int idleLockMinutes,
                                             bool requireStaffLoginOnLaunch);
    // Sets the program unlock password (hashed here) or, with none, turns
    // the program unlock off and forgets the hash. Owner only.
    SecurityPreferences setProgramUnlockPassword(const std::optional<QString>& plainPassword);
    // ---- end of the users and security screen block ----

    // ---- First-start rows and guest mode ----
    void bootstrapDefaults();
    void _insertDefaultOrganization(QSqlDatabase& db);
    void ensureGuestUserIfMissing();
    void ensureDefaultOwnerUserIfMissing();
    void repairBootstrapOwnerDisplayNames();
    static bool isBootstrapOwnerAccount(const QString& role, const QString& username);
    void enterGuestMode();
    struct GuestScope {
        QVariantMap row;
        bool repaired = false;
        qint64 productCount = 0;
        qint64 customerCount = 0;
        qint64 invoiceCount = 0;
    };
    std::optional<GuestScope> _resolveGuestOperationalScope(QSqlDatabase& db);
    std::optional<QString> resolvePrimaryBranchId();
    std::optional<QString> ensurePrimaryBranchForOrganization(const QString& organizationId);

    // ---- Staff sign-in and password checks ----
    // Throws ServiceException for a password over 72 UTF-8 bytes (bcrypt
    // cannot check it); otherwise none on any mismatch.
    std::optional<AppUserSession> login(const QString& identifier, const QString& password,
                                        const std::optional<QString>& expectedRole = std::nullopt);
    std::optional<QString> _loginOrganizationScope(QSqlDatabase& db);
    bool userMatchesActiveSubscriptionTenant(const QVariantMap& userRow);
    bool _tryMirrorOwnerPasswordFromCloudSubscription(const QString& email, const QString& organizationId,
                                                      const QString& password, const QString& userId,
                                                      const QString& username);
    std::vector<QVariantMap> listStaffLoginQuickPicks();
    std::vector<QVariantMap> listActiveUsersByRole(const QString& role);
    bool isOwnerLoginIdentifier(const QString& identifier);
    QString resetOwnerPasswordByLoginIdentifier(const QString& identifier);
    static QString _generateTemporaryPassword();
    bool verifyCurrentUserPassword(const QString& password);
    bool verifyProgramUnlockPassword(const QString& password) const;

    // ---- Users ----
    struct NewUser {
        std::optional<QString> avatarPath;
        QString branchId;
        QString fullName;
        QString password;
        QString phone;
        QString role;
        QString username;
    };
    struct UserChanges {
        std::optional<QString> avatarPath;
        bool clearAvatar = false;
        QString fullName;
        std::optional<QString> password;
        QString phone;
        std::optional<QString> role;
        QString userId;
        QString username;
    };
    std::vector<QVariantMap> listUsers();
    // Returns the new user's id.
    QString addUser(const NewUser& user);
    void updateUser(const UserChanges& changes);
    void deleteUser(const QString& userId);
    bool _nonOwnerMustNotTouchOwnerRole(const QString& currentRole, const std::optional<QString>& newRole) const;
    static bool isHiddenFromEmployeeRoster(const QVariantMap& userRow);
    void setUserAvatarPath(const QString& storedPath, const QString& userId);
    std::optional<QString> avatarPathForUser(const QString& userId);
    std::optional<QString> currentUserAvatarPath();
    QString displayNameForCurrentStaffSession();
    static QString resolveStaffDisplayName(const QString& role, const QString& username,
                                           const std::optional<QString>& fullName = std::nullopt,
                                           const QString& ownerFallback = QStringLiteral("المدير"));
    std::optional<QString> currentStaffJobTitle();
    QHash<QString, QString> userIdToDisplayLabel();

    // ---- Permission checks and guards ----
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

    void _requireModifyInvoices() const;
    void _requireCreateReturns() const;
    void _requireManageProductsBasic() const;
    void _requireEditProductPrices() const;
    void _requireMoveProductToTrash() const;
    void _requireProductTrashAccess() const;
    void _requireDeleteProducts() const;
    void _requireBulkImportProducts() const;
    void _requireStaffAdminRole() const;

    // ---- Audit log ----
    // Writes one auditLogs row for the session. Called after the operation's
    // own writes have committed, so a failure here is logged and never
    // reported as the operation failing (a retry would repeat the operation).
    // Returns whether the row was written.
    bool _audit(const QString& action, const QString& entityType, const std::optional<QString>& entityId,
                const QString& details);
    std::vector<QVariantMap> auditLogsBetween(const QStringList& actions = {},
                                              const std::optional<QString>& entityType = std::nullopt,
                                              const std::optional<QDate>& from = std::nullopt,
                                              const std::optional<QDate>& to = std::nullopt, int limit = 400);

    // ---- Database error messages ----
    static bool _looksLikeSqliteError(const std::exception& error);
    static QString _translateDbError(const std::exception& error);

    // ---- Cloud-account owner binding ----
    static bool _isRealSubscriptionEmail(const QString& text);
    static QString normalizeSubscriptionIdentity(const std::optional<QString>& email, const QString& username);
    std::optional<QString> resolveCanonicalSubscriptionEmailForOrg(QSqlDatabase& db, const QString& organizationId);
    std::optional<QString> activeSubscriptionEmailForSync(const QString& organizationId);
    std::optional<QString> currentUserSubscriptionEmail();
    std::optional<QString> subscriptionHolderDisplayName();
    void _assertOwnerRoleMatchesSubscriptionEmail(QSqlDatabase& db, const QString& organizationId,
                                                  const QString& email, const QString& username);
    bool ensureLocalOwnerForSubscription();
    void enterSubscriptionOwnerSession(const QString& email);
    bool syncStaffSessionAfterVoucherAuth(const std::optional<QString>& email = std::nullopt,
                                          const std::optional<QString>& password = std::nullopt);
    std::optional<QString> ensureLocalOrganizationIdForSubscriberAuth();
    static bool isUsableLocalOrganizationId(const QString& id);
    bool _localOrganizationExists(const QString& organizationId);

    // ---- Backup, restore and data reset (accounting_service_backup.cpp) ----
    // Forwarded to BackupService and DataResetService. They check no
    // permission themselves: the screens ask canAccessBackup first, and the
    // automatic backups (exit, before an update) run without asking.
    // Writes the backup file (and its photos folder) and returns the path.
    QString backupToJson(const QString& path, const BackupProgressCallback& progress = {});
    // Time of the working branch's newest recorded backup.
    std::optional<QDateTime> lastBackupAuditTime();
    // Replaces the data by the backup's; a guest session of the restored
    // organization follows.
    BackupRestoreReport restoreFromJson(const QString& path, const BackupProgressCallback& progress = {});
    void clearOperationalData();
    FactoryResetReport factoryResetAllData();
    // Signs the cloud account out during a factory reset; installed by the
    // cloud runtime.
    void setCloudSignOutForReset(std::function<void()> signOut) { _cloudSignOutForReset = std::move(signOut); }
    // ---- end of backup, restore and data reset ----

    // ---- Stock documents (accounting_service_stock_documents.cpp) ----
    // Moves one product's stock in one warehouse (blank: the default) by a
    // signed amount for a reason ("count", "damage", "loss", "gain",
    // "correction"; trimmed, any case), posted as an inventory adjustment.
    // Returns the adjustment id; a refused posting raises its failure text.
    QString createInventoryAdjustment(const QString& reason, const QString& productId,
                                      const std::optional<QString>& warehouseId, double amount,
                                      const QString& notes = QString());
    // Adds a positive quantity of one product to one warehouse (blank: the
    // default), posted as an opening stock. Returns the document id.
    QString createOpeningStock(const QString& productId, double quantity,
                               const std::optional<QString>& warehouseId = std::nullopt);
    // ---- end of stock documents ----

    // ==== Catalog and stock: products, search, sale units, units, categories,
    // taxes, price lists, warehouses, transfers, stock documents, trash ====
    // (accounting_service_catalog*.cpp)

    // -- Search and listing --
    std::vector<QVariantMap> searchProducts(const QString& query, int limit, bool forSaleOrPurchasePicker = true,
                                            bool includeSaleUnits = true);
    std::vector<QVariantMap> listProductsPage(bool forSaleOrPurchasePicker, int limit, bool favoritesOnly = false,
                                              int offset = 0);
    std::vector<QVariantMap> listProducts(bool forSaleOrPurchasePicker = false, bool includeSaleUnits = true);
    qint64 countProducts(bool forSaleOrPurchasePicker);
    std::vector<QVariantMap> findProductsByExactBarcode(const QString& code, bool forSaleOrPurchasePicker = true);
    // categoryId "__none__" lists the products without a category.
    std::vector<QVariantMap> listProductsByCategory(const QString& categoryId);
    std::optional<QVariantMap> getProductById(const QString& productId);
    std::vector<QVariantMap> listProductSaleUnits(const QString& productId);
    static QHash<QString, QVariantList> _productSaleUnitsForIds(QSqlDatabase& db, const QString& organizationId,
                                                                const QString& branchId, const QStringList& productIds);
    // The FTS5 expression: the query as one phrase (quotes doubled), its last
    // token a prefix, in the name or the barcode column. Always bound.
    static QString _productsFtsMatchQuery(const QString& trimmedQuery);
    QHash<QString, double> warehouseStockQtyByProductId(const QString& warehouseId);
    void setProductFavorite(const QString& productId, bool favorite);
    std::optional<QString> productIdByName(const QString& name);

    // -- Adding products, sale units, barcodes --
    void addProduct(const ProductEntity& product, const std::optional<QString>& warehouseId = std::nullopt);
    void replaceProductSaleUnits(const QString& productId, const std::vector<ProductSaleUnitInput>& units);
    QString generateNextProductBarcode();
    static qint64 _nextProductSortOrder(QSqlDatabase& db, const QString& organizationId, const QString& branchId);
    static void _assertCategoryBelongsToBranch(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                               const std::optional<QString>& categoryId);
    static void _assertBarcodeUniqueForBranch(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                              const std::optional<QString>& barcode,
                                              const std::optional<QString>& excludeProductId = std::nullopt);
    // Rethrows the exception being handled (call inside a catch block): a
    // plain refusal unchanged, a database failure as its translated text.
    [[noreturn]] static void _rethrowCatalogPersistenceError();
    void _syncOutboxAfterProductChange(const QString& operation, const QString& productId,
                                       const ProductEntity* product = nullptr,
                                       const QVariantMap* deletedSnapshot = nullptr);
    static QVariant _productExpiryDayForSql(const std::optional<QDate>& date);

    // -- Product maintenance --
    void updateProductDetails(const ProductDetailsChange& change);
    void setProductFrozen(bool frozen, const QString& productId);
    void setProductBarcode(const QString& barcode, const QString& productId);
    void restoreProduct(const QVariantMap& trashRow);
    void updateProductPrices(const QString& productId, double costPrice, double salePrice);
    void setProductStockQuantity(const QString& productId, const std::optional<QString>& warehouseId,
                                 double targetQuantity);

    // -- Trash and permanent deletion --
    QVariantMap deleteProduct(const QString& productId);
    std::vector<QVariantMap> listTrashedProducts();
    void permanentlyDeleteProduct(const QString& productId, bool forceIfReferenced = false);
    qint64 productTransactionalReferenceCount(const QString& productId);
    static QString productPermanentDeleteBlockedMessage(qint64 count);
    static QVariantMap _productTrashRowFromProduct(const QVariantMap& product);

    // -- Warehouses, stock rows, transfers, damaged stock (opening stock and
    // adjustments are the stock-document operations below) --
    QString getDefaultWarehouseId();
    QString ensureDefaultWarehouse(const QString& organizationId, const QString& branchId);
    std::vector<QVariantMap> listWarehouses(bool activeOnly = true);
    std::vector<QVariantMap> listProductStock(const std::optional<QString>& productId = std::nullopt,
                                              const std::optional<QString>& warehouseId = std::nullopt);
    std::vector<QVariantMap> listWarehouseTransfers();
    QString recordDamagedStock(const QString& reason, const QString& productId,
                               const std::optional<QString>& warehouseId, double damagedQuantity);
    std::vector<QVariantMap> listDamagedStockHistory();
    std::vector<QVariantMap> _queryDamagedStockRows(const std::optional<QString>& warehouseId = std::nullopt,
                                                    const std::optional<QDate>& from = std::nullopt,
                                                    const std::optional<QDate>& to = std::nullopt,
                                                    std::optional<int> limit = std::nullopt);
    QString createWarehouse(const QString& code, const QString& name);
    void updateWarehouse(const QString& code, const QString& name, const QString& warehouseId);
    void deleteWarehouse(const QString& warehouseId);
    void setDefaultWarehouse(const QString& warehouseId);
    QString createWarehouseTransfer(const QString& fromWarehouseId, const std::vector<WarehouseTransferLineInput>& lines,
                                    const QString& notes, const QString& toWarehouseId);
    std::vector<QVariantMap> listWarehouseTransferLines(const QString& transferId);

    // -- Units, categories, taxes, price lists --
    std::vector<QVariantMap> listProductUnits();
    std::vector<QVariantMap> listProductCategories();
    std::vector<QVariantMap> listTaxes();
    std::vector<QVariantMap> listPriceLists();
    std::vector<QVariantMap> listPriceListItems(const QString& priceListId);
    static void _ensureDefaultProductUnits(QSqlDatabase& db, const QString& organizationId, const QString& branchId);
    static void _repairProductUnitCatalog(QSqlDatabase& db, const QString& organizationId, const QString& branchId);
    static std::optional<QString> _repairedMojibakeUnitName(const QString& name);
    static void _renameUnitStringRefs(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                      const QString& oldName, const QString& newName);
    void _syncCatalogOutbox(const QString& entityId, const QString& entityType, const QString& operation,
                            const OrderedJson& payload);
    void addProductCategory(const QString& name);
    void updateProductCategoryName(const QString& categoryId, const QString& name);
    void deleteProductCategory(const QString& categoryId);
    QString addProductUnit(const QString& name);
    void updateProductUnitDetails(const QString& name, const QString& unitId);
    void deleteProductUnit(const QString& unitId);
    void addPriceList(bool isDefault, const QString& name);
    void updatePriceList(bool isDefault, const std::vector<QVariantMap>& items, const QString& name,
                         const QString& priceListId);
    void deletePriceList(const QString& priceListId);
    void _syncPriceListOutbox(const QString& priceListId, const QString& operation);
    void addTax(bool isDefault, const QString& name, double percent);
    void updateTax(bool isDefault, const QString& name, const QString& taxId, double percent);
    void deleteTax(const QString& taxId);
    // ==== end of catalog and stock ====

private:
    QString hashOrRefuse(const QString& password) const;
    std::optional<QString> firstOrganizationId(QSqlDatabase& db);

    DatabaseService& _databaseService;
    std::optional<AppUserSession> _session;
    bool _lastLoginOffline = false;
    QDateTime _lastActivityAt;
    bool _idleLocked = false;
    SecurityPreferences _security;
    std::shared_ptr<CloudAccountLink> _cloudLink;
    std::shared_ptr<PasswordResetMailer> _mailer;
    std::function<void()> _cloudSignOutForReset; // backup block: factory reset

    // ==== Catalog and stock ====
    // The one place where a new stock product's starting quantity becomes an
    // opening-stock document (runs inside addProduct's transaction).
    void _postOpeningStockForNewProduct(const ProductEntity& product, const QString& warehouseId);
    // ==== end of catalog and stock ====
};

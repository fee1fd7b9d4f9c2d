// First-start rows (organization, branch, warehouse, guest, owner), guest
// mode and the primary branch of an organization.
#include "identity/identity_service.h"

#include "core/domain_context.h"
#include "identity/identity_messages.h"

#include "identity/identity_row_text.h"
#include "identity/initial_owner_password.h"
#include "identity/user_account_constants.h"
#include "foundation/password_crypto.h"
#include "storage/database_service.h"
#include "identity/guest_user_row.h"
#include "storage/operational_scope_resolver.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "storage/schema/warehouse_schema.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"

using namespace UserAccountConstants;
using R = IdentityRowText;

// The order matters: the guest row must exist before users are aligned with a scope, and the owner
// needs an organization and a branch to belong to. The count is taken once, before the insert, so
// the second test still means that the start found no organizations.
void IdentityService::bootstrapDefaults() {
    QSqlDatabase db = _context.database();
    const qint64 organizations = Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM organizations"));
    // Without organizations but with operational data present, no default rows are inserted; the
    // alignment below still runs.
    if (organizations == 0 && !OperationalScopeResolver::databaseHasOperationalData(db)) {
        _insertDefaultOrganization(db);
    }
    ensureGuestUserIfMissing();
    if (organizations == 0) {
        OperationalScopeResolver::alignAllUsersWithEmptyOperationalScope(db);
    }
    ensureDefaultOwnerUserIfMissing();
    repairBootstrapOwnerDisplayNames();
}

// Creates one organization, one branch and one default warehouse. The ids are made up front
// because the later rows refer to the earlier ones, and all three inserts share one transaction,
// committed after the last.
void IdentityService::_insertDefaultOrganization(QSqlDatabase& db) {
    // The warehouse insert below needs this schema, so it is ensured before the transaction opens.
    WarehouseSchema::ensureMultiWarehouseSchema(db, _context.databaseService().runtimeState());
    const QString now = LocalTimestamp::now();
    const QString orgId = UuidText::v4();
    const QString branchId = UuidText::v4();
    SqlTransaction tx(db);
    Sql::exec(db, QStringLiteral("INSERT INTO organizations (id, name, createdAt) VALUES (?, ?, ?)"),
              {orgId, defaultOrganizationName(), now});
    Sql::exec(db, QStringLiteral("INSERT INTO branches (id, organizationId, name, code, createdAt) VALUES (?, ?, ?, ?, ?)"),
              {branchId, orgId, defaultBranchName(), defaultBranchCode(), now});
    Sql::exec(db,
              QStringLiteral("INSERT INTO warehouses (id, organizationId, branchId, name, code, isDefault, isActive, "
                             "sortOrder, createdAt) VALUES (?, ?, ?, ?, ?, 1, 1, 0, ?)"),
              {UuidText::v4(), orgId, branchId, defaultWarehouseName(), defaultWarehouseCode(), now});
    tx.commit();
}

void IdentityService::ensureGuestUserIfMissing() {
    QSqlDatabase db = _context.database();
    GuestUserRow::ensure(db);
}

// Looks only at the oldest organization and its oldest branch. It does nothing when either is
// absent or an active owner exists, so repeated calls add no second owner while the first stays
// active.
void IdentityService::ensureDefaultOwnerUserIfMissing() {
    QSqlDatabase db = _context.database();
    const auto org = Sql::scalar(db, QStringLiteral("SELECT id FROM organizations ORDER BY createdAt ASC LIMIT 1"));
    if (!org) {
        return;
    }
    const QString orgId = org->toString();
    // The role is compared without case or outer spaces, and a NULL status counts as active. A
    // role of ' Owner ' with a NULL status is therefore enough to skip the insert, while an owner
    // with any status other than 'active' is not counted.
    if (Sql::count(db,
                   QStringLiteral("SELECT COUNT(*) FROM users WHERE organizationId = ? AND LOWER(TRIM(role)) = 'owner' "
                                  "AND (accountStatus IS NULL OR accountStatus = 'active')"),
                   {orgId}) > 0) {
        return;
    }
    const auto branch = Sql::scalar(
        db, QStringLiteral("SELECT id FROM branches WHERE organizationId = ? ORDER BY createdAt ASC LIMIT 1"), {orgId});
    if (!branch) {
        return;
    }
    // The email is the username with the placeholder suffix appended, the phone stays empty, and
    // only the hash of the initial password goes into the row.
    Sql::exec(db,
              QStringLiteral("INSERT INTO users (id, organizationId, branchId, fullName, username, email, phone, dialCode, "
                             "password, role, accountStatus, createdAt) VALUES (?, ?, ?, ?, ?, ?, '', ?, ?, 'owner', "
                             "'active', ?)"),
              {UuidText::v4(), orgId, branch->toString(), defaultOwnerFullName(), defaultOwnerUsername(),
               defaultOwnerUsername() + legacyPlaceholderSuffix(), defaultDialCode(),
               PasswordCrypto::hash(InitialOwnerPassword::value()), LocalTimestamp::now()});
}

// Fills in only names that are NULL or blank, so a name someone entered is kept and running it
// again is harmless. There is no organization filter: matching rows of every organization are
// touched.
void IdentityService::repairBootstrapOwnerDisplayNames() {
    QSqlDatabase db = _context.database();
    Sql::exec(db,
              QStringLiteral("UPDATE users SET fullName = ? WHERE LOWER(TRIM(role)) = 'owner' AND "
                             "LOWER(TRIM(username)) = 'owner' AND (fullName IS NULL OR TRIM(fullName) = '')"),
              {defaultOwnerFullName()});
}

// Uses the same test as the repair query above: both fields must read 'owner' after trimming and
// lowercasing. Role "Owner " with username "OWNER" matches, role "owner" with username "cashier"
// does not.
bool IdentityService::isBootstrapOwnerAccount(const QString& role, const QString& username) {
    return R::lowerTrim(role) == QLatin1String("owner") && R::lowerTrim(username) == QLatin1String("owner");
}

// Returns nothing only when the guest row is missing. A returned scope can still have a blank
// organization or branch if the alignment found none, so callers have to check both.
std::optional<IdentityService::GuestScope> IdentityService::_resolveGuestOperationalScope(QSqlDatabase& db) {
    auto readGuest = [&db]() { return Sql::row(db, QStringLiteral("SELECT * FROM users WHERE id = ? LIMIT 1"), {guestUserId()}); };
    const auto row = readGuest();
    if (!row) {
        return std::nullopt;
    }
    const QString org = row->value(QStringLiteral("organizationId")).toString().trimmed();
    const QString branch = row->value(QStringLiteral("branchId")).toString().trimmed();
    if (!org.isEmpty() && !branch.isEmpty()) {
        // A complete row returns at once, with the repaired flag and the counts left at their
        // defaults.
        return GuestScope{UserRow::fromRow(*row)};
    }
    const bool moved = OperationalScopeResolver::alignUserScopeIfEmpty(db, guestUserId());
    // The alignment works on the database, not on the row already read, so the row is fetched
    // again.
    const auto again = readGuest();
    if (!again) {
        return std::nullopt;
    }
    GuestScope scope{UserRow::fromRow(*again)};
    const QString org2 = scope.user.organizationId.trimmed();
    const QString branch2 = scope.user.branchId.trimmed();
    // Comparing the ids catches a change even if the resolver reported none. With organization "A"
    // and a blank branch before, and "A" and "B" after, branch2 differs from branch and the flag
    // is set.
    scope.repaired = moved || org2 != org || branch2 != branch;
    if (auto counts = OperationalScopeResolver::scopeForOrgBranch(db, org2, branch2)) {
        scope.productCount = counts->productCount;
        scope.customerCount = counts->customerCount;
        scope.invoiceCount = counts->invoiceCount;
    }
    return scope;
}

// Works through ever weaker sources for the guest's organization and branch: the guest row, the
// default rows, another alignment, the first rows in the tables and last the fixed fallback ids. A
// missing guest row ends in an exception; missing ids do not.
void IdentityService::enterGuestMode() {
    QSqlDatabase db = _context.database();
    ensureGuestUserIfMissing();
    auto scope = _resolveGuestOperationalScope(db);
    if (!scope) {
        // No scope means no guest row, so the whole first-start sequence runs once before the
        // second try.
        bootstrapDefaults();
        ensureGuestUserIfMissing();
        scope = _resolveGuestOperationalScope(db);
    }
    if (!scope) {
        throw ServiceException(IdentityMessages::guestUserNotReady());
    }
    UserRow guest = scope->user;
    QString org = guest.organizationId.trimmed();
    QString branch = guest.branchId.trimmed();
    if (org.isEmpty() || branch.isEmpty()) {
        OperationalScopeResolver::alignUserScopeIfEmpty(db, guestUserId());
        if (auto again = _resolveGuestOperationalScope(db)) {
            guest = again->user;
        }
        org = guest.organizationId.trimmed();
        branch = guest.branchId.trimmed();
    }
    if (org.isEmpty() || branch.isEmpty()) {
        try {
            if (auto first = Sql::scalar(db, QStringLiteral("SELECT id FROM organizations LIMIT 1"))) {
                org = first->toString().trimmed();
            }
            // The branch is looked up only if still blank, and only under the organization just
            // read.
            if (!org.isEmpty() && branch.isEmpty()) {
                if (auto b = Sql::scalar(db, QStringLiteral("SELECT id FROM branches WHERE organizationId = ? LIMIT 1"),
                                         {org})) {
                    branch = b->toString().trimmed();
                }
            }
        } catch (const std::exception&) {
            // Fall back to the local scope below.
        }
    }
    if (!org.isEmpty() && !branch.isEmpty()) {
        const QString id = guest.id.trimmed();
        const QString role = guest.role.trimmed();
        const QString username = guest.username.trimmed();
        // Blank fields of the guest row are replaced one by one, so a row with a role but an empty
        // username keeps its role and takes the default username.
        _context.setSession(AppUserSession{org, branch, id.isEmpty() ? guestUserId() : id,
                                  role.isEmpty() ? guestRole() : role, username.isEmpty() ? guestUsername() : username});
    } else {
        // Each missing id gets its own fallback: a known organization is kept even when only the
        // branch is unknown. This fills the session only and writes no row.
        _context.setSession(AppUserSession{org.isEmpty() ? fallbackGuestOrganizationId() : org,
                                  branch.isEmpty() ? fallbackGuestBranchId() : branch, guestUserId(), guestRole(),
                                  guestUsername()});
    }
    _context.bumpActivity();
}

// Can insert a branch row, although it reads like a plain lookup.
std::optional<QString> IdentityService::resolvePrimaryBranchId() {
    const AppUserSession s = _context.requireSession();
    return ensurePrimaryBranchForOrganization(s.organizationId);
}

// Returns the oldest branch with a usable id and creates one if there is none. Only a blank
// organization id gives an empty result.
std::optional<QString> IdentityService::ensurePrimaryBranchForOrganization(const QString& organizationId) {
    const QString org = organizationId.trimmed();
    if (org.isEmpty()) {
        return std::nullopt;
    }
    QSqlDatabase db = _context.database();
    if (auto b = Sql::scalar(db,
                             QStringLiteral("SELECT id FROM branches WHERE organizationId = ? AND TRIM(COALESCE(id, '')) <> '' "
                                            "ORDER BY createdAt ASC LIMIT 1"),
                             {org})) {
        return b->toString();
    }
    const QString now = LocalTimestamp::now();
    // If the session already names a branch for this organization, the row is created under that
    // id, so the id the session holds and the table agree. A fresh id would leave the session
    // pointing elsewhere.
    if (_context.session() && _context.session()->organizationId.trimmed() == org && !_context.session()->branchId.trimmed().isEmpty()) {
        const QString branch = _context.session()->branchId.trimmed();
        if (Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM branches WHERE id = ? AND organizationId = ?"),
                       {branch, org}) == 0) {
            Sql::exec(db,
                      QStringLiteral("INSERT INTO branches (id, organizationId, name, code, createdAt) VALUES (?, ?, ?, ?, ?)"),
                      {branch, org, defaultBranchName(), defaultBranchCode(), now});
        }
        return branch;
    }
    // Reached when no session for this organization carries a branch id, so a new id contradicts
    // nothing in the session.
    const QString id = UuidText::v4();
    Sql::exec(db, QStringLiteral("INSERT INTO branches (id, organizationId, name, code, createdAt) VALUES (?, ?, ?, ?, ?)"),
              {id, org, defaultBranchName(), defaultBranchCode(), now});
    return id;
}

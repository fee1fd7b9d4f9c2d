/*
 * Keeps the working session in step with its users row and tells which role the application shows.
 * The session itself lives in the DomainContext: it is built here from a user row and rebuilt when
 * that row names another organization or branch. The cloud link and the mailer begin as
 * unconfigured objects, and their setters swap a null for such an object, so they can be used
 * without a null check.
 */
#include "identity/identity_service.h"

#include "cloud/cloud_account_link.h"
#include "cloud/password_reset_mailer.h"
#include "core/domain_context.h"
#include "identity/identity_row_text.h"
#include "identity/unlock_throttle_store.h"
#include "storage/operational_scope_resolver.h"
#include "storage/sql.h"

using R = IdentityRowText;

namespace {
AppUserSession sessionFromUserRow(const UserRow& user) {
    return AppUserSession{user.organizationId, user.branchId, user.id, user.role, user.username};
}
} // namespace

IdentityService::IdentityService(DomainContext& context)
    : _context(context), _cloudLink(std::make_shared<UnconfiguredCloudAccountLink>()),
      _mailer(std::make_shared<UnconfiguredPasswordResetMailer>()) {}

IdentityService::~IdentityService() {
    // Detaches only when this object attached the store, which was given this object's context.
    if (_throttlesKept) {
        UnlockThrottleStore::detach();
    }
}

void IdentityService::keepUnlockThrottlesInStore() {
    UnlockThrottleStore::attach(_context);
    _throttlesKept = true;
}

void IdentityService::setCloudAccountLink(std::shared_ptr<CloudAccountLink> link) {
    _cloudLink = link ? std::move(link) : std::make_shared<UnconfiguredCloudAccountLink>();
}

void IdentityService::setPasswordResetMailer(std::shared_ptr<PasswordResetMailer> mailer) {
    _mailer = mailer ? std::move(mailer) : std::make_shared<UnconfiguredPasswordResetMailer>();
}

bool IdentityService::cloudAccountSignedIn() const { return _cloudLink->session().has_value(); }

// ---- Working session ----

QString IdentityService::appBarDisplayRole() const {
    const bool hasSession = _context.session().has_value();
    if (hasSession && !_context.isGuestSession()) {
        return _context.effectiveRole();
    }
    // A guest session with a signed-in cloud account is shown as owner, although
    // isStaffSignedInAsRole still answers false for it.
    if (hasSession && _context.isGuestSession() && cloudAccountSignedIn()) {
        return QStringLiteral("owner");
    }
    return QStringLiteral("guest");
}

// Only the argument is normalized; the displayed role is compared as it comes.
bool IdentityService::isDisplayingAsRole(const QString& role) const { return appBarDisplayRole() == R::lowerTrim(role); }

bool IdentityService::isStaffSignedInAsRole(const QString& role) const {
    return _context.session() && !_context.isGuestSession() && _context.effectiveRole() == R::lowerTrim(role);
}

void IdentityService::_applySessionFromUserRow(const UserRow& user) {
    _context.setSession(sessionFromUserRow(user));
    _context.bumpActivity();
}

void IdentityService::_applySessionFromUserRowAndReconcile(const UserRow& user) {
    _applySessionFromUserRow(user);
    reconcileSessionOperationalScope();
}

void IdentityService::reconcileSessionOperationalScope() {
    if (!_context.session()) {
        return;
    }
    QSqlDatabase db = _context.database();
    const QString userId = _context.session()->userId;
    // Runs before the read below, so that a scope it fills in is already in the row.
    OperationalScopeResolver::alignUserScopeIfEmpty(db, userId);
    const auto row = Sql::row(
        db, QStringLiteral("SELECT id, organizationId, branchId, role, username FROM users WHERE id = ? LIMIT 1"), {userId});
    const auto& session = _context.session();
    if (!row || !session) {
        return;
    }
    // When both ids agree the session is left alone; one differing id is enough to rebuild it.
    if (row->value(QStringLiteral("organizationId")).toString() == session->organizationId &&
        row->value(QStringLiteral("branchId")).toString() == session->branchId) {
        return;
    }
    // The query reads just the five columns a session is made of, so this UserRow serves for
    // nothing else.
    _context.setSession(sessionFromUserRow(UserRow::fromRow(*row)));
}

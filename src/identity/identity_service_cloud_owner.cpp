// The local owner that stands for the signed-in cloud account, the account
// e-mail that staff users belong to, and the owner session after a cloud
// sign-in.
#include "identity/identity_service.h"

#include "core/domain_context.h"
#include "identity/identity_messages.h"

#include "identity/identity_row_text.h"
#include "identity/user_account_constants.h"
#include "foundation/password_crypto.h"
#include "cloud/cloud_account_link.h"
#include "storage/operational_scope_resolver.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"

using namespace UserAccountConstants;
using R = IdentityRowText;

// Asks only for an @ and for neither placeholder ending; the rest of the address is not checked.
bool IdentityService::isRealSubscriptionEmail(const QString& t) {
    const QString e = R::lowerTrim(t);
    return e.contains(QLatin1Char('@')) && !e.endsWith(legacyPlaceholderSuffix()) && !e.endsWith(localPlaceholderSuffix());
}

// The e-mail wins, and the user name counts only when the e-mail is missing or blank. A blank
// e-mail with the user name " Ali " gives "ali".
QString IdentityService::normalizeSubscriptionIdentity(const std::optional<QString>& email, const QString& username) {
    const QString e = email ? R::lowerTrim(*email) : QString();
    return e.isEmpty() ? R::lowerTrim(username) : e;
}

// Rules out blank text and the words local and main in any case, so " Main " is refused. Whether
// the organization exists is a separate question, answered by _localOrganizationExists.
bool IdentityService::isUsableLocalOrganizationId(const QString& id) {
    const QString t = id.trimmed();
    const QString l = t.toLower();
    return !t.isEmpty() && l != QLatin1String("local") && l != QLatin1String("main");
}

bool IdentityService::_localOrganizationExists(const QString& organizationId) {
    if (organizationId.trimmed().isEmpty()) {
        return false;
    }
    // A failing database counts as "no such organization", so callers go on to their next source
    // instead of passing the exception up.
    try {
        QSqlDatabase db = _context.database();
        return Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM organizations WHERE id = ?"), {organizationId.trimmed()}) > 0;
    } catch (const std::exception&) {
        return false;
    }
}

// Tries three sources in order: the cloud account, the signed-in owner's own row, then the owners
// of the organization from the oldest on. The cloud address is returned whatever organization was
// asked for; activeSubscriptionEmailForSync is the stricter one there.
std::optional<QString> IdentityService::resolveCanonicalSubscriptionEmailForOrg(QSqlDatabase& db,
                                                                                  const QString& organizationId) {
    if (auto cloud = _cloudLink->session(); cloud && isRealSubscriptionEmail(cloud->email)) {
        return R::lowerTrim(cloud->email);
    }
    const QString org = organizationId.trimmed();
    // The signed-in owner goes before older owner rows, but only when the session belongs to the
    // organization asked for.
    if (_context.session() && _context.session()->organizationId.trimmed() == org && _context.effectiveRole() == QLatin1String("owner")) {
        if (auto row = Sql::row(db, QStringLiteral("SELECT email, username FROM users WHERE id = ? AND organizationId = ? LIMIT 1"),
                                {_context.session()->userId, org})) {
            const QString identity = normalizeSubscriptionIdentity(R::text(*row, "email"), R::text(*row, "username"));
            if (isRealSubscriptionEmail(identity)) {
                return identity;
            }
        }
    }
    for (const auto& r : Sql::rows(db,
                                   QStringLiteral("SELECT email, username FROM users WHERE organizationId = ? AND "
                                                  "LOWER(TRIM(role)) = 'owner' ORDER BY createdAt ASC"),
                                   {org})) {
        const QString identity = normalizeSubscriptionIdentity(R::text(r, "email"), R::text(r, "username"));
        // Owners without a real address are passed over, so an oldest owner known only as "owner"
        // does not hide a later one with an address.
        if (isRealSubscriptionEmail(identity)) {
            return identity;
        }
    }
    return std::nullopt;
}

std::optional<QString> IdentityService::activeSubscriptionEmailForSync(const QString& organizationId) {
    const QString asked = organizationId.trimmed();
    if (auto cloud = _cloudLink->session(); cloud && isRealSubscriptionEmail(cloud->email)) {
        const QString cloudOrg = cloud->organizationId.trimmed();
        // The cloud address counts only when its organization is unnamed or present in the
        // database, and also agrees with the one asked for. With cloud organization A and B asked
        // for, the search moves on to the signed-in user's row. A blank request accepts either.
        if (cloudOrg.isEmpty() || _localOrganizationExists(cloudOrg)) {
            if (asked.isEmpty() || cloudOrg.isEmpty() || asked == cloudOrg) {
                return R::lowerTrim(cloud->email);
            }
        }
    }
    if (_context.session() && !_context.isGuestSession()) {
        const QString org = asked.isEmpty() ? _context.session()->organizationId : asked;
        QSqlDatabase db = _context.database();
        const auto row = Sql::row(
            db, QStringLiteral("SELECT email, username, teamSubscriptionEmail FROM users WHERE id = ? AND organizationId = ? LIMIT 1"),
            {_context.session()->userId, org});
        if (row) {
            // An owner is known by the own e-mail or user name, other staff by the subscription
            // address stored in their row. Staff without one get no answer, not their private
            // e-mail.
            const QString candidate = _context.effectiveRole() == QLatin1String("owner")
                                          ? normalizeSubscriptionIdentity(R::text(*row, "email"), R::text(*row, "username"))
                                          : R::lowerTrim(R::text(*row, "teamSubscriptionEmail"));
            if (isRealSubscriptionEmail(candidate)) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

std::optional<QString> IdentityService::currentUserSubscriptionEmail() {
    if (auto cloud = _cloudLink->session(); cloud && isRealSubscriptionEmail(cloud->email)) {
        return R::lowerTrim(cloud->email);
    }
    if (!_context.session() || _context.isGuestSession()) {
        return std::nullopt;
    }
    QSqlDatabase db = _context.database();
    const auto row = Sql::row(db, QStringLiteral("SELECT email, username FROM users WHERE id = ? LIMIT 1"), {_context.session()->userId});
    if (row) {
        // The stored text is trimmed but keeps its letter case, unlike the cloud address above. It
        // is not tested for being a real address, so a plain user name can be returned.
        if (!R::text(*row, "email").trimmed().isEmpty()) return R::text(*row, "email").trimmed();
        if (!R::text(*row, "username").trimmed().isEmpty()) return R::text(*row, "username").trimmed();
    }
    return std::nullopt;
}

std::optional<QString> IdentityService::subscriptionHolderDisplayName() {
    // A guest gets a name only while a cloud account is signed in; the owner is then looked up in
    // the first organization.
    const bool cloud = cloudAccountSignedIn();
    if (_context.isGuestSession() && !cloud) {
        return std::nullopt;
    }
    QSqlDatabase db = _context.database();
    auto ownerNameOf = [&db](const QVariant& org) -> std::optional<QString> {
        const auto v = Sql::scalar(db, QStringLiteral("SELECT fullName FROM users WHERE organizationId = ? AND "
                                                      "LOWER(TRIM(role)) = 'owner' LIMIT 1"),
                                   {org});
        if (v && !v->toString().trimmed().isEmpty()) {
            return v->toString().trimmed();
        }
        return std::nullopt;
    };
    if (_context.session() && !_context.isGuestSession()) {
        const auto own = Sql::scalar(db, QStringLiteral("SELECT fullName FROM users WHERE id = ? LIMIT 1"), {_context.session()->userId});
        const QString name = own ? own->toString().trimmed() : QString();
        // The built-in guest name does not count as a holder's name, so the organization's owner
        // is asked instead, as for a blank name.
        if (!name.isEmpty() && name != guestFullName()) {
            return name;
        }
        return ownerNameOf(_context.session()->organizationId);
    }
    // Reached without a staff session, so there is no session organization to go by.
    const auto firstOrg = Sql::scalar(db, QStringLiteral("SELECT id FROM organizations LIMIT 1"));
    if (!firstOrg) {
        return std::nullopt;
    }
    return ownerNameOf(*firstOrg);
}

void IdentityService::_assertOwnerRoleMatchesSubscriptionEmail(QSqlDatabase& db, const QString& organizationId,
                                                                 const QString& email, const QString& username) {
    const auto canonical = resolveCanonicalSubscriptionEmailForOrg(db, organizationId);
    // Without a known subscription address there is nothing to compare with, and the owner role is
    // accepted for any identity.
    if (canonical && normalizeSubscriptionIdentity(email, username) != *canonical) {
        throw ServiceException(IdentityMessages::ownerBoundToSubscriptionEmail(*canonical));
    }
}

// Returns true once an active owner stands for the account, and false before any users row is
// written. It tries in turn an owner that already has the address, the row named "owner", another
// active owner, and last a new row. Running it again finds the owner at the first step and changes
// nothing.
bool IdentityService::ensureLocalOwnerForSubscription() {
    QSqlDatabase db = _context.database();
    const auto orgOpt = OperationalScopeResolver::resolveOperationalOrganizationId(
        db, _context.session() ? _context.session()->branchId : QString(), _context.session() ? _context.session()->organizationId : QString());
    const QString org = orgOpt ? orgOpt->trimmed() : QString();
    if (org.isEmpty()) {
        return false;
    }
    const auto cache = _cloudLink->readOfflineCredentials();
    // The cache counts as a whole only with both an address and a bcrypt hash. It is then enough
    // without a cloud session, which lets the owner be set up offline.
    const bool cacheUsable = R::lowerTrim(cache.value(QStringLiteral("email"))).contains(QLatin1Char('@')) &&
                             PasswordCrypto::looksLikeBcrypt(cache.value(QStringLiteral("pwdHash")).trimmed());
    const auto cloud = _cloudLink->session();
    if (!cacheUsable && !cloud) {
        return false;
    }
    QString email;
    QString name;
    QString dial = defaultDialCode();
    QString phone;
    std::optional<QString> hash;
    if (cloud) {
        if (R::lowerTrim(cloud->email).contains(QLatin1Char('@'))) {
            email = R::lowerTrim(cloud->email);
        }
        name = cloud->fullName.trimmed();
        dial = cloud->dialCode.trimmed().isEmpty() ? defaultDialCode() : cloud->dialCode.trimmed();
        phone = cloud->phone.trimmed();
    }
    // The cloud's name and e-mail go first and the cache only fills their gaps. For dial code and
    // phone it is the other way round: with phone 111 from the cloud and 222 in the cache, 222 is
    // stored.
    if (cacheUsable) {
        if (name.isEmpty()) name = cache.value(QStringLiteral("fullName")).trimmed();
        if (!cache.value(QStringLiteral("dialCode")).trimmed().isEmpty()) dial = cache.value(QStringLiteral("dialCode")).trimmed();
        if (!cache.value(QStringLiteral("phone")).trimmed().isEmpty()) phone = cache.value(QStringLiteral("phone")).trimmed();
        if (email.isEmpty()) email = R::lowerTrim(cache.value(QStringLiteral("email")));
        hash = cache.value(QStringLiteral("pwdHash"));
    }
    if (!email.contains(QLatin1Char('@'))) {
        return false;
    }
    const QString activeOwner = QStringLiteral("organizationId = ? AND LOWER(TRIM(role)) = 'owner' AND ") + QLatin1String(R::kActive);
    // An owner found under this address is left as it is; name, phone and password are not
    // refreshed.
    if (Sql::count(db,
                   QStringLiteral("SELECT COUNT(*) FROM users WHERE ") + activeOwner +
                       QStringLiteral(" AND (LOWER(TRIM(email)) = ? OR LOWER(TRIM(username)) = ?)"),
                   {org, email, email}) > 0) {
        return true;
    }
    if (!hash) {
        // Reached when the cache failed as a whole. Its hash may still be good while only the
        // cached address is not, so it is tested by itself next.
        hash = cache.value(QStringLiteral("pwdHash"));
    }
    const bool hashUsable = PasswordCrypto::looksLikeBcrypt(*hash);
    const QString displayName = name.isEmpty() ? email : name;
    // The row named "owner" is taken over here only together with a new password. Without a usable
    // hash the next step may still give that row the address, but it keeps its old password.
    if (hashUsable) {
        if (auto def = Sql::row(db, QStringLiteral("SELECT id FROM users WHERE ") + activeOwner +
                                        QStringLiteral(" AND LOWER(TRIM(username)) = 'owner' LIMIT 1"),
                                {org})) {
            Sql::exec(db,
                      QStringLiteral("UPDATE users SET fullName = ?, username = ?, email = ?, phone = ?, dialCode = ?, "
                                     "password = ? WHERE id = ?"),
                      {displayName, email, email, phone, dial, *hash, R::text(*def, "id")});
            return true;
        }
    }
    if (auto owner = Sql::row(db, QStringLiteral("SELECT id, email, username FROM users WHERE ") + activeOwner +
                                      QStringLiteral(" LIMIT 1"),
                              {org})) {
        if (normalizeSubscriptionIdentity(R::text(*owner, "email"), R::text(*owner, "username")) == email) {
            return true;
        }
        QString sql = QStringLiteral("UPDATE users SET email = ?, username = ?, fullName = ?, phone = ?, dialCode = ?");
        QVariantList binds{email, email, displayName, phone, dial};
        // The placeholders are filled by position, so the password must join the statement and the
        // values together, and before the id.
        if (hashUsable) {
            sql += QStringLiteral(", password = ?");
            binds << *hash;
        }
        binds << R::text(*owner, "id");
        Sql::exec(db, sql + QStringLiteral(" WHERE id = ?"), binds);
        return true;
    }
    // Creating a row needs a password hash, while the update above could leave the stored password
    // alone.
    if (!hashUsable) {
        return false;
    }
    // Owners with this address have already returned, so a match here is an active user in another
    // role. That user is neither promoted nor given a second row with the same address.
    if (Sql::count(db,
                   QStringLiteral("SELECT COUNT(*) FROM users WHERE organizationId = ? AND ") + QLatin1String(R::kActive) +
                       QStringLiteral(" AND LOWER(TRIM(COALESCE(role, ''))) <> 'guest' AND "
                                      "(LOWER(TRIM(email)) = ? OR LOWER(TRIM(username)) = ?)"),
                   {org, email, email}) > 0) {
        return false;
    }
    // A new owner is placed in the oldest branch; an organization without branches gets none.
    const auto branch = Sql::scalar(
        db, QStringLiteral("SELECT id FROM branches WHERE organizationId = ? ORDER BY createdAt ASC LIMIT 1"), {org});
    if (!branch) {
        return false;
    }
    Sql::exec(db,
              QStringLiteral("INSERT INTO users (id, organizationId, branchId, fullName, username, email, phone, dialCode, "
                             "password, role, accountStatus, createdAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'owner', 'active', ?)"),
              {UuidText::v4(), org, branch->toString(), displayName, email, email, phone, dial, *hash, LocalTimestamp::now()});
    return true;
}

void IdentityService::enterSubscriptionOwnerSession(const QString& email) {
    // The result is not needed: the searches below also serve an owner that was there before, and
    // guest mode is the last resort.
    ensureLocalOwnerForSubscription();
    QSqlDatabase db = _context.database();
    const auto orgOpt = OperationalScopeResolver::resolveOperationalOrganizationId(
        db, _context.session() ? _context.session()->branchId : QString(), _context.session() ? _context.session()->organizationId : QString());
    const QString org = orgOpt ? orgOpt->trimmed() : QString();
    if (!org.isEmpty()) {
        const QString e = R::lowerTrim(email);
        if (e.contains(QLatin1Char('@'))) {
            // This first search spans all organizations and accepts each role but guest, with an
            // owner put first. The session can therefore open in another organization than the one
            // resolved above. The user name is compared only where the e-mail is NULL or empty.
            if (auto row = Sql::row(db,
                                    QStringLiteral("SELECT * FROM users WHERE ") + QLatin1String(R::kActive) +
                                        QStringLiteral(" AND LOWER(TRIM(COALESCE(role, ''))) <> 'guest' AND "
                                                       "LOWER(TRIM(COALESCE(NULLIF(email, ''), username))) = ? "
                                                       "ORDER BY CASE WHEN LOWER(TRIM(role)) = 'owner' THEN 0 ELSE 1 END LIMIT 1"),
                                    {e})) {
                _applySessionFromUserRowAndReconcile(UserRow::fromRow(*row));
                return;
            }
            // Finds what the first search cannot: an owner whose user name is the address while
            // the e-mail column holds something else.
            if (auto row = Sql::row(db,
                                    QStringLiteral("SELECT * FROM users WHERE organizationId = ? AND LOWER(TRIM(role)) = 'owner' AND ") +
                                        QLatin1String(R::kActive) +
                                        QStringLiteral(" AND (LOWER(TRIM(email)) = ? OR LOWER(TRIM(username)) = ?) LIMIT 1"),
                                    {org, e, e})) {
                _applySessionFromUserRowAndReconcile(UserRow::fromRow(*row));
                return;
            }
        }
        // No row has the address, so the newest active owner is taken. The one with user name
        // "owner" sorts as 1 against 0 and is chosen only when no other is left.
        if (auto row = Sql::row(db,
                                QStringLiteral("SELECT * FROM users WHERE organizationId = ? AND LOWER(TRIM(role)) = 'owner' AND ") +
                                    QLatin1String(R::kActive) +
                                    QStringLiteral(" ORDER BY CASE WHEN LOWER(TRIM(username)) = 'owner' THEN 1 ELSE 0 END, "
                                                   "createdAt DESC LIMIT 1"),
                                {org})) {
            _applySessionFromUserRowAndReconcile(UserRow::fromRow(*row));
            return;
        }
    }
    // Reached when no organization is resolved or it has no active owner.
    enterGuestMode();
}

// True means that the given password opened a local account. When only the address led to a
// session the answer is false, although that session stays open.
bool IdentityService::syncStaffSessionAfterVoucherAuth(const std::optional<QString>& email,
                                                         const std::optional<QString>& password) {
    try {
        const auto cloud = _cloudLink->session();
        if (!cloud) {
            return false;
        }
        // Goes before the sign-in, so that the owner row whose password login checks can already
        // be in place.
        ensureLocalOwnerForSubscription();
        QString e = email ? R::lowerTrim(*email) : QString();
        if (e.isEmpty()) {
            e = R::lowerTrim(cloud->email);
        }
        bool localOk = false;
        if (password && !password->isEmpty() && e.contains(QLatin1Char('@'))) {
            localOk = login(e, *password).has_value();
        }
        // A missing or wrong password still leads to a session, chosen by the address alone, since
        // the cloud account is signed in.
        if (!localOk) {
            enterSubscriptionOwnerSession(e);
        }
        _context.ensureWorkingSession();
        return localOk && !_context.isGuestSession();
    } catch (...) {
        // Exceptions end as a plain false, among them login's refusal of a password longer than
        // bcrypt can check.
        return false;
    }
}

// Looks for a usable organization first and creates rows only when none is found, so an
// installation that is already set up is only read.
std::optional<QString> IdentityService::ensureLocalOrganizationIdForSubscriberAuth() {
    QSqlDatabase db = _context.database();
    // Asked again after each step that may add organizations. An id such as "main" counts as none.
    auto first = [this, &db]() -> std::optional<QString> {
        const auto id = firstOrganizationId(db);
        if (id && isUsableLocalOrganizationId(*id)) {
            return id;
        }
        return std::nullopt;
    };
    if (auto id = first()) {
        return id;
    }
    // The session may name an organization that is not the first one, but the name counts only
    // when its row exists.
    if (_context.session() && isUsableLocalOrganizationId(_context.session()->organizationId) &&
        _localOrganizationExists(_context.session()->organizationId)) {
        return _context.session()->organizationId.trimmed();
    }
    bootstrapDefaults();
    if (auto id = first()) {
        return id;
    }
    // Only an empty table gets the default organization. It is inserted before the users, because
    // the guest row needs an organization with a branch to belong to.
    if (Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM organizations")) == 0) {
        _insertDefaultOrganization(db);
        ensureGuestUserIfMissing();
        ensureDefaultOwnerUserIfMissing();
        return first();
    }
    // Organizations exist but the first one's id is not usable, so the caller gets none and no
    // further one is added.
    return std::nullopt;
}

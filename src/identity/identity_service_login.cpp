// Staff sign-in against the users table, the lists the sign-in screens
// offer, the owner password reset and the password checks of the idle lock.
#include "identity/identity_service.h"

#include "core/domain_context.h"

#include "foundation/password_crypto.h"
#include "identity/identity_messages.h"
#include "identity/identity_row_text.h"
#include "identity/initial_owner_password.h"
#include "cloud/cloud_account_link.h"
#include "cloud/password_reset_mailer.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "storage/storage_messages.h"
#include "foundation/swallowed_failure.h"

#include <QRandomGenerator>

using R = IdentityRowText;

// Shared by sign-in, user editing and the unlock password, so that each refuses an overlong
// password with the same message. A failure inside the hashing library becomes a ServiceException
// too, which leaves callers one exception type to expect from here.
QString IdentityService::hashOrRefuse(const QString& password) const {
    if (PasswordCrypto::isPasswordTooLong(password)) {
        throw ServiceException(IdentityMessages::passwordTooLong());
    }
    try {
        return PasswordCrypto::hash(password);
    } catch (const PasswordCrypto::Error& e) {
        // The library's words go to the log; the user reads the program's.
        qWarning().noquote() << "password hashing failed:" << e.message();
        throw ServiceException(StorageMessages::unexpectedError());
    }
}

// The last resort of _loginOrganizationScope. A failed read is logged and answered like an empty
// table, so sign-in goes on without an organization filter instead of stopping. The query has no
// ORDER BY, so with several organizations the choice is left to SQLite.
std::optional<QString> IdentityService::firstOrganizationId(QSqlDatabase& db) {
    try {
        if (auto v = Sql::scalar(db, QStringLiteral("SELECT id FROM organizations LIMIT 1"))) {
            return v->toString().trimmed();
        }
    } catch (const std::exception& e) {
        SwallowedFailure::log("reading the first organization", e);
    }
    return std::nullopt;
}

// Decides which organization the sign-in queries look in, from the strongest hint to the weakest:
// the current session, the owner row that matches the signed-in cloud account, the oldest active
// owner that has an organization, then the first organization. Callers turn a missing answer into
// an empty text and then leave out their organizationId condition.
std::optional<QString> IdentityService::_loginOrganizationScope(QSqlDatabase& db) {
    if (_context.session() && !_context.session()->organizationId.trimmed().isEmpty()) {
        return _context.session()->organizationId.trimmed();
    }
    if (auto cloud = _cloudLink->session()) {
        const QString email = R::lowerTrim(cloud->email);
        if (email.contains(QLatin1Char('@'))) {
            // An owner whose e-mail column is empty is matched by user name instead, because
            // NULLIF turns the empty text into NULL and COALESCE then moves on to the user name.
            const auto owner = Sql::row(
                db,
                QStringLiteral("SELECT organizationId FROM users WHERE LOWER(TRIM(role)) = 'owner' AND "
                               "(LOWER(TRIM(COALESCE(NULLIF(email, ''), username))) = ? OR LOWER(TRIM(username)) = ?) "
                               "ORDER BY createdAt ASC LIMIT 1"),
                {email, email});
            if (owner) {
                return R::text(*owner, "organizationId").trimmed();
            }
        }
    }
    if (auto org = Sql::scalar(db, QStringLiteral("SELECT organizationId FROM users WHERE LOWER(TRIM(role)) = 'owner' AND ") +
                                       QLatin1String(R::kActive) +
                                       QStringLiteral(" AND TRIM(COALESCE(organizationId, '')) <> '' "
                                                      "ORDER BY createdAt ASC LIMIT 1"))) {
        return org->toString().trimmed();
    }
    return firstOrganizationId(db);
}

// Passing nullptr for the mirror means that a wrong owner password ends here as a plain nullopt,
// with no candidate collected for a check against the cloud account.
std::optional<AppUserSession> IdentityService::login(const QString& identifier, const QString& password,
                                                       const std::optional<QString>& expectedRole) {
    _lastLoginOffline = false;
    return _loginLocally(identifier, password, expectedRole, nullptr);
}

// An unknown user, a guest, another role than expected, a wrong password and a foreign tenant all
// end in the same nullopt, so the caller cannot tell them apart. On success the session has
// already been applied to the context when the method returns.
std::optional<AppUserSession> IdentityService::_loginLocally(const QString& identifier, const QString& password,
                                                             const std::optional<QString>& expectedRole,
                                                             std::optional<OwnerMirror>* mirror) {
    // bcrypt looks at 72 bytes only; a longer password could never be told
    // apart from its first 72 bytes, so it is refused outright.
    if (PasswordCrypto::isPasswordTooLong(password)) {
        throw ServiceException(IdentityMessages::passwordTooLong());
    }
    // Cleared before the lookup, so a failed attempt cannot leave the id of an earlier sign-in
    // behind for mustChooseNewPassword.
    _initialPasswordUserId.clear();
    const QString id = R::lowerTrim(identifier);
    QSqlDatabase db = _context.database();
    // A bcrypt check costs ~50 ms; the second attempt reuses the first
    // answer when it finds the same row with the same stored value.
    struct Checked {
        QString userId;
        QString stored;
        bool ok = false;
    };
    std::optional<Checked> checked;
    // Scope and row are read afresh in each round. The remembered password answer is reused only
    // while both the user id and the stored value are unchanged; otherwise the password is
    // verified again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString scope = _loginOrganizationScope(db).value_or(QString());
        QString sql = QStringLiteral("SELECT * FROM users WHERE (LOWER(TRIM(username)) = ? OR LOWER(TRIM(email)) = ?) AND ") +
                      QLatin1String(R::kActive);
        QVariantList binds{id, id};
        if (!scope.isEmpty()) {
            sql += QStringLiteral(" AND organizationId = ?");
            binds << scope;
        }
        sql += QStringLiteral(" LIMIT 1");
        const auto row = Sql::row(db, sql, binds);
        if (!row) {
            continue;
        }
        const QString role = R::lowerTrim(R::text(*row, "role"));
        if (role == QLatin1String("guest")) {
            continue;
        }
        // A missing or blank expected role means that any role except guest may sign in.
        if (expectedRole && !expectedRole->trimmed().isEmpty() && role != R::lowerTrim(*expectedRole)) {
            continue;
        }
        const QString stored = R::text(*row, "password");
        bool ok = false;
        if (checked && checked->userId == R::text(*row, "id") && checked->stored == stored) {
            ok = checked->ok;
        } else {
            ok = PasswordCrypto::verifyPlainOrHash(password, stored);
            checked = Checked{R::text(*row, "id"), stored, ok};
        }
        // The first candidate is kept: once the caller's optional is filled, the second round does
        // not replace it.
        if (!ok && role == QLatin1String("owner") && mirror && !*mirror) {
            // Checked against the cloud account by the caller, which then
            // signs in again.
            *mirror = _ownerMirrorCandidate(R::text(*row, "email"), R::text(*row, "organizationId"), password,
                                            R::text(*row, "id"), R::text(*row, "username"));
        }
        // The tenant check runs only after the password has matched, and a mismatch there is
        // handled like a wrong password.
        if (!ok || !userMatchesActiveSubscriptionTenant(UserRow::fromRow(*row))) {
            continue;
        }
        // A stored value that is not a bcrypt hash has just been proved equal to the typed
        // password, so this is the moment to replace it with a hash. If hashing throws, the
        // sign-in stops before a session is applied.
        if (!PasswordCrypto::looksLikeBcrypt(stored)) {
            Sql::exec(db, QStringLiteral("UPDATE users SET password = ? WHERE id = ?"),
                      {hashOrRefuse(password), R::text(*row, "id")});
        }
        // Compares the typed text, not the stored value, so it works the same whether the row held
        // a plain password or a hash. The id kept here is what makes mustChooseNewPassword answer
        // true for the session applied below.
        if (role == QLatin1String("owner") && password == InitialOwnerPassword::value()) {
            _initialPasswordUserId = R::text(*row, "id");
        }
        _applySessionFromUserRowAndReconcile(UserRow::fromRow(*row));
        return _context.session();
    }
    return std::nullopt;
}

// Owners and guests pass without a team e-mail. For other roles the row's teamSubscriptionEmail
// must equal the organization's active subscription e-mail, so an employee with a blank one is
// refused while a subscription is active. Without a usable subscription e-mail everybody passes.
// Only the row's side is normalized here, so the match relies on activeSubscriptionEmailForSync
// returning trimmed lower-case text.
bool IdentityService::userMatchesActiveSubscriptionTenant(const UserRow& user) {
    const QString role = R::lowerTrim(user.role);
    if (role == QLatin1String("owner") || role == QLatin1String("guest")) {
        return true;
    }
    const auto email = activeSubscriptionEmailForSync(user.organizationId);
    if (email && email->contains(QLatin1Char('@'))) {
        return R::lowerTrim(user.teamSubscriptionEmail) == *email;
    }
    return true;
}

// Only gathers what the caller needs for the cloud check; nothing is verified or sent here. The
// password is tested for being empty but is not part of the result, so the caller has to keep it.
std::optional<IdentityService::OwnerMirror> IdentityService::_ownerMirrorCandidate(
    const QString& email, const QString& organizationId, const QString& password, const QString& userId,
    const QString& username) const {
    if (!_cloudLink->activationServerEnabled() || _lastLoginOffline || userId.trimmed().isEmpty() || password.isEmpty()) {
        return std::nullopt;
    }
    QString address = R::lowerTrim(email);
    // The user name stands in only when the e-mail column holds no address; a usable e-mail takes
    // precedence.
    if (!address.contains(QLatin1Char('@')) && R::lowerTrim(username).contains(QLatin1Char('@'))) {
        address = R::lowerTrim(username);
    }
    if (!address.contains(QLatin1Char('@'))) {
        return std::nullopt;
    }
    return OwnerMirror{address, organizationId.trimmed(), userId.trimmed()};
}

// Works before anyone has signed in, with the same scope as the login itself. Neither the id nor
// the password is selected, so an entry can fill in the identifier field but cannot serve as a key
// to the row.
std::vector<UserRow> IdentityService::listStaffLoginQuickPicks() {
    QSqlDatabase db = _context.database();
    const QString scope = _loginOrganizationScope(db).value_or(QString());
    QString sql = QStringLiteral("SELECT username, email, fullName, jobTitle, role, avatarPath FROM users WHERE ") +
                  QLatin1String(R::kActive) +
                  QStringLiteral(" AND LOWER(TRIM(COALESCE(role, ''))) <> 'guest' AND TRIM(COALESCE(username, '')) <> ''");
    QVariantList binds;
    if (!scope.isEmpty()) {
        sql += QStringLiteral(" AND organizationId = ?");
        binds << scope;
    }
    // The CASE sorts owners first, so the limit does not cut them off in favour of staff: with one
    // owner and ten employees the list holds the owner and the first seven employees by name.
    sql += QStringLiteral(" ORDER BY CASE WHEN LOWER(TRIM(role)) = 'owner' THEN 0 ELSE 1 END, fullName COLLATE NOCASE LIMIT 8");
    return UserRow::fromRows(Sql::rows(db, sql, binds));
}

// Unlike the quick picks, this list is empty when no organization can be determined, rather than
// covering all of them.
std::vector<UserRow> IdentityService::listActiveUsersByRole(const QString& role) {
    QSqlDatabase db = _context.database();
    QString org = _context.session() ? _context.session()->organizationId.trimmed() : QString();
    if (org.isEmpty()) {
        org = _loginOrganizationScope(db).value_or(QString()).trimmed();
    }
    if (org.isEmpty()) {
        return {};
    }
    const QString r = R::lowerTrim(role);
    // Runs before the query, so that whatever it changes in the users table already shows in the
    // list returned below.
    if (r == QLatin1String("owner")) {
        ensureLocalOwnerForSubscription();
    }
    const auto email = activeSubscriptionEmailForSync(org);
    QString sql = QStringLiteral("SELECT id, username, fullName, role, avatarPath FROM users WHERE organizationId = ? AND "
                                 "LOWER(TRIM(COALESCE(role, ''))) = ? AND ") +
                  QLatin1String(R::kActive);
    QVariantList binds{org, r};
    // Owners never carry a team e-mail (the tenant match exempts them), so
    // the team filter applies to staff roles only.
    if (r != QLatin1String("owner") && email && email->contains(QLatin1Char('@'))) {
        sql += QStringLiteral(" AND LOWER(TRIM(COALESCE(teamSubscriptionEmail, ''))) = ?");
        binds << email->toLower();
    }
    sql += QStringLiteral(" ORDER BY fullName COLLATE NOCASE, username COLLATE NOCASE");
    return UserRow::fromRows(Sql::rows(db, sql, binds));
}

// An empty identifier is refused at once, because it would equal the trimmed e-mail of an owner
// whose e-mail column is blank.
bool IdentityService::isOwnerLoginIdentifier(const QString& identifier) {
    const QString id = R::lowerTrim(identifier);
    if (id.isEmpty()) {
        return false;
    }
    QSqlDatabase db = _context.database();
    const QString scope = _loginOrganizationScope(db).value_or(QString());
    QString sql = QStringLiteral("SELECT COUNT(*) FROM users WHERE LOWER(TRIM(role)) = 'owner' AND ") + QLatin1String(R::kActive) +
                  QStringLiteral(" AND (LOWER(TRIM(username)) = ? OR LOWER(TRIM(email)) = ?)");
    QVariantList binds{id, id};
    if (!scope.isEmpty()) {
        sql += QStringLiteral(" AND organizationId = ?");
        binds << scope;
    }
    return Sql::count(db, sql, binds) > 0;
}

// The alphabet leaves out I, O, l, 0 and 1, which are easily confused when a password is read and
// retyped. Its 60 characters give 60^10 possible results, drawn from the system's random source,
// and ten ASCII characters stay far below the 72-byte limit of bcrypt.
QString IdentityService::generateTemporaryPassword() {
    static const QString alphabet =
        QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789@#%");
    QString out;
    for (int i = 0; i < 10; ++i) {
        // The bound is exclusive, so the index runs from 0 to 59 and follows the alphabet if its
        // length changes.
        out += alphabet.at(static_cast<int>(QRandomGenerator::system()->bounded(alphabet.size())));
    }
    return out;
}

// Finds out whom a password reset would concern and changes nothing. The first field of the result
// is a message key: when it is set the other fields are empty, and when it is empty they hold the
// owner's id, full name, e-mail and organization.
IdentityService::OwnerResetTarget IdentityService::_ownerResetTarget(const QString& identifier) {
    const QString id = R::lowerTrim(identifier);
    if (id.isEmpty()) {
        return {QStringLiteral("auth_err_email_invalid"), {}, {}, {}, {}};
    }
    QSqlDatabase db = _context.database();
    const QString scope = _loginOrganizationScope(db).value_or(QString());
    QString sql = QStringLiteral("SELECT id, fullName, email, organizationId FROM users WHERE LOWER(TRIM(role)) = 'owner' AND ") +
                  QLatin1String(R::kActive) + QStringLiteral(" AND (LOWER(TRIM(username)) = ? OR LOWER(TRIM(email)) = ?)");
    QVariantList binds{id, id};
    if (!scope.isEmpty()) {
        sql += QStringLiteral(" AND organizationId = ?");
        binds << scope;
    }
    const auto owner = Sql::row(db, sql + QStringLiteral(" LIMIT 1"), binds);
    if (!owner) {
        return {QStringLiteral("auth_reset_email_not_found"), {}, {}, {}, {}};
    }
    const QString email = R::lowerTrim(R::text(*owner, "email"));
    // A placeholder address is no mailbox: mailing a temporary password
    // there would lock the owner out.
    if (email.isEmpty() || !email.contains(QLatin1Char('@')) || !isRealSubscriptionEmail(email)) {
        return {QStringLiteral("auth_reset_owner_email_missing"), {}, {}, {}, {}};
    }
    QString org = R::text(*owner, "organizationId").trimmed();
    if (org.isEmpty()) {
        org = scope;
    }
    return {QString(), R::text(*owner, "id"), R::text(*owner, "fullName").trimmed(), email, org};
}

// Checks against the row as it is now, not against anything kept in the session, so a password
// changed meanwhile counts at once. A user row that has been deleted answers false.
bool IdentityService::verifyCurrentUserPassword(const QString& password) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const auto stored = Sql::scalar(db, QStringLiteral("SELECT password FROM users WHERE id = ? LIMIT 1"), {s.userId});
    if (!stored) {
        return false;
    }
    const QString value = stored->toString();
    if (!PasswordCrypto::verifyPlainOrHash(password, value)) {
        return false;
    }
    // The same upgrade from plain text to a hash as at sign-in, but an overlong password skips it
    // instead of throwing: it did match the stored value, so the answer stays true and the row
    // stays as it is.
    if (!PasswordCrypto::looksLikeBcrypt(value) && !PasswordCrypto::isPasswordTooLong(password)) {
        Sql::exec(db, QStringLiteral("UPDATE users SET password = ? WHERE id = ?"), {PasswordCrypto::hash(password), s.userId});
    }
    return true;
}

// Uses the hash from the security preferences, not the users table. A missing or blank hash
// matches no password, not even an empty one. Whether the unlock password is switched on is not
// looked at here.
bool IdentityService::verifyProgramUnlockPassword(const QString& password) const {
    const auto& hash = _context.security().programUnlockPasswordHash();
    if (!hash || hash->trimmed().isEmpty()) {
        return false;
    }
    return PasswordCrypto::verifyPlainOrHash(password, *hash);
}

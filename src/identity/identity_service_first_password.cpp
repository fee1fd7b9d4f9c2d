// The first owner password: the sign-in screen names it while it still opens
// the owner account, and the sign-in that used it chooses a new one.
#include "identity/identity_service.h"

#include "core/change_notices.h"
#include "core/domain_context.h"
#include "foundation/password_crypto.h"
#include "foundation/service_exception.h"
#include "identity/identity_messages.h"
#include "identity/initial_owner_password.h"
#include "storage/sql.h"

// Ties the first owner password to the session that signed in with it. This check tests the
// initial password against the stored value of each owner row in the sign-in scope whose status is
// active or unset, and one match is enough. Separately, _loginLocally leaves the owner's id in
// _initialPasswordUserId. While the current session still belongs to that id,
// chooseNewOwnerPassword accepts a replacement, stores its hash and clears the id, which ends the
// demand.
bool IdentityService::ownerStillHasInitialPassword() {
    QSqlDatabase db = _context.database();
    const QString scope = _loginOrganizationScope(db).value_or(QString());
    QString sql = QStringLiteral("SELECT password FROM users WHERE LOWER(TRIM(role)) = 'owner' AND "
                                 "(accountStatus IS NULL OR accountStatus = 'active')");
    QVariantList binds;
    if (!scope.isEmpty()) {
        sql += QStringLiteral(" AND organizationId = ?");
        binds << scope;
    }
    const QString initial = InitialOwnerPassword::value();
    for (const QVariantMap& row : Sql::rows(db, sql, binds)) {
        if (PasswordCrypto::verifyPlainOrHash(initial, row.value(QStringLiteral("password")).toString())) {
            return true;
        }
    }
    return false;
}

// The remembered id counts only together with a live session of the same user who is still an
// owner; with no session the answer is false.
bool IdentityService::mustChooseNewPassword() const {
    const auto session = _context.session();
    return !_initialPasswordUserId.isEmpty() && session && session->userId == _initialPasswordUserId &&
           session->role.trimmed().toLower() == QLatin1String("owner");
}

void IdentityService::chooseNewOwnerPassword(const QString& password, const QString& confirmation) {
    if (!mustChooseNewPassword()) {
        throw ServiceException(IdentityMessages::newPasswordNotAsked());
    }
    if (password.trimmed().isEmpty()) {
        throw ServiceException(IdentityMessages::passwordRequired());
    }
    if (password != confirmation) {
        throw ServiceException(IdentityMessages::passwordsDiffer());
    }
    if (password == InitialOwnerPassword::value()) {
        throw ServiceException(IdentityMessages::newPasswordSameAsFirst());
    }
    // Hashing comes before the UPDATE, so a refused password leaves both the row and the
    // remembered id as they were and the user can try again.
    const QString hash = hashOrRefuse(password);
    // Copied because the member is cleared before the audit line that still needs the id.
    const QString userId = _initialPasswordUserId;
    QSqlDatabase db = _context.database();
    Sql::exec(db, QStringLiteral("UPDATE users SET password = ? WHERE id = ?"), {hash, userId});
    _initialPasswordUserId.clear();
    _context.audit().record(QStringLiteral("update"), QStringLiteral("user"), userId,
                            QStringLiteral("Replaced the first owner password"));
    _context.changes().notify(ChangeNotices::identity());
}

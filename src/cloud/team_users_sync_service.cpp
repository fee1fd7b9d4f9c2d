/*
 * Rejects two roles by name, then lets the stored password decide, with blank passwords turned
 * away before the hash check.
 */
#include "cloud/team_users_sync_service.h"

#include "foundation/password_crypto.h"

bool TeamUsersSyncService::isEligibleTeamUser(const QString& storedRole, const QString& storedPassword) {
    const QString role = storedRole.trimmed().toLower();
    if (role == QLatin1String("guest") || role == QLatin1String("owner")) {
        return false;
    }
    const QString password = storedPassword.trimmed();
    return !password.isEmpty() && PasswordCrypto::looksLikeBcrypt(password);
}

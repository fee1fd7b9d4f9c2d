#include "cloud/team_users_sync_service.h"

#include "foundation/password_crypto.h"

bool TeamUsersSyncService::isEligibleTeamUserRow(const QVariantMap& row) {
    const QString role = row.value(QStringLiteral("role")).toString().trimmed().toLower();
    if (role == QLatin1String("guest") || role == QLatin1String("owner")) {
        return false;
    }
    const QString password = row.value(QStringLiteral("password")).toString().trimmed();
    return !password.isEmpty() && PasswordCrypto::looksLikeBcrypt(password);
}

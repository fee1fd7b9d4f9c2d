#include "services/guest_user_row.h"

#include "constants/user_account_constants.h"
#include "security/password_crypto.h"
#include "services/sql.h"
#include "utils/local_timestamp.h"

using namespace UserAccountConstants;

bool GuestUserRow::ensure(QSqlDatabase& db) {
    const QString unusable = PasswordCrypto::unusablePasswordValue();
    if (Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM users WHERE id = ?"), {guestUserId()}) > 0) {
        Sql::exec(db, QStringLiteral("UPDATE users SET password = ? WHERE id = ? AND password IS NOT ?"),
                  {unusable, guestUserId(), unusable});
        return false;
    }
    const auto org = Sql::scalar(db, QStringLiteral("SELECT id FROM organizations LIMIT 1"));
    if (!org) {
        return false;
    }
    const auto branch =
        Sql::scalar(db, QStringLiteral("SELECT id FROM branches WHERE organizationId = ? LIMIT 1"), {org->toString()});
    if (!branch) {
        return false;
    }
    Sql::exec(db,
              QStringLiteral("INSERT INTO users (id, organizationId, branchId, fullName, username, email, phone, dialCode, "
                             "password, role, accountStatus, createdAt) VALUES (?, ?, ?, ?, ?, ?, '', ?, ?, ?, 'active', ?)"),
              {guestUserId(), org->toString(), branch->toString(), guestFullName(), guestUsername(),
               guestUsername() + localPlaceholderSuffix(), defaultDialCode(), unusable, guestRole(),
               LocalTimestamp::now()});
    return true;
}

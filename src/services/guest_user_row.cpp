/*
 * Makes sure the guest user's row exists and, when it already does, that its password column holds
 * the unusable value.
 */
#include "services/guest_user_row.h"

#include "constants/user_account_constants.h"
#include "security/password_crypto.h"
#include "services/identity_schema.h"
#include "services/sql.h"

using namespace UserAccountConstants;

bool GuestUserRow::ensure(QSqlDatabase& db) {
    const QString unusable = PasswordCrypto::unusablePasswordValue();
    if (Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM users WHERE id = ?"), {guestUserId()}) > 0) {
        // IS NOT also matches a NULL password, which != would miss, and leaves a row that already
        // holds the value unwritten.
        Sql::exec(db, QStringLiteral("UPDATE users SET password = ? WHERE id = ? AND password IS NOT ?"),
                  {unusable, guestUserId(), unusable});
        return false;
    }
    return IdentitySchema::ensureGuestUserRow(db);
}

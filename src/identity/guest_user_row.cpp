/*
 * Makes sure the guest user exists and holds a password value that cannot be typed, leaving the
 * insertion itself to the schema code.
 */
#include "identity/guest_user_row.h"

#include "identity/user_account_constants.h"
#include "foundation/password_crypto.h"
#include "storage/schema/identity_schema.h"
#include "storage/sql.h"

using namespace UserAccountConstants;

bool GuestUserRow::ensure(QSqlDatabase& db) {
    const QString unusable = PasswordCrypto::unusablePasswordValue();
    if (Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM users WHERE id = ?"), {guestUserId()}) > 0) {
        // IS NOT also catches a NULL password, which a plain <> would skip.
        Sql::exec(db, QStringLiteral("UPDATE users SET password = ? WHERE id = ? AND password IS NOT ?"),
                  {unusable, guestUserId(), unusable});
        return false;
    }
    return IdentitySchema::ensureGuestUserRow(db);
}

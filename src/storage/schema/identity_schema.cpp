/*
 * Creates the tables and indexes of organizations, branches and users, and tends two kinds of user
 * row: the built-in guest and passwords still in plain text. The create functions can be repeated,
 * since each statement has IF NOT EXISTS. An index needs its table first, and the guest row needs
 * an organization with a branch. Both row functions take the value that disables a password from
 * PasswordCrypto.
 */
#include "storage/schema/identity_schema.h"

#include "foundation/placeholder_email.h"
#include "foundation/password_crypto.h"
#include "storage/schema/schema_columns.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "foundation/local_timestamp.h"

#include <QDebug>



void IdentitySchema::createOrganizations(QSqlDatabase& db) {
    SchemaColumns::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS organizations ("
                                           "id TEXT PRIMARY KEY, "
                                           "name TEXT NOT NULL, "
                                           "createdAt TEXT NOT NULL)"));
}

void IdentitySchema::createBranches(QSqlDatabase& db) {
    SchemaColumns::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS branches ("
                                           "id TEXT PRIMARY KEY, "
                                           "organizationId TEXT NOT NULL, "
                                           "name TEXT NOT NULL, "
                                           "code TEXT NOT NULL, "
                                           "createdAt TEXT NOT NULL)"));
}

// An existing users table is left as it is, so a column added only here does not reach older
// files. The last three columns are declared as in DatabaseSchema::addRestoreUserColumns; keep the
// two alike.
void IdentitySchema::createUsers(QSqlDatabase& db) {
    SchemaColumns::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS users ("
                                           "id TEXT PRIMARY KEY, "
                                           "organizationId TEXT NOT NULL, "
                                           "branchId TEXT NOT NULL, "
                                           "fullName TEXT NOT NULL, "
                                           "username TEXT NOT NULL, "
                                           "password TEXT NOT NULL, "
                                           "role TEXT NOT NULL, "
                                           "createdAt TEXT NOT NULL, "
                                           "email TEXT NOT NULL DEFAULT '', "
                                           "phone TEXT NOT NULL DEFAULT '', "
                                           "dialCode TEXT NOT NULL DEFAULT '+970', "
                                           "accountStatus TEXT NOT NULL DEFAULT 'active', "
                                           "jobTitle TEXT NOT NULL DEFAULT '', "
                                           "teamSubscriptionEmail TEXT, "
                                           "avatarPath TEXT)"));
}

// An empty email is a value like any other to a unique index, unlike NULL, so one organization can
// hold only one user with the default ''.
void IdentitySchema::createUsersEmailIndex(QSqlDatabase& db) {
    SchemaColumns::exec(db, QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS uq_users_org_email_nocase "
                                           "ON users(organizationId, email COLLATE NOCASE)"));
}

// Not unique, as many users share a branch. With organizationId first it also serves a search by
// organization alone.
void IdentitySchema::createBranchLookupIndex(QSqlDatabase& db) {
    SchemaColumns::exec(db,
                        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_branch_lookup ON users(organizationId, branchId)"));
}

// Codes b1 and B1 collide within one organization, while two organizations may both use B1.
// Creating the index fails if stored rows already collide.
void IdentitySchema::createBranchCodeIndex(QSqlDatabase& db) {
    SchemaColumns::exec(db, QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS uq_branches_org_code_nocase "
                                           "ON branches(organizationId, code COLLATE NOCASE)"));
}

// NOCASE folds only the letters A to Z; other letters are compared exactly.
void IdentitySchema::createUsernameIndex(QSqlDatabase& db) {
    SchemaColumns::exec(db, QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS uq_users_org_username_nocase "
                                           "ON users(organizationId, username COLLATE NOCASE)"));
}

bool IdentitySchema::ensureGuestUserRow(QSqlDatabase& db) {
    if (Sql::scalar(db, QStringLiteral("SELECT 1 FROM users WHERE id = ?"), {guestUserId()})) {
        return false;
    }
    const auto org = Sql::scalar(db, QStringLiteral("SELECT id FROM organizations LIMIT 1"));
    if (!org) {
        return false;
    }
    // Only the organization picked above is tried: if it has no branch, no row is made even when
    // another organization has one.
    const auto branch =
        Sql::scalar(db, QStringLiteral("SELECT id FROM branches WHERE organizationId = ? LIMIT 1"), {*org});
    if (!branch) {
        return false;
    }
    // The check above looks at the id alone. With the unique indexes in place, another user of
    // this organization named Guest makes this insert fail. Columns not listed take their
    // defaults.
    Sql::exec(db,
              QStringLiteral("INSERT INTO users (id, organizationId, branchId, fullName, username, email, phone, "
                             "dialCode, password, role, accountStatus, createdAt) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {guestUserId(), *org, *branch, QStringLiteral("زائر"), QStringLiteral("guest"),
               QStringLiteral("guest") + PlaceholderEmail::localSuffix(), QStringLiteral(""), QStringLiteral("+970"),
               PasswordCrypto::unusablePasswordValue(), QStringLiteral("guest"), QStringLiteral("active"),
               LocalTimestamp::now()});
    return true;
}

// Can be run again: a stored bcrypt hash is passed over, since hashing it once more would stop the
// user's password from matching. No transaction is opened here, so without one from the caller, a
// failure midway leaves the earlier rows changed.
int IdentitySchema::hashPlainPasswords(QSqlDatabase& db) {
    if (!SchemaColumns::hasColumn(db, QStringLiteral("users"), QStringLiteral("password"))) {
        return 0;
    }
    // The rows are collected before the first update, so the loop does not change the table under
    // an open query.
    const auto rows = Sql::rows(db, QStringLiteral("SELECT id, password FROM users"));
    int changed = 0;
    for (const QVariantMap& row : rows) {
        const QString id = row.value(QStringLiteral("id")).toString();
        const QString stored = row.value(QStringLiteral("password")).toString();
        // Trimming serves only this test. A password stored with spaces around it is hashed with
        // them, and one made only of spaces counts as blank.
        if (stored.trimmed().isEmpty() || PasswordCrypto::looksLikeBcrypt(stored)) {
            continue;
        }
        QString value;
        // Comes before the hashing branch because a hash of plain text in the guest row would make
        // that text a working password.
        if (id == guestUserId()) {
            // The guest never signs in with a password.
            value = PasswordCrypto::unusablePasswordValue();
        } else if (PasswordCrypto::isPasswordTooLong(stored)) {
            // bcrypt cannot hold it whole, and no password that long can be
            // typed at the sign-in any more: the owner sets a new one.
            qWarning().noquote() << "stored password of user" << id << "is too long to hash; it is disabled";
            value = PasswordCrypto::unusablePasswordValue();
        } else {
            // The exact text, as the sign-in compared it.
            value = PasswordCrypto::hash(stored);
        }
        Sql::exec(db, QStringLiteral("UPDATE users SET password = ? WHERE id = ?"), {value, id});
        // Counts disabled passwords as well as hashed ones: of four rows holding a plain text, a
        // too long text, a blank and a bcrypt hash, the result is 2.
        ++changed;
    }
    return changed;
}

#pragma once

#include <QSqlDatabase>
#include <QString>

// Tables of the organization, its branches and its users, and the built-in
// guest user row.
class IdentitySchema {
public:
    static QString guestUserId() { return QStringLiteral("d2847723-2236-6283-9467-427515167826"); }
    // Earlier versions stored the bcrypt hash of this fixed text as the
    // guest row's password, so anybody who knew it could pass a password
    // check as the guest. The row now holds PasswordCrypto's unusable value.
    static QString guestPasswordMarker() { return QStringLiteral("__visitor_nosign_v7__"); }

    static void createOrganizations(QSqlDatabase& db);
    static void createBranches(QSqlDatabase& db);
    static void createUsers(QSqlDatabase& db);

    static void createUsersEmailIndex(QSqlDatabase& db);    // uq_users_org_email_nocase
    static void createBranchLookupIndex(QSqlDatabase& db);  // idx_branch_lookup
    static void createBranchCodeIndex(QSqlDatabase& db);    // uq_branches_org_code_nocase
    static void createUsernameIndex(QSqlDatabase& db);      // uq_users_org_username_nocase

    // Inserts the guest row when no user has the guest id, into the first
    // organization the engine returns and its first branch. Without an
    // organization or a branch nothing happens. Its password is a value no
    // typed password matches. A unique-index conflict
    // reaches the caller. Returns true when a row was inserted.
    static bool ensureGuestUserRow(QSqlDatabase& db);

    // Replaces every password still stored as plain text (older versions,
    // restored backups) by its bcrypt hash, so the same password still
    // signs in. The guest row and a text too long for bcrypt get the
    // unusable value. Blank values and hashes are left alone. Returns the
    // number of rows changed.
    static int hashPlainPasswords(QSqlDatabase& db);
};

/*
 * Builds UserRow values from rows read from the users table, taking each field through
 * IdentityRowText::text from the column of the same name.
 */
#include "identity/user_row.h"

#include "identity/identity_row_text.h"

UserRow UserRow::fromRow(const QVariantMap& row) {
    using R = IdentityRowText;
    UserRow u;
    u.id = R::text(row, "id");
    u.organizationId = R::text(row, "organizationId");
    u.branchId = R::text(row, "branchId");
    u.username = R::text(row, "username");
    u.email = R::text(row, "email");
    u.fullName = R::text(row, "fullName");
    u.phone = R::text(row, "phone");
    u.dialCode = R::text(row, "dialCode");
    u.role = R::text(row, "role");
    u.jobTitle = R::text(row, "jobTitle");
    u.avatarPath = R::text(row, "avatarPath");
    u.teamSubscriptionEmail = R::text(row, "teamSubscriptionEmail");
    return u;
}

// Converts row by row through fromRow, keeping the input order and dropping no duplicates; no rows
// give an empty vector.
std::vector<UserRow> UserRow::fromRows(const std::vector<QVariantMap>& rows) {
    std::vector<UserRow> out;
    out.reserve(rows.size());
    for (const QVariantMap& row : rows) {
        out.push_back(fromRow(row));
    }
    return out;
}

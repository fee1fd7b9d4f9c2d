/*
 * Finds which organization and branch pair the products, customers and salesInvoices rows belong
 * to, and moves users whose own pair has no rows onto the pair with the most. scopeHoldsRows is
 * the cheap test, findRichestScope the full pass that supplies the replacement. Aligning one user
 * chains the two and then writes the users table; aligning all users repeats that for each id. The
 * organization lookups use the same two steps but only return an id and write nothing.
 */
#include "storage/operational_scope_resolver.h"

#include "storage/sql.h"


namespace {
// The table name is joined into the text because SQL cannot bind an identifier, so pass only fixed
// names from the code here. The ids are bound.
qint64 countIn(QSqlDatabase& db, const char* table, const QString& org, const QString& branch) {
    return Sql::count(db,
                      QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table) +
                          QStringLiteral(" WHERE organizationId = ? AND branchId = ?"),
                      {org, branch});
}
} // namespace

std::optional<OperationalScopeResolver::Scope>
OperationalScopeResolver::scopeForOrgBranch(QSqlDatabase& db, const QString& organizationId, const QString& branchId) {
    const QString org = organizationId.trimmed();
    const QString branch = branchId.trimmed();
    // Both ids are required. A blank one means no scope, which differs from a scope whose three
    // counts are 0.
    if (org.isEmpty() || branch.isEmpty()) {
        return std::nullopt;
    }
    Scope s;
    s.organizationId = org;
    s.branchId = branch;
    s.productCount = countIn(db, "products", org, branch);
    s.customerCount = countIn(db, "customers", org, branch);
    s.invoiceCount = countIn(db, "salesInvoices", org, branch);
    return s;
}

bool OperationalScopeResolver::scopeHoldsRows(QSqlDatabase& db, const QString& organizationId,
                                              const QString& branchId) {
    const QString org = organizationId.trimmed();
    const QString branch = branchId.trimmed();
    if (org.isEmpty() || branch.isEmpty()) {
        return false;
    }
    // EXISTS stops at the first matching row, so this costs far less than the three counts. The
    // pair is bound three times, once per table, in the order of the placeholders.
    return Sql::count(db,
                      QStringLiteral("SELECT EXISTS (SELECT 1 FROM products WHERE organizationId = ? AND branchId = ?) "
                                     "OR EXISTS (SELECT 1 FROM customers WHERE organizationId = ? AND branchId = ?) "
                                     "OR EXISTS (SELECT 1 FROM salesInvoices WHERE organizationId = ? AND branchId = ?)"),
                      {org, branch, org, branch, org, branch}) > 0;
}

// Each comparison with kind yields 1 or 0, so its sum is a count: 3 products, 2 customers and 1
// invoice give p 3, c 2, i 1 and n 6. Null and blank ids are dropped before grouping. Equal totals
// are settled by the lowest organization id, then branch id, so the answer is repeatable.
std::optional<OperationalScopeResolver::Scope> OperationalScopeResolver::findRichestScope(QSqlDatabase& db) {
    // One grouped pass over the three tables. The ids are trimmed before
    // they are grouped, so " A" and "A" count as one pair.
    const auto row = Sql::row(
        db, QStringLiteral("SELECT o, b, SUM(kind = 0) AS p, SUM(kind = 1) AS c, SUM(kind = 2) AS i, COUNT(*) AS n FROM ("
                           "SELECT TRIM(organizationId) AS o, TRIM(branchId) AS b, 0 AS kind FROM products "
                           "UNION ALL SELECT TRIM(organizationId), TRIM(branchId), 1 FROM customers "
                           "UNION ALL SELECT TRIM(organizationId), TRIM(branchId), 2 FROM salesInvoices) "
                           "WHERE COALESCE(o, '') <> '' AND COALESCE(b, '') <> '' "
                           "GROUP BY o, b ORDER BY n DESC, o ASC, b ASC LIMIT 1"));
    if (!row) {
        return std::nullopt;
    }
    Scope s;
    s.organizationId = row->value(QStringLiteral("o")).toString().trimmed();
    s.branchId = row->value(QStringLiteral("b")).toString().trimmed();
    s.productCount = row->value(QStringLiteral("p")).toLongLong();
    s.customerCount = row->value(QStringLiteral("c")).toLongLong();
    s.invoiceCount = row->value(QStringLiteral("i")).toLongLong();
    // Checked again because SQL TRIM removes only spaces while trimmed() removes all whitespace:
    // an id of a single tab passes the query and ends up empty here.
    if (s.organizationId.isEmpty() || s.branchId.isEmpty() || s.isEmpty()) {
        return std::nullopt;
    }
    return s;
}

bool OperationalScopeResolver::alignUserScopeIfEmpty(QSqlDatabase& db, const QString& userId) {
    auto user = Sql::row(db, QStringLiteral("SELECT organizationId, branchId FROM users WHERE id = ?"), {userId});
    if (!user) {
        return false;
    }
    const QString org = user->value(QStringLiteral("organizationId")).toString().trimmed();
    const QString branch = user->value(QStringLiteral("branchId")).toString().trimmed();
    // A user with a blank organization or branch also gets false here, and so goes on to be moved.
    if (scopeHoldsRows(db, org, branch)) {
        return false;
    }
    auto richest = findRichestScope(db);
    if (!richest) {
        return false;
    }
    // Both ids are replaced together, since the pair was counted as one; a user keeping the old
    // branch could point at a combination without rows.
    Sql::exec(db, QStringLiteral("UPDATE users SET organizationId = ?, branchId = ? WHERE id = ?"),
              {richest->organizationId, richest->branchId, userId});
    return true;
}

int OperationalScopeResolver::alignAllUsersWithEmptyOperationalScope(QSqlDatabase& db) {
    int moved = 0;
    // TRIM only filters out blank ids. The id itself is passed on as stored, because the lookup
    // and the update match it exactly.
    for (const auto& r : Sql::rows(db, QStringLiteral("SELECT id FROM users WHERE TRIM(COALESCE(id,'')) <> ''"))) {
        if (alignUserScopeIfEmpty(db, r.value(QStringLiteral("id")).toString())) {
            ++moved;
        }
    }
    return moved;
}

// No ids are compared, so rows with blank ids count too: this can be true while findRichestScope
// finds nothing.
bool OperationalScopeResolver::databaseHasOperationalData(QSqlDatabase& db) {
    return Sql::count(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM products) OR EXISTS (SELECT 1 FROM customers) OR "
                                         "EXISTS (SELECT 1 FROM salesInvoices)")) > 0;
}

std::optional<QString> OperationalScopeResolver::resolveOperationalOrganizationId(QSqlDatabase& db,
                                                                                  const QString& branchId,
                                                                                  const QString& organizationId) {
    // The branch matters only to this test. Once it fails, the fallback looks across all scopes
    // and may return an organization that has no such branch.
    if (scopeHoldsRows(db, organizationId, branchId)) {
        return organizationId.trimmed();
    }
    return resolvePreferredOrganizationId(db);
}

std::optional<QString> OperationalScopeResolver::resolvePreferredOrganizationId(QSqlDatabase& db) {
    if (auto richest = findRichestScope(db)) {
        return richest->organizationId;
    }
    // The oldest organization, even when its id is blank: the caller tells
    // an empty table (none) from an organization without a usable id.
    if (auto oldest = Sql::scalar(db, QStringLiteral("SELECT id FROM organizations ORDER BY createdAt ASC LIMIT 1"))) {
        // A present but empty string is possible here, so callers must check the text as well as
        // the optional.
        return oldest->toString().trimmed();
    }
    return std::nullopt;
}

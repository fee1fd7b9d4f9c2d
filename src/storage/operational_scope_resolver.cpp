#include "storage/operational_scope_resolver.h"

#include "storage/sql.h"

#include <map>
#include <utility>

namespace {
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
    return Sql::count(db,
                      QStringLiteral("SELECT EXISTS (SELECT 1 FROM products WHERE organizationId = ? AND branchId = ?) "
                                     "OR EXISTS (SELECT 1 FROM customers WHERE organizationId = ? AND branchId = ?) "
                                     "OR EXISTS (SELECT 1 FROM salesInvoices WHERE organizationId = ? AND branchId = ?)"),
                      {org, branch, org, branch, org, branch}) > 0;
}

std::optional<OperationalScopeResolver::Scope> OperationalScopeResolver::findRichestScope(QSqlDatabase& db) {
    // Pairs in first-seen order so that ties keep the earliest pair.
    std::vector<Scope> scopes;
    auto slot = [&scopes](const QString& org, const QString& branch) -> Scope& {
        for (Scope& s : scopes) {
            if (s.organizationId == org && s.branchId == branch) {
                return s;
            }
        }
        scopes.push_back(Scope{org, branch});
        return scopes.back();
    };
    const std::pair<const char*, int> tables[] = {{"products", 0}, {"customers", 1}, {"salesInvoices", 2}};
    for (const auto& [table, kind] : tables) {
        const auto rows = Sql::rows(db, QStringLiteral("SELECT organizationId AS o, branchId AS b, COUNT(*) AS c FROM ") +
                                            QLatin1String(table) +
                                            QStringLiteral(" WHERE TRIM(COALESCE(organizationId,'')) <> '' AND "
                                                           "TRIM(COALESCE(branchId,'')) <> '' GROUP BY organizationId, branchId"));
        for (const auto& r : rows) {
            Scope& s = slot(r.value(QStringLiteral("o")).toString(), r.value(QStringLiteral("b")).toString());
            const qint64 c = r.value(QStringLiteral("c")).toLongLong();
            if (kind == 0) {
                s.productCount += c;
            } else if (kind == 1) {
                s.customerCount += c;
            } else {
                s.invoiceCount += c;
            }
        }
    }
    std::optional<Scope> best;
    for (const Scope& s : scopes) {
        if (s.total() > 0 && (!best || s.total() > best->total())) {
            best = s;
        }
    }
    return best;
}

bool OperationalScopeResolver::alignUserScopeIfEmpty(QSqlDatabase& db, const QString& userId) {
    auto user = Sql::row(db, QStringLiteral("SELECT organizationId, branchId FROM users WHERE id = ?"), {userId});
    if (!user) {
        return false;
    }
    const QString org = user->value(QStringLiteral("organizationId")).toString().trimmed();
    const QString branch = user->value(QStringLiteral("branchId")).toString().trimmed();
    if (scopeHoldsRows(db, org, branch)) {
        return false;
    }
    auto richest = findRichestScope(db);
    if (!richest) {
        return false;
    }
    Sql::exec(db, QStringLiteral("UPDATE users SET organizationId = ?, branchId = ? WHERE id = ?"),
              {richest->organizationId, richest->branchId, userId});
    return true;
}

int OperationalScopeResolver::alignAllUsersWithEmptyOperationalScope(QSqlDatabase& db) {
    int moved = 0;
    for (const auto& r : Sql::rows(db, QStringLiteral("SELECT id FROM users WHERE TRIM(COALESCE(id,'')) <> ''"))) {
        if (alignUserScopeIfEmpty(db, r.value(QStringLiteral("id")).toString())) {
            ++moved;
        }
    }
    return moved;
}

bool OperationalScopeResolver::databaseHasOperationalData(QSqlDatabase& db) {
    return Sql::count(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM products) OR EXISTS (SELECT 1 FROM customers) OR "
                                         "EXISTS (SELECT 1 FROM salesInvoices)")) > 0;
}

std::optional<QString> OperationalScopeResolver::resolveOperationalOrganizationId(QSqlDatabase& db,
                                                                                  const QString& branchId,
                                                                                  const QString& organizationId) {
    if (scopeHoldsRows(db, organizationId, branchId)) {
        return organizationId.trimmed();
    }
    if (auto richest = findRichestScope(db)) {
        return richest->organizationId;
    }
    if (auto oldest = Sql::scalar(db, QStringLiteral("SELECT id FROM organizations ORDER BY createdAt ASC LIMIT 1"))) {
        return oldest->toString();
    }
    return std::nullopt;
}

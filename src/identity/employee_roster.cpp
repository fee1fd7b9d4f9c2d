/*
 * Orders the employee list by role and name and picks the rows a search finds. Sorting changes the
 * caller's list in place, while filtering copies its matches in their existing order, so the two
 * can run in either order with the same result. No state is kept between calls.
 */
#include "identity/employee_roster.h"
#include "identity/identity_service.h"

#include <algorithm>

int EmployeeRoster::roleRank(const QString& role) {
    if (role == QLatin1String("accountant") || role == QLatin1String("branch_manager")) return 0;
    if (role == QLatin1String("cashier")) return 1;
    if (role == QLatin1String("owner")) return 2;
    return 9;
}

void EmployeeRoster::sort(std::vector<UserRow>& users) {
    std::stable_sort(users.begin(), users.end(), [](const UserRow& a, const UserRow& b) {
        const int ra = roleRank(a.role);
        const int rb = roleRank(b.role);
        // The name only decides within one rank: a branch_manager "Ziad" (0) comes before a
        // cashier "Adam" (1).
        if (ra != rb) {
            return ra < rb;
        }
        return a.fullName.toLower() < b.fullName.toLower();
    });
}

std::vector<UserRow> EmployeeRoster::filtered(const std::vector<UserRow>& users, const QString& search) {
    const QString needle = search.trimmed().toLower();
    std::vector<UserRow> out;
    for (const auto& row : users) {
        // Tested before the search, so a hidden row stays out even when its name matches.
        if (IdentityService::isHiddenFromEmployeeRoster(row)) {
            continue;
        }
        if (!needle.isEmpty()) {
            const bool hit = row.fullName.toLower().contains(needle) ||
                             row.username.toLower().contains(needle) ||
                             row.phone.toLower().contains(needle) || row.dialCode.toLower().contains(needle);
            if (!hit) {
                continue;
            }
        }
        out.push_back(row);
    }
    return out;
}

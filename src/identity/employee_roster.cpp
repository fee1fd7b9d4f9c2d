#include "identity/employee_roster.h"
#include "identity/identity_service.h"

#include <algorithm>

QString EmployeeRoster::field(const QVariantMap& row, const char* key) {
    return row.value(QString::fromLatin1(key)).toString();
}

int EmployeeRoster::roleRank(const QString& role) {
    if (role == QLatin1String("accountant") || role == QLatin1String("branch_manager")) return 0;
    if (role == QLatin1String("cashier")) return 1;
    if (role == QLatin1String("owner")) return 2;
    return 9;
}

void EmployeeRoster::sort(std::vector<QVariantMap>& users) {
    std::stable_sort(users.begin(), users.end(), [](const QVariantMap& a, const QVariantMap& b) {
        const int ra = roleRank(field(a, "role"));
        const int rb = roleRank(field(b, "role"));
        if (ra != rb) {
            return ra < rb;
        }
        return field(a, "fullName").toLower() < field(b, "fullName").toLower();
    });
}

std::vector<QVariantMap> EmployeeRoster::filtered(const std::vector<QVariantMap>& users, const QString& search) {
    const QString needle = search.trimmed().toLower();
    std::vector<QVariantMap> out;
    for (const auto& row : users) {
        if (IdentityService::isHiddenFromEmployeeRoster(row)) {
            continue;
        }
        if (!needle.isEmpty()) {
            const bool hit = field(row, "fullName").toLower().contains(needle) ||
                             field(row, "username").toLower().contains(needle) ||
                             field(row, "phone").toLower().contains(needle) ||
                             field(row, "dialCode").toLower().contains(needle);
            if (!hit) {
                continue;
            }
        }
        out.push_back(row);
    }
    return out;
}

/*
 * Turns the stored security object into an immutable value and back, and decides from it what a
 * role may do. The constructor normalizes role names and merges repeated roles, which
 * permissionForRole relies on when it stops at the first matching role. Idle minutes are not
 * checked by the constructor, only in fromJson and toJson. Flags and the hash are read strictly,
 * while role overrides are read leniently.
 */
#include "core/security_preferences.h"

#include "core/security_permissions.h"

#include <cmath>

namespace {
// Only an absent member gives the fallback; one that is present but null throws like any other
// wrong kind.
bool readBool(const OrderedJson& j, const char* key, bool fallback) {
    auto it = j.find(key);
    if (it == j.end()) {
        return fallback;
    }
    if (!it->is_boolean()) {
        throw SecurityPreferences::FormatError(std::string(key) + " is not a boolean");
    }
    return it->get<bool>();
}
} // namespace

// Cuts to whole minutes, then limits to 1..480: 0.9 gives 1, 10.9 gives 10, 1000 gives 480. The
// limits are tested on the double because casting one outside the range of int is undefined; NaN
// needs its own test, as it fails both comparisons.
int SecurityPreferences::clampIdleMinutes(double minutes) {
    if (std::isnan(minutes)) {
        return 1;
    }
    const double t = std::trunc(minutes);
    if (t < 1) return 1;
    if (t > 480) return 480;
    return static_cast<int>(t);
}

SecurityPreferences::SecurityPreferences(int idleLockMinutes, bool idleLockEnabled, bool programUnlockPasswordEnabled,
                                         std::optional<QString> programUnlockPasswordHash,
                                         bool requireStaffLoginOnLaunch, RoleOverrides rolePermissions)
    : _idleLockMinutes(idleLockMinutes), _idleLockEnabled(idleLockEnabled),
      _programUnlockPasswordEnabled(programUnlockPasswordEnabled),
      _programUnlockPasswordHash(std::move(programUnlockPasswordHash)),
      _requireStaffLoginOnLaunch(requireStaffLoginOnLaunch),
      _rolePermissions(normalizeOverrides(rolePermissions)) {}

const SecurityPreferences& SecurityPreferences::defaults() {
    static const SecurityPreferences d(10, true, false, std::nullopt, false, {});
    return d;
}

// Roles that differ only in case or outer blanks become one entry. The later one replaces the
// earlier permissions as a whole but keeps the earlier place: " Cashier " with {manageCash:
// false}, then "cashier" with {createSales: true}, leaves one "cashier" holding createSales alone.
SecurityPreferences::RoleOverrides SecurityPreferences::normalizeOverrides(const RoleOverrides& overrides) {
    RoleOverrides out;
    for (const auto& [role, perms] : overrides) {
        const QString key = role.trimmed().toLower();
        bool replaced = false;
        for (auto& entry : out) {
            if (entry.first == key) {
                entry.second = perms;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out.emplace_back(key, perms);
        }
    }
    return out;
}

SecurityPreferences SecurityPreferences::fromJson(const OrderedJson& j) {
    if (!j.is_object() || j.empty()) {
        return defaults();
    }
    int minutes = 10;
    if (auto it = j.find("idleLockMinutes"); it != j.end()) {
        if (!it->is_number()) {
            throw FormatError("idleLockMinutes is not a number");
        }
        minutes = clampIdleMinutes(it->get<double>());
    }
    const bool idleEnabled = readBool(j, "idleLockEnabled", true);
    const bool unlockEnabled = readBool(j, "programUnlockPasswordEnabled", false);
    std::optional<QString> hash;
    if (auto it = j.find("programUnlockPasswordHash"); it != j.end() && !it->is_null()) {
        if (!it->is_string()) {
            throw FormatError("programUnlockPasswordHash is not a text");
        }
        // A hash of blanks only counts as no hash, the same as null or an absent member.
        const QString h = QString::fromStdString(it->get<std::string>()).trimmed();
        if (!h.isEmpty()) {
            hash = h;
        }
    }
    RoleOverrides overrides;
    // Anything but an object here, or under a role, is skipped without an error, and the built-in
    // defaults then apply.
    if (auto it = j.find("rolePermissions"); it != j.end() && it->is_object()) {
        for (auto member = it->begin(); member != it->end(); ++member) {
            if (!member->is_object()) {
                continue;
            }
            PermissionMap perms;
            // Walks the catalogue, not the stored object, so unknown keys are dropped and do not
            // come back in toJson.
            for (const QString& key : SecurityPermissions::allKeys()) {
                auto v = member->find(key.toStdString());
                if (v != member->end()) {
                    // A value that is not a boolean counts as a denial, not as absent:
                    // "manageCash": "yes" for a cashier takes away a right the built-in default
                    // would give.
                    perms.emplace_back(key, v->is_boolean() && v->get<bool>());
                }
            }
            if (!perms.empty()) {
                overrides.emplace_back(QString::fromStdString(member.key()), std::move(perms));
            }
        }
    }
    const bool staffLogin = readBool(j, "requireStaffLoginOnLaunch", false);
    // The unlock password is switched on only if a hash came with it; a stored true without a hash
    // loads as false.
    return SecurityPreferences(minutes, idleEnabled, unlockEnabled && hash.has_value(), hash, staffLogin,
                               std::move(overrides));
}

OrderedJson SecurityPreferences::toJson() const {
    OrderedJson j = OrderedJson::object();
    // Limited again because the constructor accepts any number of minutes.
    j["idleLockMinutes"] = clampIdleMinutes(_idleLockMinutes);
    j["idleLockEnabled"] = _idleLockEnabled;
    j["programUnlockPasswordEnabled"] = _programUnlockPasswordEnabled;
    j["programUnlockPasswordHash"] =
        _programUnlockPasswordHash ? OrderedJson(_programUnlockPasswordHash->toStdString()) : OrderedJson(nullptr);
    // Written as constants: the accessors return the same fixed values, and fromJson does not read
    // these two members.
    j["ownerLoginPasswordEnabled"] = false;
    j["ownerLoginPasswordHash"] = nullptr;
    j["requireStaffLoginOnLaunch"] = _requireStaffLoginOnLaunch;
    OrderedJson roles = OrderedJson::object();
    for (const auto& [role, perms] : _rolePermissions) {
        OrderedJson m = OrderedJson::object();
        for (const auto& [key, allowed] : perms) {
            // A key that occurs twice ends with its last value, the same one permissionForRole
            // would pick.
            m[key.toStdString()] = allowed;
        }
        roles[role.toStdString()] = std::move(m);
    }
    j["rolePermissions"] = std::move(roles);
    return j;
}

// Members left unset in the changes keep their present value; the idle lock settings cannot be
// changed this way. Given role overrides replace the whole set, so a caller who wants to alter one
// role has to pass the others along.
SecurityPreferences SecurityPreferences::copyWith(const Changes& c) const {
    std::optional<QString> hash = c.programUnlockPasswordHash ? c.programUnlockPasswordHash : _programUnlockPasswordHash;
    // Clearing wins over a new hash given in the same changes. A separate flag is needed because
    // an empty optional already means "keep".
    if (c.clearProgramUnlockPasswordHash) {
        hash.reset();
    }
    return SecurityPreferences(_idleLockMinutes, _idleLockEnabled,
                               c.programUnlockPasswordEnabled.value_or(_programUnlockPasswordEnabled), hash,
                               c.requireStaffLoginOnLaunch.value_or(_requireStaffLoginOnLaunch),
                               c.roleOverrides ? *c.roleOverrides : _rolePermissions);
}

// Compares the role as given, so it must already be trimmed and in lower case. The accountant is
// defined by what is refused, so a new catalogue key is granted to that role unless it is added
// here; cashier and distributor are defined by what is allowed. Other roles, "guest" among them,
// get nothing.
bool SecurityPreferences::builtInDefault(const QString& role, const QString& key) {
    if (role == QLatin1String("branch_manager")) {
        return true;
    }
    if (role == QLatin1String("accountant")) {
        return key != QLatin1String("manageUsers") && key != QLatin1String("manageDistributors") &&
               key != QLatin1String("deleteProducts") && key != QLatin1String("editStoreSettings");
    }
    if (role == QLatin1String("cashier")) {
        return key == QLatin1String("createSales") || key == QLatin1String("createReturns") ||
               key == QLatin1String("manageCustomers") || key == QLatin1String("manageCash");
    }
    if (role == QLatin1String("distributor")) {
        return key == QLatin1String("createSales") || key == QLatin1String("createReturns");
    }
    return false;
}

// For a cashier whose overrides hold only {createSales: false}, createSales is refused by the
// override, while manageCash is not mentioned there and gets the built-in true. The owner is
// answered first, so overrides stored for that role have no effect.
bool SecurityPreferences::permissionForRole(const QString& role, const QString& permissionKey) const {
    const QString r = role.trimmed().toLower();
    if (r == QLatin1String("owner")) {
        return true;
    }
    for (const auto& [roleKey, perms] : _rolePermissions) {
        if (roleKey != r) {
            continue;
        }
        // The last entry for a key decides, as in a map built by assignment.
        std::optional<bool> found;
        for (const auto& [key, allowed] : perms) {
            if (key == permissionKey) {
                found = allowed;
            }
        }
        if (found) {
            return *found;
        }
        // Normalized overrides hold a role at most once, so no later entry can match.
        break;
    }
    return builtInDefault(r, permissionKey);
}

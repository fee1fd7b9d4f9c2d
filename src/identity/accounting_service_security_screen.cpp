// The security preferences in force, as the users-and-security page changes
// them: per-role permission maps, idle lock, staff sign-in on launch and the
// program unlock password. The new value is in force as soon as the call
// returns; saving it to the settings file is the caller's part.
#include "domain/accounting_service.h"

#include "core/security_permissions.h"
#include "foundation/service_exception.h"

namespace {
QString lowerTrim(const QString& s) { return s.trimmed().toLower(); }

// The map given for one role, or null when the list does not name it. Only the names in the list
// are normalized, so the role passed in must already be trimmed and lower case. The pointer leads
// into the list and holds only while that list lives unchanged.
const SecurityPreferences::PermissionMap* mapFor(const SecurityPreferences::RoleOverrides& overrides,
                                                 const QString& role) {
    const SecurityPreferences::PermissionMap* found = nullptr;
    for (const auto& [r, map] : overrides) {
        if (lowerTrim(r) == role) {
            found = &map; // the later entry wins, as when the value is made
        }
    }
    return found;
}
} // namespace

// Asks permissionForRole for each pair instead of copying the stored overrides, so a key that no
// override names still gets its entry.
SecurityPreferences::RoleOverrides AccountingService::configurableRolePermissionTable() const {
    SecurityPreferences::RoleOverrides table;
    for (const QString& role : SecurityPermissions::configurableRoles()) {
        SecurityPreferences::PermissionMap map;
        for (const QString& key : SecurityPermissions::allKeys()) {
            map.emplace_back(key, _security.permissionForRole(role, key));
        }
        table.emplace_back(role, std::move(map));
    }
    return table;
}

SecurityPreferences AccountingService::replaceConfigurableRolePermissions(
    const SecurityPreferences::RoleOverrides& configurableRoleMaps) {
    // Checked before anything is built, so a refusal leaves the preferences in force as they were.
    _requireStaffAdminRole();
    const QStringList configurable = SecurityPermissions::configurableRoles();
    SecurityPreferences::RoleOverrides next;
    for (const QString& role : configurable) {
        const auto* given = mapFor(configurableRoleMaps, role);
        SecurityPreferences::PermissionMap full;
        for (const QString& key : SecurityPermissions::allKeys()) {
            // Starts from the value in force, and the given map changes only the keys it names. A
            // map holding one key set to false turns that one off and leaves the role's other keys
            // as they are.
            bool allowed = _security.permissionForRole(role, key);
            if (given) {
                // Runs to the end without a break, so the last of repeated entries for a key
                // counts. Keys are compared exactly, unlike role names.
                for (const auto& [k, v] : *given) {
                    if (k == key) {
                        allowed = v;
                    }
                }
            }
            full.emplace_back(key, allowed);
        }
        next.emplace_back(role, std::move(full));
    }
    // Overrides of roles this page does not edit stay as the file had them.
    for (const auto& [role, map] : _security.rolePermissions()) {
        // Normalized before the test, because a configurable role stored with capitals or spaces
        // would otherwise be carried over behind its new map, where the later entry wins.
        if (!configurable.contains(lowerTrim(role))) {
            next.emplace_back(role, map);
        }
    }
    SecurityPreferences::Changes changes;
    changes.roleOverrides = std::move(next);
    _security = _security.copyWith(changes);
    return _security;
}

SecurityPreferences AccountingService::applySecurityOptions(bool idleLockEnabled, int idleLockMinutes,
                                                            bool requireStaffLoginOnLaunch) {
    _requireStaffAdminRole();
    // The unlock password fields and the role maps are passed on from the current value, otherwise
    // changing the idle lock would lose them. Minutes outside 1 to 480 are pulled in: 0 becomes 1,
    // 1000 becomes 480.
    _security = SecurityPreferences(SecurityPreferences::clampIdleMinutes(idleLockMinutes), idleLockEnabled,
                                    _security.programUnlockPasswordEnabled(), _security.programUnlockPasswordHash(),
                                    requireStaffLoginOnLaunch, _security.rolePermissions());
    return _security;
}

SecurityPreferences AccountingService::setProgramUnlockPassword(const std::optional<QString>& plainPassword) {
    _requireStaffAdminRole();
    if (!isDisplayingAsRole(QStringLiteral("owner"))) {
        throw ServiceException(QStringLiteral("تعيين كلمة مرور البرنامج متاح من حساب المالك فقط."));
    }
    SecurityPreferences::Changes changes;
    // No value and an empty text mean different things: the first turns the unlock off, the second
    // is refused.
    if (plainPassword) {
        if (plainPassword->isEmpty()) {
            throw ServiceException(QStringLiteral("كلمة المرور مطلوبة."));
        }
        // Hashed into the local change set, so a refusal here keeps the old password in force.
        changes.programUnlockPasswordHash = hashOrRefuse(*plainPassword);
        changes.programUnlockPasswordEnabled = true;
    } else {
        changes.programUnlockPasswordEnabled = false;
        changes.clearProgramUnlockPasswordHash = true;
    }
    _security = _security.copyWith(changes);
    return _security;
}

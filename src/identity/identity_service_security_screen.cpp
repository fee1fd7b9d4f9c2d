// The security preferences in force, as the users-and-security page changes
// them: per-role permission maps, idle lock, staff sign-in on launch and the
// program unlock password. The new value is in force as soon as the call
// returns; saving it to the settings file is the caller's part.
#include "identity/identity_service.h"

#include "core/domain_context.h"
#include "identity/identity_messages.h"

#include "core/security_permissions.h"
#include "foundation/service_exception.h"
#include "identity/identity_row_text.h"

using R = IdentityRowText;

namespace {
// The role must arrive already trimmed and in lower case, because only the names in the overrides
// are normalized. The result points into the overrides passed in and must not outlive them;
// nullptr means that the role has no entry.
const SecurityPreferences::PermissionMap* mapFor(const SecurityPreferences::RoleOverrides& overrides,
                                                 const QString& role) {
    const SecurityPreferences::PermissionMap* found = nullptr;
    for (const auto& [r, map] : overrides) {
        if (R::lowerTrim(r) == role) {
            found = &map; // the later entry wins, as when the value is made
        }
    }
    return found;
}
} // namespace

// Asks permissionForRole for every pair of role and key instead of copying the stored overrides,
// so the table is complete even where the overrides name only some keys.
SecurityPreferences::RoleOverrides IdentityService::configurableRolePermissionTable() const {
    SecurityPreferences::RoleOverrides table;
    for (const QString& role : SecurityPermissions::configurableRoles()) {
        SecurityPreferences::PermissionMap map;
        for (const QString& key : SecurityPermissions::allKeys()) {
            map.emplace_back(key, _context.security().permissionForRole(role, key));
        }
        table.emplace_back(role, std::move(map));
    }
    return table;
}

// Lays the given maps over the permissions in force. A role or key missing from the input keeps
// its present value, and keys or roles unknown to SecurityPermissions are dropped. If a role is
// given with a single key set to false, that key changes and its other keys stay as they were.
SecurityPreferences IdentityService::replaceConfigurableRolePermissions(
    const SecurityPreferences::RoleOverrides& configurableRoleMaps) {
    _context.permissions().requireStaffAdminRole();
    const QStringList configurable = SecurityPermissions::configurableRoles();
    SecurityPreferences::RoleOverrides next;
    for (const QString& role : configurable) {
        const auto* given = mapFor(configurableRoleMaps, role);
        SecurityPreferences::PermissionMap full;
        for (const QString& key : SecurityPermissions::allKeys()) {
            bool allowed = _context.security().permissionForRole(role, key);
            if (given) {
                // There is no early exit, so the last entry of a repeated key wins, in line with
                // mapFor: true followed by false gives false.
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
    for (const auto& [role, map] : _context.security().rolePermissions()) {
        // Normalized before the comparison, so a stored override whose role name differs only in
        // case or outer spaces counts as configurable and is not added a second time next to its
        // replacement.
        if (!configurable.contains(R::lowerTrim(role))) {
            next.emplace_back(role, map);
        }
    }
    SecurityPreferences::Changes changes;
    changes.roleOverrides = std::move(next);
    _context.setSecurity(_context.security().copyWith(changes));
    return _context.security();
}

// Builds the whole value through the constructor, so each setting that is not changed here has to
// be passed on by hand. A field added to SecurityPreferences must be carried over here too, or
// this call would reset it.
SecurityPreferences IdentityService::applySecurityOptions(bool idleLockEnabled, int idleLockMinutes,
                                                            bool requireStaffLoginOnLaunch) {
    _context.permissions().requireStaffAdminRole();
    _context.setSecurity(SecurityPreferences(SecurityPreferences::clampIdleMinutes(idleLockMinutes), idleLockEnabled,
                                    _context.security().programUnlockPasswordEnabled(), _context.security().programUnlockPasswordHash(),
                                    requireStaffLoginOnLaunch, _context.security().rolePermissions()));
    return _context.security();
}

// No value removes the unlock password, an empty text is refused, and any other text is hashed and
// switched on. Being a staff administrator is not enough; the session must also be displayed as
// owner.
SecurityPreferences IdentityService::setProgramUnlockPassword(const std::optional<QString>& plainPassword) {
    _context.permissions().requireStaffAdminRole();
    if (!isDisplayingAsRole(QStringLiteral("owner"))) {
        throw ServiceException(IdentityMessages::programPasswordOwnerOnly());
    }
    SecurityPreferences::Changes changes;
    if (plainPassword) {
        if (plainPassword->isEmpty()) {
            throw ServiceException(IdentityMessages::passwordRequired());
        }
        changes.programUnlockPasswordHash = hashOrRefuse(*plainPassword);
        changes.programUnlockPasswordEnabled = true;
    } else {
        // The flag and the hash change together in both branches, so the preferences do not end up
        // enabled without a hash, or disabled with an old hash left behind.
        changes.programUnlockPasswordEnabled = false;
        changes.clearProgramUnlockPasswordHash = true;
    }
    _context.setSecurity(_context.security().copyWith(changes));
    return _context.security();
}

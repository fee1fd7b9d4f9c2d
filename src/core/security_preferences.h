#pragma once

#include "foundation/ordered_json.h"

#include <QString>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// The store's security settings: idle lock, program unlock password, staff
// sign-in on launch and per-role permission overrides. An immutable value:
// a change makes a new one (copyWith). Stored as the "security" object of
// store_settings.json.
class SecurityPreferences {
public:
    // permission key → allowed, in insertion order
    using PermissionMap = std::vector<std::pair<QString, bool>>;
    // role key → its overrides, in insertion order
    using RoleOverrides = std::vector<std::pair<QString, PermissionMap>>;

    // Raised by fromJson when a member has the wrong kind.
    class FormatError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    SecurityPreferences(int idleLockMinutes, bool idleLockEnabled, bool programUnlockPasswordEnabled,
                        std::optional<QString> programUnlockPasswordHash, bool requireStaffLoginOnLaunch,
                        RoleOverrides rolePermissions);

    static const SecurityPreferences& defaults();
    // Null, a non-object or an empty object give the defaults; a member of
    // the wrong kind throws FormatError.
    static SecurityPreferences fromJson(const OrderedJson& json);
    OrderedJson toJson() const;

    struct Changes {
        std::optional<bool> programUnlockPasswordEnabled{};
        std::optional<QString> programUnlockPasswordHash{};
        bool clearProgramUnlockPasswordHash = false;
        std::optional<bool> requireStaffLoginOnLaunch{};
        std::optional<RoleOverrides> roleOverrides{};
    };
    SecurityPreferences copyWith(const Changes& changes) const;

    // Owner: always allowed; a stored override for the role and key wins;
    // otherwise the built-in role default.
    bool permissionForRole(const QString& role, const QString& permissionKey) const;
    static bool builtInDefault(const QString& lowerRole, const QString& key);
    static RoleOverrides normalizeOverrides(const RoleOverrides& overrides);

    int idleLockMinutes() const { return _idleLockMinutes; }
    bool idleLockEnabled() const { return _idleLockEnabled; }
    bool programUnlockPasswordEnabled() const { return _programUnlockPasswordEnabled; }
    const std::optional<QString>& programUnlockPasswordHash() const { return _programUnlockPasswordHash; }
    bool ownerLoginPasswordEnabled() const { return false; }
    std::optional<QString> ownerLoginPasswordHash() const { return std::nullopt; }
    bool requireStaffLoginOnLaunch() const { return _requireStaffLoginOnLaunch; }
    const RoleOverrides& rolePermissions() const { return _rolePermissions; }

    static int clampIdleMinutes(double minutes);

private:
    int _idleLockMinutes;
    bool _idleLockEnabled;
    bool _programUnlockPasswordEnabled;
    std::optional<QString> _programUnlockPasswordHash;
    bool _requireStaffLoginOnLaunch;
    RoleOverrides _rolePermissions;
};

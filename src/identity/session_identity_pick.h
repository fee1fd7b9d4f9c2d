#pragma once

#include <QString>
#include <optional>

enum class SessionIdentitySheetAction { switchAccount, signOut, openMyAccount };

// The answer of the identity sheet: either a menu action or a role for quick
// sign-in, never both.
struct SessionIdentityPick {
    std::optional<SessionIdentitySheetAction> action;
    std::optional<QString> role;

    static SessionIdentityPick menu(SessionIdentitySheetAction a) { return SessionIdentityPick{a, std::nullopt}; }
    static SessionIdentityPick forRole(const QString& r) {
        return SessionIdentityPick{std::nullopt, r.trimmed().toLower()};
    }
};

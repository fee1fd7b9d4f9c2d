#pragma once

#include "identity/session_role_palette.h"

#include <QColor>

// A role's background and foreground as colours, for painting.
struct RoleColors {
    QColor background;
    QColor foreground;

    static RoleColors of(const QString& role) {
        const auto [bg, fg] = SessionRolePalette::colorsFor(role);
        return {QColor::fromRgba(bg), QColor::fromRgba(fg)};
    }
};

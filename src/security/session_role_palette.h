#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// The colours and icon of each staff role, shared by the role chip, the role
// cards and the fallback avatar so a role is recognised by its colour.
class SessionRolePalette {
public:
    struct Colors {
        QColor background;
        QColor foreground;
    };
    // The key is trimmed and lower-cased; unknown keys (and "cashier") get
    // the green default.
    static Colors colorsFor(const QString& role);
    // Name of the icon drawn for the role: "shield", "store", "calculator",
    // "truck", "person" or "point_of_sale".
    static QString iconFor(const QString& role);
    // Roles offered for quick sign-in, in order.
    static QStringList staffRoles();
};

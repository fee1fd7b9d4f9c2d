#pragma once

#include <QRgb>
#include <QString>
#include <QStringList>
#include <utility>

// Display colours and icon of each role, and the roles offered for quick
// staff sign-in. Roles are trimmed and lower-cased before matching.
class SessionRolePalette {
public:
    // (background, foreground) as ARGB.
    static std::pair<QRgb, QRgb> colorsFor(const QString& role);
    // Name of the role's icon in the program's icon set: "admin_shield",
    // "storefront", "calculator", "delivery_truck", "person_outline" or
    // "point_of_sale".
    static QString iconFor(const QString& role);
    static QStringList staffRoles();
};

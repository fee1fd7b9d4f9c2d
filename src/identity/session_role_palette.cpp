/*
 * Maps a role name to a colour pair and an icon through two parallel chains of comparisons, with
 * no stored state. A new role needs a branch in both chains, or it gets the fallback look.
 */
#include "identity/session_role_palette.h"

std::pair<QRgb, QRgb> SessionRolePalette::colorsFor(const QString& role) {
    const QString r = role.trimmed().toLower();
    if (r == QLatin1String("owner")) return {0xFFFFF7ED, 0xFFC2410C};
    if (r == QLatin1String("branch_manager")) return {0xFFE0F2FE, 0xFF075985};
    if (r == QLatin1String("accountant")) return {0xFFEDE9FE, 0xFF5B21B6};
    if (r == QLatin1String("distributor")) return {0xFFFFF7ED, 0xFFEA580C};
    if (r == QLatin1String("guest")) return {0xFFF1F5F9, 0xFF475569};
    // Cashier has no branch of its own, so it lands here together with an empty or unknown role;
    // iconFor falls back for the same set.
    return {0xFFDCFCE7, 0xFF166534};
}

QString SessionRolePalette::iconFor(const QString& role) {
    const QString r = role.trimmed().toLower();
    if (r == QLatin1String("owner")) return QStringLiteral("admin_shield");
    if (r == QLatin1String("branch_manager")) return QStringLiteral("storefront");
    if (r == QLatin1String("accountant")) return QStringLiteral("calculator");
    if (r == QLatin1String("distributor")) return QStringLiteral("delivery_truck");
    if (r == QLatin1String("guest")) return QStringLiteral("person_outline");
    return QStringLiteral("point_of_sale");
}

QStringList SessionRolePalette::staffRoles() {
    return {QStringLiteral("owner"), QStringLiteral("accountant"), QStringLiteral("cashier")};
}

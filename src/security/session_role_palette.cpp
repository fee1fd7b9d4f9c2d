/*
 * Maps a role key to a pair of colours and to an icon name through two parallel chains of
 * comparisons. Both chains normalise the key in the same way and end in a fallback, so an empty or
 * unknown key still gets a usable result. A new role needs a branch in each chain, or it falls
 * back in one of them.
 */
#include "security/session_role_palette.h"

SessionRolePalette::Colors SessionRolePalette::colorsFor(const QString& role) {
    const QString r = role.trimmed().toLower();
    if (r == QLatin1String("owner")) {
        return {QColor::fromRgba(0xFFFFF7ED), QColor::fromRgba(0xFFC2410C)};
    }
    if (r == QLatin1String("branch_manager")) {
        return {QColor::fromRgba(0xFFE0F2FE), QColor::fromRgba(0xFF075985)};
    }
    if (r == QLatin1String("accountant")) {
        return {QColor::fromRgba(0xFFEDE9FE), QColor::fromRgba(0xFF5B21B6)};
    }
    if (r == QLatin1String("distributor")) {
        // Shares its background with "owner"; the foreground and the icon tell the two apart.
        return {QColor::fromRgba(0xFFFFF7ED), QColor::fromRgba(0xFFEA580C)};
    }
    if (r == QLatin1String("guest")) {
        return {QColor::fromRgba(0xFFF1F5F9), QColor::fromRgba(0xFF475569)};
    }
    return {QColor::fromRgba(0xFFDCFCE7), QColor::fromRgba(0xFF166534)};
}

QString SessionRolePalette::iconFor(const QString& role) {
    const QString r = role.trimmed().toLower();
    if (r == QLatin1String("owner")) {
        return QStringLiteral("shield");
    }
    if (r == QLatin1String("branch_manager")) {
        return QStringLiteral("store");
    }
    if (r == QLatin1String("accountant")) {
        return QStringLiteral("calculator");
    }
    if (r == QLatin1String("distributor")) {
        return QStringLiteral("truck");
    }
    if (r == QLatin1String("guest")) {
        return QStringLiteral("person");
    }
    // "cashier" has no branch of its own and ends here, together with unknown keys.
    return QStringLiteral("point_of_sale");
}

QStringList SessionRolePalette::staffRoles() {
    return {QStringLiteral("owner"), QStringLiteral("accountant"), QStringLiteral("cashier")};
}

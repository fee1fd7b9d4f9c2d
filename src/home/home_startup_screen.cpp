/*
 * Turns the name of a startup screen into a tile's module key through a fixed table, built once on
 * the first call.
 */
#include "home/home_startup_screen.h"

#include <QHash>

std::optional<QString> HomeStartupScreen::moduleKey(const QString& screen) {
    // Left is the name in the settings, right the tile key; the two differ for "sale", "purchase"
    // and "expense". Matching is exact, so another letter case finds nothing.
    static const QHash<QString, QString> modules = {{QStringLiteral("sale"), QStringLiteral("sales")},
                                                    {QStringLiteral("purchase"), QStringLiteral("purchases")},
                                                    {QStringLiteral("inventory"), QStringLiteral("inventory")},
                                                    {QStringLiteral("cash"), QStringLiteral("cash")},
                                                    {QStringLiteral("expense"), QStringLiteral("expenses")}};
    const auto it = modules.constFind(screen);
    if (it == modules.constEnd()) {
        return std::nullopt;
    }
    return it.value();
}

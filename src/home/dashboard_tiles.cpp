/*
 * Works out which home tiles show and how their grid is sized. The sizing runs in steps: columns()
 * from the tile count, rows() from the count and those columns, then tileHeight() from the rows
 * and the pixels at hand, so the same count and window class must go through all three.
 */
#include "home/dashboard_tiles.h"

#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "l10n/app_localizations.h"

#include <algorithm>

QStringList DashboardTiles::fixedOrder() { return StoreSettingsBundle::dashboardTileKeys(); }

bool DashboardTiles::queriesTileShown(const DomainContext& context) {
    const PermissionGuard& p = context.permissions();
    return p.canAccessQueries() || p.canViewFinancialReports() || !context.session() || context.isGuestSession();
}

QStringList DashboardTiles::visibleInOrder(bool queriesShown, const QStringList& storedOrder) {
    QStringList available = fixedOrder();
    if (!queriesShown) {
        available.removeAll(QStringLiteral("queries"));
    }
    QStringList out;
    for (const QString& key : fixedOrder()) {
        if (available.contains(key)) {
            out << key;
        }
    }
    for (const QString& key : storedOrder) {
        if (available.contains(key) && !out.contains(key)) {
            out << key;
        }
    }
    return out;
}

QString DashboardTiles::displayTitle(const QString& key, const StoreSettingsBundle::TileLabels& labels) {
    for (const auto& [k, label] : labels) {
        // A stored label of only spaces counts as none, so the localized title is used.
        if (k == key && !label.trimmed().isEmpty()) {
            return label.trimmed();
        }
    }
    return AppLocalizations::dashboardTileTitle(key);
}

int DashboardTiles::columns(int tileCount, bool compact) {
    if (compact) {
        return 2;
    }
    if (tileCount <= 0) {
        return 1;
    }
    // Nine tiles give (9 + 1) / 2 = 5 columns; thirteen would give 7 and are held at 6.
    return std::clamp((tileCount + 1) / 2, 1, 6);
}

int DashboardTiles::rows(int tileCount, int columns) {
    if (tileCount <= 0 || columns <= 0) {
        return 0;
    }
    // Division rounded up: 10 tiles in 4 columns give 13 / 4 = 3 rows, the last one part filled.
    return (tileCount + columns - 1) / columns;
}

int DashboardTiles::tileHeight(int available, int rows, bool compact, bool laptop, bool chipsShown) {
    if (rows <= 0) {
        return compact ? 160 : 150;
    }
    const bool lap = laptop || compact;
    // With 400 pixels, 2 rows and the wide spacing this is (400 - 28 - 14) / 2 = 179.
    const int raw = (available - 2 * verticalPadding(lap) - (rows - 1) * gap(lap)) / rows;
    if (compact) {
        return std::clamp(raw, 120, 320);
    }
    if (laptop) {
        return std::clamp(raw, 108, 180);
    }
    return chipsShown ? std::clamp(raw, 140, 240) : std::clamp(raw, 120, 210);
}

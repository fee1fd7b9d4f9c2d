#pragma once

#include "settings/store_settings_bundle.h"

#include <QString>
#include <QStringList>

class PermissionGuard;
class DomainContext;

// The home screen's module tiles: which exist for the session, the fixed
// order they stand in, and their titles. The order on screen is always the
// fixed order, whatever order the settings file keeps.
class DashboardTiles {
public:
    // "sales", "purchases", "customers", "suppliers", "banks", "cash",
    // "expenses", "inventory", "queries", "zorv_cloud".
    static QStringList fixedOrder();
    // The queries tile shows when the session may use queries or financial
    // reports, or is the guest session (no session counts as the guest).
    static bool queriesTileShown(const DomainContext& context);
    // The tiles to show, in display order: the fixed order, without the
    // queries tile when it is not shown; storedOrder adds nothing that the
    // fixed order lacks.
    static QStringList visibleInOrder(bool queriesShown, const QStringList& storedOrder = {});
    // The stored custom title, trimmed, or the localized title.
    static QString displayTitle(const QString& key, const StoreSettingsBundle::TileLabels& labels);

    // Columns of the tile grid: 2 in a compact window, otherwise half the
    // tiles rounded up, within 1..6.
    static int columns(int tileCount, bool compact);
    static int rows(int tileCount, int columns);
    // The height of one tile in a grid of `rows` rows with `available`
    // pixels, clamped by the window class; 150 (160 compact) without tiles.
    static int tileHeight(int available, int rows, bool compact, bool laptop, bool chipsShown);
    // Outer padding sideways and vertically, and the gap between tiles.
    static int horizontalPadding(bool laptop) { return laptop ? 14 : 18; }
    static int verticalPadding(bool laptop) { return laptop ? 10 : 14; }
    static int gap(bool laptop) { return laptop ? 10 : 14; }
};

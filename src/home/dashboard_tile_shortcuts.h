#pragma once

#include "settings/store_settings_bundle.h"

#include <QString>
#include <QStringList>

// The shortcut chips a home tile may carry: each tile's allowed shortcut
// keys in catalogue order (its first three are the default chips), and the
// chips a tile shows for a stored choice: at most three allowed keys, each
// once, or the defaults when nothing allowed is stored.
class DashboardTileShortcuts {
public:
    static constexpr int kMaxPerTile = 3;

    static QStringList catalogForTile(const QString& tileKey);
    static QStringList resolvedForTile(const QString& tileKey, const StoreSettingsBundle::TileShortcuts& stored);
};

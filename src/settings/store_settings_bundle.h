#pragma once

#include "settings/store_ui_preferences.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// The store settings that travel between the home screen and the settings
// screen: one field per top-level key of store_settings.json except
// "security" and "updatedAt". A plain value; copies never share state.
struct StoreSettingsBundle {
    using TileLabels = std::vector<std::pair<QString, QString>>;      // tile key → label, in order
    using TileShortcuts = std::vector<std::pair<QString, QStringList>>; // tile key → shortcut ids

    static inline const QString kPlaceholderStoreName = QStringLiteral("محلات (....) التجارية");
    // The name older versions gave a new store before it was named.
    static inline const QString kOlderPlaceholderStoreName = QStringLiteral("متجر فلسطين");
    // True for a blank name and for either built-in placeholder, blanks
    // around them ignored: a name the shopkeeper never chose.
    static bool isPlaceholderStoreName(const QString& name);

    QString storeName = kPlaceholderStoreName;
    QString storeCountry;
    QString storeAddress;
    QString storePhone;
    QString storePhoneAlt;
    std::optional<QString> storeLogoPath;
    QString themeColorKey = QStringLiteral("blue");
    QString baseCurrencyCode = QStringLiteral("دولار");
    QString currencySubunitName = QStringLiteral("سنت");
    qint64 currencyParts = 2;
    double taxPercent = 0.0;
    bool isDarkMode = false;
    double lowStockThreshold = 5.0;
    QStringList dashboardTileOrder = dashboardTileKeys();
    TileLabels dashboardTileLabels;
    TileShortcuts dashboardTileShortcuts;
    StoreUiPreferences uiPrefs;

    // The ten home tiles in their fixed order; also the tiles whose label
    // can be changed.
    static QStringList dashboardTileKeys();
    static QStringList themeColorKeys();
    // The stored label of a tile, or an empty text.
    QString tileLabel(const QString& key) const;

    StoreSettingsBundle shallowClone() const { return *this; }
};

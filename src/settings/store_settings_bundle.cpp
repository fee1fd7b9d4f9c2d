/*
 * Supplies the fixed key lists that the settings reader checks stored values against, the test for
 * a name nobody chose and the lookup of a tile's label.
 */
#include "settings/store_settings_bundle.h"

bool StoreSettingsBundle::isPlaceholderStoreName(const QString& name) {
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() || trimmed == kPlaceholderStoreName || trimmed == kOlderPlaceholderStoreName;
}

QStringList StoreSettingsBundle::dashboardTileKeys() {
    // The sequence matters: it is the default tile order, and parseTileOrder() appends absent keys
    // in it.
    return {QStringLiteral("sales"),    QStringLiteral("purchases"), QStringLiteral("customers"),
            QStringLiteral("suppliers"), QStringLiteral("banks"),     QStringLiteral("cash"),
            QStringLiteral("expenses"), QStringLiteral("inventory"), QStringLiteral("queries"),
            QStringLiteral("zorv_cloud")};
}

QStringList StoreSettingsBundle::themeColorKeys() {
    return {QStringLiteral("blue"), QStringLiteral("teal"), QStringLiteral("purple"), QStringLiteral("orange"),
            QStringLiteral("rose")};
}

QString StoreSettingsBundle::tileLabel(const QString& key) const {
    // Scans in stored order, so the first entry for a key wins.
    for (const auto& [k, label] : dashboardTileLabels) {
        if (k == key) {
            return label;
        }
    }
    return QString();
}

/*
 * Works out which shortcuts a home tile offers. The catalogue lists the keys allowed for each
 * tile, and a stored choice can only select and order among them; when nothing usable remains, the
 * start of the catalogue is taken.
 */
#include "home/dashboard_tile_shortcuts.h"

#include <QHash>

QStringList DashboardTileShortcuts::catalogForTile(const QString& tileKey) {
    static const QHash<QString, QStringList> catalog = {
        {QStringLiteral("sales"), {"sales_invoice", "sales_quote", "sales_archive"}},
        {QStringLiteral("purchases"), {"purchase_invoice", "purchase_archive"}},
        {QStringLiteral("customers"), {"customers_open", "customers_add"}},
        {QStringLiteral("suppliers"), {"suppliers_open", "suppliers_add"}},
        {QStringLiteral("cash"), {"cash_open", "cash_receipt", "cash_payment"}},
        {QStringLiteral("banks"), {"banks_open", "cheques_open"}},
        {QStringLiteral("expenses"), {"expenses_open", "expenses_new"}},
        {QStringLiteral("inventory"), {"inventory_open", "inventory_low_stock"}},
        {QStringLiteral("queries"), {"queries_open", "queries_classic"}},
    };
    // An unknown tile gets an empty list, which makes resolvedForTile empty too, whatever is
    // stored.
    return catalog.value(tileKey);
}

QStringList DashboardTileShortcuts::resolvedForTile(const QString& tileKey,
                                                    const StoreSettingsBundle::TileShortcuts& stored) {
    const QStringList allowed = catalogForTile(tileKey);
    // The limit counts accepted keys, so unknown or repeated ones use up no place. For "banks", a
    // stored "x", "cheques_open", "cheques_open" comes down to a single "cheques_open".
    const auto pick = [&allowed](const QStringList& from) {
        QStringList out;
        for (const QString& key : from) {
            if (out.size() >= kMaxPerTile) {
                break;
            }
            if (allowed.contains(key) && !out.contains(key)) {
                out << key;
            }
        }
        return out;
    };
    QStringList chosen = allowed;
    for (const auto& [key, list] : stored) {
        if (key == tileKey) {
            chosen = list;
            break;
        }
    }
    QStringList out = pick(chosen);
    // An empty stored list also brings back the defaults, so it cannot be used to hide a tile's
    // shortcuts.
    return out.isEmpty() ? pick(allowed) : out;
}

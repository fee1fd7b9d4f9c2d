/*
 * Picks the warehouses a transfer starts with from the loaded list and the earlier choice. The
 * source is settled first, because the destination must differ from it.
 */
#include "inventory/warehouse_defaults.h"

QString WarehouseDefaults::preferredId(const std::vector<WarehouseRow>& warehouses) {
    for (const WarehouseRow& w : warehouses) {
        if (w.isDefault) {
            return w.id;
        }
    }
    return warehouses.empty() ? QString() : warehouses.front().id;
}

WarehouseDefaults::TransferEnds WarehouseDefaults::transferEnds(const std::vector<WarehouseRow>& warehouses,
                                                                const QString& source,
                                                                const QString& destination) {
    if (warehouses.size() <= 1) {
        return {};
    }
    TransferEnds ends{source, destination};
    if (ends.source.isEmpty()) {
        ends.source = preferredId(warehouses);
    }
    // With w1, w2 (default) and w3 and nothing chosen, the source becomes w2 and the destination
    // w1, the first that is not w2.
    if (ends.destination.isEmpty() || ends.destination == ends.source) {
        ends.destination = ends.source;
        for (const WarehouseRow& w : warehouses) {
            if (w.id != ends.source) {
                ends.destination = w.id;
                break;
            }
        }
    }
    return ends;
}

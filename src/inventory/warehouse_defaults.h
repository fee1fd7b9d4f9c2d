#pragma once

#include "inventory/warehouse_row.h"

#include <QString>
#include <vector>

// Which warehouses a screen starts on when the user has not chosen yet.
class WarehouseDefaults {
public:
    // The first warehouse marked default, else the first of the list;
    // empty when there is none.
    static QString preferredId(const std::vector<WarehouseRow>& warehouses);

    struct TransferEnds {
        QString source;
        QString destination;
    };
    // The ends of a transfer after the warehouses were (re)loaded: with
    // fewer than two warehouses there are none. A chosen source stays, else
    // it is the preferred warehouse; a chosen destination stays unless it is
    // missing or the source itself, else it is the first other warehouse.
    static TransferEnds transferEnds(const std::vector<WarehouseRow>& warehouses, const QString& source,
                                     const QString& destination);
};

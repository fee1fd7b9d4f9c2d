#pragma once

#include <QString>

// One line of a warehouse transfer: which product and how much of it.
struct WarehouseTransferLineInput {
    QString productId;
    double quantity = 0;
};

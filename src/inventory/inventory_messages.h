/*
 * Declares the inventory refusal texts as static functions without arguments, so no object is
 * needed to ask for one. The checks in InventoryService call them at the point where they throw.
 */
#pragma once

#include <QString>

// The refusal texts of the inventory area: warehouses, transfers and the
// stock documents. They read the same in both interface languages.
class InventoryMessages {
public:
    static QString productNotFound();
    static QString serviceProductHoldsNoStock();

    // Stock documents.
    static QString adjustmentAmountZero();
    static QString adjustmentReasonInvalid();
    static QString openingQuantityNotPositive();
    static QString damagedQuantityNotPositive();

    // Warehouses.
    static QString warehouseNotFound();
    static QString warehouseIdRequired();
    static QString warehouseNameRequired();
    static QString warehouseCodeRequired();
    static QString warehouseCodeTaken();
    static QString defaultWarehouseNeedsScope();
    static QString defaultWarehouseNotDeletable();
    static QString lastWarehouseNotDeletable();
    static QString warehouseHoldsStock();
    // deleteWarehouse stores the addresses of this function and the four after it in a table of
    // QString (*)() pointers. They must stay static and without parameters, or that table no
    // longer compiles.
    static QString warehouseHasMovements();
    static QString warehouseHasOpeningStock();
    static QString warehouseHasAdjustments();
    static QString warehouseHasSalesInvoices();
    static QString warehouseHasPurchaseInvoices();
    static QString warehouseHasTransfers();

    // Transfers.
    static QString transferEndsRequired();
    static QString transferEndsSame();
    static QString transferWithoutLines();
    static QString inactiveWarehouseInTransfer();
    static QString serviceProductInTransfer();
    static QString transferSourceShort();
};

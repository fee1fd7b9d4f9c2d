/*
 * Turns the reasons for which inventory requests are refused into text for the user. Each method
 * only forwards to one AppLocalizations function, so the wording is kept there and the services
 * depend on a method, not on a string. There is no state and no caching: the text is fetched anew
 * on each call, at the moment a check fails. InventoryService wraps the result in a
 * ServiceException, which ends the request.
 */
#include "inventory/inventory_messages.h"

#include "l10n/app_localizations.h"

QString InventoryMessages::productNotFound() {
    return AppLocalizations::inventoryMsgProductNotFound();
}
// requireStockProduct raises this when isService reads 1; a product missing from the session's
// organization and branch gets productNotFound instead.
QString InventoryMessages::serviceProductHoldsNoStock() {
    return AppLocalizations::inventoryMsgServiceProductHoldsNoStock();
}

// Also the answer for NaN and infinite amounts, since createInventoryAdjustment tests those
// together with amounts inside the tolerance.
QString InventoryMessages::adjustmentAmountZero() {
    return AppLocalizations::inventoryMsgAdjustmentAmountZero();
}
QString InventoryMessages::adjustmentReasonInvalid() {
    return AppLocalizations::inventoryMsgAdjustmentReasonInvalid();
}
QString InventoryMessages::openingQuantityNotPositive() {
    return AppLocalizations::inventoryMsgOpeningQuantityNotPositive();
}
QString InventoryMessages::damagedQuantityNotPositive() {
    return AppLocalizations::inventoryMsgDamagedQuantityNotPositive();
}

// Covers an id that belongs to another organization or branch as well, so the caller sees no
// difference between that and an unknown id.
QString InventoryMessages::warehouseNotFound() {
    return AppLocalizations::inventoryMsgWarehouseNotFound();
}
QString InventoryMessages::warehouseIdRequired() {
    return AppLocalizations::inventoryMsgWarehouseIdRequired();
}
QString InventoryMessages::warehouseNameRequired() {
    return AppLocalizations::inventoryMsgWarehouseNameRequired();
}
QString InventoryMessages::warehouseCodeRequired() {
    return AppLocalizations::inventoryMsgWarehouseCodeRequired();
}
QString InventoryMessages::warehouseCodeTaken() {
    return AppLocalizations::inventoryMsgWarehouseCodeTaken();
}
QString InventoryMessages::defaultWarehouseNeedsScope() {
    return AppLocalizations::inventoryMsgDefaultWarehouseNeedsScope();
}
// deleteWarehouse tests the default flag before it counts warehouses, so a sole warehouse that is
// also the default gets this text and not lastWarehouseNotDeletable.
QString InventoryMessages::defaultWarehouseNotDeletable() {
    return AppLocalizations::inventoryMsgDefaultWarehouseNotDeletable();
}
QString InventoryMessages::lastWarehouseNotDeletable() {
    return AppLocalizations::inventoryMsgLastWarehouseNotDeletable();
}
QString InventoryMessages::warehouseHoldsStock() {
    return AppLocalizations::inventoryMsgWarehouseHoldsStock();
}
QString InventoryMessages::warehouseHasMovements() {
    return AppLocalizations::inventoryMsgWarehouseHasMovements();
}
QString InventoryMessages::warehouseHasOpeningStock() {
    return AppLocalizations::inventoryMsgWarehouseHasOpeningStock();
}
QString InventoryMessages::warehouseHasAdjustments() {
    return AppLocalizations::inventoryMsgWarehouseHasAdjustments();
}
QString InventoryMessages::warehouseHasSalesInvoices() {
    return AppLocalizations::inventoryMsgWarehouseHasSalesInvoices();
}
QString InventoryMessages::warehouseHasPurchaseInvoices() {
    return AppLocalizations::inventoryMsgWarehouseHasPurchaseInvoices();
}
QString InventoryMessages::warehouseHasTransfers() {
    return AppLocalizations::inventoryMsgWarehouseHasTransfers();
}

QString InventoryMessages::transferEndsRequired() {
    return AppLocalizations::inventoryMsgTransferEndsRequired();
}
QString InventoryMessages::transferEndsSame() {
    return AppLocalizations::inventoryMsgTransferEndsSame();
}
QString InventoryMessages::transferWithoutLines() {
    return AppLocalizations::inventoryMsgTransferWithoutLines();
}
QString InventoryMessages::inactiveWarehouseInTransfer() {
    return AppLocalizations::inventoryMsgInactiveWarehouseInTransfer();
}
QString InventoryMessages::serviceProductInTransfer() {
    return AppLocalizations::inventoryMsgServiceProductInTransfer();
}
QString InventoryMessages::transferSourceShort() {
    return AppLocalizations::inventoryMsgTransferSourceShort();
}

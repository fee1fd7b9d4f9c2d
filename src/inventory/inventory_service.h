#pragma once

#include "inventory/damaged_stock_history_row.h"
#include "inventory/product_stock_row.h"
#include "inventory/warehouse_row.h"
#include "inventory/warehouse_transfer_line_input.h"
#include "inventory/warehouse_transfer_line_row.h"
#include "inventory/warehouse_transfer_row.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class DomainContext;

// Stock by warehouse: the warehouses, their stock rows, transfers between
// them, damaged-stock write-offs, and the stock documents (inventory
// adjustments and opening stock) posted through the posting pipelines.
class InventoryService {
public:
    explicit InventoryService(DomainContext& context);
    InventoryService(const InventoryService&) = delete;
    InventoryService& operator=(const InventoryService&) = delete;

    // ---- Warehouses ----
    QString getDefaultWarehouseId();
    QString ensureDefaultWarehouse(const QString& organizationId, const QString& branchId);
    std::vector<WarehouseRow> listWarehouses(bool activeOnly = true);
    QString createWarehouse(const QString& code, const QString& name);
    void updateWarehouse(const QString& code, const QString& name, const QString& warehouseId);
    void deleteWarehouse(const QString& warehouseId);
    void setDefaultWarehouse(const QString& warehouseId);

    // ---- Stock rows, transfers, damaged stock ----
    std::vector<ProductStockRow> listProductStock(const std::optional<QString>& productId = std::nullopt,
                                                  const std::optional<QString>& warehouseId = std::nullopt);
    // The newest 100 transfers, newest first.
    std::vector<WarehouseTransferRow> listWarehouseTransfers();
    QString createWarehouseTransfer(const QString& fromWarehouseId, const std::vector<WarehouseTransferLineInput>& lines,
                                    const QString& notes, const QString& toWarehouseId);
    std::vector<WarehouseTransferLineRow> listWarehouseTransferLines(const QString& transferId);
    QString recordDamagedStock(const QString& reason, const QString& productId,
                               const std::optional<QString>& warehouseId, double damagedQuantity);
    // The newest 500 write-offs, newest first.
    std::vector<DamagedStockHistoryRow> listDamagedStockHistory();

    // ---- Stock documents ----
    // Moves one product's stock in one warehouse (blank: the default) by a
    // signed amount for a reason ("count", "damage", "loss", "gain",
    // "correction"; trimmed, any case), posted as an inventory adjustment.
    // Returns the adjustment id; a refused posting raises its failure text.
    QString createInventoryAdjustment(const QString& reason, const QString& productId,
                                      const std::optional<QString>& warehouseId, double amount,
                                      const QString& notes = QString());
    // Adds a positive quantity of one product to one warehouse (blank: the
    // default), posted as an opening stock. Returns the document id.
    QString createOpeningStock(const QString& productId, double quantity,
                               const std::optional<QString>& warehouseId = std::nullopt);

    // The damaged stock of the period, both days included, newest first.
    std::vector<DamagedStockHistoryRow>
    damagedStockBetween(const QDate& from, const QDate& to,
                        const std::optional<QString>& warehouseId = std::nullopt) {
        return _queryDamagedStockRows(warehouseId, from, to);
    }

private:
    std::vector<DamagedStockHistoryRow>
    _queryDamagedStockRows(const std::optional<QString>& warehouseId = std::nullopt,
                           const std::optional<QDate>& from = std::nullopt,
                           const std::optional<QDate>& to = std::nullopt,
                           std::optional<int> limit = std::nullopt);

    DomainContext& _context;
};

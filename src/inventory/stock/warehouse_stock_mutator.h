#pragma once

#include "foundation/book_limits.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

struct WarehouseStockApplyResult {
    QString warehouseId;
};

// The one writer of per-warehouse stock. product_stock holds one quantity per
// product and warehouse; products.stockQty mirrors their sum: recomputed
// after every change made here one product at a time, moved by the same
// change when many move together. Stateless: every function runs on
// the caller's connection, inside the caller's transaction. Writes no
// stockMovements row (each caller records its own movement).
class WarehouseStockMutator {
public:
    static constexpr double kZeroDelta = BookLimits::kTolerance;
    static constexpr double kNegativeTolerance = BookLimits::kTolerance;

    // Adds delta (negative removes) to the product's row in the warehouse
    // (the default warehouse when warehouseId is blank). Throws
    // ServiceException "product_not_found:<id>" for an unknown product and
    // "insufficient_stock:<id>" when allowNegative is false and the result
    // would fall below zero.
    static WarehouseStockApplyResult applyDelta(QSqlDatabase& db, const QString& branchId,
                                                const QString& organizationId, const QString& productId,
                                                double delta, const std::optional<QString>& warehouseId = {},
                                                bool allowNegative = true);
    // Adds each product's change (negative removes, the changes of one
    // product summed) to its row in the warehouse, in one statement for the
    // rows and one for the products' totals, never refusing a negative
    // result. The caller gives only stocked products it has read (a
    // document's services and unknown products are sorted out before).
    // Gives back the products changed here: those with a row in the
    // warehouse; the rest (no row yet) are left untouched for applyDelta.
    static QSet<QString> applyDeltasInPlace(QSqlDatabase& db, const QString& warehouseId,
                                            const std::vector<std::pair<QString, double>>& deltas);
    // The branch's default active warehouse; creates "MAIN" when the branch
    // has no active warehouse.
    static QString resolveDefaultWarehouseId(QSqlDatabase& db, const QString& branchId, const QString& organizationId);
    static void ensureProductStockRow(QSqlDatabase& db, const QString& branchId, const QString& organizationId,
                                      const QString& productId, const QString& warehouseId, double qty);
    static double rebuildProductStockQty(QSqlDatabase& db, const QString& productId);
    static std::optional<QString> warehouseIdFromStockDocument(QSqlDatabase& db, const QString& documentId,
                                                               const QString& referenceType);
    static std::optional<QString> warehouseIdFromOriginalInvoice(QSqlDatabase& db, bool sale, const QString& invoiceId);
};

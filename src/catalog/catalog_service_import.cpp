/*
 * Writes one product by name: checks the values, looks the name up in the session's branch, and
 * then either updates the match or inserts a new product. The right, the session and the value
 * ranges are checked before the first query, so a refused call leaves the database as it was.
 * Quantities are not written into the product row but go through the inventory service, within the
 * same transaction as the product. The audit record and the change notice come only after the
 * commit.
 */
#include "catalog/catalog_service.h"

#include "catalog/catalog_messages.h"
#include "foundation/service_exception.h"

#include "core/catalog_text.h"
#include "core/domain_context.h"
#include "foundation/book_limits.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "inventory/inventory_service.h"
#include "inventory/stock/warehouse_stock_mutator.h"
#include "storage/database_error_messages.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <cmath>

namespace {
// The bounds of a product written by name: texts no longer than a name
// field holds, prices from 0 to a trillion, a stock change within a billion.
constexpr int kImportMaxNameLength = 200;
constexpr int kImportMaxCodeLength = 64;
constexpr double kImportMaxPrice = BookLimits::kMaxAmount;
constexpr double kImportMaxQuantity = BookLimits::kMaxQuantity;

void requireImportableProduct(const QString& name, double costPrice, double salePrice, double quantity,
                              const std::optional<QString>& code, const std::optional<QString>& unit) {
    // A name of spaces alone is refused, while the length below counts the name as given, spaces
    // at its ends included. Code and unit arrive already trimmed, or absent.
    if (name.trimmed().isEmpty()) {
        throw ServiceException(CatalogMessages::productNameRequired());
    }
    if (name.size() > kImportMaxNameLength || (code && code->size() > kImportMaxCodeLength) ||
        (unit && unit->size() > kImportMaxCodeLength)) {
        // The message carries the limit that was broken: a name of 201 characters reports 200, a
        // code or unit of 65 reports 64. When both are too long the name is reported.
        throw ServiceException(CatalogMessages::importedTextTooLong(
            name.size() > kImportMaxNameLength ? kImportMaxNameLength : kImportMaxCodeLength));
    }
    for (const double price : {costPrice, salePrice}) {
        // NaN compares false with both bounds and would pass them, so finiteness is tested first.
        if (!std::isfinite(price) || price < 0 || price > kImportMaxPrice) {
            throw ServiceException(CatalogMessages::importedPriceOutOfRange());
        }
    }
    // Only the size is bounded, since a negative quantity is a valid correction for a product that
    // exists.
    if (!std::isfinite(quantity) || std::abs(quantity) > kImportMaxQuantity) {
        throw ServiceException(CatalogMessages::importedQuantityOutOfRange());
    }
}
} // namespace

void CatalogService::upsertProductByName(const QString& name, double costPrice, double salePrice, double quantity,
                                         const std::optional<QString>& barcode,
                                         const std::optional<QString>& unitName) {
    _context.permissions().requireBulkImportProducts();
    const AppUserSession s = _context.requireSession();
    const auto code = CatalogText::trimmedOrNone(barcode);
    const auto unit = CatalogText::trimmedOrNone(unitName);
    requireImportableProduct(name, costPrice, salePrice, quantity, code, unit);
    QSqlDatabase db = _context.database();
    // Names are unique per branch without regard to ASCII case; the lookup
    // goes through that index.
    const auto found = Sql::scalar(db,
                                   QStringLiteral("SELECT id FROM products WHERE organizationId = ? AND branchId = ? "
                                                  "AND name = ? COLLATE NOCASE LIMIT 1"),
                                   {s.organizationId, s.branchId, name});
    const bool exists = found && !found->isNull();
    // The id is settled before the branches so that both, and the audit record after them, speak
    // of the same product.
    const QString id = exists ? found->toString() : UuidText::v4();
    try {
        SqlTransaction tx(db);
        if (!exists) {
            _assertBarcodeUniqueForBranch(db, s.organizationId, s.branchId, code, id);
            const qint64 sortOrder = _nextProductSortOrder(db, s.organizationId, s.branchId);
            Sql::exec(db,
                      QStringLiteral("INSERT INTO products (id, organizationId, branchId, name, salePrice, costPrice, "
                                     "stockQty, barcode, unitName, sortOrder, createdAt) "
                                     "VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)"),
                      {id, s.organizationId, s.branchId, name, salePrice, costPrice,
                       code ? QVariant(*code) : QVariant(QMetaType(QMetaType::QString)),
                       unit ? QVariant(*unit) : QVariant(QMetaType(QMetaType::QString)), sortOrder,
                       LocalTimestamp::now()});
            const QString warehouse = WarehouseStockMutator::resolveDefaultWarehouseId(db, s.branchId, s.organizationId);
            // The product and its stock row both start at 0, and the opening document alone brings
            // the quantity in. A quantity that is not above kZero leaves the product at 0 without
            // a document.
            WarehouseStockMutator::ensureProductStockRow(db, s.branchId, s.organizationId, id, warehouse, 0.0);
            if (quantity > CatalogText::kZero) {
                _inventory.createOpeningStock(id, quantity, warehouse);
            }
        } else {
            if (code) {
                // The product's own id is excluded, so importing it again with the barcode it
                // already has is not taken for a duplicate.
                _assertBarcodeUniqueForBranch(db, s.organizationId, s.branchId, code, id);
            }
            // Each optional column adds its placeholder and its argument together; the three
            // arguments of the WHERE clause must stay last to match the question marks.
            QString set = QStringLiteral("salePrice = ?, costPrice = ?");
            QVariantList args{salePrice, costPrice};
            if (code) {
                set += QStringLiteral(", barcode = ?");
                args << *code;
            }
            if (unit) {
                set += QStringLiteral(", unitName = ?");
                args << *unit;
            }
            args << id << s.organizationId << s.branchId;
            Sql::exec(db,
                      QStringLiteral("UPDATE products SET ") + set +
                          QStringLiteral(" WHERE id = ? AND organizationId = ? AND branchId = ?"),
                      args);
            // The quantity is a change, not a target: 5 adds five to the stock and -3 takes three
            // away.
            if (std::abs(quantity) > CatalogText::kZero) {
                adjustProductStockDelta(id, quantity);
            }
        }
        tx.commit();
    } catch (...) {
        DatabaseErrorMessages::rethrowAsServiceError();
    }
    _context.audit().record(exists ? QStringLiteral("update") : QStringLiteral("create"), QStringLiteral("product"), id,
                            (exists ? QStringLiteral("Imported update for product ") : QStringLiteral("Imported product ")) +
                                name);
    _context.changes().notify(ChangeNotices::catalog());
}

QString CatalogService::adjustProductStockDelta(const QString& productId, double delta) {
    return _inventory.createInventoryAdjustment(QStringLiteral("correction"), productId, std::nullopt, delta);
}

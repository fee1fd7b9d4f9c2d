/*
 * Creates the two stock documents, adjustments and opening stock, and posts them at once. Both
 * methods take the same path: permission, number check, session, product check, then an input
 * struct under a fresh id that goes through PostingFailureRecord::draftAndPost. The audit entry
 * and the change notice follow only after a successful result, and the new id is returned. A
 * refusal at any step leaves as a ServiceException.
 */
#include "inventory/inventory_service.h"

#include "core/domain_context.h"
#include "foundation/book_limits.h"
#include "inventory/inventory_messages.h"
#include "storage/database_service.h"
#include "posting/inventory_adjustment/inventory_adjustment_post_effects.h"
#include "posting/posting_failure_record.h"
#include "posting/stock_document/stock_document_kind.h"
#include "posting/stock_document/stock_document_payloads.h"
#include "posting/inventory_adjustment/transaction_inventory_adjustment_sync_service.h"
#include "posting/opening_stock/transaction_opening_stock_sync_service.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "inventory/stock/warehouse_stock_mutator.h"
#include "foundation/double_text.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"

#include <cmath>

namespace {
// The smallest size that counts as a quantity: a value exactly at the tolerance passes both checks
// below, a smaller one is refused.
constexpr double kZero = BookLimits::kTolerance;

// The product in the session's scope; refuses unknown and service products.
void requireStockProduct(QSqlDatabase& db, const AppUserSession& session, const QString& productId) {
    // An empty result means that no product row matched the id within this organization and
    // branch, which is why it is tested before the flag is read.
    const auto isService = Sql::scalar(
        db, QStringLiteral("SELECT isService FROM products WHERE id = ? AND organizationId = ? AND branchId = ? LIMIT 1"),
        {productId, session.organizationId, session.branchId});
    if (!isService) {
        throw ServiceException(InventoryMessages::productNotFound());
    }
    if (isService->toInt() == 1) {
        throw ServiceException(InventoryMessages::serviceProductHoldsNoStock());
    }
}

// A given id is returned trimmed but not looked up here. Without one, the default is resolved in a
// transaction of its own, committed before the posting starts, so anything that step wrote stays
// even if the posting is then refused.
QString warehouseOrDefault(QSqlDatabase& db, const AppUserSession& session, const std::optional<QString>& warehouseId) {
    const QString given = warehouseId ? warehouseId->trimmed() : QString();
    if (!given.isEmpty()) {
        return given;
    }
    SqlTransaction tx(db);
    const QString id = WarehouseStockMutator::resolveDefaultWarehouseId(db, session.branchId, session.organizationId);
    tx.commit();
    return id;
}
} // namespace

QString InventoryService::createInventoryAdjustment(const QString& reason, const QString& productId,
                                                     const std::optional<QString>& warehouseId, double amount,
                                                     const QString& notes) {
    _context.permissions().requireManageProductsBasic();
    // The finite test is needed because NaN compares false with everything and would pass the
    // tolerance test. fabs lets negative amounts through: -3 takes three out, 3 adds three.
    if (!std::isfinite(amount) || std::fabs(amount) < kZero) {
        throw ServiceException(InventoryMessages::adjustmentAmountZero());
    }
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    requireStockProduct(db, session, productId);
    // The rule of the posting itself: trimmed, lower-cased, "cycle_count"
    // read as "count".
    OrderedJson fields = OrderedJson::object();
    // normalizeReason reads the reason from a JSON payload, so the plain string is wrapped in an
    // object with that one field.
    fields["adjustment_reason"] = reason.toStdString();
    const QString normalized = InventoryAdjustmentPostEffects::normalizeReason(fields);
    // The check runs on the normalized text, and the same text goes into the document and the
    // audit entry, so the three cannot differ.
    if (!InventoryAdjustmentPostEffects::reasons().contains(normalized)) {
        throw ServiceException(InventoryMessages::adjustmentReasonInvalid());
    }

    InventoryAdjustmentDraftInput input;
    // The id is made here, before the draft exists, because draftAndPost, the audit entry and the
    // caller all need the same one.
    input.adjustmentId = UuidText::v4();
    input.organizationId = session.organizationId;
    input.branchId = session.branchId;
    input.productId = productId;
    input.warehouseId = warehouseOrDefault(db, session, warehouseId);
    input.amount = amount;
    input.reason = normalized;
    input.adjustmentDate = LocalTimestamp::currentDateTime();
    if (!notes.trimmed().isEmpty()) {
        input.notes = notes.trimmed();
    }
    input.userId = session.userId;

    TransactionInventoryAdjustmentSyncService documents(_context.databaseService());
    // The lambda holds input and documents by reference, so both must stay alive until
    // draftAndPost returns.
    const PostingResult result = PostingFailureRecord::draftAndPost(
        _context, StockDocumentKind::inventoryAdjustment().entityType, input.adjustmentId,
        [&] { return documents.createInventoryAdjustmentDraftAndPost(input); });
    // A refused posting comes back as a result, not as an exception, so it has to be tested before
    // anything is audited or announced.
    if (!result.success()) {
        throw ServiceException(StockDocumentPayloads::postFailureMessage(result));
    }
    _context.audit().record(QStringLiteral("create"), QStringLiteral("inventory_adjustment"), input.adjustmentId,
           QStringLiteral("Stock adjustment delta ") + DoubleText::toQString(amount) + QStringLiteral(" (") + normalized +
               QStringLiteral(")"));
    _context.changes().notify(ChangeNotices::inventory());
    return input.adjustmentId;
}

QString InventoryService::createOpeningStock(const QString& productId, double quantity,
                                              const std::optional<QString>& warehouseId) {
    _context.permissions().requireManageProductsBasic();
    // No fabs here, unlike the adjustment: -5 is below the tolerance and is refused, so an opening
    // stock can only add.
    if (!std::isfinite(quantity) || quantity < kZero) {
        throw ServiceException(InventoryMessages::openingQuantityNotPositive());
    }
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    requireStockProduct(db, session, productId);

    OpeningStockDraftInput input;
    input.openingStockId = UuidText::v4();
    input.organizationId = session.organizationId;
    input.branchId = session.branchId;
    input.productId = productId;
    // Resolved after the product check, so a refused product does not start the default warehouse
    // lookup.
    input.warehouseId = warehouseOrDefault(db, session, warehouseId);
    input.quantity = quantity;
    input.openingDate = LocalTimestamp::currentDateTime();
    input.userId = session.userId;

    OpeningStockDocumentService documents(_context.databaseService());
    const PostingResult result = PostingFailureRecord::draftAndPost(
        _context, StockDocumentKind::openingStock().entityType, input.openingStockId,
        [&] { return documents.post(input); });
    if (!result.success()) {
        throw ServiceException(StockDocumentPayloads::postFailureMessage(result));
    }
    _context.audit().record(QStringLiteral("create"), QStringLiteral("opening_stock"), input.openingStockId,
           QStringLiteral("Opening stock quantity ") + DoubleText::toQString(quantity));
    _context.changes().notify(ChangeNotices::inventory());
    return input.openingStockId;
}

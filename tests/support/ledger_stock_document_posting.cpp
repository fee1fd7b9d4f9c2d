/*
 * Writes both document kinds by the same steps: count the call, open a transaction, insert the
 * draft and its outbox row, then either stop at a requested failure or move the stock and mark the
 * document posted. The two methods share failNextWith, so whichever runs next takes the failure.
 */
#include "support/ledger_stock_document_posting.h"

#include "services/sql.h"
#include "services/sql_transaction.h"
#include "services/warehouse_stock_mutator.h"
#include "utils/local_timestamp.h"
#include "utils/uuid_text.h"

namespace {
// The idempotency key is built from type, id and operation, for example `opening_stock:d1:create`,
// so the same operation on the same document gives the same key, while the row id is new each
// time.
void outboxRow(QSqlDatabase& db, const QString& org, const QString& branch, const QString& type, const QString& id,
               const QString& operation) {
    const QString now = LocalTimestamp::now();
    Sql::exec(db,
              "INSERT INTO sync_outbox (id, organization_id, branch_id, entity_type, entity_id, operation, "
              "payload_json, idempotency_key, installation_id, created_at, updated_at) "
              "VALUES (?, ?, ?, ?, ?, ?, '{}', ?, 'test-installation', ?, ?)",
              {UuidText::v4(), org, branch, type, id, operation, type + ":" + id + ":" + operation, now, now});
}

// The sign of delta picks the type and also stays in the quantity: -3 is stored as `out` with -3.
// Zero counts as `in`.
void movement(QSqlDatabase& db, const QString& org, const QString& branch, const QString& productId,
              const QString& warehouseId, double delta, const QString& referenceType, const QString& referenceId,
              const QString& date, const QString& user) {
    Sql::exec(db,
              "INSERT INTO stockMovements (id, organizationId, branchId, productId, warehouseId, movementType, quantity, "
              "referenceType, referenceId, movementDate, createdBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {UuidText::v4(), org, branch, productId, warehouseId, delta >= 0 ? "in" : "out", delta, referenceType,
               referenceId, date, user});
}
} // namespace

StockDocumentPostOutcome LedgerStockDocumentPosting::createOpeningStockDraftAndPost(QSqlDatabase& db,
                                                                                   const OpeningStockDocumentRequest& r) {
    // Counted before the outcome is known, so a posting told to fail is counted too.
    ++openingCalls;
    SqlTransaction tx(db);
    // A draft starts at transactionVersion 0 and rowVersion 1; posting sets them to 1 and 2.
    // Absent notes are bound as a null QVariant, which stores NULL.
    Sql::exec(db,
              "INSERT INTO openingStocks (id, organizationId, branchId, productId, warehouseId, openingQuantity, "
              "openingDate, notes, openingStatus, createdBy, transactionVersion, rowVersion) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'draft', ?, 0, 1)",
              {r.id, r.organizationId, r.branchId, r.productId, r.warehouseId, r.quantity, r.openingDate,
               r.notes ? QVariant(*r.notes) : QVariant(), r.createdBy});
    outboxRow(db, r.organizationId, r.branchId, "opening_stock", r.id, "create");
    // Checked after the draft and its outbox row but before the stock moves, so a failure leaves
    // those two rows and no stock change.
    if (!failNextWith.isEmpty()) {
        // Copied before clearing, because the outcome still needs the text. Clearing makes the
        // failure happen once.
        const QString message = failNextWith;
        failNextWith.clear();
        tx.commit(); // a rejected posting keeps its draft
        return {false, QString(), message, QStringLiteral("validation")};
    }
    // applyDelta takes the branch before the organization, the reverse of the helpers above; both
    // are strings, so a swap would compile.
    WarehouseStockMutator::applyDelta(db, r.branchId, r.organizationId, r.productId, r.quantity, r.warehouseId);
    movement(db, r.organizationId, r.branchId, r.productId, r.warehouseId, r.quantity, "opening_stock", r.id,
             r.openingDate, r.createdBy);
    // postedAt takes the document's own date, not the clock, so the result does not depend on when
    // the test runs.
    Sql::exec(db, "UPDATE openingStocks SET openingStatus = 'posted', postedAt = ?, transactionVersion = 1, rowVersion = 2 "
                  "WHERE id = ?",
              {r.openingDate, r.id});
    tx.commit();
    return {true, {}, {}, {}};
}

StockDocumentPostOutcome LedgerStockDocumentPosting::createInventoryAdjustmentDraftAndPost(
    QSqlDatabase& db, const InventoryAdjustmentDocumentRequest& r) {
    ++adjustmentCalls;
    SqlTransaction tx(db);
    Sql::exec(db,
              "INSERT INTO inventoryAdjustments (id, organizationId, branchId, productId, warehouseId, quantityDelta, "
              "adjustmentReason, adjustmentDate, notes, adjustmentStatus, createdBy, transactionVersion, rowVersion) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'draft', ?, 0, 1)",
              {r.id, r.organizationId, r.branchId, r.productId, r.warehouseId, r.quantityDelta, r.reason,
               r.adjustmentDate, r.notes ? QVariant(*r.notes) : QVariant(), r.createdBy});
    outboxRow(db, r.organizationId, r.branchId, "inventory_adjustment", r.id, "create");
    // The same one-time failure as in the opening posting, but the outcome carries `inventory`
    // where that one carries `validation`.
    if (!failNextWith.isEmpty()) {
        const QString message = failNextWith;
        failNextWith.clear();
        // Commits so that the draft and its outbox row outlast the transaction.
        tx.commit();
        return {false, QString(), message, QStringLiteral("inventory")};
    }
    // The delta may be negative: -2 is passed on as it is and gives an `out` movement of -2.
    WarehouseStockMutator::applyDelta(db, r.branchId, r.organizationId, r.productId, r.quantityDelta, r.warehouseId);
    movement(db, r.organizationId, r.branchId, r.productId, r.warehouseId, r.quantityDelta, "inventory_adjustment", r.id,
             r.adjustmentDate, r.createdBy);
    Sql::exec(db, "UPDATE inventoryAdjustments SET adjustmentStatus = 'posted', postedAt = ?, transactionVersion = 1, "
                  "rowVersion = 2 WHERE id = ?",
              {r.adjustmentDate, r.id});
    tx.commit();
    return {true, {}, {}, {}};
}

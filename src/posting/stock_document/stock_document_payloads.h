#pragma once

#include "posting/transactions/map_transaction_aggregate.h"
#include "foundation/ordered_json.h"

#include <QDateTime>
#include <QString>
#include <optional>

class PostingContext;
class PostingResult;
class PostingScratch;
struct StockDocumentKind;

// A new inventory adjustment as the document service stores it.
struct InventoryAdjustmentDraftInput {
    QString adjustmentId;
    QString organizationId;
    QString branchId;
    QString productId;
    QString warehouseId; // empty: the branch's default warehouse at posting
    double amount = 0.0; // signed; positive adds stock
    QString reason;      // stored trimmed and lower-cased
    QDateTime adjustmentDate;
    std::optional<QString> notes;
    QString userId;
};

// A new opening stock as the document service stores it.
struct OpeningStockDraftInput {
    QString openingStockId;
    QString organizationId;
    QString branchId;
    QString productId;
    QString warehouseId; // empty: the branch's default warehouse at posting
    double quantity = 0.0;
    QDateTime openingDate;
    std::optional<QString> notes;
    QString userId;
};

// The outbox payloads of the stock documents: the "create" aggregate of the
// draft, the "post" aggregate built from a posting run, and their envelopes.
class StockDocumentPayloads {
public:
    // Header: the seven fixed keys ("draft", versions 0 and 1), then
    // product_id, quantity_delta, adjustment_reason, adjustment_date,
    // warehouse_id (when not empty), notes (when given),
    // created_by_user_id. No lines; metadata {"payload_schema_version": 1}.
    static MapTransactionAggregate inventoryAdjustmentDraftAggregate(const InventoryAdjustmentDraftInput& input);
    // Header: the seven fixed keys, then product_id, opening_quantity,
    // opening_date, warehouse_id (when not empty), notes (when given),
    // created_by_user_id.
    static MapTransactionAggregate openingStockDraftAggregate(const OpeningStockDraftInput& input);
    // The "create" envelope (client row version 1).
    static OrderedJson draftPushEnvelope(const MapTransactionAggregate& draft);

    // The "post" envelope of a successful run, made from its typed
    // document: status "posted", the versions and time finalize wrote (else
    // the draft's + 1 and now), the date written again in ISO form, no
    // lines, metadata with the posting time, and the movement list added
    // after the metadata under "inventory".
    static OrderedJson postEnvelope(const StockDocumentKind& kind, const PostingContext& context);

    // The movements the inventory stage wrote, as JSON; else the planned
    // movement as a one-item list; else an empty list.
    static OrderedJson inventoryJsonFromStageData(const PostingScratch& scratch);

    // The error text of a failed posting, in the interface language
    // (PostingRefusalText).
    static QString postFailureMessage(const PostingResult& result);
};

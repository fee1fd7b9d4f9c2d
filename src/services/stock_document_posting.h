#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

// One opening-stock document to write as a draft and post.
struct OpeningStockDocumentRequest {
    QString id;
    QString organizationId;
    QString branchId;
    QString productId;
    QString warehouseId;
    double quantity = 0;
    QString openingDate;
    std::optional<QString> notes;
    QString createdBy;
};

// One inventory-adjustment document to write as a draft and post.
struct InventoryAdjustmentDocumentRequest {
    QString id;
    QString organizationId;
    QString branchId;
    QString productId;
    QString warehouseId;
    double quantityDelta = 0;
    QString reason;
    QString adjustmentDate;
    std::optional<QString> notes;
    QString createdBy;
};

// What a posting run reports back; the message, else the code, else the
// failed stage explains a failure to the user.
struct StockDocumentPostOutcome {
    bool success = false;
    QString code;
    QString message;
    QString failedStage;

    QString failureMessage() const;
};

// The draft-and-post services of the two single-product stock documents.
// The catalogue operations (opening stock, corrections, write-offs) hand
// their documents here; the implementation writes the draft, moves the stock
// through WarehouseStockMutator and records its outbox rows. It is called on
// the caller's connection, possibly inside the caller's transaction, so it
// must use SqlTransaction (savepoints when nested) and never commit or roll
// back the outer work itself.
class StockDocumentPosting {
public:
    virtual ~StockDocumentPosting() = default;
    virtual StockDocumentPostOutcome createOpeningStockDraftAndPost(QSqlDatabase& db,
                                                                    const OpeningStockDocumentRequest& request) = 0;
    virtual StockDocumentPostOutcome
    createInventoryAdjustmentDraftAndPost(QSqlDatabase& db, const InventoryAdjustmentDocumentRequest& request) = 0;
};

#pragma once

#include "foundation/ordered_json.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class DatabaseService;
class DeviceIdentityStore;

// Journals a warehouse transfer that the catalog operations have already
// written and committed (transfer row, lines, movements, stock): one "post"
// outbox row of entity type "warehouse_transfer". Transfers have no draft
// and no pipeline.
class WarehouseTransferOutbox {
public:
    struct Line {
        QString lineId; // the `warehouseTransferLines` row id
        QString productId;
        double quantity = 0.0;
    };
    struct Transfer {
        QString transferId;
        QString organizationId;
        QString branchId;
        QString fromWarehouseId;
        QString toWarehouseId;
        QDateTime transferDate;
        std::optional<QString> notes;
        QString createdByUserId;
        std::vector<Line> lines;
    };

    // {"line_id", "id", "product_id", "quantity"}.
    static OrderedJson linePayload(const QString& lineId, const QString& productId, double quantity);
    // The aggregate JSON: header "posted" at versions 1 and 1 with
    // from_warehouse_id, to_warehouse_id, transfer_date, notes (when not
    // empty), created_by_user_id; one line object per line.
    static OrderedJson transferAggregate(const Transfer& transfer);
    // The "post" envelope at client row version 1.
    static OrderedJson pushEnvelope(const OrderedJson& aggregate);

    // Writes the row after the transfer's commit. A transfer without lines
    // writes nothing. The transfer is saved whatever happens here, so a
    // failure is logged and reported as false rather than thrown: reporting
    // the saved transfer as failed would invite moving the stock twice.
    static bool record(DatabaseService& databaseService, const Transfer& transfer);
    static bool record(DatabaseService& databaseService, const DeviceIdentityStore& store, const Transfer& transfer);
};

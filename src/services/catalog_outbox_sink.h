#pragma once

#include "utils/ordered_json.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

struct ProductEntity;

// One line of a posted warehouse transfer as the outbox records it.
struct WarehouseTransferOutboxLine {
    QString lineId;
    QString productId;
    double quantity = 0;
};

// A posted warehouse transfer as the outbox records it.
struct PostedWarehouseTransfer {
    QString id;
    QString organizationId;
    QString branchId;
    QString fromWarehouseId;
    QString toWarehouseId;
    std::vector<WarehouseTransferOutboxLine> lines;
    std::optional<QString> notes;
    QString transferDate;
    QString createdBy;
};

// Where catalogue and warehouse changes reach the local outbox: the
// master-data writers (by entity type), the product writer and the
// warehouse-transfer entry. The catalogue operations call it after their
// own writes; every failure is swallowed by the caller, so an outbox problem
// never fails or undoes a catalogue change.
class CatalogOutboxSink {
public:
    virtual ~CatalogOutboxSink() = default;
    // entityType is one of "customer", "supplier", "product_category",
    // "product_unit", "tax", "warehouse", "price_list" or any other (the
    // generic writer); operation "create", "update" or "delete".
    virtual void recordMasterData(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                  const QString& entityId, const QString& entityType, const QString& operation,
                                  const OrderedJson& payload) = 0;
    virtual void recordProductChange(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                     const QString& operation, const QString& productId, const ProductEntity* product,
                                     const QVariantMap* deletedSnapshot) = 0;
    virtual void recordPostedTransfer(QSqlDatabase& db, const PostedWarehouseTransfer& transfer) = 0;
};

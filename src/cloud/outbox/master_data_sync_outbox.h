#pragma once

#include "cloud/outbox/master_data_outbox_entry.h"
#include "cloud/outbox/product_sync_outbox_writer.h"

#include <QSqlDatabase>

class DeviceIdentityStore;
class DomainContext;

// The entry point of the catalog and partner operations after a master-data
// change has been written and audited: picks the writer of the entity type
// and records the change. An outbox problem never fails or undoes the
// change, so every failure is logged and reported as false.
//
// "customer"/"supplier" go to the partner writer, "product_category" to the
// category writer, "product_unit", "tax", "price_list" and "warehouse" to
// theirs, every other type to the general catalog writer. Must not be called
// inside an open transaction of the change.
class MasterDataSyncOutbox {
public:
    static bool record(QSqlDatabase& db, const MasterDataOutboxEntry& entry,
                       const DeviceIdentityStore* store = nullptr) noexcept;
    // A product change through the product writer.
    static bool recordProduct(QSqlDatabase& db, const ProductSyncOutboxWriter::Request& request,
                              const DeviceIdentityStore* store = nullptr) noexcept;
    // Records a change of the working session's organization and branch;
    // nothing without a session. Never throws: problems are logged.
    static void recordForSession(DomainContext& context, const QString& entityId, const QString& entityType,
                                 const QString& operation, const OrderedJson& payload) noexcept;
};

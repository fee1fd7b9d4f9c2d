/*
 * Routes a master-data change to the writer of its entity type and turns exceptions into a log
 * line and false. recordForSession() fills an entry from the working session and passes it to
 * record(), which picks the writer by type; recordProduct() takes its own request form and goes
 * straight to the product writer. Both recording calls run their writer inside swallowing(),
 * because the change itself is already saved when they are reached.
 */
#include "cloud/outbox/master_data_sync_outbox.h"

#include "core/domain_context.h"

#include "cloud/outbox/catalog_sync_outbox_writer.h"
#include "cloud/outbox/device_identity_store.h"
#include "cloud/outbox/master_data_sync_outbox_writers.h"
#include "cloud/outbox/product_category_sync_outbox_writer.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMasterOutbox, "ruzidov.outbox.master")

namespace {
// Runs the callable and passes its result on. A writer that refuses an entry returns false without
// a log line, while an exception gives false with one, so only the log tells the two apart. The
// second handler catches what does not derive from std::exception; without it such a throw would
// end the program, as the function is noexcept.
template <typename Fn>
bool swallowing(const QString& entityType, const QString& entityId, const QString& operation, Fn&& fn) noexcept {
    try {
        return fn();
    } catch (const std::exception& e) {
        qCWarning(lcMasterOutbox).noquote() << "outbox row not written:" << entityType << entityId << operation << "-"
                                            << e.what();
    } catch (...) {
        qCWarning(lcMasterOutbox).noquote() << "outbox row not written:" << entityType << entityId << operation;
    }
    return false;
}
} // namespace

bool MasterDataSyncOutbox::record(QSqlDatabase& db, const MasterDataOutboxEntry& entry,
                                  const DeviceIdentityStore* store) noexcept {
    return swallowing(entry.entityType, entry.entityId, entry.operation, [&] {
        // Chosen inside the callable so that a throw from production() is caught as well. The
        // writers below therefore get a store that is not null.
        const DeviceIdentityStore* identity = store ? store : &DeviceIdentityStore::production();
        const QString& type = entry.entityType;
        if (type == QLatin1String("customer") || type == QLatin1String("supplier")) {
            return PartnerSyncOutboxWriter::record(db, entry, identity);
        }
        if (type == QLatin1String("product_category")) {
            return CategorySyncOutboxWriter::record(db, entry, identity);
        }
        if (type == QLatin1String("product_unit")) {
            return UnitSyncOutboxWriter::record(db, entry, identity);
        }
        if (type == QLatin1String("tax")) {
            return TaxSyncOutboxWriter::record(db, entry, identity);
        }
        if (type == QLatin1String("price_list")) {
            return PriceListSyncOutboxWriter::record(db, entry, identity);
        }
        if (type == QLatin1String("warehouse")) {
            return WarehouseSyncOutboxWriter::record(db, entry, identity);
        }
        // No type is refused here: "product" or a misspelled name also reaches the catalog writer.
        return CatalogSyncOutboxWriter::record(db, entry, identity);
    });
}

bool MasterDataSyncOutbox::recordProduct(QSqlDatabase& db, const ProductSyncOutboxWriter::Request& request,
                                         const DeviceIdentityStore* store) noexcept {
    // The store is handed on as given, null included, unlike in record().
    return swallowing(QStringLiteral("product"), request.productId, request.operation,
                      [&] { return ProductSyncOutboxWriter::record(db, request, store); });
}

void MasterDataSyncOutbox::recordForSession(DomainContext& context, const QString& entityId, const QString& entityType,
                                            const QString& operation, const OrderedJson& payload) noexcept {
    // This needs its own guard, since reading the session, getting the database and copying the
    // texts all happen before record() can catch anything.
    try {
        const auto& session = context.session();
        if (!session) {
            return;
        }
        QSqlDatabase db = context.database();
        MasterDataOutboxEntry entry;
        entry.organizationId = session->organizationId;
        entry.branchId = session->branchId;
        entry.entityType = entityType;
        entry.entityId = entityId;
        entry.operation = operation;
        entry.payload = payload;
        // Logs and reports its own failures; the change stays saved.
        record(db, entry);
    } catch (const std::exception& e) {
        qWarning().noquote() << "outbox row not written for" << entityType << entityId << ":" << e.what();
    } catch (...) {
        qWarning().noquote() << "outbox row not written for" << entityType << entityId;
    }
}

#include "posting/transactions/transaction_walk_in_partners.h"

#include "cloud/outbox/device_identity_store.h"
#include "cloud/outbox/master_data_cloud_payloads.h"
#include "cloud/outbox/master_data_sync_outbox_writers.h"
#include "posting/posting_ids.h"
#include "storage/sql.h"
#include "foundation/local_timestamp.h"

namespace {
// What differs between the customer and the supplier case, so that ensure can serve both. The
// table name goes straight into the SQL text, since an identifier cannot be a bound parameter; it
// must come from a literal in the code, not from input.
struct Side {
    const char* table;
    const char* entityType;
    QString name;
    QString id;
};

// Handles three states. Without a partner row, it inserts one and records the outbox entry; with a
// partner row but no outbox row, it records the entry alone; with both, it writes nothing. Calling
// it for each document is therefore harmless.
QString ensure(QSqlDatabase& db, const Side& side, const QString& branchId, const QString& organizationId,
               const DeviceIdentityStore* store) {
    const QString table = QString::fromLatin1(side.table);
    // Looked up by id alone, without the branch: once one branch has caused the insert, a document
    // of another branch finds the same row and adds no second one.
    const bool exists =
        Sql::scalar(db, QStringLiteral("SELECT id FROM %1 WHERE id = ? LIMIT 1").arg(table), {side.id}).has_value();
    if (!exists) {
        Sql::exec(db,
                  QStringLiteral("INSERT INTO %1 (id, organizationId, branchId, name, creditLimit, createdAt) "
                                 "VALUES (?, ?, ?, ?, 0, ?)")
                      .arg(table),
                  {side.id, organizationId, branchId, side.name, LocalTimestamp::now()});
    } else if (Sql::scalar(db, QStringLiteral("SELECT id FROM sync_outbox WHERE entity_type = ? AND entity_id = ? LIMIT 1"),
                           {QString::fromLatin1(side.entityType), side.id})) {
        // An outbox row for this partner is enough to stop here, whatever its operation or state.
        return side.id;
    }
    // Built from the arguments and not read back from the table, so the values here have to agree
    // with the INSERT above, including the credit limit of 0.
    PartnerPayloadInput payload;
    payload.id = side.id;
    payload.organizationId = organizationId;
    payload.branchId = branchId;
    payload.name = side.name;
    payload.creditLimit = 0.0;
    MasterDataOutboxEntry entry;
    entry.organizationId = organizationId;
    entry.branchId = branchId;
    entry.entityType = QString::fromLatin1(side.entityType);
    entry.entityId = side.id;
    entry.operation = QStringLiteral("create");
    entry.payload = partnerEntityCloudPayload(payload);
    // A null store selects the production device identity; passing one replaces it.
    PartnerSyncOutboxWriter::record(db, entry, store ? store : &DeviceIdentityStore::production());
    return side.id;
}

// A missing, empty or blank id gives walkInId; " c1 " gives "c1". Whether the id exists in the
// database is not checked.
QString resolve(const std::optional<QString>& id, const QString& walkInId) {
    const QString t = id ? id->trimmed() : QString();
    return t.isEmpty() ? walkInId : t;
}

// Either sign is enough: a matching name wins even when the id belongs to another partner. A blank
// id without a matching name gives false, although resolve would turn that same id into the
// walk-in id.
bool isWalkIn(const std::optional<QString>& id, const std::optional<QString>& name, const QString& walkInName,
              const QString& walkInId) {
    if (name && name->trimmed() == walkInName) {
        return true;
    }
    const QString t = id ? id->trimmed() : QString();
    return !t.isEmpty() && t == walkInId;
}
} // namespace

// These texts are both stored as the partner's name and compared exactly in isWalkIn, so after a
// change here, rows stored under the former name would be recognized by id only.
QString TransactionWalkInPartners::walkInCustomerName() { return QStringLiteral("عميل نقدي"); }
QString TransactionWalkInPartners::walkInSupplierName() { return QStringLiteral("مورد نقدي"); }

QString TransactionWalkInPartners::walkInCustomerId(const QString& organizationId) {
    return PostingIds::walkInCustomerId(organizationId);
}

QString TransactionWalkInPartners::walkInSupplierId(const QString& organizationId) {
    return PostingIds::walkInSupplierId(organizationId);
}

QString TransactionWalkInPartners::resolveCustomerId(const std::optional<QString>& customerId,
                                                     const QString& organizationId) {
    return resolve(customerId, walkInCustomerId(organizationId));
}

QString TransactionWalkInPartners::resolveSupplierId(const std::optional<QString>& supplierId,
                                                     const QString& organizationId) {
    return resolve(supplierId, walkInSupplierId(organizationId));
}

QString TransactionWalkInPartners::ensureCustomer(QSqlDatabase& transaction, const QString& branchId,
                                                  const QString& organizationId, const DeviceIdentityStore* store) {
    // The table, entity type, name and id must all belong to the same side; the id depends on the
    // organization only, not on the branch.
    return ensure(transaction, {"customers", "customer", walkInCustomerName(), walkInCustomerId(organizationId)},
                  branchId, organizationId, store);
}

QString TransactionWalkInPartners::ensureSupplier(QSqlDatabase& transaction, const QString& branchId,
                                                  const QString& organizationId, const DeviceIdentityStore* store) {
    return ensure(transaction, {"suppliers", "supplier", walkInSupplierName(), walkInSupplierId(organizationId)},
                  branchId, organizationId, store);
}

bool TransactionWalkInPartners::isSystemWalkInCustomer(const std::optional<QString>& customerId,
                                                       const QString& organizationId,
                                                       const std::optional<QString>& name) {
    return isWalkIn(customerId, name, walkInCustomerName(), walkInCustomerId(organizationId));
}

bool TransactionWalkInPartners::isSystemWalkInSupplier(const std::optional<QString>& supplierId,
                                                       const QString& organizationId,
                                                       const std::optional<QString>& name) {
    return isWalkIn(supplierId, name, walkInSupplierName(), walkInSupplierId(organizationId));
}

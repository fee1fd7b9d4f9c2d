/*
 * Queues a product change as a single outbox row carrying the product's full state. The record
 * method settles the device id and builds the payload first, from the given entity, the stored row
 * or a delete snapshot, and only then opens the transaction that swaps older unsent rows for the
 * new one. Early refusals therefore leave the outbox untouched. The counter must be read before
 * the old rows are deleted, since it is derived from the rows still in the table.
 */
#include "cloud/outbox/product_sync_outbox_writer.h"

#include "cloud/outbox/device_binding.h"
#include "cloud/outbox/device_identity_store.h"
#include "cloud/outbox/outbox_device_id_resolver.h"
#include "cloud/outbox/sync_outbox_row_writer.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

namespace {
// Null and whitespace-only values both come out empty, so callers can test for "nothing there"
// with isEmpty alone.
QString trimmedText(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
} // namespace

// Works on the raw row of a product that may no longer be in the table. It differs from
// productEntityToCloudPayload in two ways: an optional text that is stored as "" is kept as "",
// and the object ends with "deleted": true.
OrderedJson ProductSyncOutboxWriter::payloadFromRow(const QVariantMap& row) {
    const auto text = [&](const char* key) {
        const QVariant v = row.value(QString::fromLatin1(key));
        return v.isNull() ? std::string() : v.toString().toStdString();
    };
    const auto number = [&](const char* key) {
        const QVariant v = row.value(QString::fromLatin1(key));
        return v.isNull() ? 0.0 : v.toDouble();
    };
    OrderedJson out = OrderedJson::object();
    out["id"] = text("id");
    out["company_id"] = text("organizationId");
    out["branch_id"] = text("branchId");
    out["name"] = text("name");
    out["sale_price"] = number("salePrice");
    out["cost_price"] = number("costPrice");
    out["stock_qty"] = number("stockQty");
    for (const auto& [key, column] : {std::pair{"barcode", "barcode"}, std::pair{"category_id", "categoryId"},
                                      std::pair{"description", "description"}, std::pair{"unit_name", "unitName"}}) {
        const QVariant v = row.value(QString::fromLatin1(column));
        // Only a missing or null column drops the key; the empty string passes.
        if (v.isValid() && !v.isNull()) {
            out[key] = v.toString().toStdString();
        }
    }
    out["is_hidden"] = number("isHidden") != 0.0;
    out["is_frozen"] = number("isFrozen") != 0.0;
    out["is_service"] = number("isService") != 0.0;
    out["deleted"] = true;
    return out;
}

// Tries the sources in turn and stops at the first non-empty id. The result is empty only if the
// installation id passed in is itself empty, which record treats as a refusal.
QString ProductSyncOutboxWriter::resolveDeviceId(QSqlDatabase& db, const DeviceIdentityStore* store,
                                                 const QString& installationId) {
    const QString common = OutboxDeviceIdResolver::resolve(db, store, QString());
    if (!common.isEmpty()) {
        return common;
    }
    // The table is checked first because selecting from a missing table would be a database error,
    // whereas here it just means moving on to the installation id.
    if (Sql::tableExists(db, QStringLiteral("sync_devices"))) {
        const auto own = Sql::scalar(
            db, QStringLiteral("SELECT cloud_device_id FROM sync_devices WHERE installation_id = ? LIMIT 1"),
            {installationId});
        // A device row whose cloud_device_id is null or blank counts as not found.
        if (own && !trimmedText(*own).isEmpty()) {
            return trimmedText(*own);
        }
    }
    return installationId;
}

std::optional<ProductSyncOutboxWriter::Meta> ProductSyncOutboxWriter::loadProductWithImageMeta(
    QSqlDatabase& db, const QString& productId, const QString& organizationId, const QString& branchId) {
    // Organization and branch are part of the match, so an id that exists under another branch
    // gives nullopt, not that branch's product.
    const auto row = Sql::row(db,
                              QStringLiteral("SELECT * FROM products WHERE id = ? AND organizationId = ? AND branchId = ? "
                                             "LIMIT 1"),
                              {productId, organizationId, branchId});
    if (!row) {
        return std::nullopt;
    }
    Meta meta;
    meta.product = ProductEntity::fromRow(*row);
    const QString path = trimmedText(row->value(QStringLiteral("imagePath")));
    const QString url = trimmedText(row->value(QStringLiteral("cloudImageUrl")));
    const QVariant uploadedValue = row->value(QStringLiteral("cloudImageLocalPath"));
    const std::optional<QString> uploaded =
        uploadedValue.isNull() ? std::nullopt : std::optional<QString>(uploadedValue.toString().trimmed());
    // Both paths are trimmed before they are compared. With imagePath "a.png" and
    // cloudImageLocalPath "a.png" the URL is passed on; once imagePath becomes "b.png" it is
    // withheld, because the URL still shows the old picture.
    if (!url.isEmpty() && !path.isEmpty() && uploaded && *uploaded == path) {
        meta.imageUrl = url;
    }
    return meta;
}

bool ProductSyncOutboxWriter::record(QSqlDatabase& db, const Request& request, const DeviceIdentityStore* store) {
    const QString& op = request.operation;
    // Document operations such as "post" are refused here, before any database access.
    if (op != QLatin1String("create") && op != QLatin1String("update") && op != QLatin1String("delete")) {
        return false;
    }
    const QString installationId = DeviceBinding::installationId();
    const QString deviceId =
        resolveDeviceId(db, store ? store : &DeviceIdentityStore::production(), installationId);
    if (deviceId.isEmpty()) {
        return false;
    }

    OrderedJson payload;
    if (op == QLatin1String("delete")) {
        // The snapshot comes from the caller because the product's row may already be gone by the
        // time a delete is recorded.
        if (request.deletedSnapshot) {
            payload = payloadFromRow(*request.deletedSnapshot);
        } else {
            payload = OrderedJson::object();
            payload["id"] = request.productId.toStdString();
            payload["company_id"] = request.organizationId.toStdString();
            payload["branch_id"] = request.branchId.toStdString();
            payload["deleted"] = true;
        }
    } else {
        // Read even when the caller supplies the entity, since the picture URL comes only from the
        // stored row. An entity without a row is still accepted; it is just sent without
        // image_url.
        const auto meta = loadProductWithImageMeta(db, request.productId, request.organizationId, request.branchId);
        if (!request.product && !meta) {
            return false;
        }
        // The caller's entity wins over the stored row, so with both present the row contributes
        // nothing but the URL.
        const ProductEntity& product = request.product ? *request.product : meta->product;
        payload = productEntityToCloudPayload(product, meta ? meta->imageUrl : std::nullopt);
    }

    SqlTransaction tx(db);
    SyncOutboxRowWriter::Row row;
    row.organizationId = request.organizationId;
    row.branchId = request.branchId;
    row.entityType = QStringLiteral("product");
    row.entityId = request.productId;
    row.operation = op;
    row.payload = std::move(payload);
    // With the row id in the key, two successive updates of one product get different keys, and
    // the second is not ignored as a repeat of the first.
    row.keyWithRowId = true;
    // Counted before the older rows go, so the new row stays above them.
    row.clientRowVersion = SyncOutboxRowWriter::nextClientRowVersion(db, request.productId);
    // Rows in other states, such as "in_flight", stay. Example: with version 4 in flight and
    // version 5 pending, the new row has already been given 6; version 5 is deleted, and 4 and 6
    // remain. Counting after the delete would have handed out 5 a second time.
    Sql::exec(db,
              QStringLiteral("DELETE FROM sync_outbox WHERE entity_type = 'product' AND entity_id = ? "
                             "AND sync_state IN ('pending', 'failed')"),
              {request.productId});
    const bool inserted = SyncOutboxRowWriter::insert(db, row, deviceId, installationId);
    tx.commit();
    return inserted;
}

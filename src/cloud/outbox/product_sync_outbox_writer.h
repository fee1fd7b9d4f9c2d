#pragma once

#include "cloud/outbox/product_entity.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

class DeviceIdentityStore;

// The outbox writer of products. A product keeps at most one unsent row: a
// new change replaces the product's "pending" and "failed" rows with one
// row of its latest state, whose counter is one above the highest the
// product had. The replacement is one transaction (a savepoint inside a
// caller's), so a failed insert leaves the previous unsent row in place.
class ProductSyncOutboxWriter {
public:
    struct Request {
        QString organizationId;
        QString branchId;
        QString productId;
        QString operation; // "create", "update", "delete"
        // create/update: the state to send; read from `products` when not given.
        std::optional<ProductEntity> product;
        // delete: the removed row; without it only id, scope and deleted travel.
        std::optional<QVariantMap> deletedSnapshot;
    };

    // False (nothing written) for another operation, an empty device id,
    // or a create/update of a product that has neither a row nor an entity.
    // Database failures are thrown.
    static bool record(QSqlDatabase& db, const Request& request, const DeviceIdentityStore* store = nullptr);

    // The payload of a deleted product from its row.
    static OrderedJson payloadFromRow(const QVariantMap& row);
    // The device id: the store's, else this computer's cloud device id in
    // `sync_devices` (is_self = 1), else the device row of this
    // installation, else the installation id.
    static QString resolveDeviceId(QSqlDatabase& db, const DeviceIdentityStore* store, const QString& installationId);

    struct Meta {
        ProductEntity product;
        std::optional<QString> imageUrl;
    };
    // The product's row and its cloud picture URL, which is sent only while
    // the uploaded picture is still the product's current one.
    static std::optional<Meta> loadProductWithImageMeta(QSqlDatabase& db, const QString& productId,
                                                        const QString& organizationId, const QString& branchId);
};

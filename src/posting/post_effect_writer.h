#pragma once

#include "cloud/outbox/master_data_cloud_payloads.h"
#include "inventory/stock/stock_movement_writer.h"
#include "partners/ledger/partner_ledger_writer.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>
#include <QString>
#include <optional>
#include <vector>

class PostInventoryEffect;
class PostAccountingEffect;
class PostCashEffect;

// The idempotent row writers of posting: each effect row is inserted only
// when no row with its id exists (the insert leaves an existing id alone),
// so a repeated post never duplicates rows. The rows go through the tables'
// one writers (StockMovementWriter, PartnerLedgerWriter, CashRowWriter).
// All calls run on the posting transaction's connection.
class PostEffectWriter {
public:
    static bool stockMovementExists(QSqlDatabase& db, const QString& id);
    // Which of the ids already have a movement, in one read.
    static QSet<QString> existingStockMovementIds(QSqlDatabase& db, const QStringList& ids);
    static bool ledgerEntryExists(QSqlDatabase& db, const QString& id);
    static bool cashTransactionExists(QSqlDatabase& db, const QString& id);
    static bool productExists(QSqlDatabase& db, const QString& productId);
    // A service holds no stock, so no document writes it a movement.
    static bool productIsService(QSqlDatabase& db, const QString& productId);
    // Both answers in one read: whether the product is a service, none when
    // there is no such product.
    static std::optional<bool> productServiceFlag(QSqlDatabase& db, const QString& productId);
    // The same for a document's products in one read: id -> whether it is
    // a service, for each id that names a product (a missing one is not
    // in the answer).
    static QHash<QString, bool> productServiceFlags(QSqlDatabase& db, const QStringList& productIds);

    // True when the row was inserted, false when its id was already there.
    static bool insertStockMovement(QSqlDatabase& db, const PostInventoryEffect& effect,
                                    const QString& organizationId, const QString& branchId,
                                    const QString& warehouseId);
    // A document's movements, each with the warehouse its stock moved in,
    // in that order: the inserts alone, for a caller that has just found no
    // row with their ids in the same transaction; a few rows to a statement
    // rather than one each.
    struct PlacedMovement {
        const PostInventoryEffect* effect = nullptr;
        QString warehouseId;
    };
    static void writeStockMovements(QSqlDatabase& db, const std::vector<PlacedMovement>& movements,
                                    const QString& organizationId, const QString& branchId);
    static bool insertLedgerEntry(QSqlDatabase& db, const PostAccountingEffect& effect,
                                  const QString& organizationId, const QString& branchId);
    static bool insertCashTransaction(QSqlDatabase& db, const PostCashEffect& effect,
                                      const QString& organizationId, const QString& branchId);
    // The rows of effects as the tables' one writers take them.
    static StockMovementRow movementRowOf(const PostInventoryEffect& effect, const QString& organizationId,
                                          const QString& branchId, const QString& warehouseId);
    static PartnerLedgerRow ledgerRowOf(const PostAccountingEffect& effect, const QString& organizationId,
                                        const QString& branchId);
    static CashPayloadInput cashRowOf(const PostCashEffect& effect, const QString& organizationId,
                                      const QString& branchId);

    // Number of rows of a document already in `stockMovements` /
    // `partnerLedger` ("referenceType = ? AND referenceId = ?").
    static qint64 countStockMovementsFor(QSqlDatabase& db, const QString& referenceType, const QString& referenceId);
    static qint64 countLedgerEntriesFor(QSqlDatabase& db, const QString& referenceType, const QString& referenceId);
};

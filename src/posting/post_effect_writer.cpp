#include "posting/post_effect_writer.h"

#include "cash/ledger/cash_row_writer.h"
#include "posting/post_accounting_effect.h"
#include "posting/post_cash_effect.h"
#include "posting/post_inventory_effect.h"
#include "storage/sql.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
bool exists(QSqlDatabase& db, const QString& sql, const QString& id) { return Sql::scalar(db, sql, {id}).has_value(); }

QVariant nullable(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }
} // namespace

bool PostEffectWriter::stockMovementExists(QSqlDatabase& db, const QString& id) {
    return exists(db, QStringLiteral("SELECT id FROM stockMovements WHERE id = ? LIMIT 1"), id);
}

bool PostEffectWriter::ledgerEntryExists(QSqlDatabase& db, const QString& id) {
    return exists(db, QStringLiteral("SELECT id FROM partnerLedger WHERE id = ? LIMIT 1"), id);
}

bool PostEffectWriter::cashTransactionExists(QSqlDatabase& db, const QString& id) {
    return exists(db, QStringLiteral("SELECT id FROM cashTransactions WHERE id = ? LIMIT 1"), id);
}

bool PostEffectWriter::productExists(QSqlDatabase& db, const QString& productId) {
    return exists(db, QStringLiteral("SELECT id FROM products WHERE id = ? LIMIT 1"), productId);
}

bool PostEffectWriter::productIsService(QSqlDatabase& db, const QString& productId) {
    return exists(db, QStringLiteral("SELECT id FROM products WHERE id = ? AND COALESCE(isService, 0) = 1 LIMIT 1"),
                  productId);
}

std::optional<bool> PostEffectWriter::productServiceFlag(QSqlDatabase& db, const QString& productId) {
    const auto v = Sql::scalar(db, QStringLiteral("SELECT COALESCE(isService, 0) = 1 FROM products WHERE id = ? LIMIT 1"),
                               {productId});
    if (!v) {
        return std::nullopt;
    }
    return v->toInt() == 1;
}

QHash<QString, bool> PostEffectWriter::productServiceFlags(QSqlDatabase& db, const QStringList& productIds) {
    QHash<QString, bool> found;
    if (productIds.isEmpty()) {
        return found;
    }
    found.reserve(productIds.size());
    // The ids go in as one bound JSON list: one statement whatever the
    // number of lines, each id found through the primary key.
    const QString list =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(productIds)).toJson(QJsonDocument::Compact));
    for (const QVariantMap& row :
         Sql::rows(db,
                   QStringLiteral("SELECT id, COALESCE(isService, 0) = 1 AS service FROM products "
                                  "WHERE id IN (SELECT value FROM json_each(?))"),
                   {list})) {
        found.insert(row.value(QStringLiteral("id")).toString(), row.value(QStringLiteral("service")).toInt() == 1);
    }
    return found;
}

// A row whose id is already there is left as it is: the insert itself
// finds it in the primary key, so no lookup goes before it, and a skipped
// row fires none of the table's triggers.
bool PostEffectWriter::insertStockMovement(QSqlDatabase& db, const PostInventoryEffect& e,
                                           const QString& organizationId, const QString& branchId,
                                           const QString& warehouseId) {
    return Sql::run(
               db,
               QStringLiteral("INSERT INTO stockMovements (id, organizationId, branchId, productId, movementType, "
                              "quantity, referenceType, referenceId, movementDate, createdBy, warehouseId) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(id) DO NOTHING"),
               {e.id, organizationId, branchId, e.productId, e.movementType, e.quantity, e.referenceType,
                e.referenceId, e.movementDate, e.createdBy, nullable(warehouseId)}) == 1;
}

void PostEffectWriter::writeStockMovements(QSqlDatabase& db, const std::vector<PlacedMovement>& movements,
                                           const QString& organizationId, const QString& branchId) {
    QVariantList values;
    values.reserve(qsizetype(movements.size() * 11));
    for (const PlacedMovement& m : movements) {
        const PostInventoryEffect& e = *m.effect;
        values << e.id << organizationId << branchId << e.productId << e.movementType << e.quantity
               << e.referenceType << e.referenceId << e.movementDate << e.createdBy << nullable(m.warehouseId);
    }
    Sql::insertRows(db,
                    QStringLiteral("INSERT INTO stockMovements (id, organizationId, branchId, productId, "
                                   "movementType, quantity, referenceType, referenceId, movementDate, createdBy, "
                                   "warehouseId) VALUES "),
                    11, values);
}

QSet<QString> PostEffectWriter::existingStockMovementIds(QSqlDatabase& db, const QStringList& ids) {
    QSet<QString> found;
    if (ids.isEmpty()) {
        return found;
    }
    // One read for a whole document: the ids go in as one bound JSON list.
    const QString list = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact));
    for (const QVariantMap& row :
         Sql::rows(db, QStringLiteral("SELECT id FROM stockMovements WHERE id IN (SELECT value FROM json_each(?))"),
                   {list})) {
        found.insert(row.value(QStringLiteral("id")).toString());
    }
    return found;
}

bool PostEffectWriter::insertLedgerEntry(QSqlDatabase& db, const PostAccountingEffect& e,
                                         const QString& organizationId, const QString& branchId) {
    return Sql::run(db,
                    QStringLiteral("INSERT INTO partnerLedger (id, organizationId, branchId, partnerKind, partnerId, "
                                   "entryType, referenceType, referenceId, amountSigned, notes, entryDate, createdBy) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(id) DO NOTHING"),
                    {e.id, organizationId, branchId, e.partnerKind, e.partnerId, e.entryType, e.referenceType,
                     e.referenceId, e.amountSigned, e.notes ? QVariant(*e.notes) : QVariant(), e.entryDate,
                     e.createdBy}) == 1;
}

CashPayloadInput PostEffectWriter::cashRowOf(const PostCashEffect& e, const QString& organizationId,
                                            const QString& branchId) {
    CashPayloadInput row;
    row.id = e.id;
    row.organizationId = organizationId;
    row.branchId = branchId;
    row.transactionType = e.transactionType;
    row.amount = e.amount;
    row.description = e.description;
    row.referenceType = e.referenceType;
    row.referenceId = e.referenceId;
    row.transactionDate = e.transactionDate;
    row.createdByUserId = e.createdBy;
    return row;
}

bool PostEffectWriter::insertCashTransaction(QSqlDatabase& db, const PostCashEffect& e,
                                             const QString& organizationId, const QString& branchId) {
    // The document carries its cash to the cloud itself: no outbox row.
    return CashRowWriter::write(db, cashRowOf(e, organizationId, branchId), CashRowWriter::Outbox::None);
}

qint64 PostEffectWriter::countStockMovementsFor(QSqlDatabase& db, const QString& referenceType,
                                                const QString& referenceId) {
    return Sql::count(db,
                      QStringLiteral("SELECT COUNT(*) FROM stockMovements WHERE referenceType = ? AND referenceId = ?"),
                      {referenceType, referenceId});
}

qint64 PostEffectWriter::countLedgerEntriesFor(QSqlDatabase& db, const QString& referenceType,
                                               const QString& referenceId) {
    return Sql::count(db,
                      QStringLiteral("SELECT COUNT(*) FROM partnerLedger WHERE referenceType = ? AND referenceId = ?"),
                      {referenceType, referenceId});
}

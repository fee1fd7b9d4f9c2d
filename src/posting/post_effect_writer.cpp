/*
 * Looks up, inserts and counts the stock, ledger and cash rows that a posting produces. An effect
 * holds no organization or branch, so the insert methods take these from the caller, build a full
 * table row with one of the row helpers and pass it to the writer of that table. The lookups let a
 * caller find out beforehand which ids are stored and which products are services. Each method
 * that touches the database uses the connection it is given, so its work belongs to whatever
 * transaction the caller has open there.
 */
#include "posting/post_effect_writer.h"

#include "cash/ledger/cash_row_writer.h"
#include "inventory/stock/stock_movement_writer.h"
#include "partners/ledger/partner_ledger_writer.h"
#include "posting/post_accounting_effect.h"
#include "posting/post_cash_effect.h"
#include "posting/post_inventory_effect.h"
#include "storage/sql.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// The answer is whether a row came back, not what it holds, so each query passed in must return no
// row when there is no match.
bool exists(QSqlDatabase& db, const QString& sql, const QString& id) { return Sql::scalar(db, sql, {id}).has_value(); }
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

// False has two meanings here: the product is not a service, or there is no such product.
// productServiceFlag tells the two apart. A NULL isService counts as 0, so such a product is not a
// service.
bool PostEffectWriter::productIsService(QSqlDatabase& db, const QString& productId) {
    return exists(db, QStringLiteral("SELECT id FROM products WHERE id = ? AND COALESCE(isService, 0) = 1 LIMIT 1"),
                  productId);
}

// Gives three answers: no value for an unknown product, else true or false. The comparison is done
// in the SELECT list and not in the WHERE clause, so a product that is not a service still returns
// a row, holding 0.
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
    // Without ids the answer is known to be empty, so no statement is run.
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
        // Only products that exist get an entry, so a caller must treat a missing key as unknown
        // and not as false. For ids A, B and C where B is not in the table, the result holds A and
        // C. An id listed twice still gives one entry.
        found.insert(row.value(QStringLiteral("id")).toString(), row.value(QStringLiteral("service")).toInt() == 1);
    }
    return found;
}

StockMovementRow PostEffectWriter::movementRowOf(const PostInventoryEffect& e, const QString& organizationId,
                                                const QString& branchId, const QString& warehouseId) {
    // The values are matched to the fields of StockMovementRow by position. Organization and
    // branch are both QString, so swapping them would still compile and store them in the wrong
    // columns; keep this order in step with the struct.
    return {e.id,           organizationId,  branchId,      e.productId,    warehouseId, e.movementType,
            e.quantity,     e.referenceType, e.referenceId, e.movementDate, e.createdBy};
}

// A row whose id is already there is left as it is: the insert itself
// finds it in the primary key, so no lookup goes before it, and a skipped
// row fires none of the table's triggers.
bool PostEffectWriter::insertStockMovement(QSqlDatabase& db, const PostInventoryEffect& e,
                                           const QString& organizationId, const QString& branchId,
                                           const QString& warehouseId) {
    return StockMovementWriter::write(db, movementRowOf(e, organizationId, branchId, warehouseId),
                                      StockMovementWriter::OnDuplicate::Skip);
}

// Stores the movements of a document in one call, in the order given. Organization and branch are
// common to all of them, while each movement brings its own warehouse. No duplicate mode is named
// here, unlike in insertStockMovement; existingStockMovementIds tells a caller which ids are
// already stored.
void PostEffectWriter::writeStockMovements(QSqlDatabase& db, const std::vector<PlacedMovement>& movements,
                                           const QString& organizationId, const QString& branchId) {
    std::vector<StockMovementRow> rows;
    rows.reserve(movements.size());
    for (const PlacedMovement& m : movements) {
        // The effect is held by pointer and read here, so it must not be null and must still exist
        // during this call.
        rows.push_back(movementRowOf(*m.effect, organizationId, branchId, m.warehouseId));
    }
    StockMovementWriter::writeAll(db, rows);
}

// Returns the subset of the given ids that is already stored; an id absent from the set has no row
// yet. It answers for many ids what stockMovementExists answers for one.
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

// Joins the effect with the organization and branch it lacks. The fields are set by name, so their
// order does not matter, and notes stay optional: absent notes are passed on as absent.
PartnerLedgerRow PostEffectWriter::ledgerRowOf(const PostAccountingEffect& e, const QString& organizationId,
                                              const QString& branchId) {
    PartnerLedgerRow row;
    row.id = e.id;
    row.organizationId = organizationId;
    row.branchId = branchId;
    row.partnerKind = e.partnerKind;
    row.partnerId = e.partnerId;
    row.entryType = e.entryType;
    row.referenceType = e.referenceType;
    row.referenceId = e.referenceId;
    row.amountSigned = e.amountSigned;
    row.notes = e.notes;
    row.entryDate = e.entryDate;
    row.createdBy = e.createdBy;
    return row;
}

// With Skip, an entry whose id is already stored is left alone, so posting the same effect again
// adds no second ledger row.
bool PostEffectWriter::insertLedgerEntry(QSqlDatabase& db, const PostAccountingEffect& e,
                                         const QString& organizationId, const QString& branchId) {
    return PartnerLedgerWriter::write(db, ledgerRowOf(e, organizationId, branchId),
                                      PartnerLedgerWriter::OnDuplicate::Skip);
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
    // The one field whose name differs between the two types: the effect's createdBy fills
    // createdByUserId.
    row.createdByUserId = e.createdBy;
    return row;
}

// Names no duplicate mode, unlike insertLedgerEntry. cashTransactionExists is the lookup for an id
// that may already be stored.
bool PostEffectWriter::insertCashTransaction(QSqlDatabase& db, const PostCashEffect& e,
                                             const QString& organizationId, const QString& branchId) {
    // The document carries its cash to the cloud itself: no outbox row.
    return CashRowWriter::write(db, cashRowOf(e, organizationId, branchId), CashRowWriter::Outbox::None);
}

// Type and id must both match, so rows of another reference type that happen to share the id are
// not counted. No match gives 0.
qint64 PostEffectWriter::countStockMovementsFor(QSqlDatabase& db, const QString& referenceType,
                                                const QString& referenceId) {
    return Sql::count(db,
                      QStringLiteral("SELECT COUNT(*) FROM stockMovements WHERE referenceType = ? AND referenceId = ?"),
                      {referenceType, referenceId});
}

// Counts the entries and ignores their amounts: two entries of 50 and -50 for one document give 2,
// although they cancel out.
qint64 PostEffectWriter::countLedgerEntriesFor(QSqlDatabase& db, const QString& referenceType,
                                               const QString& referenceId) {
    return Sql::count(db,
                      QStringLiteral("SELECT COUNT(*) FROM partnerLedger WHERE referenceType = ? AND referenceId = ?"),
                      {referenceType, referenceId});
}

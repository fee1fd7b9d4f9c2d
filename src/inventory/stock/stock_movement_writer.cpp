/*
 * Builds and runs the SQL that adds, restores and deletes stockMovements rows. Every public call
 * first goes through Sql::requireOpenTransaction, so a movement stands or falls with the rest of
 * the caller's transaction. New rows share one column list and one value order, restored rows go
 * by the table's own column names, and deletions pick rows by id, document or branch and return
 * how many went.
 */
#include "inventory/stock/stock_movement_writer.h"

#include "storage/sql.h"

namespace {
const char* const kMovementWriter = "StockMovementWriter";
// appendValues binds in exactly this order; a column added or moved here must change there too,
// with the marks in write and the 11 in writeAll.
const QString kMovementColumns = QStringLiteral(
    "id, organizationId, branchId, productId, movementType, quantity, referenceType, referenceId, movementDate, "
    "createdBy, warehouseId");

// An invalid QVariant is bound as NULL. The text is not trimmed here, so a value of spaces is
// stored as given.
QVariant blankAsNone(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

void appendValues(QVariantList& values, const StockMovementRow& r) {
    values << r.id << r.organizationId << r.branchId << r.productId << r.movementType << r.quantity << r.referenceType
           << r.referenceId << r.movementDate << r.createdBy << blankAsNone(r.warehouseId);
}

QString referenceMarks(qsizetype count) {
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i) {
        marks << QStringLiteral("?");
    }
    return marks.join(QStringLiteral(", "));
}
} // namespace

bool StockMovementWriter::write(QSqlDatabase& db, const StockMovementRow& row, OnDuplicate duplicate) {
    Sql::requireOpenTransaction(db, kMovementWriter);
    QVariantList values;
    appendValues(values, row);
    // The conflict clause names only id, so breaking another constraint still fails the statement
    // under Skip.
    const QString tail = duplicate == OnDuplicate::Skip ? QStringLiteral(" ON CONFLICT(id) DO NOTHING") : QString();
    // One changed row means the insert happened; a skipped duplicate changes none and gives false.
    return Sql::run(db,
                    QStringLiteral("INSERT INTO stockMovements (") + kMovementColumns +
                        QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)") + tail,
                    values) == 1;
}

void StockMovementWriter::writeAll(QSqlDatabase& db, const std::vector<StockMovementRow>& rows) {
    Sql::requireOpenTransaction(db, kMovementWriter);
    QVariantList values;
    values.reserve(qsizetype(rows.size() * 11));
    for (const StockMovementRow& r : rows) {
        appendValues(values, r);
    }
    // All rows lie in one flat list, and 11 says where each ends: three rows make 33 values.
    Sql::insertRows(db, QStringLiteral("INSERT INTO stockMovements (") + kMovementColumns + QStringLiteral(") VALUES "),
                    11, values);
}

void StockMovementWriter::restore(QSqlDatabase& db, const std::vector<QVariantMap>& rows) {
    Sql::requireOpenTransaction(db, kMovementWriter);
    if (rows.empty()) {
        return;
    }
    const QString table = QStringLiteral("stockMovements");
    const QStringList columns = Sql::columnNames(db, table);
    for (const QVariantMap& row : rows) {
        Sql::insertKnownColumns(db, table, row, columns);
    }
}

int StockMovementWriter::remove(QSqlDatabase& db, const QString& id) {
    Sql::requireOpenTransaction(db, kMovementWriter);
    return Sql::run(db, QStringLiteral("DELETE FROM stockMovements WHERE id = ?"), {id});
}

int StockMovementWriter::removeOf(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                  const QStringList& referenceTypes, const QString& referenceId) {
    Sql::requireOpenTransaction(db, kMovementWriter);
    if (referenceTypes.isEmpty()) {
        return 0;
    }
    // Binds follow the marks: organization, branch, types, reference. Two types make five of each.
    QVariantList binds{organizationId, branchId};
    for (const QString& type : referenceTypes) {
        binds << type;
    }
    binds << referenceId;
    // Found by the reference index: the "+" keeps the scope indexes out.
    return Sql::run(db,
                    QStringLiteral("DELETE FROM stockMovements WHERE +organizationId = ? AND +branchId = ? AND "
                                   "referenceType IN (") +
                        referenceMarks(referenceTypes.size()) + QStringLiteral(") AND referenceId = ?"),
                    binds);
}

int StockMovementWriter::removeBranch(QSqlDatabase& db, const QString& organizationId, const QString& branchId) {
    Sql::requireOpenTransaction(db, kMovementWriter);
    // The scope columns are the whole filter here, so they stand without the "+" that removeOf
    // uses.
    return Sql::run(db, QStringLiteral("DELETE FROM stockMovements WHERE organizationId = ? AND branchId = ?"),
                    {organizationId, branchId});
}

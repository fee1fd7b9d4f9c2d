#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

// One row of stockMovements as its writer takes it. A blank warehouse is
// stored as none.
struct StockMovementRow {
    QString id;
    QString organizationId;
    QString branchId;
    QString productId;
    QString warehouseId;
    QString movementType; // "in" or "out"
    double quantity = 0;
    QString referenceType;
    QString referenceId;
    QString movementDate;
    QString createdBy;
};

// The one writer of stockMovements: every document, transfer, edit, void,
// delete and restore adds or takes away its movements here, never in its own
// SQL. Each call runs inside the caller's open transaction (it throws
// std::logic_error without one) and moves no stock itself: the caller moves
// the stock through WarehouseStockMutator in the same transaction.
class StockMovementWriter {
public:
    enum class OnDuplicate { Fail, Skip };

    // True when the row was written; with Skip a row whose id is already
    // there is left as it is (found through the primary key, no lookup
    // first) and false comes back, with Fail the insert fails.
    static bool write(QSqlDatabase& db, const StockMovementRow& row, OnDuplicate duplicate = OnDuplicate::Fail);
    // The rows in that order, a few to a statement, for a caller that has
    // just found none of their ids in the same transaction.
    static void writeAll(QSqlDatabase& db, const std::vector<StockMovementRow>& rows);
    // Puts back rows a deletion kept whole (every column it read).
    static void restore(QSqlDatabase& db, const std::vector<QVariantMap>& rows);
    // Takes away one row; the number of rows taken.
    static int remove(QSqlDatabase& db, const QString& id);
    // Takes away every row of a document in the branch under any of the
    // reference types; the number of rows taken.
    static int removeOf(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                        const QStringList& referenceTypes, const QString& referenceId);
    // Takes away every row of the branch (clearing its data).
    static int removeBranch(QSqlDatabase& db, const QString& organizationId, const QString& branchId);
};

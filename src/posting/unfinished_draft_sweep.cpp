#include "posting/unfinished_draft_sweep.h"

#include "posting/posting_failure_record.h"
#include "posting/returns/return_posting_kind.h"
#include "posting/stock_document/stock_document_kind.h"
#include "storage/database_migrate_log.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <QStringList>

namespace {
// The ids of table's drafts that no failed posting explains.
QStringList leftoverDraftIds(QSqlDatabase& db, const QString& table, const QString& statusColumn,
                             const QString& entityType) {
    QStringList ids;
    for (const QVariantMap& row :
         Sql::rows(db,
                   // The drafts and the failure marks are each found in an
                   // index of their own (written out, so the planner takes
                   // them): a start reads neither every document nor the
                   // audit rows of every draft.
                   QStringLiteral("SELECT d.id FROM %1 d WHERE d.%2 = 'draft' AND NOT EXISTS (SELECT 1 FROM auditLogs "
                                  "a WHERE a.organizationId = d.organizationId AND a.entityType = ? AND a.entityId = "
                                  "d.id AND a.action = '%3')")
                       .arg(table, statusColumn, PostingFailureRecord::action()),
                   {entityType})) {
        ids << row.value(QStringLiteral("id")).toString();
    }
    return ids;
}

// Removes the drafts (their lines first) and their unsent outbox rows in one
// transaction; the number removed.
int removeDrafts(QSqlDatabase& db, const QStringList& ids, const QString& table, const QString& statusColumn,
                 const QString& itemTable, const QString& entityType) {
    if (ids.isEmpty()) {
        return 0;
    }
    int removed = 0;
    SqlTransaction tx(db);
    for (const QString& id : ids) {
        if (!itemTable.isEmpty()) {
            Sql::run(db, QStringLiteral("DELETE FROM %1 WHERE returnId = ?").arg(itemTable), {id});
        }
        // The status is asked again: only a draft goes.
        removed += Sql::run(db, QStringLiteral("DELETE FROM %1 WHERE id = ? AND %2 = 'draft'").arg(table, statusColumn),
                            {id});
        Sql::run(db,
                 QStringLiteral("DELETE FROM sync_outbox WHERE entity_type = ? AND entity_id = ? AND sync_state = "
                                "'pending'"),
                 {entityType, id});
    }
    tx.commit();
    DatabaseMigrateLog::write(QStringLiteral("removed %1 unposted %2 draft(s) left by an interrupted save: %3")
                                  .arg(removed)
                                  .arg(entityType, ids.join(QStringLiteral(", "))));
    return removed;
}
} // namespace

UnfinishedDraftSweep::Outcome UnfinishedDraftSweep::sweep(QSqlDatabase& db) {
    Outcome out;
    for (const StockDocumentKind* kind : {&StockDocumentKind::inventoryAdjustment(), &StockDocumentKind::openingStock()}) {
        const QStringList ids = leftoverDraftIds(db, kind->table, kind->statusColumn, kind->entityType);
        const int n = removeDrafts(db, ids, kind->table, kind->statusColumn, QString(), kind->entityType);
        (kind->adjustment ? out.inventoryAdjustments : out.openingStocks) = n;
    }
    for (const ReturnPostingKind* kind : {&ReturnPostingKind::sales(), &ReturnPostingKind::purchase()}) {
        const QStringList ids = leftoverDraftIds(db, kind->table, QStringLiteral("returnStatus"), kind->entityType);
        const int n = removeDrafts(db, ids, kind->table, QStringLiteral("returnStatus"), kind->itemTable, kind->entityType);
        (kind->sale ? out.salesReturns : out.purchaseReturns) = n;
    }
    return out;
}

/*
 * Re-analyses the tables on a bounded sample at group counts that double, skipping a closed or
 * mid-transaction connection.
 */
#include "storage/growing_write_statistics.h"

#include "storage/schema/database_schema.h"
#include "storage/sql.h"

#include <QSqlQuery>
#include <sqlite3.h>

void GrowingWriteStatistics::refresh(QSqlDatabase& db) {
    if (!db.isOpen() || inTransaction(db)) {
        return;
    }
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA analysis_limit=%1").arg(DatabaseSchema::kStatsSampleRows))) {
        q.exec(QStringLiteral("ANALYZE"));
    }
}

bool GrowingWriteStatistics::refreshAfterGroup(QSqlDatabase& db, qint64 groupsDone) {
    // 4 & 3 is 0, so refresh; 6 & 5 is 4, so skip.
    if (groupsDone <= 0 || (groupsDone & (groupsDone - 1)) != 0) {
        return false;
    }
    refresh(db);
    return true;
}

bool GrowingWriteStatistics::inTransaction(QSqlDatabase& db) {
    sqlite3* handle = db.isOpen() ? Sql::sqliteHandle(db) : nullptr;
    return handle != nullptr && sqlite3_get_autocommit(handle) == 0;
}

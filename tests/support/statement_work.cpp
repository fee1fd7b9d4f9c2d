/*
 * Registers a profile trace on the connection's SQLite handle. Each finished run of a statement
 * calls back into the object, which adds one statement and that run's virtual-machine steps to its
 * totals.
 */
#include "support/statement_work.h"

#include "storage/sql.h"

#include <sqlite3.h>

namespace {
int statementWorkTrace(unsigned type, void* context, void* statement, void*) {
    if (type == SQLITE_TRACE_PROFILE) {
        // Reset with the read, so a statement kept prepared counts each run
        // on its own.
        static_cast<StatementWork*>(context)->add(
            sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_VM_STEP, 1));
    }
    return 0;
}
} // namespace

StatementWork::StatementWork(QSqlDatabase db) {
    sqlite3* handle = Sql::sqliteHandle(db);
    _handle = handle;
    if (handle) {
        sqlite3_trace_v2(handle, SQLITE_TRACE_PROFILE, &statementWorkTrace, this);
    }
}

StatementWork::~StatementWork() {
    if (_handle) {
        // An empty mask and a null callback end the tracing, so SQLite keeps no pointer to a
        // destroyed object.
        sqlite3_trace_v2(static_cast<sqlite3*>(_handle), 0, nullptr, nullptr);
    }
}

QString StatementWork::summary() const {
    return QStringLiteral("%1 statements, %2 steps").arg(_statements).arg(_steps);
}

#include "support/sqlite_work_count.h"

#include "storage/sql.h"

#include <sqlite3.h>

namespace {
int sqliteWorkCountEvent(unsigned type, void* context, void* p, void* x) {
    auto* self = static_cast<SqliteWorkCount*>(context);
    if (type == SQLITE_TRACE_STMT) {
        // A trigger's sub-program reports itself as a "-- " comment.
        const char* text = static_cast<const char*>(x);
        if (!(text && text[0] == '-' && text[1] == '-')) {
            self->countStatement(text);
        }
    } else if (type == SQLITE_TRACE_ROW) {
        self->countRow();
    } else if (type == SQLITE_TRACE_PROFILE) {
        self->countSteps(sqlite3_stmt_status(static_cast<sqlite3_stmt*>(p), SQLITE_STMTSTATUS_VM_STEP, 1));
    }
    return 0;
}
} // namespace

SqliteWorkCount::SqliteWorkCount(QSqlDatabase db) {
    sqlite3* handle = Sql::sqliteHandle(db);
    _handle = handle;
    if (handle) {
        // A statement kept prepared carries the steps of its earlier runs
        // until it is next reported: start every one from nought.
        for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s)) {
            sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 1);
        }
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW | SQLITE_TRACE_PROFILE, sqliteWorkCountEvent, this);
    }
}

SqliteWorkCount::~SqliteWorkCount() {
    if (_handle) {
        sqlite3_trace_v2(static_cast<sqlite3*>(_handle), 0, nullptr, nullptr);
    }
}

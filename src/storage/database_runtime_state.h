#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// Per-connection memory of the runtime schema patches: what has run once on
// this connection, and a cache of column lists so that the patches re-run
// on every database() call stay cheap. Cleared when the connection closes.
struct DatabaseRuntimeState {
    bool runtimeOnceDone = false;
    bool warehouseSchemaReady = false;
    bool warehouseBackfillInFlight = false;
    // Column names per table as PRAGMA table_info last reported them on this
    // connection (tables that did not exist are not cached).
    QHash<QString, QStringList> columnCache;
    // The file's PRAGMA schema_version right after the last complete run of
    // the patch list; -1 before any. While the file reports the same value
    // nothing in its schema has changed, so the list has nothing to add.
    qint64 patchedSchemaVersion = -1;
    // How often the full list ran and how often the unchanged schema let a
    // call return at once (for tests and benchmarks).
    int fullRuns = 0;
    int fastRuns = 0;

    void clear() { *this = DatabaseRuntimeState{}; }
};

#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QHash>

// Per-connection memory of the runtime schema patches: what has run once on
// this connection, and a cache of column lists so that the patches re-run
// on every database() call stay cheap. Cleared when the connection closes.
struct DatabaseRuntimeState {
    bool runtimeOnceDone = false;
    bool warehouseSchemaReady = false;
    bool warehouseBackfillInFlight = false;
    QHash<QString, QStringList> columnCache;

    void clear() { *this = DatabaseRuntimeState{}; }
};

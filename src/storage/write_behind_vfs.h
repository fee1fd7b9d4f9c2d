#pragma once

#include <QString>

// A SQLite file layer for building one large database file on a single
// connection: its page writes are handed to a helper thread, which puts them
// on the disk while the connection goes on working. The connection reads
// back the pages not yet written from memory, and a sync, a truncation or
// the close waits until every page is written. A write the disk refuses is
// answered at the next write, read or sync, so the work fails rather than
// ending with a partial file.
//
// Meant for a file the connection holds alone (no journal, an exclusive
// lock, no memory mapping); every other file opened through the layer (an
// attached database, temporary files) is opened by SQLite's own layer,
// unchanged.
class WriteBehindVfs {
public:
    // The name to open the file under, with the connection option
    // connectOptions(): a file URI naming this layer.
    static QString uri(const QString& path);
    static QString connectOptions();
    // Pages held in memory at most before the connection waits for the
    // helper thread (twice this while one batch is being written).
    static constexpr int kPendingPages = 4096;
};

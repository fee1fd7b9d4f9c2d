#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Read-only connections to a database file kept open between reads, for a
// read that comes back often in the same parts (the store-movement
// dashboard, each time its period changes): a part finds the connection it
// left, with the schema read, and with the pages it read still in the
// connection's page cache as long as nothing was committed since (a commit
// empties every other connection's cache at its next read).
//
// A kept connection has a place: a group (one kind of read) and an index in
// it (the read's part). It works for one caller at a time, on the caller's
// thread; a caller that finds its place at work (two reads of the group at
// once) gets a connection of its own, closed after its work. A connection is
// given back with no statement of its left running, else it is closed: one
// that kept a read transaction open would read that old state next time.
// The statements its caller's thread kept prepared on it (Sql's kept
// statements) go with it to its next caller, on whichever thread that runs,
// so a read that comes back finds them prepared; they are dropped when it
// closes.
//
// The connections of a file are closed before the file is closed, replaced
// or deleted (DatabaseService does so): the idle ones at once, those at work
// as soon as their work returns.
class KeptReadConnections {
public:
    struct Place {
        QString group;
        int index = 0;
    };
    using Work = std::function<void(QSqlDatabase&)>;

    // What a connection keeps once its work is done: the pages it read too
    // (a read that comes back to the same pages), or only the schema it
    // parsed, its pages given back to the heap (a read of pages another
    // read will not want, whose cache would only hold memory).
    enum class Keep { pages, schema };

    // The most places a group keeps; a higher index runs on a connection of
    // its own, closed after. Eight parts and a pass beside them.
    static constexpr int kMostPlaces = 9;

    // Runs work on the kept connection of the place for path (opened first
    // when there is none, or opened again when the file at path is no
    // longer the one it has open), its page cache set to cacheKiB. Returns
    // the driver's text when no connection could be opened (work does not
    // run), or an empty text once work has run. What work throws passes
    // through; the connection it threw on is closed.
    static QString run(const QString& path, const Place& place, int cacheKiB, const Work& work,
                       Keep keep = Keep::pages);

    // Closes every connection kept for the file: the idle ones now, those
    // at work when their work returns.
    static void closeFile(const QString& path);

    // How many connections are kept for the file (idle or at work).
    static int keptFor(const QString& path);
};

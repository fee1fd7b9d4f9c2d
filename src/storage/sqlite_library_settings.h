#pragma once

// SQLite's settings for the whole process, made when this library loads,
// before any connection opens (SQLite takes them only then).
//
// SQLite counts every allocation it makes under one lock of the process
// unless told not to: readers on connections of their own then wait on
// each other at every page they read, and the program reads nothing of
// that count.
class SqliteLibrarySettings {
public:
    // Whether SQLite runs without counting its allocations.
    static bool allocationsUncounted();
};

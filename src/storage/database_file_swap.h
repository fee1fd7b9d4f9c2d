#pragma once

#include <QString>

// Puts a finished database file in place of another one by renaming it over
// it. Every connection to the working file must be closed first.
class DatabaseFileSwap {
public:
    // Throws a ServiceException (and deletes restored) when another program
    // still has working open (its write-ahead log, shared-memory or journal
    // file is still there) or the rename fails; working is then unchanged.
    static void replace(const QString& working, const QString& restored);
};

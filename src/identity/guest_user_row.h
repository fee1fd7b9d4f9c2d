#pragma once

#include <QSqlDatabase>

// The built-in guest user row, one per database, in the first organization
// and its first branch. Its password is a value no typed password matches.
class GuestUserRow {
public:
    // Inserts the row when no users row has the guest id and an organization
    // with a branch exists; a conflict with a unique index reaches the
    // caller. An existing guest row whose password could be typed (older
    // versions stored the hash of a fixed marker text) is given the unusable
    // value. Returns true when a row was inserted.
    static bool ensure(QSqlDatabase& db);
};

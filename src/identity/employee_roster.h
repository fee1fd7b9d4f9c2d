#pragma once

#include <QString>
#include <QVariantMap>
#include <vector>

// The employees page's list of users (rows as IdentityService::listUsers
// gives them): its order and its search.
class EmployeeRoster {
public:
    // The text of a row's column; empty when the row has none.
    static QString field(const QVariantMap& row, const char* key);
    // Roster order: accountant and branch_manager 0, cashier 1, owner 2, any
    // other role 9 (compared as stored).
    static int roleRank(const QString& storedRole);
    // By role rank, then the full name lower-cased; equal rows keep their order.
    static void sort(std::vector<QVariantMap>& users);
    // The users without those hidden from the roster, in order, that the
    // search text (trimmed, any case) finds in the full name, the user name,
    // the phone or the dial code; a blank search finds all.
    static std::vector<QVariantMap> filtered(const std::vector<QVariantMap>& users, const QString& search);
};

#pragma once

#include "identity/user_row.h"

#include <QString>
#include <vector>

// The employees page's list of users (as IdentityService::listUsers gives
// them): its order and its search.
class EmployeeRoster {
public:
    // Roster order: accountant and branch_manager 0, cashier 1, owner 2, any
    // other role 9 (compared as stored).
    static int roleRank(const QString& storedRole);
    // By role rank, then the full name lower-cased; equal rows keep their order.
    static void sort(std::vector<UserRow>& users);
    // The users without those hidden from the roster, in order, that the
    // search text (trimmed, any case) finds in the full name, the user name,
    // the phone or the dial code; a blank search finds all.
    static std::vector<UserRow> filtered(const std::vector<UserRow>& users, const QString& search);
};

#pragma once

#include <QVariantMap>

// Which local users count as team users of the cloud account.
class TeamUsersSyncService {
public:
    // A `users` row whose role (trimmed, any case) is neither guest nor owner
    // and whose password is a bcrypt hash; a plain-text password never counts.
    static bool isEligibleTeamUserRow(const QVariantMap& row);
};

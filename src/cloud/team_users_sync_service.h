#pragma once

#include <QString>

// Which local users count as team users of the cloud account.
class TeamUsersSyncService {
public:
    // A user whose stored role (trimmed, any case) is neither guest nor owner
    // and whose stored password is a bcrypt hash; a plain-text password never
    // counts.
    static bool isEligibleTeamUser(const QString& storedRole, const QString& storedPassword);
};

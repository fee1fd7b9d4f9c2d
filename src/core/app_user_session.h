#pragma once

#include <QString>

// The working session: who works, in which organization and branch.
struct AppUserSession {
    QString organizationId;
    QString branchId;
    QString userId;
    QString role;
    QString username;

    bool isGuest() const { return role.trimmed().toLower() == QLatin1String("guest"); }
};

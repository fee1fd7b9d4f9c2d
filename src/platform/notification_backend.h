#pragma once

#include <QString>

// The desktop's notification service, as the program needs it.
class NotificationBackend {
public:
    virtual ~NotificationBackend() = default;
    // True when the desktop's notification service accepted the identity.
    virtual bool initialize(const QString& appName, const QString& appUserModelId, const QString& guid) = 0;
    virtual bool show(int id, const QString& title, const QString& body) = 0;
};

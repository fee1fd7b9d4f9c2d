#pragma once

#include "platform/notification_backend.h"

#include <QHash>

// Notifications through the freedesktop notification service on the session
// bus; initialization fails when no such service runs.
class DbusNotificationBackend : public NotificationBackend {
public:
    bool initialize(const QString& appName, const QString& appUserModelId, const QString& guid) override;
    bool show(int id, const QString& title, const QString& body) override;

private:
    QString _appName;
    QHash<int, uint> _serverIds; // our id → the server's id, so a repeated id replaces
};

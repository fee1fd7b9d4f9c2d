/*
 * Sends desktop notifications over the session bus: initialize checks that the service is
 * registered and keeps the application name, which show then sends with each message while
 * remembering the id that the server answered.
 */
#include "platform/dbus_notification_backend.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

bool DbusNotificationBackend::initialize(const QString& appName, const QString&, const QString&) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) {
        return false;
    }
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(kService);
    if (!registered.isValid() || !registered.value()) {
        return false;
    }
    _appName = appName;
    return true;
}

bool DbusNotificationBackend::show(int id, const QString& title, const QString& body) {
    QDBusInterface iface(kService, kPath, kService, QDBusConnection::sessionBus());
    if (!iface.isValid()) {
        return false;
    }
    // Zero asks for a new notification. If the server answered 7 for our id 3, the next show of id
    // 3 sends 7 and replaces that one.
    const uint replaces = _serverIds.value(id, 0);
    // The final -1 leaves the display time to the server.
    QDBusReply<uint> reply = iface.call(QStringLiteral("Notify"), _appName, replaces, QString(), title, body,
                                        QStringList(), QVariantMap(), -1);
    if (!reply.isValid()) {
        return false;
    }
    _serverIds.insert(id, reply.value());
    return true;
}

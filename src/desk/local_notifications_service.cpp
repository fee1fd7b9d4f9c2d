/*
 * Passes reminders to a notification backend and falls back to the inAppNotice signal when the
 * backend is not initialised, returns false or throws. init must succeed before
 * showCalendarReminder uses the backend; a failed init may be tried again.
 */
#include "desk/local_notifications_service.h"

#include "foundation/swallowed_failure.h"
#include "platform/dbus_notification_backend.h"

#include <cstdlib>

LocalNotificationsService::LocalNotificationsService() : _backend(std::make_unique<DbusNotificationBackend>()) {}

// Defined here, where the backend header is included, since the class header only declares
// NotificationBackend.
LocalNotificationsService::~LocalNotificationsService() = default;

LocalNotificationsService& LocalNotificationsService::instance() {
    static LocalNotificationsService* service = new LocalNotificationsService();
    return *service;
}

void LocalNotificationsService::init() {
    if (_initialized || !_backend) {
        return;
    }
    try {
        _initialized = _backend->initialize(QString::fromLatin1(kAppName), QString::fromLatin1(kAppUserModelId),
                                            QString::fromLatin1(kGuid));
    } catch (...) {
        _initialized = false;
    }
}

int LocalNotificationsService::notificationIdFor(int id) {
    // Widened first because the absolute value of the smallest int does not fit an int. Results
    // lie in 13000 to 19999: -7001 gives 13001, the same as 1.
    const long long absId = std::llabs(static_cast<long long>(id));
    return 13000 + static_cast<int>(absId % 7000);
}

void LocalNotificationsService::showCalendarReminder(const QString& title, const QString& body, int id) {
    if (!_initialized) {
        Q_EMIT inAppNotice(title, body);
        return;
    }
    try {
        if (!_backend->show(notificationIdFor(id), title, body)) {
            Q_EMIT inAppNotice(title, body);
        }
    } catch (...) {
        // The desktop's service failed: the notice is shown in the window.
        SwallowedFailure::log("the desktop notification");
        Q_EMIT inAppNotice(title, body);
    }
}

void LocalNotificationsService::setBackendForTesting(std::unique_ptr<NotificationBackend> backend) {
    _backend = std::move(backend);
    // The new backend needs its own init call.
    _initialized = false;
}

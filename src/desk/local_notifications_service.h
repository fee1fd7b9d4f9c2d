#pragma once

#include <QObject>
#include <QString>
#include <memory>

class NotificationBackend;

// Desktop notifications for appointment reminders. When the desktop has no
// notification service, reminders are offered to the window as an in-app
// notice instead (inAppNotice).
class LocalNotificationsService : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kAppName = "RuziDov";
    static constexpr const char* kAppUserModelId = "RIVODA.RuziDov.Desktop";
    static constexpr const char* kGuid = "5b0f6f3e-2a41-4c8e-9d57-7e3c1a6b2f90";

    static LocalNotificationsService& instance();

    // Initialises the desktop notification service once; later calls after
    // a success do nothing.
    void init();
    bool isInitialized() const { return _initialized; }
    void showCalendarReminder(const QString& title, const QString& body, int id);

    // 13000 + |id| mod 7000.
    static int notificationIdFor(int id);

    void setBackendForTesting(std::unique_ptr<NotificationBackend> backend);

Q_SIGNALS:
    void inAppNotice(const QString& title, const QString& body);

private:
    LocalNotificationsService();
    ~LocalNotificationsService() override;
    std::unique_ptr<NotificationBackend> _backend;
    bool _initialized = false;
};

#pragma once

#include <QObject>
#include <memory>

class AccountingService;
class BackupCentreFlows;
class QToolButton;
class UpdateCheckController;
class QWidget;

// The home screen's admin menu: products, store settings, team and security, backup
// and restore, printer, program update and a message to the developer. Each
// entry checks the signed-in user's rights before it opens its screen.
class HomeAdminMenu : public QObject {
    Q_OBJECT
public:
    HomeAdminMenu(AccountingService& service, QWidget* host);
    ~HomeAdminMenu() override;

    // The app-bar button that opens the menu (owned by the caller's layout).
    QToolButton* button() const { return _button; }
    BackupCentreFlows& backupFlows() { return *_backupFlows; }

    // The products window (search, add and edit products, catalogue tools).
    void openInventory();
    void openStoreSettings();
    void openUsersAndSecurity();
    void openBackupCentre();
    void openPrinterTools();
    void openProgramUpdate();
    void openDeveloperFeedback();

    // The silent update check: after start-up, after a staff sign-in, when
    // the program comes back to the foreground, and hourly. It runs only
    // when an update source is configured (environment or update file), so
    // an unconfigured program never contacts a server. A found update marks
    // the menu and opens the update dialog once.
    void onHomeReady();
    void onStaffSignedIn();
    UpdateCheckController* updateChecks() const { return _updates; }

Q_SIGNALS:
    // Settings or data changed: the home screen reloads what it shows.
    void settingsChanged();

private:
    void retranslate();

    AccountingService& _service;
    QWidget* _host;
    QToolButton* _button = nullptr;
    std::unique_ptr<BackupCentreFlows> _backupFlows;
    UpdateCheckController* _updates = nullptr;
    bool _updateDialogShown = false;
};

#pragma once

#include "settings/store_settings_store.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <QStringList>
#include <optional>
#include <memory>

class AccountingService;
class BackupCentreFlows;
class QAction;
class QMenu;
class QToolButton;
class UpdateCheckController;
class QWidget;

// The home screen's admin menu ("System admin"): my account, employees,
// settings, printer, the two voiding pages, backup, our agents, help,
// about, program update and feedback to the developer, in that order,
// always all twelve; each action makes its own checks, and every one but
// the voiding pages ends with a reload of the figures.
class HomeAdminMenu : public QObject {
    Q_OBJECT
public:
    HomeAdminMenu(AccountingService& service, QWidget* host);
    ~HomeAdminMenu() override;

    // The app-bar button that opens the menu (owned by the caller's layout).
    QToolButton* button() const { return _button; }
    BackupCentreFlows& backupFlows() { return *_backupFlows; }
    // Applies the start-with-the-system switch of the store settings at once;
    // the failure's text, or none.
    void setStartupSync(std::function<std::optional<QString>(bool)> sync) { _startupSync = std::move(sync); }

    // The twelve entry keys in menu order.
    static QStringList entryKeys();
    // Runs the entry of a key at once (nothing for an unknown key). The
    // menu's own entries call it once the menu has returned.
    void handleAction(const QString& key);

    // The products window (search, add and edit products, catalogue tools).
    void openInventory();
    void openStoreSettings();
    // Team and security from the menu: without a signed-in staff member the
    // employees sheet (sign in, or manage); else the screen when the role may
    // manage users, else the no-permission notice.
    void openUsersAndSecurity();
    void openBackupCentre();
    // The page voiding cash amounts (true) or the one voiding vouchers.
    void openVoidPage(bool amounts);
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

    // The flows the settings screen hands work to; from is the screen that
    // asked, the parent of every dialog they open.
    // Each asks over `from` and returns at once; the work follows the answer.
    // Asks, clears the branch's operational data and says so; a refusal or
    // failure of the clearing is shown over `from`.
    void clearOperationalData(QWidget* from);
    // Only for the guest session or the owner: asks for the typed phrase,
    // erases everything and reports; `erased` runs once everything was
    // erased.
    void confirmAndFactoryReset(QWidget* from, std::function<void()> erased = {});
    // `applied` gets the order the user applied.
    void reorderDashboardTiles(const QStringList& order, QWidget* from,
                               std::function<void(const QStringList&)> applied);
    // The users and security screen over the settings screen, when the role
    // may manage users; otherwise nothing.
    void openUsersAndSecurityFrom(QWidget* from);

Q_SIGNALS:
    // Settings or data changed: the home screen reloads what it shows.
    void settingsChanged();
    // The user chose to sign in with a staff account.
    void staffSignInRequested();
    // The working session was replaced (a factory reset ends in guest mode).
    void sessionReplaced();
    // "My account": the home opens the account page or the sign-in.
    void myAccountRequested();

private:
    void retranslate();
    void fillMenu(QMenu* menu);
    // The signed-in cloud account's e-mail, trimmed; blank without one.
    static QString accountEmailLine();
    void addAccountEntry(QMenu* menu, const QString& email);
    void runOnChoice(QAction* action, const QString& key);
    void openUsersSecurityScreen(QWidget* parent, bool backToSettings);
    // Saves what the settings screen closed with (none: cancelled) and says so.
    void saveStoreSettings(const StoreSettingsStore::Loaded& loaded, const std::optional<StoreSettingsBundle>& chosen);
    void factoryReset(QWidget* parent, const std::function<void()>& erased);

    AccountingService& _service;
    QWidget* _host;
    QToolButton* _button = nullptr;
    std::unique_ptr<BackupCentreFlows> _backupFlows;
    UpdateCheckController* _updates = nullptr;
    bool _updateDialogShown = false;
    // The screens a queued call may ask for again while they are open.
    QPointer<QWidget> _storeSettings;
    QPointer<QWidget> _programUpdate;
    std::function<std::optional<QString>(bool)> _startupSync;
};

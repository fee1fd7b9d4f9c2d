#pragma once

#include "core/app_user_session.h"
#include "settings/shell_store_settings.h"

#include <QDateTime>
#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AccountingService;
class HomeAdminMenu;
class ExitBackupWriter;
class IdleLockBarrier;
class QLabel;
class QStackedLayout;
class QTimer;
class QToolButton;
class SessionIdentityBar;
class StaffLoginGateBarrier;
class StartupRegistration;

// The home screen's frame: the bootstrap that prepares the default rows,
// the settings and the working session (each step with a time limit, a
// 45-second watchdog that opens the interface even when a step hangs), the
// app bar with the signed-in identity, the staff login barrier, session
// switching, the idle lock and the quit with its exit backup; the app bar
// (wide and compact forms, quick search, notifications bell with its badge,
// theme, quit), the dashboard body (HomeDashboard), the compact navigation
// bar and the keys Ctrl+D (dark mode) and Ctrl+K (quick search).
class HomeScreen : public QWidget {
    Q_OBJECT
public:
    // A bootstrap step that reports once through `done` (with the error, or
    // null on success). Steps run on the UI thread.
    using Done = std::function<void(std::exception_ptr)>;
    using AsyncStep = std::function<void(Done)>;

    struct Timings {
        int bootstrapDefaultsMs = 30000;
        int loadStoreSettingsMs = 8000;
        int startupRegistrationMs = 5000;
        int ensureWorkingSessionMs = 8000;
        int reconcileScopeMs = 10000;
        int watchdogMs = 45000;
        int idleTickMs = 30000;
        int clockTickMs = 1000;
    };

    struct Options {
        Timings timings;
        // Replacements of the bootstrap steps (for hanging or failing steps
        // in tests); empty means the service's own.
        AsyncStep bootstrapDefaults;
        AsyncStep loadStoreSettings;
        AsyncStep ensureWorkingSession;
        std::shared_ptr<StartupRegistration> startupRegistration;
        std::shared_ptr<ExitBackupWriter> exitBackupWriter;
        // Ends the program (AppShutdown::exitApplication by default).
        std::function<void(QWidget* window)> exitApplication;
        // The clock of the home figures (their "today" and cache age).
        std::function<QDateTime()> figuresClock;
        // Built ahead, out of sight: the start (bootstrap and its watchdog)
        // waits for start().
        bool startWhenShown = false;
    };

    explicit HomeScreen(AccountingService& service, QWidget* parent = nullptr);
    HomeScreen(AccountingService& service, Options options, QWidget* parent = nullptr);
    ~HomeScreen() override;
    // Starts the bootstrap of a screen built with startWhenShown; once.
    void start();

    // ---- state read by tests and the root ----
    bool loading() const { return _loading; }
    bool bootstrapUiOpened() const { return _bootstrapUiOpened; }
    bool sessionReady() const { return _sessionReady; }
    bool loginBarrierShown() const { return _loginBarrierShown; }
    bool idleLockShown() const { return _idleLockShown; }
    bool idleWatcherRunning() const;
    bool exiting() const { return _exiting; }
    QString sessionUserName() const { return _sessionUserName; }
    QString appBarName() const { return _appBarName; }
    QString appBarRole() const { return _appBarRole; }
    QString appBarAvatarPath() const { return _appBarAvatarPath.value_or(QString()); }
    QString storeName() const { return _storeName; }
    const ShellStoreSettings::UiPrefs& uiPrefs() const { return _uiPrefs; }
    QString openedStartupScreen() const { return _openedStartupScreen; }
    int dashboardLoads() const { return _dashboardLoads; }
    bool watchdogFired() const { return _watchdogFired; }
    StaffLoginGateBarrier* loginBarrier() const;
    IdleLockBarrier* idleLockBarrier() const;
    QString lastSnackText() const { return _lastSnack; }

    // ---- bootstrap ----
    void _bootstrap();
    void _openBootstrapUi(bool loadFigures = true);
    void _finishBootstrap();
    void _tryStartupScreenAfterLogin();
    void _loadStoreSettings();
    void _loadDashboard();

    // ---- sign-in and session switching ----
    void _syncStaffLoginGateFromPrefs();
    void _completeLoginAfterSuccess(const QString& username, const AppUserSession& session);
    void _refreshAppBarLoginDisplay();
    void _openSessionIdentitySheet();
    void _openRoleQuickLogin(const QString& role);
    void _openStaffLoginFormFullscreen();
    void _openStaffMyAccountDialog();
    void _confirmStaffLogout(QWidget* context, std::function<void(bool)> answered);
    void _returnToGuestSession(bool logoutSubscriber = false);
    void _finalizeGuestSessionAfterLogout();
    void _onRememberLoginChanged(bool remember);

    // ---- idle lock ----
    void _startIdleWatcher();
    void _stopIdleWatcher();
    // One tick of the idle watcher.
    void _idleTick();

    // ---- exit ----
    void _promptCloseApplication();
    // Confirmation and exit backup; `answered(true)` when the program is to end.
    void _handleAppExit(std::function<void(bool)> answered);
    // The exit question: where the exit backup goes, or that none is made.
    static QString exitQuestionText(bool backup, const QString& folderPath, const QString& driveLetter);
    void _leaveApplication();
    std::optional<QString> _syncWindowsStartupRegistration(bool enabled);

    // ---- dashboard ----
    class HomeDashboard* dashboard() const { return _dashboard; }
    HomeAdminMenu* adminMenu() const { return _adminMenu; }
    void _refreshDashboardAfterMutation();
    void _toggleDarkMode();
    void _showGlobalSearch();
    void _openSearchHit(const struct QuickSearchHit& hit);
    void _interactiveBackup();
    // The cloud-account page: the signed-in account, or its sign-in panel.
    void _openMyAccountPage();
    // The bell's badge text (empty when hidden).
    QString badgeText() const;
    bool compactLayout() const { return _compact; }

    void _showSuccess(const QString& message);
    void _showNotice(const QString& message);
    void _showError(const QString& message, QWidget* messengerContext = nullptr);

Q_SIGNALS:
    void bootstrapFinished();
    void dashboardReloadRequested();
    void startupScreenRequested(const QString& screen);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // ---- frame (home_screen_layout.cpp, home_screen_app_bar.cpp) ----
    void buildFrame();
    void buildLoadingView();
    void buildAppBar();
    void buildDashboard();
    void buildNavBar();
    void applyFrameColours();
    void retranslate();
    void rebuildIdentityBar();
    void rebuildMoreMenu();
    void refreshAppBarIcons();
    void refreshLogo();
    void applyWindowClass();
    void updateBadge(int count);
    void installModuleOpeners();
    // Each opener family lives in its own file: the expenses tile and its
    // chips, the queries tile and the audit log, the desk tools footer.
    void installExpenseOpeners();
    void installReportOpeners();
    void installDeskToolOpeners();
    // The cloud tile opens "Zorv Cloud"; every figures reload offers the
    // report snapshot for upload.
    void installCloudOpeners();
    void showLoginBarrier(bool show);
    void showIdleLock(bool show);
    void stackOverlays();
    void runWithLimit(const AsyncStep& step, int limitMs, const QString& what,
                      std::function<void(std::exception_ptr)> then);
    void afterSettingsLoaded();
    void afterDefaultsAndSettings();
    // Brings the start-with-the-system entry in line with the preference on
    // a worker; only its message is logged.
    void syncStartupRegistrationInBackground();
    void afterSession(bool guestOk);
    void applyLoadedSettings(const ShellStoreSettings::Values& values);
    void saveRememberedLogin();
    void showExitBackupResult(bool ok, const QString& text, std::function<void()> closed);

    AccountingService& _service;
    Options _options;
    bool _startAsked = false;

    bool _sessionReady = true;
    bool _loading = true;
    bool _bootstrapUiOpened = false;
    bool _startupScreenDone = false;
    bool _loginBarrierShown = false;
    bool _idleLockShown = false;
    bool _exiting = false;
    bool _watchdogFired = false;
    QString _sessionUserName = QStringLiteral("-");
    // The start-up counts on a pool thread with a connection of their own;
    // waited for before the screen (and the database under it) goes.
    QFuture<void> _diagnostics;
    QString _appBarName = QStringLiteral("-");
    QString _appBarRole = QStringLiteral("guest");
    std::optional<QString> _appBarAvatarPath;
    QString _storeName = QString::fromUtf8(ShellStoreSettings::kPlaceholderStoreName);
    ShellStoreSettings::UiPrefs _uiPrefs;
    QDateTime _clock;
    QString _openedStartupScreen;
    int _dashboardLoads = 0;
    QString _lastSnack;

    // bootstrap progress
    bool _defaultsDone = false;
    bool _settingsDone = false;
    bool _sessionStepStarted = false;
    QString _defaultsError; // null when none

    QTimer* _watchdog = nullptr;
    QTimer* _clockTimer = nullptr;
    QTimer* _idleWatcher = nullptr;

    QStackedLayout* _stack = nullptr;
    QWidget* _loadingView = nullptr;
    QLabel* _loadingText = nullptr;
    QWidget* _frame = nullptr;
    QWidget* _appBar = nullptr;
    HomeAdminMenu* _adminMenu = nullptr;
    QLabel* _title = nullptr;
    QWidget* _leadingArea = nullptr;
    QWidget* _identityHolder = nullptr;
    SessionIdentityBar* _identityBar = nullptr;
    QToolButton* _adminIconButton = nullptr;
    QToolButton* _searchButton = nullptr;
    QToolButton* _bellButton = nullptr;
    QLabel* _badge = nullptr;
    QToolButton* _themeButton = nullptr;
    QToolButton* _auditButton = nullptr;
    QToolButton* _quitButton = nullptr;
    QToolButton* _moreButton = nullptr;
    QLabel* _logo = nullptr;
    class HomeDashboard* _dashboard = nullptr;
    QWidget* _navBar = nullptr;
    bool _compact = false;
    QPointer<StaffLoginGateBarrier> _loginBarrier;
    QPointer<IdleLockBarrier> _idleLockBarrier;
};

#pragma once

#include "home/ui/home_bootstrap.h"
#include "home/ui/home_exit_flow.h"
#include "home/ui/home_screen_options.h"
#include "home/ui/home_session_controller.h"
#include "home/ui/home_view.h"
#include "settings/shell_store_settings.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class AccountingService;
class HomeAdminMenu;
class IdleLockBarrier;
class QLabel;
class QStackedLayout;
class QTimer;
class QToolButton;
class SessionIdentityBar;
class StaffLoginGateBarrier;

// The home screen's view: the loading view, the app bar (wide and compact
// forms, the signed-in identity, quick search, notifications bell with its
// badge, theme, quit), the dashboard body (HomeDashboard), the compact
// navigation bar and the keys Ctrl+D (dark mode) and Ctrl+K (quick search),
// with the module openers of its tiles. Its start is HomeBootstrap's, who
// works at it HomeSessionController's (staff gate, session switching, idle
// lock), and leaving the program HomeExitFlow's; they see it only as the
// HomeView it implements.
class HomeScreen : public QWidget, private HomeView {
    Q_OBJECT
public:
    using Done = HomeBootstrap::Done;
    using AsyncStep = HomeBootstrap::AsyncStep;

    using Timings = HomeScreenTimings;
    using Options = HomeScreenOptions;

    explicit HomeScreen(AccountingService& service, QWidget* parent = nullptr);
    HomeScreen(AccountingService& service, Options options, QWidget* parent = nullptr);
    ~HomeScreen() override;
    // Starts the bootstrap of a screen built with startWhenShown; once.
    void start();

    HomeBootstrap& bootstrap() override { return *_starter; }
    HomeSessionController& session() override { return *_session; }
    HomeExitFlow& exitFlow() override { return *_exitFlow; }

    // ---- state read by tests and the root ----
    bool loading() const { return _starter->loading(); }
    bool bootstrapUiOpened() const { return _starter->bootstrapUiOpened(); }
    bool sessionReady() const { return _session->sessionReady(); }
    bool loginBarrierShown() const { return _session->loginBarrierShown(); }
    bool idleLockShown() const { return _session->idleLockShown(); }
    bool idleWatcherRunning() const { return _session->idleWatcherRunning(); }
    bool exiting() const { return _exitFlow->exiting(); }
    QString sessionUserName() const { return _session->sessionUserName(); }
    QString appBarName() const { return _session->appBarName(); }
    QString appBarRole() const { return _session->appBarRole(); }
    QString appBarAvatarPath() const { return _session->appBarAvatarPath().value_or(QString()); }
    QString storeName() const override { return _storeName; }
    const ShellStoreSettings::UiPrefs& uiPrefs() const { return _uiPrefs; }
    QString openedStartupScreen() const { return _starter->openedStartupScreen(); }
    int dashboardLoads() const { return _dashboardLoads; }
    bool watchdogFired() const { return _starter->watchdogFired(); }
    StaffLoginGateBarrier* loginBarrier() const { return _session->loginBarrier(); }
    IdleLockBarrier* idleLockBarrier() const { return _session->idleLockBarrier(); }
    QString lastSnackText() const { return _lastSnack; }

    // ---- dashboard ----
    class HomeDashboard* dashboard() const { return _dashboard; }
    HomeAdminMenu* adminMenu() const { return _adminMenu; }
    void _loadDashboard();
    void _refreshDashboardAfterMutation();
    void _toggleDarkMode();
    void _showGlobalSearch();
    // Keeps the quick notes' board the notes dialog closed with.
    void _keepQuickNotes(const QString& board);
    void _openSearchHit(const struct QuickSearchHit& hit);
    void _interactiveBackup();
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
    // The quick search while it is open (one at a time).
    QPointer<QWidget> _searchDialog;
    // ---- frame (home_screen_layout.cpp, home_screen_app_bar.cpp) ----
    void buildFrame();
    void buildLoadingView();
    void buildAppBar();
    void buildDashboard();
    void buildNavBar();
    void applyFrameColours();
    void retranslate() override;
    void rebuildIdentityBar() override;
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
    // The idle lock and the login barrier cover the whole screen.
    void stackOverlays() override;

    // ---- what the controllers see (HomeView, home_screen.cpp) ----
    const Options& options() const override { return _options; }
    ShellStoreSettings::UiPrefs& preferences() override { return _uiPrefs; }
    void takeStoreSettings(const QString& storeName, const ShellStoreSettings::UiPrefs& preferences) override;
    QWidget& host() override { return *this; }
    void showFrame() override;
    void loadDashboard() override { _loadDashboard(); }
    void openModule(const QString& module) override;
    void reloadStoreLook() override;
    void resetDashboardForGuest() override;
    void announceReady() override;
    void announceStaffSignedIn() override;
    void announceStartupScreen(const QString& screen) override;
    void showSuccess(const QString& message) override { _showSuccess(message); }
    void showNotice(const QString& message) override { _showNotice(message); }
    void showError(const QString& message) override { _showError(message); }

    AccountingService& _service;
    Options _options;

    QString _storeName = QString::fromUtf8(ShellStoreSettings::kPlaceholderStoreName);
    ShellStoreSettings::UiPrefs _uiPrefs;
    QDateTime _clock;
    int _dashboardLoads = 0;
    QString _lastSnack;

    QTimer* _clockTimer = nullptr;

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

    // Declared last: they go first, while the view they drive still stands.
    std::unique_ptr<HomeBootstrap> _starter;
    std::unique_ptr<HomeSessionController> _session;
    std::unique_ptr<HomeExitFlow> _exitFlow;
};

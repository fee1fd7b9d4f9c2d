#pragma once

#include "shell/app_update_manifest.h"
#include "platform/package_info.h"
#include "shell/app_update_service.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

class InstallerDownload;
class InstallerLauncher;
class QButtonGroup;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class UrlOpener;

// The program-update dialog: whether a newer version exists, its release
// notes in the interface language, the installed program's details, and the
// in-place update (backup first, confirmation, download with a progress bar
// and a cancel button, SHA-256 check, then the setup program on Windows or
// the verified file's folder and the download page elsewhere).
//
// The home screen opens it over its window (no loop of its own) and provides:
//   Actions::backupBeforeUpdate  its automatic pre-update backup; answers
//                                true on success. Without it no download
//                                starts.
//   Actions::exitApplication     called exitDelayMs (2 s) after the setup
//                                program started (AppShutdown::exitApplication).
//   Actions::contactSupport / openDownloadPage  optional replacements for
//                                opening the support chat / download page
//                                through the UrlOpener.
// Short notices (snack bars) go out through noticeRequested(text, ms).
class ProgramUpdateDialog : public QDialog {
    Q_OBJECT
public:
    struct Actions {
        std::function<bool()> backupBeforeUpdate;
        std::function<void()> exitApplication;
        std::function<void()> contactSupport;
        std::function<void()> openDownloadPage;
        int exitDelayMs = 2000;
    };

    struct UpdateState {
        bool didCheckRemote = false;
        std::optional<AppUpdateManifest> newer;
        PackageInfo pkg;
        bool remoteCheckFailed = false;
        bool unreadable = false;
    };

    ProgramUpdateDialog(AppUpdateService service, UrlOpener& opener, InstallerLauncher& launcher, Actions actions,
                        QWidget* parent = nullptr);
    ~ProgramUpdateDialog() override;

    // View state, for the home screen and tests.
    bool stateLoaded() const { return _state.has_value(); }
    const std::optional<UpdateState>& updateState() const { return _state; }
    int currentTab() const { return _tab; }
    bool installing() const { return _installing; }
    std::optional<double> progress() const { return _progress; }
    std::optional<QString> installError() const { return _installError; }
    QString verifiedSetupPath() const { return _verifiedPath; }
    QString lastNotice() const { return _lastNotice; }

    void setTab(int tab);
    // The install button's action.
    void startInAppInstall();
    void cancelDownload();
    void launchProgramDownloadPage();
    void launchSupportWhatsApp();

    // The address the download page button opens.
    static QUrl downloadPageUrl();

Q_SIGNALS:
    void stateReady();
    void noticeRequested(const QString& text, int durationMs);
    void installFinished();

private:
    void fitBody();
    class QScrollArea* _bodyScroll = nullptr;
    void loadUpdateState();
    // Each asks over this dialog and returns at once; the continuation runs
    // on the answer that leads on (never on a cancel).
    void ensureBackupBeforeUpdate(std::function<void()> backedUp);
    bool runBackupBeforeUpdate();
    void askBackupRequired(std::function<void()> backUp);
    void askConfirmInstall(std::function<void()> install);
    void downloadInstaller(const AppUpdateManifest& manifest);
    void onDownloadSucceeded(const QString& path);
    void onDownloadFailed(const QString& message);
    void notice(const QString& text, int ms = 4000);
    void rebuildStatus();
    void refreshProgressPanel();
    void refreshDetails();
    void applyTexts();

    AppUpdateService _service;
    UrlOpener& _opener;
    InstallerLauncher& _launcher;
    Actions _actions;
    std::optional<UpdateState> _state;
    int _tab = 0;
    bool _installing = false;
    bool _closed = false;
    std::optional<double> _progress;
    std::optional<QString> _installError;
    QString _verifiedPath;
    QString _lastNotice;
    QPointer<InstallerDownload> _download;

    QLabel* _title = nullptr;
    QLabel* _subtitle = nullptr;
    QPushButton* _closeIcon = nullptr;
    QPushButton* _tabUpdate = nullptr;
    QPushButton* _tabDetails = nullptr;
    QButtonGroup* _tabs = nullptr;
    QStackedWidget* _pages = nullptr;
    QWidget* _statusBox = nullptr;
    QVBoxLayout* _statusLayout = nullptr;
    QWidget* _progressPanel = nullptr;
    QProgressBar* _progressBar = nullptr;
    QLabel* _progressLabel = nullptr;
    QLabel* _errorLabel = nullptr;
    QPushButton* _cancelDownload = nullptr;
    QWidget* _verifiedPanel = nullptr;
    QLabel* _verifiedLabel = nullptr;
    QPushButton* _openFolder = nullptr;
    QPushButton* _installButton = nullptr;
    QPushButton* _whatsApp = nullptr;
    QPushButton* _downloadPage = nullptr;
    QWidget* _detailsBox = nullptr;
    QVBoxLayout* _detailsLayout = nullptr;
    QPushButton* _closeButton = nullptr;
};

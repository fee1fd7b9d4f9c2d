#include "home/ui/home_admin_menu.h"

#include "shell/ui/app_shutdown.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "platform/desktop_url_opener.h"
#include "platform/installer_launcher.h"
#include "identity/ui/users_security_screen.h"
#include "catalog/ui/product_catalog_screen.h"
#include "settings/ui/printer_tools_screen.h"
#include "backup/ui/backup_centre_flows.h"
#include "shell/ui/developer_feedback_dialog.h"
#include "shell/ui/program_update_dialog.h"
#include "settings/ui/store_settings_screen.h"
#include "domain/accounting_service.h"
#include "core/domain_context.h"
#include "backup/data_reset_service.h"
#include "shell/app_update_service.h"
#include "settings/store_settings_store.h"
#include "shell/update_check_controller.h"
#include "shell/maker_endpoints.h"
#include "shell/remote_update_config.h"
#include "ui_kit/app_notice_dialog.h"
#include "backup/ui/qt_backup_file_picker.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

HomeAdminMenu::HomeAdminMenu(AccountingService& service, QWidget* host)
    : QObject(host), _service(service), _host(host) {
    _button = new QToolButton(host);
    _button->setObjectName(QStringLiteral("homeAdminMenu"));
    _button->setPopupMode(QToolButton::InstantPopup);
    _button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    _backupFlows = std::make_unique<BackupCentreFlows>(service, host, QtBackupFilePicker::instance(),
                                                       DesktopUrlOpener::instance());
    _backupFlows->setAfterRestore([this]() { Q_EMIT settingsChanged(); });
    const QString source = RemoteUpdateConfig::manifestUrl();
    if (!source.isEmpty() && source != MakerEndpoints::current().defaultManifestUrl().trimmed()) {
        _updates = new UpdateCheckController(AppUpdateService(), UpdateCheckController::kDefaultInterval, this);
        connect(_updates, &UpdateCheckController::availableUpdateChanged, this, &HomeAdminMenu::retranslate);
        connect(_updates, &UpdateCheckController::updateAvailable, this, [this]() {
            if (!_updateDialogShown) {
                _updateDialogShown = true;
                QMetaObject::invokeMethod(this, &HomeAdminMenu::openProgramUpdate, Qt::QueuedConnection);
            }
        });
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) {
                _updates->onResumed();
            }
        });
    }
    retranslate();
    connect(&AppLocaleState::instance(), &AppLocaleState::languageChanged, this, &HomeAdminMenu::retranslate);
}

HomeAdminMenu::~HomeAdminMenu() = default;

void HomeAdminMenu::retranslate() {
    auto* menu = new QMenu(_button);
    menu->setObjectName(QStringLiteral("homeAdminMenuItems"));
    menu->setMinimumWidth(300);
    menu->addAction(AppLocalizations::navInventory(), this, &HomeAdminMenu::openInventory);
    menu->addSeparator();
    menu->addAction(AppLocalizations::settingsScreenTitle(), this, &HomeAdminMenu::openStoreSettings);
    menu->addAction(AppLocalizations::usersSecurityScreenTitle(), this, &HomeAdminMenu::openUsersAndSecurity);
    menu->addAction(AppLocalizations::menuBackup(), this, &HomeAdminMenu::openBackupCentre);
    menu->addAction(AppLocalizations::menuPrinter(), this, &HomeAdminMenu::openPrinterTools);
    menu->addSeparator();
    menu->addAction(AppLocalizations::menuProgramUpdate(), this, &HomeAdminMenu::openProgramUpdate);
    menu->addAction(AppLocalizations::menuOwnerFeedback(), this, &HomeAdminMenu::openDeveloperFeedback);
    QMenu* old = _button->menu();
    _button->setMenu(menu);
    delete old;
    const bool updateFound = _updates && _updates->availableUpdate().has_value();
    _button->setText(QStringLiteral("☰ ") + AppLocalizations::settingsHomeActionsMenu() +
                     (updateFound ? QStringLiteral(" •") : QString()));
}

void HomeAdminMenu::onHomeReady() {
    if (_updates) {
        _updates->onStartupFinished();
    }
}

void HomeAdminMenu::onStaffSignedIn() {
    if (_updates) {
        _updates->onStaffSignedIn();
    }
}

void HomeAdminMenu::openInventory() {
    StoreSettingsStore store;
    const bool scanner = store.loadSettings().bundle.uiPrefs.hardwareBarcodeScannerEnabled();
    showProductCatalogScreen(_service, _host, scanner);
    Q_EMIT settingsChanged();
}

void HomeAdminMenu::openStoreSettings() {
    if (!_service.context().permissions().canAccessStoreSettings()) {
        showNoPermissionDialog(_host);
        return;
    }
    StoreSettingsStore store;
    StoreSettingsStore::Loaded loaded = store.loadSettings();
    StoreSettingsScreen::Inputs inputs;
    inputs.onOpenUsersAndSecurity = [this](QWidget*) { openUsersAndSecurity(); };
    inputs.onClearOperationalData = [this]() { _service.dataReset().clearOperationalData(); };
    StoreSettingsScreen screen(_service, loaded.bundle, inputs, _host);
    if (screen.exec() != QDialog::Accepted || !screen.result()) {
        return;
    }
    try {
        store.saveSettings(loaded, *screen.result(), _service.context().security());
    } catch (const std::exception& e) {
        showAppNoticeDialog(_host, true, QString::fromUtf8(e.what()));
        Q_EMIT settingsChanged();
        return;
    }
    // The home applies what was saved (a new language among it) before the
    // confirmation, which then reads in the language just chosen.
    Q_EMIT settingsChanged();
    showAppNoticeDialog(_host, false, AppLocalizations::settingsSavedOk());
}

void HomeAdminMenu::openUsersAndSecurity() {
    if (!_service.context().permissions().canManageUsers()) {
        showNoPermissionDialog(_host);
        return;
    }
    QDialog dialog(_host);
    dialog.setWindowTitle(AppLocalizations::usersSecurityScreenTitle());
    dialog.resize(_host ? _host->size() * 0.9 : QSize(1100, 700));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    UsersSecurityScreen::Inputs inputs;
    inputs.onClose = [&dialog]() { dialog.accept(); };
    auto* screen = new UsersSecurityScreen(_service, StoreSettingsStore(), inputs, &dialog);
    layout->addWidget(screen);
    dialog.exec();
    Q_EMIT settingsChanged();
}

void HomeAdminMenu::openBackupCentre() { _backupFlows->showBackupCenter(); }

void HomeAdminMenu::openPrinterTools() {
    PrinterToolsScreen screen(_host);
    screen.exec();
}

void HomeAdminMenu::openProgramUpdate() {
    ProgramUpdateDialog::Actions actions;
    actions.backupBeforeUpdate = [this]() { return _backupFlows->autoBackupBeforeUpdate(); };
    actions.exitApplication = [this]() { AppShutdown::exitApplication(_host ? _host->window() : nullptr); };
    ProgramUpdateDialog dialog(AppUpdateService(), DesktopUrlOpener::instance(), SystemInstallerLauncher::instance(),
                               actions, _host);
    dialog.exec();
}

void HomeAdminMenu::openDeveloperFeedback() {
    DeveloperFeedbackDialog::run(DesktopUrlOpener::instance(), QString(), _host);
}

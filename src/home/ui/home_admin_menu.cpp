/*
 * Runs the administration button on the home screen: it builds the menu, turns each entry's key
 * into a screen or dialog, and emits signals when the home screen has to reload, sign staff in or
 * take a new session. retranslate prepares the menu, fillMenu puts in the entries, and runOnChoice
 * ties each one to handleAction. Work left for after a screen closes sits in callbacks that first
 * check a QPointer to this object. The settings screen calls back into this class for users,
 * clearing, factory reset and tile order.
 */
#include "home/ui/settings_refused_dialog.h"
#include "home/ui/home_admin_menu.h"

#include "cash/ui/cancel_amounts_screen.h"
#include "cash/ui/cancel_cash_voucher_screen.h"
#include "desk/ui/agents_dialog.h"
#include "desk/ui/help_faq_dialog.h"
#include "ui_kit/kept_menu.h"
#include "ui_kit/menu_placement.h"
#include "storage/user_error_text.h"

#include "shell/ui/app_shutdown.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "platform/desktop_url_opener.h"
#include "platform/installer_launcher.h"
#include "identity/ui/users_security_screen.h"
#include "inventory/ui/inventory_screen.h"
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
#include "home/ui/clear_operational_data_dialog.h"
#include "home/ui/dashboard_tiles_reorder_dialog.h"
#include "home/ui/employees_hub_sheet.h"
#include "home/ui/factory_reset_confirm_dialog.h"
#include "home/ui/home_about_dialog.h"
#include "home/ui/home_icons.h"
#include "home/ui/server_backup_hooks.h"
#include "cloud/subscriber_session_manager.h"
#include "foundation/swallowed_failure.h"
#include "identity/identity_service.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_fit.h"
#include "backup/backup_messages.h"
#include "core/permission_guard.h"
#include "settings/held_store_settings.h"

#include <QDialog>
#include <QPointer>
#include <QGuiApplication>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

// The host is the parent of both this object and the button, so both go when it is destroyed.
HomeAdminMenu::HomeAdminMenu(AccountingService& service, QWidget* host)
    : QObject(host), _service(service), _host(host) {
    _button = new QToolButton(host);
    _button->setObjectName(QStringLiteral("homeAdminMenu"));
    _button->setPopupMode(QToolButton::InstantPopup);
    _button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _backupFlows = std::make_unique<BackupCentreFlows>(service, host, QtBackupFilePicker::instance(),
                                                       DesktopUrlOpener::instance());
    // A restore replaces the data behind the home figures, so it is announced with the same signal
    // as changed settings.
    _backupFlows->setAfterRestore([this]() { Q_EMIT settingsChanged(); });
    ServerBackupHooks::install(*_backupFlows);
    const QString source = RemoteUpdateConfig::manifestUrl();
    // The update check exists only when a manifest address is set and differs from the default
    // one. Otherwise _updates stays null, which is why later uses test it first.
    if (!source.isEmpty() && source != MakerEndpoints::current().defaultManifestUrl().trimmed()) {
        _updates = new UpdateCheckController(AppUpdateService(), UpdateCheckController::kDefaultInterval, this);
        // The dot behind the button's text depends on whether an update is known, so a change
        // there redraws the button.
        connect(_updates, &UpdateCheckController::availableUpdateChanged, this, &HomeAdminMenu::retranslate);
        connect(_updates, &UpdateCheckController::updateAvailable, this, [this]() {
            // The flag goes up before the call is queued, so a second signal that arrives before
            // the dialog opens queues nothing more. The queued call lets the controller's signal
            // return before a dialog is built.
            if (!_updateDialogShown) {
                _updateDialogShown = true;
                QMetaObject::invokeMethod(this, &HomeAdminMenu::openProgramUpdate, Qt::QueuedConnection);
            }
        });
        // Coming back to the program may be the first chance in a long while to look for an
        // update, so the controller is told each time the application becomes active.
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) {
                _updates->onResumed();
            }
        });
    }
    retranslate();
    connect(&AppLocaleState::instance(), &AppLocaleState::languageChanged, this, &HomeAdminMenu::retranslate);
}

// std::unique_ptr needs the complete BackupCentreFlows type where it is destroyed, and this file
// includes it.
HomeAdminMenu::~HomeAdminMenu() = default;

void HomeAdminMenu::retranslate() {
    // The menu is kept and filled again in place: this runs on a language
    // change, which an entry of this very menu may have made.
    const bool first = !_button->menu();
    QMenu* menu = KeptMenu::emptied(_button, QStringLiteral("homeAdminMenuItems"));
    // Width, placement and the connection are set once, with the new menu. Connecting again at
    // every language change would fill the menu several times per opening.
    if (first) {
        menu->setMinimumWidth(300);
        MenuPlacement::keepInsideWindow(menu, _button);
        // Filled again at every opening, so the account's e-mail line
        // follows the cloud session.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillMenu(menu); });
    }
    menu->setLayoutDirection(AppLocaleState::instance().layoutDirection());
    // Filling here as well gives the menu its entries before it is first opened, and gives them
    // the new language at once.
    fillMenu(menu);
    const bool updateFound = _updates && _updates->availableUpdate().has_value();
    _button->setIcon(HomeIcons::icon(QStringLiteral("settings"), AppTheme::instance().colors().onAccent, 18));
    _button->setText(AppLocalizations::systemAdmin() + (updateFound ? QStringLiteral(" •") : QString()));
    _button->setToolTip(AppLocalizations::systemAdmin());
}

// No manager, no session and a blank address all give an empty string, which fillMenu takes as "no
// account to show".
QString HomeAdminMenu::accountEmailLine() {
    const SubscriberSessionManager* manager = SubscriberSessionManager::instance();
    return manager && manager->session() ? manager->session()->email.trimmed() : QString();
}

// Clears the menu and makes every entry anew, so no pointer to an action may be kept between two
// fillings. The order of the entries matches entryKeys and should stay that way.
void HomeAdminMenu::fillMenu(QMenu* menu) {
    menu->clear();
    const QColor ink = AppTheme::instance().seedColor();
    // The key does two jobs: it names the action, as in "admin_users" for "users", and it is what
    // handleAction later compares.
    const auto add = [this, menu, &ink](const QString& key, const QString& title, const QString& icon) {
        QAction* a = menu->addAction(HomeIcons::icon(icon, ink, 20), title);
        a->setObjectName(QStringLiteral("admin_") + key);
        runOnChoice(a, key);
    };
    const QString email = accountEmailLine();
    // Both forms of the account entry have the name "admin_login" and run the key "login"; they
    // differ only in the line with the address.
    if (email.isEmpty()) {
        add(QStringLiteral("login"), AppLocalizations::myAccountTitle(), QStringLiteral("account"));
    } else {
        addAccountEntry(menu, email);
    }
    add(QStringLiteral("users"), AppLocalizations::usersEmployeesTitle(), QStringLiteral("badge"));
    menu->addSeparator();
    add(QStringLiteral("settings"), AppLocalizations::settingsScreenTitle(), QStringLiteral("settings"));
    menu->addSeparator();
    add(QStringLiteral("printer"), AppLocalizations::menuPrinter(), QStringLiteral("printer"));
    menu->addSeparator();
    add(QStringLiteral("cancel_amounts"), AppLocalizations::menuCancelAmounts(), QStringLiteral("banknotes"));
    add(QStringLiteral("cancel_cash"), AppLocalizations::menuCancelCash(), QStringLiteral("cash"));
    menu->addSeparator();
    add(QStringLiteral("backup"), AppLocalizations::menuBackup(), QStringLiteral("backup"));
    add(QStringLiteral("agents"), AppLocalizations::menuAgents(), QStringLiteral("handshake"));
    add(QStringLiteral("help"), AppLocalizations::menuHelp(), QStringLiteral("help"));
    add(QStringLiteral("about"), AppLocalizations::menuAbout(), QStringLiteral("info"));
    add(QStringLiteral("program_update"), AppLocalizations::menuProgramUpdate(), QStringLiteral("update"));
    add(QStringLiteral("owner_feedback"), AppLocalizations::menuOwnerFeedback(), QStringLiteral("mail"));
}

// Puts a tool button with two lines of text into the menu by way of a QWidgetAction. The action
// still carries the name, the text and the key, so it can be triggered like the plain entries.
void HomeAdminMenu::addAccountEntry(QMenu* menu, const QString& email) {
    auto* entry = new QWidgetAction(menu);
    entry->setObjectName(QStringLiteral("admin_login"));
    entry->setText(AppLocalizations::myAccountTitle());
    // The title with the account's e-mail as a second, smaller line.
    auto* button = new QToolButton(menu);
    button->setObjectName(QStringLiteral("adminAccountEntry"));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIcon(HomeIcons::icon(QStringLiteral("account"), AppTheme::instance().seedColor(), 20));
    button->setIconSize(QSize(20, 20));
    // An address reads from left to right even when the menu runs from right to left, so it is
    // marked that way.
    button->setText(AppLocalizations::myAccountTitle() + QLatin1Char('\n') + BidiText::leftToRight(email));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    button->setStyleSheet(QStringLiteral("QToolButton { padding: 4px 8px; border: none; text-align: left; }"));
    // The action takes ownership of the button from here on.
    entry->setDefaultWidget(button);
    // A click on a widget inside a menu neither closes the menu nor triggers its action, so both
    // are done by hand, the closing first.
    connect(button, &QToolButton::clicked, menu, [menu, entry] {
        menu->close();
        entry->trigger();
    });
    runOnChoice(entry, QStringLiteral("login"));
    menu->addAction(entry);
}

void HomeAdminMenu::runOnChoice(QAction* action, const QString& key) {
    // The entry runs once the menu has returned: its screen may change the
    // language, and so refill this menu.
    QPointer<HomeAdminMenu> self(this);
    // The pointer is tested when the entry finally runs, not when it is chosen, because this
    // object may be destroyed in between.
    KeptMenu::onChosen(action, _button, [self, key] {
        if (self) {
            self->handleAction(key);
        }
    });
}

// Gives the keys in the order fillMenu adds them. A new entry needs its key here, a line in
// fillMenu and a branch in handleAction.
QStringList HomeAdminMenu::entryKeys() {
    return {QStringLiteral("login"),  QStringLiteral("users"),  QStringLiteral("settings"),
            QStringLiteral("printer"), QStringLiteral("cancel_amounts"), QStringLiteral("cancel_cash"),
            QStringLiteral("backup"), QStringLiteral("agents"),
            QStringLiteral("help"),   QStringLiteral("about"),  QStringLiteral("program_update"),
            QStringLiteral("owner_feedback")};
}

// Picks the action by comparing the key. A key without a branch opens nothing and still ends with
// settingsChanged.
void HomeAdminMenu::handleAction(const QString& key) {
    QPointer<HomeAdminMenu> self(this);
    // The entries that open a screen ask for fresh figures once it has
    // closed; the others at once.
    if (key == QLatin1String("settings")) {
        // Settings, printer tools and the program update return early because their close
        // callbacks emit settingsChanged; going on to the end would reload the figures while the
        // screen is still open.
        openStoreSettings();
        return;
    }
    if (key == QLatin1String("printer")) {
        openPrinterTools();
        return;
    }
    if (key == QLatin1String("program_update")) {
        openProgramUpdate();
        return;
    }
    if (key == QLatin1String("login")) {
        // The receiver of this signal is free to destroy this object, which is why self is tested
        // before the last emit.
        Q_EMIT myAccountRequested();
    } else if (key == QLatin1String("users")) {
        openUsersAndSecurity();
    } else if (key == QLatin1String("cancel_amounts") || key == QLatin1String("cancel_cash")) {
        // The voiding pages leave the home figures alone: they catch up at
        // their next reload.
        openVoidPage(key == QLatin1String("cancel_amounts"));
        return;
    } else if (key == QLatin1String("backup")) {
        openBackupCentre();
    } else if (key == QLatin1String("about")) {
        HomeAboutDialog::run(_host);
    } else if (key == QLatin1String("owner_feedback")) {
        openDeveloperFeedback();
    } else if (key == QLatin1String("agents")) {
        AgentsDialog::showAgentsDialog(_host);
    } else if (key == QLatin1String("help")) {
        HelpFaqDialog::showHelpFaqDialog(_host);
    }
    // Every entry ends with fresh figures, refused or cancelled ones too.
    if (self) {
        Q_EMIT settingsChanged();
    }
}

// Passes the end of startup on to the update check, if there is one; onStaffSignedIn does the same
// for a sign-in.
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
    // The inventory module: the product browser with its toolbar and menus.
    // The figures follow once it has closed.
    showInventoryScreen(_service, _host, {}, [self = QPointer<HomeAdminMenu>(this)] {
        if (self) {
            Q_EMIT self->settingsChanged();
        }
    });
}

// Opens the settings screen and wires its requests back into this class. Nothing is saved while it
// is open: the close callback hands the outcome to saveStoreSettings.
void HomeAdminMenu::openStoreSettings() {
    if (!_service.context().permissions().canAccessStoreSettings()) {
        SettingsRefusedDialog::show(_host);
        return;
    }
    HeldStoreSettings& store = _service.context().storeSettings();
    // This snapshot is taken before the screen opens and copied into the close callback, so the
    // save receives both the state the user started from and the one chosen.
    StoreSettingsStore::Loaded loaded = store.loaded();
    StoreSettingsScreen::Inputs inputs;
    inputs.onOpenUsersAndSecurity = [this](QWidget* from) { openUsersAndSecurityFrom(from); };
    inputs.syncStartWithWindows = _startupSync;
    inputs.onClearOperationalData = [this](QWidget* from) { clearOperationalData(from); };
    // The erased function travels on through confirmAndFactoryReset to factoryReset, which calls
    // it only after a reset that did not throw.
    inputs.onFactoryReset = [this](QWidget* from, std::function<void()> erased) {
        confirmAndFactoryReset(from, std::move(erased));
    };
    inputs.onReorderDashboardTiles = [this](const QStringList& order, QWidget* from,
                                            std::function<void(const QStringList&)> applied) {
        reorderDashboardTiles(order, from, std::move(applied));
    };
    // Nothing here resets _storeSettings after closing, so this check relies on the member turning
    // null once the screen is deleted.
    if (_storeSettings) {
        return; // already open
    }
    auto* screen = new StoreSettingsScreen(_service, loaded.bundle, inputs, _host);
    _storeSettings = screen;
    QPointer<HomeAdminMenu> self(this);
    WindowModal::open(screen, [self, screen, loaded](int result) {
        if (self) {
            // Here result() gives the chosen bundle and not the dialog's code. Any way of closing
            // other than accepting becomes nullopt, which means "save nothing".
            self->saveStoreSettings(loaded, result == QDialog::Accepted ? screen->result() : std::nullopt);
        }
    });
}

void HomeAdminMenu::saveStoreSettings(const StoreSettingsStore::Loaded& loaded,
                                      const std::optional<StoreSettingsBundle>& chosen) {
    HeldStoreSettings& store = _service.context().storeSettings();
    // A cancelled screen saves nothing, yet the home screen is still told to reload.
    if (!chosen) {
        Q_EMIT settingsChanged();
        return;
    }
    try {
        // A refusal or a failed write arrives as an exception. Its text is then shown as an error,
        // and the confirmation at the end is skipped.
        store.save(loaded, *chosen, _service.context().security());
    } catch (const std::exception& e) {
        openAppNotice(_host, true, UserErrorText::of(e));
        Q_EMIT settingsChanged();
        return;
    }
    // The home applies what was saved (a new language among it) before the
    // confirmation, which then reads in the language just chosen.
    Q_EMIT settingsChanged();
    openAppNotice(_host, false, AppLocalizations::settingsSavedOk());
}

// Asks first and clears only in the callback. The notices go over the widget that asked, or over
// the host when from is null.
void HomeAdminMenu::clearOperationalData(QWidget* from) {
    // The asking widget may be closed while the question is open or the clearing runs. The pointer
    // then reads null and the notice is left out.
    QPointer<QWidget> parent(from ? from : _host);
    QPointer<HomeAdminMenu> self(this);
    ClearOperationalDataDialog::confirm(parent, [self, parent] {
        if (!self) {
            return;
        }
        // A refusal (a guest) or a failure is shown over the one who asked;
        // the home figures reload on the change notice of the clearing.
        try {
            self->_service.dataReset().clearOperationalData();
        } catch (const std::exception& e) {
            if (parent) {
                openAppNotice(parent, true, UserErrorText::of(e));
            }
            return;
        }
        Q_EMIT self->settingsChanged();
        if (parent) {
            openAppNotice(parent, false, AppLocalizations::clearOperationalOk());
        }
    });
}

// Decides who may reset before the question is put. The erase itself waits in factoryReset until
// the phrase has been confirmed.
void HomeAdminMenu::confirmAndFactoryReset(QWidget* from, std::function<void()> erased) {
    QPointer<QWidget> parent(from ? from : _host);
    DomainContext& context = _service.context();
    const bool guest = context.isGuestSession();
    const bool owner = context.session() && context.session()->role == QLatin1String("owner");
    // A guest session or the role "owner" passes. Any other role is refused, and so is having no
    // session at all outside guest use, since owner is then false.
    if (!guest && !owner) {
        openAppNotice(parent, true, BackupMessages::factoryResetNotAllowed());
        return;
    }
    QPointer<HomeAdminMenu> self(this);
    FactoryResetConfirmDialog::confirm(parent, [self, parent, erased = std::move(erased)] {
        if (self) {
            self->factoryReset(parent, erased);
        }
    });
}

// Runs the reset and then reports it in a fixed order: the session first, so nothing reloads under
// the old one, then the figures, then the notice, and last the caller's erased function.
void HomeAdminMenu::factoryReset(QWidget* parent, const std::function<void()>& erased) {
    QPointer<QWidget> asker(parent);
    QPointer<HomeAdminMenu> self(this);
    try {
        const FactoryResetReport report = _service.dataReset().factoryResetAllData();
        Q_EMIT sessionReplaced();
        // A receiver of the signal may destroy this object, so self is tested after each of the
        // two emits before a member is used again.
        if (!self) {
            return;
        }
        Q_EMIT settingsChanged();
        if (!self) {
            return;
        }
        // The notice stands over the host and not over the asking widget, which may close when
        // erased() runs next.
        openAppNotice(_host, false, report.noticeText(AppLocalizations::isEnglish()));
        if (erased) {
            erased();
        }
    } catch (const std::exception& e) {
        // On failure the notice goes over the widget that asked, provided it still exists.
        if (asker) {
            openAppNotice(asker, true, UserErrorText::of(e));
        }
        // A reset that threw may already have changed part of the data, so the session is
        // announced as replaced here too, but without settingsChanged or erased().
        if (self) {
            Q_EMIT sessionReplaced();
        }
    }
}

void HomeAdminMenu::reorderDashboardTiles(const QStringList& order, QWidget* from,
                                          std::function<void(const QStringList&)> applied) {
    const PermissionGuard& permissions = _service.context().permissions();
    DashboardTilesReorderDialog::Inputs inputs;
    // The tile counts as hidden only when the user is no guest and lacks both rights. A guest gets
    // false, and so does a user who may see financial reports but not queries.
    inputs.queriesHidden = !_service.context().isGuestSession() && !permissions.canAccessQueries() &&
                           !permissions.canViewFinancialReports();
    // titleOf keeps its own copy of the settings, so the titles do not change while the dialog is
    // open.
    const StoreSettingsBundle stored = _service.context().storeSettings().bundle();
    inputs.titleOf = [stored](const QString& key) {
        // A label from the settings wins over the built-in title. A label of blanks trims to
        // nothing, so the built-in title is used.
        const QString typed = stored.tileLabel(key).trimmed();
        return typed.isEmpty() ? AppLocalizations::dashboardTileTitle(key) : typed;
    };
    DashboardTilesReorderDialog::run(order, inputs, from ? from : _host, std::move(applied));
}

void HomeAdminMenu::openUsersAndSecurityFrom(QWidget* from) {
    // Without the right this returns silently, whereas the menu's own path shows a notice.
    if (!_service.context().permissions().canManageUsers()) {
        return;
    }
    openUsersSecurityScreen(from ? from : _host, true);
}

// Three outcomes: without a session or as a guest the employees sheet opens, a signed-in user
// without the right gets a notice, and a user with the right gets the users screen.
void HomeAdminMenu::openUsersAndSecurity() {
    const DomainContext& context = _service.context();
    if (!context.session() || context.isGuestSession()) {
        QPointer<HomeAdminMenu> self(this);
        showEmployeesHubSheet(_host, [self](const QString& answer) {
            if (!self) {
                return;
            }
            // "signin" only emits a signal and leaves the sign-in to its receiver; "manage" opens
            // the users screen from here.
            if (answer == QLatin1String("signin")) {
                Q_EMIT self->staffSignInRequested();
            } else if (answer == QLatin1String("manage")) {
                self->openUsersSecurityScreen(self->_host, false);
            }
        });
        return;
    }
    if (!context.permissions().canManageUsers()) {
        openNoPermissionNotice(_host);
        return;
    }
    openUsersSecurityScreen(_host, false);
}

void HomeAdminMenu::openUsersSecurityScreen(QWidget* parent, bool backToSettings) {
    // The signed-in cloud account's owner is written on this device first,
    // so the users list shows it; without one nothing changes.
    try {
        // A failure here is logged and goes no further, so the users screen opens all the same.
        _service.identity().ensureLocalOwnerForSubscription();
    } catch (const std::exception& e) {
        SwallowedFailure::log("the cloud account's owner on this device", e);
    }
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("usersSecurityDialog"));
    dialog->setWindowTitle(AppLocalizations::usersSecurityScreenTitle());
    // Nine tenths of the available room in both directions: a room of 1000 by 700 gives 900 by
    // 630. openVoidPage sizes its pages the same way.
    DialogFit::fit(dialog, DialogFit::room(parent) * 0.9);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    UsersSecurityScreen::Inputs inputs;
    // The screen is only a widget inside this dialog, so its wish to close has to be passed on as
    // the dialog's accept.
    inputs.onClose = [dialog]() { dialog->accept(); };
    if (!backToSettings) {
        // From the settings screen the page's settings button only closes the
        // page, which leads back there.
        QPointer<HomeAdminMenu> self(this);
        inputs.onOpenSettings = [self]() {
            if (self) {
                self->openStoreSettings();
            }
        };
    }
    auto* screen = new UsersSecurityScreen(_service, inputs, dialog);
    layout->addWidget(screen);
    QPointer<HomeAdminMenu> self(this);
    // The reload comes at closing, when changes made to the users are complete.
    WindowModal::open(dialog, [self](int) {
        if (self) {
            Q_EMIT self->settingsChanged();
        }
    });
}

// Opens one of the two voiding pages, cancel amounts for true and cancel cash voucher for false.
// Both take the currency code and parts from the settings as they are now. No close callback is
// given, so no reload follows.
void HomeAdminMenu::openVoidPage(bool amounts) {
    const StoreSettingsBundle store = _service.context().storeSettings().bundle();
    const int parts = int(store.currencyParts);
    QDialog* page = nullptr;
    if (amounts) {
        page = new CancelAmountsScreen(_service, store.baseCurrencyCode, parts, _host);
    } else {
        page = new CancelCashVoucherScreen(_service, store.baseCurrencyCode, parts, _host);
    }
    DialogFit::fit(page, DialogFit::room(_host) * 0.9);
    WindowModal::open(page);
}

void HomeAdminMenu::openBackupCentre() { _backupFlows->showBackupCenter(); }

// Hands the screen the held settings object itself, so no save step follows here; closing only
// triggers the reload.
void HomeAdminMenu::openPrinterTools() {
    QPointer<HomeAdminMenu> self(this);
    WindowModal::open(new PrinterToolsScreen(_service.context().storeSettings(), _host), [self](int) {
        if (self) {
            Q_EMIT self->settingsChanged();
        }
    });
}

// Reached from the menu and from the queued call of the update check, so it has to cope with being
// asked twice.
void HomeAdminMenu::openProgramUpdate() {
    ProgramUpdateDialog::Actions actions;
    actions.backupBeforeUpdate = [this]() { return _backupFlows->autoBackupBeforeUpdate(); };
    // Looks up the host's window only when the exit is requested, and passes null if there is no
    // host.
    actions.exitApplication = [this]() { AppShutdown::exitApplication(_host ? _host->window() : nullptr); };
    if (_programUpdate) {
        return; // already open (the update check may ask again)
    }
    auto* dialog = new ProgramUpdateDialog(AppUpdateService(), DesktopUrlOpener::instance(),
                                           SystemInstallerLauncher::instance(), actions, _host);
    // Remembers the open dialog for the check above, which again relies on the member turning null
    // when the dialog is deleted.
    _programUpdate = dialog;
    QPointer<HomeAdminMenu> self(this);
    WindowModal::open(dialog, [self](int) {
        if (self) {
            Q_EMIT self->settingsChanged();
        }
    });
}

void HomeAdminMenu::openDeveloperFeedback() {
    DeveloperFeedbackDialog::run(DesktopUrlOpener::instance(), QString(), _host);
}

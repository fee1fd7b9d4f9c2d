/*
 * Lays out the home screen's body, keeps the state behind it and fills that state from the
 * database. A reload prepares its request on the UI thread, hands the reading to a worker, and
 * comes back through applyReload, which drops answers that are no longer the latest. Redrawing
 * works from the held members, so a language, theme, settings or window change repaints without a
 * new figures read. Tiles, chips and hub choices meet in openModule, which checks the permission,
 * runs the opener and then reloads.
 */
#include "home/ui/home_dashboard.h"
#include "storage/user_error_text.h"

#include "backup/ui/backup_centre_flows.h"
#include "banking/banking_service.h"
#include "banking/ui/cheque_detail_dialog.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "reports/reports_service.h"
#include "domain/accounting_service.h"
#include "home/dashboard_tile_shortcuts.h"
#include "home/dashboard_tiles.h"
#include "home/home_alert_count.h"
#include "home/ui/home_desk_tools_footer.h"
#include "home/ui/home_greeting_header.h"
#include "home/ui/home_icons.h"
#include "home/ui/home_kpi_strip.h"
#include "home/ui/home_tile_grid.h"
#include "home/ui/low_stock_dialog.h"
#include "home/ui/notifications_hub_dialog.h"
#include "inventory/inventory_service.h"
#include "home/startup_step_times.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "settings/held_store_settings.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_notice_dialog.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/overlay_notice_banner.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/shell_fonts.h"
#include "ui_kit/worker_read.h"
#include "foundation/local_timestamp.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The page cache of the connection the reloads keep: the day and branch
// totals, the low-stock rows and the cheques a reload reads.
constexpr int kReloadCacheKiB = 2 * 1024;

// The table is built once, on the first call. A key without an entry gets the fallback blue, so
// "sales" gives 16A34A while an unlisted key gives 2563EB.
QColor tileAccent(const QString& key) {
    static const QHash<QString, QRgb> colours = {
        {"sales", 0xFF16A34A},     {"purchases", 0xFF1D4ED8}, {"customers", 0xFF0891B2}, {"suppliers", 0xFFB45309},
        {"banks", 0xFF4338CA},     {"cash", 0xFF0F766E},      {"expenses", 0xFFDC2626},  {"inventory", 0xFF7C3AED},
        {"queries", 0xFFDB2777},   {"zorv_cloud", 0xFF0284C7},
    };
    return QColor(colours.value(key, 0xFF2563EB));
}
} // namespace

// The service is held by reference and must outlive the widget. Construction reads the settings
// but no figures; those wait for the first reload().
HomeDashboard::HomeDashboard(AccountingService& service, DashboardFiguresService::Clock clock, QWidget* parent)
    : QWidget(parent), _service(service),
      _figures(std::make_unique<DashboardFiguresService>(service.context(), service.reports(), service.inventory(),
                                                         std::move(clock))) {
    setObjectName(QStringLiteral("homeDashboard"));
    // Taken from the figures service's clock, so the greeting has a time to work with before the
    // first setNow().
    _now = _figures->now();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _header = new HomeGreetingHeader(this);
    connect(_header, &HomeGreetingHeader::periodChosen, this, &HomeDashboard::choosePeriod);
    connect(_header, &HomeGreetingHeader::dismissed, this, &HomeDashboard::dismissGreeting);
    layout->addWidget(_header);
    _strip = new HomeKpiStrip(this);
    layout->addWidget(_strip);
    _grid = new HomeTileGrid(this);
    connect(_grid, &HomeTileGrid::tileTapped, this, &HomeDashboard::openTile);
    connect(_grid, &HomeTileGrid::shortcutTapped, this, &HomeDashboard::runShortcut);
    // The stretch of 1 gives the grid the height the other bands leave over.
    layout->addWidget(_grid, 1);

    _storeBand = new QWidget(this);
    _storeBand->setObjectName(QStringLiteral("homeStoreBand"));
    auto* band = new QVBoxLayout(_storeBand);
    band->setContentsMargins(16, 2, 16, 2);
    band->setSpacing(0);
    auto* rules = new QHBoxLayout;
    // Three passes lay out rule, icon, rule. None of them is kept in a member: redrawFigures finds
    // them again by object name, so the names here and there must match.
    for (int i = 0; i < 3; ++i) {
        if (i == 1) {
            auto* icon = new QLabel(_storeBand);
            icon->setObjectName(QStringLiteral("homeStoreIcon"));
            rules->addWidget(icon);
        } else {
            auto* rule = new QFrame(_storeBand);
            rule->setObjectName(QStringLiteral("homeStoreRule"));
            rule->setFixedHeight(2);
            rule->setMaximumWidth(160);
            rules->addWidget(rule, 1);
        }
    }
    auto* rulesBox = new QWidget(_storeBand);
    rulesBox->setLayout(rules);
    // Two rules of at most 160 take 320 of the 360, which leaves at least 40 for the icon, the
    // spacing and the margins.
    rulesBox->setFixedWidth(360);
    band->addWidget(rulesBox, 0, Qt::AlignHCenter);
    _storeName = new QLabel(_storeBand);
    _storeName->setObjectName(QStringLiteral("homeStoreName"));
    _storeName->setAlignment(Qt::AlignCenter);
    _storeName->setWordWrap(true);
    band->addWidget(_storeName);
    layout->addWidget(_storeBand);

    _footer = new HomeDeskToolsFooter(this);
    connect(_footer, &HomeDeskToolsFooter::toolChosen, this, &HomeDashboard::deskTool);
    layout->addWidget(_footer);

    // Tile titles and chip labels are stored in the tiles as finished text, so a language change
    // has to build them again; a theme change only redraws.
    connect(&AppLocaleState::instance(), &AppLocaleState::languageChanged, this, [this]() {
        rebuildTiles();
        redrawFigures();
    });
    connect(&AppTheme::instance(), &AppTheme::changed, this, &HomeDashboard::redrawFigures);
    // Comes last because it uses the footer, strip, grid, header and store band created above.
    reloadSettings();
}

HomeDashboard::~HomeDashboard() = default;

// Built anew on each call, so it follows the current currency settings and language; a kept copy
// would go stale after either changed.
HomeMoneyFormat HomeDashboard::money() const {
    return HomeMoneyFormat(_settings.baseCurrencyCode, int(_settings.currencyParts), AppLocalizations::isEnglish());
}

void HomeDashboard::reloadSettings() {
    try {
        // If the read throws, the assignment does not happen: the earlier settings stay, or the
        // defaults on the first call, and the rest still runs with them.
        _settings = _service.context().storeSettings().bundle();
    } catch (const std::exception& e) {
        qWarning().noquote() << "HomeDashboard: reading the store settings failed:" << e.what();
    }
    _footer->setShowAfterCalendar(_settings.uiPrefs.showHomeFooterAfterCalendar());
    // The window classes come before the tiles, because rebuildTiles leaves the chips out on a
    // dense layout. This call rebuilds by itself only when a class changed, so the two calls below
    // are still needed to show new settings.
    applyWindowClasses();
    rebuildTiles();
    redrawFigures();
}

void HomeDashboard::setNow(const QDateTime& now) {
    // The footer gets every tick, while the larger redraw waits for a new hour or the first valid
    // time. Going from 09:59:59 to 10:00:00 redraws; 10:00:01 does not.
    const bool hourChanged = !_now.isValid() || _now.time().hour() != now.time().hour();
    _now = now;
    _footer->setNow(now);
    if (hourChanged) {
        redrawFigures();
    }
}

// ---------------------------------------------------------------- figures --

void HomeDashboard::reload() {
    if (!_service.context().session()) {
        return; // no working session yet: nothing to read
    }
    // A copy, because the user may choose another period before the worker answers, and the answer
    // must be filed under the period it was read for.
    const DashboardKpiPeriod period = _period;
    // From here on an older reload still under way is no longer the latest, and applyReload will
    // drop its answer.
    const qint64 ticket = _loads.begin();
    DashboardReloadReader::Request request;
    std::optional<DashboardFigures> cached;
    QSqlDatabase db;
    try {
        // Everything that needs the services is collected here, before the worker starts. A throw
        // from any of these calls ends the reload and leaves the screen as it was.
        const ReportsService::ReaderScope scope = _service.reports().readerScope(ReportsService::ReaderRight::dashboard);
        request.organizationId = scope.organizationId;
        request.branchId = scope.branchId;
        request.databasePath = scope.databasePath;
        request.warehouseId = _service.inventory().getDefaultWarehouseId();
        request.days = _figures->daysOf(period);
        cached = _figures->cachedFigures(period);
        // A cache hit turns off only the figures query; the low-stock and cheque fields below are
        // filled in either way.
        request.readFigures = !cached;
        request.lowStockLimit = 16;
        request.lowStockMax = _settings.lowStockThreshold;
        request.today = LocalTimestamp::currentDateTime().date();
        request.chequeAlertWindowDays = _service.banking().chequeAlertWindowDays();
        db = _service.context().database();
    } catch (const std::exception& e) {
        qWarning().noquote() << "HomeDashboard figures:" << e.what();
        return;
    }
    // The read works on a copy of the request and does not touch the widget. Both callbacks carry
    // the ticket, period and cached figures by value, since this function has returned by the time
    // a worker answers.
    WorkerRead::startKept<DashboardReloadReader::Result>(
        this, db, QStringLiteral("home reload"), kReloadCacheKiB,
        [request](QSqlDatabase& on) { return DashboardReloadReader::readOn(on, request); },
        [this, ticket, period, cached](DashboardReloadReader::Result& read) { applyReload(ticket, period, cached, read); },
        [this, ticket, period, cached](const QString& failure) {
            // A failure is wrapped in a result that holds only the error, so it passes the same
            // checks as a success, and cached figures are still shown when the other reads failed.
            DashboardReloadReader::Result failed;
            failed.error = failure;
            applyReload(ticket, period, cached, failed);
        });
}

void HomeDashboard::applyReload(qint64 ticket, DashboardKpiPeriod period, std::optional<DashboardFigures> cached,
                                DashboardReloadReader::Result& read) {
    // The session is checked again because it can end between the start of the read and its
    // answer.
    if (!_loads.isLatest(ticket) || !_service.context().session()) {
        return; // a newer reload is on its way, or the session ended
    }
    if (!read.error.isEmpty()) {
        qWarning().noquote() << "HomeDashboard reload:" << read.error;
    }
    if (!cached && !read.figures) {
        return; // a failed figures query leaves everything as it was
    }
    const DashboardFigures figures = cached ? *cached : *read.figures;
    if (!cached) {
        try {
            // Only freshly read figures are stored; cached ones came from there.
            _figures->storeFigures(period, figures);
        } catch (const std::exception&) {
            // not kept: the next reload reads again
        }
    }
    // Figures are compared only within one period. Two loads of the same period, A then B, leave B
    // as current and A as previous; the first load of another period leaves no previous. The empty
    // value at the start differs from any period, so the very first load has none either.
    if (_lastLoadPeriod != period) {
        _lastLoadPeriod = period;
        _previous.reset();
    } else {
        // Must run before _current is overwritten below, or both would hold the new figures.
        _previous = _current;
    }
    _current = figures;
    redrawFigures();

    std::optional<QDateTime> lastBackup;
    const DomainContext& context = _service.context();
    // For a guest, or without the backup permission, the time stays empty and the backup flows are
    // still told that the load is done.
    if (!context.isGuestSession() && context.permissions().canAccessBackup()) {
        try {
            lastBackup = _service.backup().lastBackupAuditTime();
        } catch (const std::exception&) {
            lastBackup.reset(); // counts as loaded, with no time
        }
    }
    if (read.lowStock) {
        _lowStock = *read.lowStock; // a failed read keeps the previous list
    }
    // The flows are told before alertCount() below asks them whether a backup is due.
    if (_backupFlows) {
        _backupFlows->onFiguresLoaded(lastBackup);
    }
    // Announced once, until resetForGuestSession clears the flag; otherwise each reload, such as
    // the one after closing a module, would raise the banner again.
    if (_settings.uiPrefs.notifyOutOfStock() && !_lowStock.empty() && !_lowStockAnnounced) {
        _lowStockAnnounced = true;
        const auto count = static_cast<qint64>(_lowStock.size());
        // Put off to the next turn of the event loop, so the rest of this function finishes first.
        // With this as the context, the timer is dropped if the dashboard is destroyed before it
        // fires; the inner pointer covers a click on the banner after that.
        QTimer::singleShot(0, this, [this, count]() {
            QPointer<HomeDashboard> self(this);
            OverlayNoticeBanner::showMessage(this, AppLocalizations::viewAction(), AppLocalizations::lowStockSnack(count),
                                             [self]() {
                                                 if (self) {
                                                     self->showNotificationsHub();
                                                 }
                                             });
        });
    }
    // Has to come before the signal below, whose count includes the supplier and cheque lists it
    // fills.
    loadAlerts(std::move(read.chequeAlerts));
    Q_EMIT alertsChanged(alertCount());
    // Static, so the startup mark is set once in the whole run of the program, even if another
    // dashboard is created.
    static bool firstShown = false;
    if (!firstShown) {
        firstShown = true;
        StartupStepTimes::mark(QStringLiteral("home figures shown"));
    }
    Q_EMIT reloaded();
}

void HomeDashboard::refreshAfterMutation() {
    // Emptied first, because reload() would otherwise find the old figures in the cache and skip
    // the query.
    _figures->invalidateDashboardCaches();
    reload();
}

void HomeDashboard::choosePeriod(DashboardKpiPeriod period) {
    if (period == _period) {
        return;
    }
    _period = period;
    // Shows the new choice in the header at once; the figures on screen remain those of the last
    // load until the reload answers.
    redrawFigures();
    reload();
}

void HomeDashboard::resetForGuestSession() {
    // Comes first, so that figures read for the ended session cannot fill the members cleared
    // below.
    _loads.invalidate(); // a reload on its way is not shown
    _period = DashboardKpiPeriod::allTime;
    _lastLoadPeriod.reset();
    _current.reset();
    _previous.reset();
    _lowStockAnnounced = false;
    _announcedCheques.clear();
    _announcedSuppliers.clear();
    redrawFigures();
}

void HomeDashboard::loadAlerts(std::optional<std::vector<ChequeAlertRow>> chequeAlerts) {
    try {
        // Read here, on the thread that shows the list, unlike the cheque alerts, which arrive
        // with the worker's result.
        _supplierReminders = _service.partners().balances().supplierDeferredPaymentReminders();
        for (const PartnerBalanceRow& r : _supplierReminders) {
            const QString id = r.id.isEmpty() ? (r.name.isEmpty() ? QStringLiteral("-") : r.name) : r.id;
            _announcedSuppliers.insert(id + QLatin1Char('|') + r.payStatus);
        }
    } catch (const std::exception&) {
        // The previous list stays.
    }
    // Read with the figures; a failed read keeps the previous list.
    if (chequeAlerts) {
        _chequeAlerts = std::move(*chequeAlerts);
        for (const ChequeAlertRow& r : _chequeAlerts) {
            _announcedCheques.insert(r.cheque.id + QLatin1Char('|') + r.alertKind);
        }
    }
}

// Without backup flows no reminder is due.
bool HomeDashboard::backupDue() const { return _backupFlows && _backupFlows->backupReminderDue(); }

int HomeDashboard::alertCount() const {
    // The probe is tested before it is called, since calling an empty std::function throws;
    // without one, no update is counted.
    return HomeAlertCount::count(int(_lowStock.size()), int(_supplierReminders.size()), int(_chequeAlerts.size()),
                                 _updateAvailable && _updateAvailable(), backupDue());
}

// Pushes the held state into the strip, header and store band. With no current figures the empty
// optionals are passed on as they are, which is how a reset clears the display.
void HomeDashboard::redrawFigures() {
    const HomeMoneyFormat m = money();
    _strip->setFigures(_current, _previous, m);
    _header->setVisible(_settings.uiPrefs.showDashboardGreetingBanner());
    _header->setState(_settings.storeName, _current, _previous, _period, _now, m, _compact, _laptop);
    _storeName->setText(_settings.storeName);
    const QColor seed = AppTheme::instance().seedColor();
    // A QLabel is a QFrame too, so the search goes by name; by type alone it would also colour the
    // icon and the store name.
    for (QFrame* rule : _storeBand->findChildren<QFrame*>(QStringLiteral("homeStoreRule"))) {
        rule->setStyleSheet(QStringLiteral("background: %1;").arg(seed.name()));
    }
    if (auto* icon = _storeBand->findChild<QLabel*>(QStringLiteral("homeStoreIcon"))) {
        icon->setPixmap(HomeIcons::pixmap(QStringLiteral("shop"), seed, 22));
    }
    // The font must be set before the height below is measured from it. The limit is two lines
    // plus 4: with a line spacing of 30 the name gets at most 64 pixels.
    ShellFonts::apply(_storeName, _compact ? 20.0 / 13.0 : 26.0 / 13.0, true);
    _storeName->setMaximumHeight(_storeName->fontMetrics().lineSpacing() * 2 + 4);
    _storeName->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(AppTheme::instance().colors().textStrong)));
}

void HomeDashboard::dismissGreeting() {
    try {
        // The choice is saved in the store settings, and reloadSettings then hides the banner. If
        // saving fails, the banner stays and a notice gives the reason.
        _service.context().storeSettings().patchPreferences(
            [](const StoreUiPreferences& p) { return p.copyWith({.showDashboardGreetingBanner = false}); });
    } catch (const std::exception& e) {
        Q_EMIT notice(UserErrorText::of(e), true);
        return;
    }
    reloadSettings();
}

// ------------------------------------------------------------------ tiles --

QStringList HomeDashboard::visibleTileKeys() const {
    return DashboardTiles::visibleInOrder(DashboardTiles::queriesTileShown(_service.context()),
                                          _settings.dashboardTileOrder);
}

void HomeDashboard::rebuildTiles() {
    std::vector<HomeTileCard::Config> configs;
    // On a dense layout the chips are left out even when the preference asks for them, and their
    // lists then stay empty.
    const bool chips = _settings.uiPrefs.showDashboardTileShortcuts() && !_dense;
    for (const QString& key : visibleTileKeys()) {
        HomeTileCard::Config c;
        c.key = key;
        c.title = DashboardTiles::displayTitle(key, _settings.dashboardTileLabels);
        c.subtitle = AppLocalizations::dashboardTileSubtitle(key);
        c.icon = HomeIcons::forTile(key);
        c.accent = tileAccent(key);
        if (chips) {
            c.shortcuts = DashboardTileShortcuts::resolvedForTile(key, _settings.dashboardTileShortcuts);
            // Labels are added in the order of the shortcuts, so both lists keep the same length
            // and position i in one belongs to position i in the other.
            for (const QString& s : c.shortcuts) {
                c.shortcutLabels << AppLocalizations::dashShortcutLabel(s);
            }
        }
        configs.push_back(c);
    }
    _grid->setTiles(configs);
    _grid->setWindowClasses(_compact, _laptop, _dense, chips);
}

// Only sales and purchases are checked here; any other module passes. A refusal shows its own
// notice, so the caller adds none.
bool HomeDashboard::mayOpen(const QString& module) {
    const PermissionGuard& p = _service.context().permissions();
    if (module == QLatin1String("sales")) {
        try {
            // Runs before the permission check so that the check sees the working session, if one
            // can be had.
            _service.context().ensureWorkingSession();
        } catch (const std::exception&) {
            // The permission check runs on whatever session exists.
        }
        if (!p.canCreateSales()) {
            openNoPermissionNotice(this);
            return false;
        }
    } else if (module == QLatin1String("purchases") && !p.canCreatePurchases()) {
        openNoPermissionNotice(this);
        return false;
    }
    return true;
}

void HomeDashboard::openModule(const HomeModuleOpeners::Request& request) {
    // The dashboard may be destroyed while the opener runs, so it is checked before the reload
    // below.
    QPointer<HomeDashboard> self(this);
    // A refused permission skips the opener but still reaches the reload. A module without an
    // opener returns early, as nothing was opened that could have changed the figures.
    if (mayOpen(request.module)) {
        if (!_openers.open(request)) {
            Q_EMIT notice(AppLocalizations::homeModuleNotAvailable(), false);
            return;
        }
    }
    if (self) {
        reload();
    }
}

void HomeDashboard::openTile(const QString& tileKey) { openModule({tileKey, QString(), false}); }

void HomeDashboard::runShortcut(const QString& tileKey, const QString& shortcutKey) {
    openModule(HomeModuleOpeners::requestForShortcut(tileKey, shortcutKey));
}

// ----------------------------------------------------------------- layout --

void HomeDashboard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWindowClasses();
}

void HomeDashboard::applyWindowClasses() {
    // The classes follow the window's size, not this widget's own.
    const QSizeF window = LayoutBreakpoints::windowSizeOf(this);
    const bool compact = LayoutBreakpoints::isCompactLayout(window);
    const bool laptop = LayoutBreakpoints::isLaptopViewport(window);
    const bool dense = LayoutBreakpoints::isDenseHomeLayout(window);
    const bool changed = compact != _compact || laptop != _laptop || dense != _dense;
    // Stored before the rebuild below, because rebuildTiles and redrawFigures read these members,
    // not the local values.
    _compact = compact;
    _laptop = laptop;
    _dense = dense;
    // The footer and store band are set on every call, not only on a class change: the height can
    // cross 760 while all three classes stay the same.
    _footer->setVisible(!compact);
    // On a low window (a 1024×700 screen) the tiles come first: the store's
    // name band gives its height to the grid, the greeting already names
    // the store.
    _storeBand->setVisible(window.height() >= kStoreBandLeastWindowHeight);
    // Resize events come in quick succession while an edge is dragged; the tiles are built again
    // only when a class flips.
    if (changed) {
        _strip->setLaptop(laptop, compact);
        rebuildTiles();
        redrawFigures();
    }
}

// ---------------------------------------------------------- desk tools --

void HomeDashboard::deskTool(const QString& key) {
    // Backup has no opener here; it leaves as a signal, as does the backup choice in the hub.
    if (key == QLatin1String("backup")) {
        Q_EMIT backupRequested();
        return;
    }
    // The calendar, clock, converter, calculator and notepad open through
    // the "desk" opener, the tool's key as the shortcut.
    if (_openers.open({QStringLiteral("desk"), key, false})) {
        return;
    }
    Q_EMIT notice(AppLocalizations::homeModuleNotAvailable(), false);
}

// ------------------------------------------------------- notifications --

void HomeDashboard::showNotificationsHub() {
    reload();
    NotificationsHubDialog::Input input;
    // The input is filled from the lists as they stand at this moment; a worker's answer to the
    // reload above arrives later.
    input.lowStock = _lowStock;
    input.supplierReminders = _supplierReminders;
    input.chequeAlerts = _chequeAlerts;
    input.backupDue = backupDue();
    input.backupReminderDays = int(_settings.uiPrefs.backupReminderDays());
    input.updateAvailable = _updateAvailable && _updateAvailable();
    input.money = money();
    // The choice may come after the dashboard is gone, in which case it is ignored.
    QPointer<HomeDashboard> self(this);
    NotificationsHubDialog::open(this, input, [self](NotificationsHubDialog::Action action, const QString& chequeId) {
        if (self) {
            self->runHubAction(action, chequeId);
        }
    });
}

void HomeDashboard::runHubAction(NotificationsHubDialog::Action action, const QString& chequeId) {
    QPointer<HomeDashboard> self(this);
    switch (action) {
    case NotificationsHubDialog::Action::lowStockDetails:
        showLowStockDialog();
        break;
    case NotificationsHubDialog::Action::suppliers:
        // openModule reloads by itself when the module closes, so these cases need no reload of
        // their own, unlike the cheque case.
        openModule({QStringLiteral("suppliers"), QString(), false});
        break;
    case NotificationsHubDialog::Action::banks:
        openModule({QStringLiteral("banks"), QString(), false});
        break;
    case NotificationsHubDialog::Action::cheque:
        // The hub is closed first; the figures follow what the dialog changed.
        ChequeDetailDialog::showChequeDetailDialog(_service, chequeId, this);
        // The dashboard may have been destroyed while the dialog was open.
        if (self) {
            reload();
        }
        break;
    case NotificationsHubDialog::Action::backup:
        Q_EMIT backupRequested();
        break;
    case NotificationsHubDialog::Action::update:
        if (_openUpdate) {
            _openUpdate();
        }
        break;
    }
}

void HomeDashboard::showLowStockDialog() {
    QPointer<HomeDashboard> self(this);
    // The way from the list to the inventory goes through openModule, so the figures reload
    // afterwards as they do for a tile.
    LowStockDialog::run(this, _lowStock, _settings.lowStockThreshold, [self] {
        if (self) {
            self->openModule({QStringLiteral("inventory"), QString(), false});
        }
    });
}

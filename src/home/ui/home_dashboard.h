#pragma once

#include "banking/cheque_alert_row.h"
#include "foundation/latest_request_gate.h"
#include "reports/dashboard_kpi_period.h"
#include "reports/dashboard_figures.h"
#include "reports/dashboard_figures_service.h"
#include "home/home_money_format.h"
#include "reports/dashboard_reload_reader.h"
#include "reports/low_stock_row.h"
#include "home/ui/home_module_openers.h"
#include "home/ui/notifications_hub_dialog.h"
#include "partners/partner_balance_row.h"
#include "settings/store_settings_bundle.h"

#include <QDateTime>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AccountingService;
class BackupCentreFlows;
class HomeDeskToolsFooter;
class HomeGreetingHeader;
class HomeKpiStrip;
class HomeTileGrid;
class QLabel;

// The body of the home screen: the greeting band, the figures strip, the
// module tiles, the store name and the desk tools, with the state they show
// (the selected period, the figures of this and of the previous load of the
// same period, the low-stock list, supplier reminders and cheque alerts).
// Tiles and shortcut chips open their modules through the openers the home
// screen fills; a module without one answers with a short notice, never a
// dead click. Every opened module reloads the figures when it closes; a
// saved change (a sale, a purchase) empties the figure caches first.
class HomeDashboard : public QWidget {
    Q_OBJECT
public:
    HomeDashboard(AccountingService& service, DashboardFiguresService::Clock clock = {}, QWidget* parent = nullptr);
    ~HomeDashboard() override;

    HomeModuleOpeners& openers() { return _openers; }
    DashboardFiguresService& figures() { return *_figures; }
    void setBackupFlows(BackupCentreFlows* flows) { _backupFlows = flows; }
    // Whether a program update is waiting (counted on the bell).
    void setUpdateProbe(std::function<bool()> probe) { _updateAvailable = std::move(probe); }
    void setUpdateOpener(std::function<void()> open) { _openUpdate = std::move(open); }

    // Reads the store settings file again (name, currency, threshold, tile
    // titles and chips, preferences) and redraws.
    void reloadSettings();
    const StoreSettingsBundle& settings() const { return _settings; }
    HomeMoneyFormat money() const;

    // ---- figures ----
    // Reloads the figures of the selected period, the low-stock list, the
    // last backup time, the supplier reminders and the cheque alerts. The
    // figures and the low-stock list are read on a worker thread with its
    // own connection (on this one when the database is in memory); they are
    // shown when it answers, and reloaded() follows. Only the newest reload
    // is shown.
    void reload();
    // After a saved change: empties the figure caches, then reloads.
    void refreshAfterMutation();
    DashboardKpiPeriod period() const { return _period; }
    // Selects a period and reloads when it differs from the selected one.
    void choosePeriod(DashboardKpiPeriod period);
    const std::optional<DashboardFigures>& currentFigures() const { return _current; }
    const std::optional<DashboardFigures>& previousFigures() const { return _previous; }
    const std::vector<LowStockRow>& lowStock() const { return _lowStock; }
    const std::vector<PartnerBalanceRow>& supplierReminders() const { return _supplierReminders; }
    const std::vector<ChequeAlertRow>& chequeAlerts() const { return _chequeAlerts; }
    bool backupDue() const;
    int alertCount() const;
    // The return to the guest session: all time again, no figures.
    void resetForGuestSession();

    // ---- tiles ----
    QStringList visibleTileKeys() const;
    HomeTileGrid* tileGrid() const { return _grid; }
    HomeKpiStrip* kpiStrip() const { return _strip; }
    HomeGreetingHeader* greetingHeader() const { return _header; }
    HomeDeskToolsFooter* deskTools() const { return _footer; }
    void openTile(const QString& tileKey);
    void runShortcut(const QString& tileKey, const QString& shortcutKey);
    // Opens a module with the request; the "not available yet" notice when
    // the module is not built. Reloads the figures afterwards.
    void openModule(const HomeModuleOpeners::Request& request);

    // ---- notifications ----
    void showNotificationsHub();
    void showLowStockDialog();
    // What a choice in the notifications hub leads to, once it has closed.
    void runHubAction(NotificationsHubDialog::Action action, const QString& chequeId);

    // The window classes the body was last laid out for.
    bool compact() const { return _compact; }
    void setNow(const QDateTime& now);

Q_SIGNALS:
    void alertsChanged(int count);
    // A short message for the snack bar: error true for a refusal or failure.
    void notice(const QString& text, bool error);
    void backupRequested();
    // A reload's reads arrived and are shown.
    void reloaded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The least window height that shows the store's name band.
    static constexpr double kStoreBandLeastWindowHeight = 760;
    void rebuildTiles();
    void redrawFigures();
    void applyWindowClasses();
    void loadAlerts(std::optional<std::vector<ChequeAlertRow>> chequeAlerts);
    void applyReload(qint64 ticket, DashboardKpiPeriod period, std::optional<DashboardFigures> cached,
                     DashboardReloadReader::Result& read);
    void dismissGreeting();
    void deskTool(const QString& key);
    bool mayOpen(const QString& module);

    AccountingService& _service;
    std::unique_ptr<DashboardFiguresService> _figures;
    HomeModuleOpeners _openers;
    BackupCentreFlows* _backupFlows = nullptr;
    std::function<bool()> _updateAvailable;
    std::function<void()> _openUpdate;

    StoreSettingsBundle _settings;
    DashboardKpiPeriod _period = DashboardKpiPeriod::allTime;
    std::optional<DashboardKpiPeriod> _lastLoadPeriod;
    std::optional<DashboardFigures> _current;
    std::optional<DashboardFigures> _previous;
    std::vector<LowStockRow> _lowStock;
    std::vector<PartnerBalanceRow> _supplierReminders;
    std::vector<ChequeAlertRow> _chequeAlerts;
    QSet<QString> _announcedCheques;
    QSet<QString> _announcedSuppliers;
    bool _lowStockAnnounced = false;
    LatestRequestGate _loads;
    QDateTime _now;
    bool _compact = false;
    bool _laptop = false;
    bool _dense = false;

    HomeGreetingHeader* _header = nullptr;
    HomeKpiStrip* _strip = nullptr;
    HomeTileGrid* _grid = nullptr;
    QWidget* _storeBand = nullptr;
    QLabel* _storeName = nullptr;
    HomeDeskToolsFooter* _footer = nullptr;
};

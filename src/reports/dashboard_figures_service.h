#pragma once

#include "reports/dashboard_kpi_period.h"
#include "reports/dashboard_period_bounds.h"
#include "reports/dashboard_figures.h"
#include "reports/low_stock_row.h"
#include "reports/month_over_month.h"
#include "reports/dashboard_cache_policy.h"
#include "reports/document_counts.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DomainContext;
class InventoryService;
class ReportsService;

// The home dashboard's figures: sales, purchases, expenses, cash and stock
// value for all time or for a period, and the products that run low. Every
// statement is bound and limited to the working session's organization and
// branch; sales leave out voided invoices and price quotes, purchases leave
// out voided invoices.
//
// The all-time and period figures are kept for 45 seconds (per
// organization and branch, and per first and last day), so repeated reloads
// of the home screen do not re-read the database; invalidateDashboardCaches
// empties them after a change, and they are emptied on their own when the
// working session changes (sign-in, sign-out) and after a restore or a data
// reset. The age of an entry runs
// on a monotonic clock, so setting the wall clock changes nothing. The clock
// is injectable for tests: it then gives both "today" and the age of a
// cached entry, and an entry whose time lies in the future (the clock was
// set back) counts as stale.
class DashboardFiguresService {
public:
    using Clock = std::function<QDateTime()>;
    static constexpr qint64 kCacheLifetimeMs = 45000;

    // Reads through the owners of the figures: the reports' period figures,
    // the branch's kept totals and the inventory's default warehouse.
    DashboardFiguresService(DomainContext& context, ReportsService& reports, InventoryService& inventory,
                            Clock clock = {});
    ~DashboardFiguresService();

    DashboardFigures kpiSummary();
    // Not cached. cashBalance is the period's net (in less out).
    DashboardFigures kpiTotalsBetween(const QDate& from, const QDate& to);
    // The period's totals with the present stock value; cached per range.
    DashboardFigures kpiSummaryForRange(const QDate& from, const QDate& to);
    // Not cached: the sales invoices, purchase invoices and expenses of the
    // period.
    DocumentCounts kpiDocumentCountsBetween(const QDate& from, const QDate& to);
    // Not cached: this month up to today against the whole previous month.
    MonthOverMonth dashboardMonthOverMonth();
    // Same year, month and day, each in its own zone; times ignored.
    static bool datesSameCalendarDay(const QDateTime& a, const QDateTime& b);
    // allTime through kpiSummary, the other periods through
    // kpiSummaryForRange with the days up to the clock's today.
    DashboardFigures figuresForPeriod(DashboardKpiPeriod period);

    // Products neither hidden, frozen nor services whose quantity in the
    // default warehouse is at most maxStockQty: lowest quantity first, then
    // by name without regard to case; at most limit rows.
    std::vector<LowStockRow> lowStockProducts(int limit, double maxStockQty);

    // Empties the figures caches and the store-movement summary's.
    void invalidateDashboardCaches();

    // The same reads on a given connection (a worker's own), for the
    // session's organization and branch: the all-time figures when no days
    // are given, else the period's totals; both with the present stock value.
    static DashboardFigures readFigures(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                   const std::optional<DashboardPeriodBounds::Days>& days);
    static std::vector<LowStockRow> readLowStock(QSqlDatabase& db, const QString& organizationId,
                                                 const QString& branchId, const QString& warehouseId, int limit,
                                                 double maxStockQty);
    // The days of a period by the clock's today (none for all time).
    std::optional<DashboardPeriodBounds::Days> daysOf(DashboardKpiPeriod period) const;
    // A period's cached figures while fresh, and figures read elsewhere
    // kept as its cache entry.
    std::optional<DashboardFigures> cachedFigures(DashboardKpiPeriod period) const;
    void storeFigures(DashboardKpiPeriod period, const DashboardFigures& figures);

    QDateTime now() const;
    // Whether an entry stored at the tick `storedTick` is still fresh now.
    bool cacheFresh(qint64 storedTick) const;

private:
    struct Entry {
        DashboardFigures figures;
        qint64 storedTick = 0;
    };
    double stockValue();
    QString cacheKey(DashboardKpiPeriod period) const;
    void storeRange(const QString& key, const DashboardFigures& figures);

    DomainContext& _context;
    ReportsService& _reports;
    InventoryService& _inventory;
    Clock _clock;
    std::unique_ptr<DashboardCachePolicy> _policy;
    QHash<QString, Entry> _allTime; // by organization|branch
    QHash<QString, Entry> _ranges;  // by organization|branch|first day|last day
};

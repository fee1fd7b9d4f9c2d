/*
 * Answers the home dashboard's figures for the session's organization and branch, with all-time
 * figures in one map and period figures in another. A cached read first has the policy compare the
 * session, which may empty both maps, then looks up its key, and on a miss reads through
 * readFigures and stores the result with the present tick. readFigures and readLowStock are static
 * and take the connection and ids, so they need no service object; cachedFigures and storeFigures
 * let such a caller share the same entries. Document counts, low stock and the month comparison
 * are read anew each time.
 */
#include "reports/dashboard_figures_service.h"
#include "reports/dashboard_period_bounds.h"

#include "cash/branch_totals.h"
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "inventory/inventory_service.h"
#include "reports/period_figures_reader.h"
#include "reports/report_period.h"
#include "reports/reports_service.h"

namespace {
// The start of the keys in both maps: with organization "o" and branch "b" it gives "o|b", which
// keeps the figures of two branches apart.
QString scopeKey(const AppUserSession& session) { return session.organizationId + QLatin1Char('|') + session.branchId; }
} // namespace

// The policy calls back into this object to empty both maps, so the object owns it and the two end
// together.
DashboardFiguresService::DashboardFiguresService(DomainContext& context, ReportsService& reports,
                                                 InventoryService& inventory, Clock clock)
    : _context(context), _reports(reports), _inventory(inventory), _clock(std::move(clock)),
      _policy(std::make_unique<DashboardCachePolicy>(context, [this] {
          _allTime.clear();
          _ranges.clear();
      })) {
    if (_clock) {
        // A test's clock gives the ages too.
        _policy->setTicks([this] { return _clock().toMSecsSinceEpoch(); });
    }
}

DashboardFiguresService::~DashboardFiguresService() = default;

QDateTime DashboardFiguresService::now() const { return _clock ? _clock() : LocalTimestamp::currentDateTime(); }

bool DashboardFiguresService::cacheFresh(qint64 storedTick) const { return _policy->fresh(storedTick); }

double DashboardFiguresService::stockValue() {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    return BranchTotals::allTime(db, session.organizationId, session.branchId).stockValue;
}

// The session check must come before the lookup, as it may empty the map the iterator points into.
// An entry that is missing or stale leads to a fresh read, which then takes its place.
DashboardFigures DashboardFiguresService::kpiSummary() {
    const AppUserSession session = _context.requireSession();
    _policy->checkSession(session);
    const QString key = scopeKey(session);
    if (const auto it = _allTime.constFind(key); it != _allTime.constEnd() && cacheFresh(it->storedTick)) {
        return it->figures;
    }
    QSqlDatabase db = _context.database();
    const DashboardFigures f = readFigures(db, session.organizationId, session.branchId, std::nullopt);
    // The tick is taken after the read, so the 45 seconds run from the storing, not from the start
    // of a slow read.
    _allTime.insert(key, Entry{f, _policy->tick()});
    return f;
}

// Uses no session and no cache, only its arguments, so the caller must pass a connection that
// belongs to its own thread.
DashboardFigures DashboardFiguresService::readFigures(QSqlDatabase& db, const QString& organizationId,
                                            const QString& branchId,
                                            const std::optional<DashboardPeriodBounds::Days>& days) {
    DashboardFigures f;
    if (!days) {
        // The all-time figures from the branch's kept totals: the same sums,
        // without reading the whole history.
        const BranchTotals::AllTime kept = BranchTotals::allTime(db, organizationId, branchId);
        f.sales = kept.sales;
        f.purchases = kept.purchases;
        f.expenses = kept.expenses;
        f.stockValue = kept.stockValue;
        f.cashBalance = kept.cashBalance();
        return f;
    }
    // The period's sums from the reports' reader, which owns what counts as
    // a sale, a purchase and an expense of a period.
    const PeriodTotals totals =
        PeriodFiguresReader(db, organizationId, branchId).totalsBetween(ReportPeriod(days->from, days->to));
    f.sales = totals.sales;
    f.purchases = totals.purchases;
    f.expenses = totals.expenses;
    // The cash figure is the box's balance, not the period's movement: what
    // was in the box at the period's end (the kept totals up to the next
    // day's midnight), which for a period that runs to today is the balance
    // the box holds now.
    f.cashBalance = BranchTotals::cashBefore(db, organizationId, branchId, days->to.addDays(1)).net();
    // Stock is valued as it stands now, whatever the period: figures for a month long past still
    // carry the present stock value.
    f.stockValue = BranchTotals::allTime(db, organizationId, branchId).stockValue;
    return f;
}

// Neither looks in the cache nor fills it, as its zero stock value would be wrong under the key
// kpiSummaryForRange uses. The cash figure is the box's balance at the end of the last day, as
// readFigures gives it.
DashboardFigures DashboardFiguresService::kpiTotalsBetween(const QDate& from, const QDate& to) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    DashboardFigures f = readFigures(db, session.organizationId, session.branchId, DashboardPeriodBounds::Days{from, to});
    f.stockValue = 0.0; // the totals of the period only
    return f;
}

DashboardFigures DashboardFiguresService::kpiSummaryForRange(const QDate& from, const QDate& to) {
    const AppUserSession session = _context.requireSession();
    _policy->checkSession(session);
    // Must be the same text cacheKey builds for a period, so that figures kept by storeFigures are
    // found here, and the other way round.
    const QString key = scopeKey(session) + QLatin1Char('|') + LocalTimestamp::dayStart(from) + QLatin1Char('|') +
                        LocalTimestamp::dayEnd(to);
    if (const auto it = _ranges.constFind(key); it != _ranges.constEnd() && cacheFresh(it->storedTick)) {
        return it->figures;
    }
    QSqlDatabase db = _context.database();
    const DashboardFigures f = readFigures(db, session.organizationId, session.branchId, DashboardPeriodBounds::Days{from, to});
    storeRange(key, f);
    return f;
}

void DashboardFiguresService::storeRange(const QString& key, const DashboardFigures& figures) {
    // Stale entries go when a new one is stored, so the map holds no more
    // than the ranges asked for within the last 45 seconds.
    for (auto it = _ranges.begin(); it != _ranges.end();) {
        // erase returns the entry after the removed one, so the walk goes on without stepping from
        // an iterator that is no longer valid.
        it = cacheFresh(it->storedTick) ? std::next(it) : _ranges.erase(it);
    }
    // However many ranges are asked for at once, the map stays small.
    constexpr int kMaxRanges = 64;
    // Checked after the stale entries are gone: with 64 fresh ranges held, all of them are dropped
    // and the 65th is stored alone. The dropped ranges are simply read again when next asked for.
    if (_ranges.size() >= kMaxRanges) {
        _ranges.clear();
    }
    _ranges.insert(key, Entry{figures, _policy->tick()});
}

std::optional<DashboardPeriodBounds::Days> DashboardFiguresService::daysOf(DashboardKpiPeriod period) const {
    return DashboardPeriodBounds::daysOf(period, now().date());
}

// The days come from the clock's today, so after midnight a period such as "today" gets a new key
// and yesterday's entry is no longer found, even while it is fresh.
QString DashboardFiguresService::cacheKey(DashboardKpiPeriod period) const {
    const AppUserSession session = _context.requireSession();
    const auto days = daysOf(period);
    if (!days) {
        return scopeKey(session);
    }
    return scopeKey(session) + QLatin1Char('|') + LocalTimestamp::dayStart(days->from) + QLatin1Char('|') +
           LocalTimestamp::dayEnd(days->to);
}

// Though const, this can empty both maps through the policy's callback when the session has
// changed. An empty result means the caller must read the figures itself.
std::optional<DashboardFigures> DashboardFiguresService::cachedFigures(DashboardKpiPeriod period) const {
    _policy->checkSession(_context.requireSession());
    const QString key = cacheKey(period);
    // Only whether the period has days matters here, so midnight passing between this call and the
    // one in cacheKey cannot pick the wrong map.
    const QHash<QString, Entry>& entries = daysOf(period) ? _ranges : _allTime;
    if (const auto it = entries.constFind(key); it != entries.constEnd() && cacheFresh(it->storedTick)) {
        return it->figures;
    }
    return std::nullopt;
}

// The key is built from the session and the day at the moment of storing, so the figures must have
// been read for those same two. Their age counts from now, not from when they were read.
void DashboardFiguresService::storeFigures(DashboardKpiPeriod period, const DashboardFigures& figures) {
    _policy->checkSession(_context.requireSession());
    const QString key = cacheKey(period);
    if (daysOf(period)) {
        storeRange(key, figures);
    } else {
        _allTime.insert(key, Entry{figures, _policy->tick()});
    }
}

// Turns the period into days once and passes them on, so the cache key and the database read go by
// the same today.
DashboardFigures DashboardFiguresService::figuresForPeriod(DashboardKpiPeriod period) {
    const auto days = DashboardPeriodBounds::daysOf(period, now().date());
    if (!days) {
        return kpiSummary();
    }
    return kpiSummaryForRange(days->from, days->to);
}

std::vector<LowStockRow> DashboardFiguresService::lowStockProducts(int limit, double maxStockQty) {
    const AppUserSession session = _context.requireSession();
    const QString warehouse = _inventory.getDefaultWarehouseId();
    QSqlDatabase db = _context.database();
    return readLowStock(db, session.organizationId, session.branchId, warehouse, limit, maxStockQty);
}

std::vector<LowStockRow> DashboardFiguresService::readLowStock(QSqlDatabase& db, const QString& organizationId,
                                                          const QString& branchId, const QString& warehouse,
                                                          int limit, double maxStockQty) {
    return PeriodFiguresReader(db, organizationId, branchId).lowStock(warehouse, limit, maxStockQty);
}

DocumentCounts DashboardFiguresService::kpiDocumentCountsBetween(const QDate& from, const QDate& to) {
    const AppUserSession session = _context.requireSession();
    return PeriodFiguresReader(_context.database(), session.organizationId, session.branchId)
        .documentCountsBetween(ReportPeriod(from, to));
}

// On 15 March 2024 this compares 1 to 15 March with 1 to 29 February: a part of a month against a
// whole one. One reader serves both periods, so both go by the same rules and the same branch.
MonthOverMonth DashboardFiguresService::dashboardMonthOverMonth() {
    const AppUserSession session = _context.requireSession();
    PeriodFiguresReader reader(_context.database(), session.organizationId, session.branchId);
    const QDate today = now().date();
    const QDate first(today.year(), today.month(), 1);
    // Stepping back from the first of the month gives the right length of the month before and
    // crosses the year: from 1 January it lands on 31 December.
    const QDate previousLast = first.addDays(-1);
    const QDate previousFirst(previousLast.year(), previousLast.month(), 1);
    return {reader.totalsBetween(ReportPeriod(first, today)),
            reader.totalsBetween(ReportPeriod(previousFirst, previousLast))};
}

bool DashboardFiguresService::datesSameCalendarDay(const QDateTime& a, const QDateTime& b) {
    return ReportPeriod::datesSameCalendarDay(a, b);
}

// The reports service keeps caches of its own, which the policy's callback above does not empty;
// here they are emptied together with the two maps.
void DashboardFiguresService::invalidateDashboardCaches() {
    _allTime.clear();
    _ranges.clear();
    _reports.invalidateDashboardCaches();
}

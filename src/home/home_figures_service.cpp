/*
 * Reads the home figures for the session's organization and branch, all-time ones from the
 * branch's kept totals and dated ones by summing the tables. Results are held in two maps,
 * _allTime and _ranges, whose entries are used only while the cache policy calls them fresh.
 * Cached paths check the session with the policy before they look anything up. cachedFigures() and
 * storeFigures() give callers the same maps without a read, so their keys must match those of
 * kpiSummary() and kpiSummaryForRange(). Low stock, document counts and the month comparison are
 * read anew on each call.
 */
#include "home/home_figures_service.h"
#include "home/dashboard_period_bounds.h"

#include "cash/branch_totals.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "inventory/inventory_service.h"
#include "partners/partner_service.h"
#include "reports/period_figures_reader.h"
#include "reports/report_period.h"
#include "reports/reports_service.h"
#include "storage/counted_documents.h"
#include "storage/sql.h"

namespace {
// The text ends in an open "AND" that the counted-documents condition completes; callers may then
// append date conditions, whose binds follow the organization and the branch.
const QString kSales = QStringLiteral(
    "SELECT COALESCE(SUM(total), 0) FROM salesInvoices WHERE organizationId = ? AND branchId = ? AND ") +
                       CountedDocuments::sale();
const QString kPurchases = QStringLiteral(
    "SELECT COALESCE(SUM(total), 0) FROM purchaseInvoices WHERE organizationId = ? AND branchId = ? AND ") +
                           CountedDocuments::purchase();
const QString kExpenses =
    QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM expenses WHERE organizationId = ? AND branchId = ?");
// Money in less money out: 500 in and 200 out give 300. A row of neither type adds nothing to
// either sum.
const QString kCash = QStringLiteral(
    "SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount ELSE 0 END), 0) - "
    "COALESCE(SUM(CASE WHEN transactionType = 'out' THEN amount ELSE 0 END), 0) "
    "FROM cashTransactions WHERE organizationId = ? AND branchId = ?");

// A query that yields no value counts as 0, so the callers need no case for it.
double sum(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    const auto v = Sql::scalar(db, sql, binds);
    return v ? v->toDouble() : 0.0;
}

// Keeps the figures of one organization and branch from being found under another.
QString scopeKey(const AppUserSession& session) { return session.organizationId + QLatin1Char('|') + session.branchId; }
} // namespace

// The policy gets a callback that empties both maps, so it can drop the figures itself. The
// callback holds this object's address, so the service must not be moved while the policy lives.
HomeFiguresService::HomeFiguresService(AccountingService& service, Clock clock)
    : _service(service), _clock(std::move(clock)),
      _policy(std::make_unique<DashboardCachePolicy>(service.context(), [this] {
          _allTime.clear();
          _ranges.clear();
      })) {
    if (_clock) {
        // A test's clock gives the ages too.
        _policy->setTicks([this] { return _clock().toMSecsSinceEpoch(); });
    }
}

HomeFiguresService::~HomeFiguresService() = default;

QDateTime HomeFiguresService::now() const { return _clock ? _clock() : LocalTimestamp::currentDateTime(); }

bool HomeFiguresService::cacheFresh(qint64 storedTick) const { return _policy->fresh(storedTick); }

double HomeFiguresService::stockValue() {
    const AppUserSession session = _service.context().requireSession();
    QSqlDatabase db = _service.context().database();
    return BranchTotals::allTime(db, session.organizationId, session.branchId).stockValue;
}

HomeFigures HomeFiguresService::kpiSummary() {
    const AppUserSession session = _service.context().requireSession();
    _policy->checkSession(session);
    const QString key = scopeKey(session);
    // An entry that is present but stale is passed over here and replaced by the insert below.
    if (const auto it = _allTime.constFind(key); it != _allTime.constEnd() && cacheFresh(it->storedTick)) {
        return it->figures;
    }
    QSqlDatabase db = _service.context().database();
    const HomeFigures f = readFigures(db, session.organizationId, session.branchId, std::nullopt);
    _allTime.insert(key, Entry{f, _policy->tick()});
    return f;
}

// Works from its arguments alone and touches neither the session nor the caches; the callers
// resolve the scope and store the result. No days means all time.
HomeFigures HomeFiguresService::readFigures(QSqlDatabase& db, const QString& organizationId,
                                            const QString& branchId,
                                            const std::optional<DashboardPeriodBounds::Days>& days) {
    HomeFigures f;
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
    // The binds stand in the order of the placeholders, which the three sums below share:
    // organization, branch, first day's start, last day's end. Both ends are included. The cash
    // sum has no lower date and so builds its own shorter list.
    const QVariantList binds{organizationId, branchId, LocalTimestamp::dayStart(days->from),
                             LocalTimestamp::dayEnd(days->to)};
    f.sales = sum(db, kSales + QStringLiteral(" AND invoiceDate >= ? AND invoiceDate <= ?"), binds);
    f.purchases = sum(db, kPurchases + QStringLiteral(" AND invoiceDate >= ? AND invoiceDate <= ?"), binds);
    f.expenses = sum(db, kExpenses + QStringLiteral(" AND expenseDate >= ? AND expenseDate <= ?"), binds);
    // The cash figure is the box's balance, not the period's movement: what
    // was in the box at the period's end, which for a period that runs to
    // today is the balance the box holds now.
    f.cashBalance = sum(db, kCash + QStringLiteral(" AND transactionDate <= ?"),
                        {organizationId, branchId, LocalTimestamp::dayEnd(days->to)});
    // Stock value has no dated form here: even a past range carries the branch's present value.
    f.stockValue = BranchTotals::allTime(db, organizationId, branchId).stockValue;
    return f;
}

// Goes past the caches both ways: it neither looks up a kept range nor stores its own. Storing
// this result would put a stock value of 0 under a key that kpiSummaryForRange() reads.
HomeFigures HomeFiguresService::kpiTotalsBetween(const QDate& from, const QDate& to) {
    const AppUserSession session = _service.context().requireSession();
    QSqlDatabase db = _service.context().database();
    HomeFigures f = readFigures(db, session.organizationId, session.branchId, DashboardPeriodBounds::Days{from, to});
    f.stockValue = 0.0; // the totals of the period only
    return f;
}

HomeFigures HomeFiguresService::kpiSummaryForRange(const QDate& from, const QDate& to) {
    const AppUserSession session = _service.context().requireSession();
    _policy->checkSession(session);
    // Must be built just as cacheKey() builds it, or figures put in by storeFigures() would not be
    // found here.
    const QString key = scopeKey(session) + QLatin1Char('|') + LocalTimestamp::dayStart(from) + QLatin1Char('|') +
                        LocalTimestamp::dayEnd(to);
    if (const auto it = _ranges.constFind(key); it != _ranges.constEnd() && cacheFresh(it->storedTick)) {
        return it->figures;
    }
    QSqlDatabase db = _service.context().database();
    const HomeFigures f = readFigures(db, session.organizationId, session.branchId, DashboardPeriodBounds::Days{from, to});
    storeRange(key, f);
    return f;
}

void HomeFiguresService::storeRange(const QString& key, const HomeFigures& figures) {
    // Stale entries go when a new one is stored, so the map holds no more
    // than the ranges asked for within the last 45 seconds.
    for (auto it = _ranges.begin(); it != _ranges.end();) {
        // erase() returns the entry after the removed one; stepping the old iterator after an
        // erase would be invalid.
        it = cacheFresh(it->storedTick) ? std::next(it) : _ranges.erase(it);
    }
    // However many ranges are asked for at once, the map stays small.
    constexpr int kMaxRanges = 64;
    // The size is tested after the stale entries have gone. With 64 fresh ranges held, the next
    // one empties the map and then stands in it alone.
    if (_ranges.size() >= kMaxRanges) {
        _ranges.clear();
    }
    _ranges.insert(key, Entry{figures, _policy->tick()});
}

// The days are worked out from the clock on each call, so a period such as today moves to other
// days, and to another key, once the date changes.
std::optional<DashboardPeriodBounds::Days> HomeFiguresService::daysOf(DashboardKpiPeriod period) const {
    return DashboardPeriodBounds::daysOf(period, now().date());
}

// A period without days gets the bare scope key used in _allTime; one with days gets the longer
// key used in _ranges.
QString HomeFiguresService::cacheKey(DashboardKpiPeriod period) const {
    const AppUserSession session = _service.context().requireSession();
    const auto days = daysOf(period);
    if (!days) {
        return scopeKey(session);
    }
    return scopeKey(session) + QLatin1Char('|') + LocalTimestamp::dayStart(days->from) + QLatin1Char('|') +
           LocalTimestamp::dayEnd(days->to);
}

// Gives the kept figures or none and never reads the figures from the database, so the caller
// decides whether to load them.
std::optional<HomeFigures> HomeFiguresService::cachedFigures(DashboardKpiPeriod period) const {
    _policy->checkSession(_service.context().requireSession());
    const QString key = cacheKey(period);
    // The map must be chosen by the same test as the key, since the two kinds of key live in
    // different maps.
    const QHash<QString, Entry>& entries = daysOf(period) ? _ranges : _allTime;
    if (const auto it = entries.constFind(key); it != entries.constEnd() && cacheFresh(it->storedTick)) {
        return it->figures;
    }
    return std::nullopt;
}

// The age counts from this call and not from when the figures were read. The key uses the session
// and the date of this moment, so the figures must belong to both.
void HomeFiguresService::storeFigures(DashboardKpiPeriod period, const HomeFigures& figures) {
    _policy->checkSession(_service.context().requireSession());
    const QString key = cacheKey(period);
    if (daysOf(period)) {
        storeRange(key, figures);
    } else {
        _allTime.insert(key, Entry{figures, _policy->tick()});
    }
}

HomeFigures HomeFiguresService::figuresForPeriod(DashboardKpiPeriod period) {
    const auto days = DashboardPeriodBounds::daysOf(period, now().date());
    if (!days) {
        return kpiSummary();
    }
    return kpiSummaryForRange(days->from, days->to);
}

// Resolves the session's scope and the default warehouse, then leaves the reading to
// readLowStock(), which takes all of them as arguments.
std::vector<LowStockRow> HomeFiguresService::lowStockProducts(int limit, double maxStockQty) {
    const AppUserSession session = _service.context().requireSession();
    const QString warehouse = _service.inventory().getDefaultWarehouseId();
    QSqlDatabase db = _service.context().database();
    return readLowStock(db, session.organizationId, session.branchId, warehouse, limit, maxStockQty);
}

std::vector<LowStockRow> HomeFiguresService::readLowStock(QSqlDatabase& db, const QString& organizationId,
                                                          const QString& branchId, const QString& warehouse,
                                                          int limit, double maxStockQty) {
    return PeriodFiguresReader(db, organizationId, branchId).lowStock(warehouse, limit, maxStockQty);
}

DocumentCounts HomeFiguresService::kpiDocumentCountsBetween(const QDate& from, const QDate& to) {
    const AppUserSession session = _service.context().requireSession();
    return PeriodFiguresReader(_service.context().database(), session.organizationId, session.branchId)
        .documentCountsBetween(ReportPeriod(from, to));
}

MonthOverMonth HomeFiguresService::dashboardMonthOverMonth() {
    const AppUserSession session = _service.context().requireSession();
    PeriodFiguresReader reader(_service.context().database(), session.organizationId, session.branchId);
    const QDate today = now().date();
    const QDate first(today.year(), today.month(), 1);
    // One day before the first of this month is the last day of the month before, whatever its
    // length and also across a new year: in January it falls in December. The current month runs
    // to today, while the previous one is taken whole.
    const QDate previousLast = first.addDays(-1);
    const QDate previousFirst(previousLast.year(), previousLast.month(), 1);
    return {reader.totalsBetween(ReportPeriod(first, today)),
            reader.totalsBetween(ReportPeriod(previousFirst, previousLast))};
}

bool HomeFiguresService::datesSameCalendarDay(const QDateTime& a, const QDateTime& b) {
    return ReportPeriod::datesSameCalendarDay(a, b);
}

void HomeFiguresService::invalidateDashboardCaches() {
    _allTime.clear();
    _ranges.clear();
    // The reports service has dashboard caches of its own, which are emptied together with these.
    _service.reports().invalidateDashboardCaches();
}

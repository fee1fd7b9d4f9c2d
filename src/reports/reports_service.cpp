/*
 * Holds the common ground of the report service: the check of right and scope, the key and
 * clearing of the kept dashboard, and the SQL that normalises payment types. A report method calls
 * requireReports first, which checks the right, shows the session to the cache policy and fills
 * the organization and branch its statements are bound to. The cache policy gets a callback that
 * drops _storeMovement, which is what invalidateDashboardCaches does directly.
 */
#include "reports/reports_service.h"
#include "foundation/local_timestamp.h"

#include "core/domain_context.h"
#include "foundation/double_text.h"
#include "foundation/service_exception.h"
#include "reports/report_sql.h"
#include "reports/reports_messages.h"

ReportsService::ReportsService(DomainContext& context, PartnerService& partners, InventoryService& inventory)
    : _context(context), _partners(partners), _inventory(inventory),
      _cache(std::make_unique<DashboardCachePolicy>(context, [this] { _storeMovement.reset(); })) {}

ReportsService::~ReportsService() = default;

QSqlDatabase ReportsService::requireReports(QString& organizationId, QString& branchId) {
    // The right comes first, so a refusal is thrown before either id is written.
    requireReportsRight();
    const AppUserSession session = _context.requireSession();
    _cache->checkSession(session);
    organizationId = session.organizationId;
    branchId = session.branchId;
    return _context.database();
}

CashMovementReport ReportsService::cashMovementReportBetween(const QDate& from, const QDate& to) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    return CashMovementReport::readOn(db, org, branch, ReportPeriod(from, to));
}

void ReportsService::invalidateDashboardCaches() { _storeMovement.reset(); }

void ReportsService::requireReportsRight() const {
    _context.permissions().requireViewFinancialReports(ReportsMessages::financialReportsRefused());
}

// The column goes into the SQL as text, not as a bound value, so pass a column's name. A stored '
// Wire ' reads as bank.
QString ReportsService::normalizedPaymentTypeSql(const QString& column) {
    // The stored code trimmed and in lower case; transfer and wire are bank,
    // card is wallet, the six codes stay and anything else (none included)
    // is cash.
    return QStringLiteral(
               "(CASE LOWER(TRIM(COALESCE(%1, ''))) WHEN 'transfer' THEN 'bank' WHEN 'wire' THEN 'bank' "
               "WHEN 'card' THEN 'wallet' WHEN 'bank' THEN 'bank' WHEN 'wallet' THEN 'wallet' WHEN 'check' "
               "THEN 'check' WHEN 'deferred' THEN 'deferred' WHEN 'split' THEN 'split' ELSE 'cash' END)")
        .arg(column);
}

QString ReportsService::storeMovementCacheKey(const QString& organizationId, const QString& branchId,
                                              const QDate& from, const QDate& to, double taxPercent) {
    const QString pct = DoubleText::toQString(taxPercent); // 15 gives 15.0
    // Two calls for the same days share a key; another branch or tax percent gives a different
    // one.
    return organizationId + QLatin1Char('|') + branchId + QLatin1Char('|') + LocalTimestamp::dayStart(from) +
           QLatin1Char('|') + LocalTimestamp::dayEnd(to) + QLatin1Char('|') + pct;
}

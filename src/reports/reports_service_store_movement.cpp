/*
 * Serves the store-movement summary of a period and remembers the last one read.
 * storeMovementSummaryBetween does the whole job on the calling thread: it looks for a kept
 * dashboard, and failing that builds a request, reads it and keeps the result. The steps also
 * stand apart, so that a worker can do the slow read from a request of plain values and the result
 * can be handed back afterwards.
 */
#include "reports/reports_service.h"

#include "core/domain_context.h"
#include "inventory/inventory_service.h"
#include "partners/partner_service.h"

StoreMovementSummaryReader::Request ReportsService::storeMovementSummaryRequest(const QDate& from, const QDate& to,
                                                                               double taxPercent) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    StoreMovementSummaryReader::Request request;
    // The path goes along rather than the connection, because Qt lets a QSqlDatabase be used only
    // on the thread it belongs to.
    request.databasePath = db.databaseName();
    request.organizationId = org;
    request.branchId = branch;
    request.from = from;
    request.to = to;
    request.taxPercent = taxPercent;
    // The default warehouse the inventory service keeps; the partners'
    // figures are read with the period's, on the worker's connection.
    request.defaultWarehouseId = _inventory.getDefaultWarehouseId();
    return request;
}

std::optional<StoreMovementDashboard> ReportsService::keptStoreMovementSummary(const QDate& from, const QDate& to,
                                                                              double taxPercent) {
    QString org, branch;
    requireReports(org, branch);
    const QString key = storeMovementCacheKey(org, branch, from, to, taxPercent);
    // The key covers the organization, branch, both dates and tax percent, so a change in one of
    // them misses, as does a tick no longer fresh.
    if (_storeMovement && _storeMovement->key == key && _cache->fresh(_storeMovement->storedTick)) {
        return _storeMovement->dashboard;
    }
    return std::nullopt;
}

void ReportsService::keepStoreMovementSummary(const StoreMovementSummaryReader::Request& request,
                                              const StoreMovementDashboard& dashboard) {
    const std::optional<AppUserSession>& session = _context.session();
    if (!session || session->organizationId != request.organizationId || session->branchId != request.branchId) {
        return; // read for a session that has ended since
    }
    // There is one slot: keeping a second period drops the first. The key comes from the request,
    // so it names what was really read.
    _storeMovement = StoredDashboard{storeMovementCacheKey(request.organizationId, request.branchId, request.from,
                                                           request.to, request.taxPercent),
                                     dashboard, _cache->tick()};
}

StoreMovementDashboard ReportsService::storeMovementSummaryBetween(const QDate& from, const QDate& to,
                                                                   double taxPercent) {
    if (std::optional<StoreMovementDashboard> kept = keptStoreMovementSummary(from, to, taxPercent)) {
        return *kept;
    }
    const StoreMovementSummaryReader::Request request = storeMovementSummaryRequest(from, to, taxPercent);
    QSqlDatabase db = _context.database();
    StoreMovementDashboard out = StoreMovementSummaryReader::readOn(db, request);
    keepStoreMovementSummary(request, out);
    return out;
}

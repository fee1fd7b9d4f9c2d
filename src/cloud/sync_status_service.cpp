#include "cloud/sync_status_service.h"

#include "cloud/outbox/master_sync_constants.h"
#include "cloud/outbox/sync_outbox_claimer.h"

#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

SyncStatusService::SyncStatusService(Database database, TenantSource tenant)
    : _database(std::move(database)), _tenant(std::move(tenant)) {}

int SyncStatusService::countPending() const { return countByStates({QStringLiteral("pending"), QStringLiteral("in_flight")}); }

int SyncStatusService::countFailed() const { return countByStates({QStringLiteral("failed")}); }

int SyncStatusService::countByStates(const QStringList& states) const {
    if (states.isEmpty()) {
        return 0;
    }
    const QStringList types = MasterSyncConstants::allSyncEntityTypes();
    QStringList statePlaces, typePlaces;
    for (int i = 0; i < states.size(); ++i) statePlaces << QStringLiteral("?");
    for (int i = 0; i < types.size(); ++i) typePlaces << QStringLiteral("?");
    QSqlDatabase db = _database();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM sync_outbox WHERE sync_state IN (%1) AND entity_type IN (%2)")
                  .arg(statePlaces.join(QLatin1Char(',')), typePlaces.join(QLatin1Char(','))));
    for (const QString& s : states) q.addBindValue(s);
    for (const QString& t : types) q.addBindValue(t);
    if (!q.exec()) {
        throw std::runtime_error(q.lastError().text().toStdString());
    }
    return q.next() ? q.value(0).toInt() : 0;
}

int SyncStatusService::countDeferredPullActive() const {
    const auto tenant = _tenant ? _tenant() : std::nullopt;
    if (!tenant || tenant->organizationId.isEmpty() || tenant->branchId.isEmpty()) {
        return 0;
    }
    return countDeferredPull(tenant->organizationId, tenant->branchId);
}

int SyncStatusService::countDeferredPull(const QString& organizationId, const QString& branchId) const {
    try {
        QSqlDatabase db = _database();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM sync_deferred_pull WHERE organization_id = ? AND branch_id = ?"));
        q.addBindValue(organizationId);
        q.addBindValue(branchId);
        return q.exec() && q.next() ? q.value(0).toInt() : 0;
    } catch (...) {
        return 0;
    }
}

int SyncStatusService::recoverStaleOutboxClaims() const {
    QSqlDatabase db = _database();
    return SyncOutboxClaimer::recoverStaleInFlight(db);
}

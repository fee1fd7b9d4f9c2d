/*
 * Answers how much outbox and deferred-pull work is waiting by building a query for each call and
 * reading its first value. The outbox questions share one WHERE clause from inStatesOfSyncTypes
 * and run through firstValue, which throws on a database error. The deferred-pull counts turn
 * errors into 0 instead, so a caller has to expect both manners. The listener list is the one
 * thing kept between calls that changes; the database and the tenant are asked for through
 * callables.
 */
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

namespace {
// The outbox rows of the sync entity types in one of the states, as the
// statement's end after FROM, with its values.
QString inStatesOfSyncTypes(const QStringList& states, QVariantList& binds) {
    // The states are bound before the types because the placeholders stand in that order. Two
    // states and three types give "IN (?,?)" and "IN (?,?,?)" with five values. The values are
    // appended, so binds has to come in empty.
    const QStringList types = MasterSyncConstants::allSyncEntityTypes();
    QStringList statePlaces, typePlaces;
    for (const QString& s : states) {
        statePlaces << QStringLiteral("?");
        binds << s;
    }
    for (const QString& t : types) {
        typePlaces << QStringLiteral("?");
        binds << t;
    }
    return QStringLiteral("sync_outbox WHERE sync_state IN (%1) AND entity_type IN (%2)")
        .arg(statePlaces.join(QLatin1Char(',')), typePlaces.join(QLatin1Char(',')));
}

// Gives the first column of the first row, or an invalid variant when there is no row; anyInStates
// relies on that difference.
QVariant firstValue(QSqlDatabase db, const QString& sql, const QVariantList& binds) {
    QSqlQuery q(db);
    // Has to be set before the query runs. It spares Qt from caching rows that are read once.
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : binds) q.addBindValue(v);
    if (!q.exec()) {
        throw std::runtime_error(q.lastError().text().toStdString());
    }
    return q.next() ? q.value(0) : QVariant();
}
} // namespace

int SyncStatusService::countByStates(const QStringList& states) const {
    // Without states the clause would be an empty "IN ()", so the answer is given without a query.
    if (states.isEmpty()) {
        return 0;
    }
    QVariantList binds;
    const QString from = inStatesOfSyncTypes(states, binds);
    return firstValue(_database(), QStringLiteral("SELECT COUNT(*) FROM ") + from, binds).toInt();
}

bool SyncStatusService::hasPending() const { return anyInStates({QStringLiteral("pending"), QStringLiteral("in_flight")}); }

bool SyncStatusService::hasFailed() const { return anyInStates({QStringLiteral("failed")}); }

bool SyncStatusService::anyInStates(const QStringList& states) const {
    if (states.isEmpty()) {
        return false;
    }
    // A state at a time, through the index that starts with it: however
    // stale the statistics are, the first row of a sync type ends the probe.
    for (const QString& state : states) {
        // A fresh list for each state: the helper appends, so a reused list would still hold the
        // previous state's values and no longer match the placeholders.
        QVariantList binds;
        const QString from = inStatesOfSyncTypes({state}, binds);
        // The selected 1 carries no meaning. A valid variant says that a row was found, and LIMIT
        // 1 stops the search there.
        if (firstValue(_database(), QStringLiteral("SELECT 1 FROM ") + from + QStringLiteral(" LIMIT 1"), binds)
                .isValid()) {
            return true;
        }
    }
    return false;
}

int SyncStatusService::countDeferredPullActive() const {
    // A missing tenant source is treated like a source that has no tenant. An empty organization
    // or branch id counts as none too.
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
        // A failed query gives 0 just as an empty table does; the handler below covers exceptions,
        // including one from the database callable.
        return q.exec() && q.next() ? q.value(0).toInt() : 0;
    } catch (...) {
        return 0;
    }
}

// An exception from the database callable is not caught here and reaches the caller; for a
// scheduled maintenance job that is the scheduler's queue loop.
int SyncStatusService::recoverStaleOutboxClaims() const {
    QSqlDatabase db = _database();
    return SyncOutboxClaimer::recoverStaleInFlight(db);
}

void SyncStatusService::notifyListeners() const {
    // A copy: a listener may add another while it is told.
    const auto listeners = _listeners;
    // A listener added during this round is not in the copy and is first called at the next
    // notification.
    for (const auto& listener : listeners) {
        listener();
    }
}

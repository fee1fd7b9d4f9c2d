#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// How much cloud work waits in the local database: outbox rows by state
// (over the sync entity types), deferred pulls of the working tenant, and
// the reset of claims left hanging for more than 900 s. Every answer is a
// fresh query.
class SyncStatusService {
public:
    struct Tenant {
        QString organizationId, branchId;
    };
    using Database = std::function<QSqlDatabase()>;
    // The working session's organization and branch, or none.
    using TenantSource = std::function<std::optional<Tenant>()>;

    SyncStatusService(Database database, TenantSource tenant);

    // "pending" or "in_flight". Throws on a database error.
    int countPending() const;
    int countFailed() const;
    int countByStates(const QStringList& states) const;
    // Whether any row is in one of the states: one probe of the state index,
    // however many rows wait.
    bool hasPending() const;
    bool hasFailed() const;
    bool anyInStates(const QStringList& states) const;
    // 0 without a tenant (and no query runs) or on any error.
    int countDeferredPullActive() const;
    int countDeferredPull(const QString& organizationId, const QString& branchId) const;
    // Rows put back to "pending".
    int recoverStaleOutboxClaims() const;

    // Who wants to hear that the sync state may have changed (the link went
    // away, for one); `notifyListeners` calls each in the order added.
    using Listener = std::function<void()>;
    void addListener(Listener listener) { _listeners.push_back(std::move(listener)); }
    void notifyListeners() const;

private:
    Database _database;
    TenantSource _tenant;
    std::vector<Listener> _listeners;
};

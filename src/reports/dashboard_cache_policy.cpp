/*
 * Decides when cached dashboard data may still be used and calls onEmpty when it must go: on an
 * all-data change notice or when the session differs from the last one checked.
 */
#include "reports/dashboard_cache_policy.h"

#include "core/app_user_session.h"
#include "core/domain_context.h"

DashboardCachePolicy::DashboardCachePolicy(DomainContext& context, std::function<void()> onEmpty, Ticks ticks)
    : _onEmpty(std::move(onEmpty)), _ticks(std::move(ticks)) {
    _elapsed.start();
    _changes = QObject::connect(&context.changes(), &ChangeNotices::changed, [this](ChangeArea area) {
        // A restore or a data reset replaces everything the caches hold;
        // other changes leave them to their 45 seconds.
        if (area == ChangeNotices::allData() && _onEmpty) {
            _onEmpty();
        }
    });
}

// The connected lambda holds this object's pointer, so a notice arriving after destruction would
// otherwise run on a dead object.
DashboardCachePolicy::~DashboardCachePolicy() { QObject::disconnect(_changes); }

qint64 DashboardCachePolicy::tick() const { return _ticks ? _ticks() : _elapsed.elapsed(); }

// storedTick must come from tick(). A stamp ahead of the clock gives a negative age and is not
// fresh; an age of exactly kLifetimeMs is stale too.
bool DashboardCachePolicy::fresh(qint64 storedTick) const {
    const qint64 age = tick() - storedTick;
    return age >= 0 && age < kLifetimeMs;
}

void DashboardCachePolicy::checkSession(const AppUserSession& session) {
    const QString stamp = session.organizationId + QLatin1Char('|') + session.branchId + QLatin1Char('|') +
                          session.userId + QLatin1Char('|') + session.role;
    if (stamp != _sessionStamp) {
        // Stored before the callback runs, so a check of the same session from within it finds no
        // change and does not call it again.
        _sessionStamp = stamp;
        if (_onEmpty) {
            _onEmpty();
        }
    }
}

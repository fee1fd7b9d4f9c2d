#pragma once

#include <QMetaObject>
#include <QElapsedTimer>
#include <QString>
#include <functional>

class DomainContext;
struct AppUserSession;

// What every figures cache follows: an entry is fresh while it is younger
// than 45 seconds on a monotonic clock (setting the wall clock back or
// forward changes nothing), and the caches are emptied when the working
// session changes (sign-in, sign-out, a guest session) and when a restore or
// a data reset replaces the data.
class DashboardCachePolicy {
public:
    using Ticks = std::function<qint64()>; // milliseconds, never going back
    static constexpr qint64 kLifetimeMs = 45000;

    // onEmpty runs when the caches must be emptied.
    DashboardCachePolicy(DomainContext& context, std::function<void()> onEmpty, Ticks ticks = {});
    ~DashboardCachePolicy();
    DashboardCachePolicy(const DashboardCachePolicy&) = delete;
    DashboardCachePolicy& operator=(const DashboardCachePolicy&) = delete;

    qint64 tick() const;
    // Stored at `storedTick` and younger than 45 seconds now.
    bool fresh(qint64 storedTick) const;
    // Empties the caches when the session differs from the one the caches
    // were filled under; call before every lookup.
    void checkSession(const AppUserSession& session);
    void setTicks(Ticks ticks) { _ticks = std::move(ticks); }

private:
    std::function<void()> _onEmpty;
    Ticks _ticks;
    QElapsedTimer _elapsed;
    QString _sessionStamp;
    QMetaObject::Connection _changes;
};

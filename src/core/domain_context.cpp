/*
 * Holds the state that services share during a run and answers from it: which connection to read
 * through, whose session is in force, whether the idle time is used up. The session opens lazily
 * through the installed opener, and the security settings are read on each call, so a setSecurity
 * counts from the next question on.
 */
#include "core/domain_context.h"

#include "core/core_messages.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "storage/database_service.h"

#include <algorithm>

DomainContext::DomainContext(DatabaseService& databaseService)
    : _databaseService(databaseService), _security(SecurityPreferences::defaults()),
      _lastActivityAt(LocalTimestamp::currentDateTime()), _permissions(*this), _audit(*this) {}

QSqlDatabase DomainContext::database() {
    if (_readConnection.isValid()) {
        return _readConnection;
    }
    return _databaseService.database();
}

AppUserSession DomainContext::ensureWorkingSession() {
    if (_session) {
        return *_session;
    }
    if (_guestSessionOpener) {
        _guestSessionOpener();
    }
    // The opener returns nothing; its only way to deliver is setSession on this context, so the
    // session is looked at again.
    if (!_session) {
        throw ServiceException(CoreMessages::workingSessionUnavailable());
    }
    return *_session;
}

AppUserSession DomainContext::requireSession() {
    ensureWorkingSession();
    if (!_session) {
        throw ServiceException(CoreMessages::noActiveSession());
    }
    return *_session;
}

QString DomainContext::effectiveRole() const { return _session ? _session->role.trimmed().toLower() : QString(); }

bool DomainContext::isGuestSession() const { return _session && effectiveRole() == QLatin1String("guest"); }

std::chrono::minutes DomainContext::idleLockDuration() const {
    // SecurityPreferences' constructor stores the minutes unchecked, hence the range here: 0 gives
    // 1, 600 gives 480.
    return std::chrono::minutes(std::clamp(_security.idleLockMinutes(), 1, 480));
}

bool DomainContext::programUnlockActive() const {
    const auto& hash = _security.programUnlockPasswordHash();
    return _security.programUnlockPasswordEnabled() && hash && !hash->trimmed().isEmpty();
}

// Activity while locked leaves the clock alone, so it cannot shorten the measured idle time.
void DomainContext::bumpActivity() {
    if (!_idleLocked) {
        _lastActivityAt = LocalTimestamp::currentDateTime();
    }
}

bool DomainContext::isIdleExceeded(std::chrono::milliseconds duration) const {
    const qint64 idleMs = _lastActivityAt.msecsTo(LocalTimestamp::currentDateTime());
    // Strictly greater: at a limit of 600000 ms, exactly 600000 ms idle is not yet exceeded.
    return idleMs > duration.count();
}

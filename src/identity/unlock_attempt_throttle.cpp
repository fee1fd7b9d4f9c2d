/*
 * Counts wrong passwords in a row and turns the count into a moment before which no further check
 * may be made. Recording a failure or clearing a count passes the new state to the keeper, while
 * restore only takes state in.
 */
#include "identity/unlock_attempt_throttle.h"

#include "l10n/app_localizations.h"
#include "foundation/local_timestamp.h"

#include <algorithm>

UnlockAttemptThrottle& UnlockAttemptThrottle::signIn() {
    static UnlockAttemptThrottle throttle;
    return throttle;
}

UnlockAttemptThrottle& UnlockAttemptThrottle::idleLock() {
    static UnlockAttemptThrottle throttle;
    return throttle;
}

qint64 UnlockAttemptThrottle::remainingWaitMs() const {
    if (!_blockedUntil.isValid()) {
        return 0;
    }
    const qint64 left = std::max<qint64>(0, LocalTimestamp::currentDateTime().msecsTo(_blockedUntil));
    // The cap matters when the clock has gone back: with 4 failures and an end one hour ahead, the
    // wait is still 5 seconds.
    return std::min(left, delayAfterFailures(_failures));
}

qint64 UnlockAttemptThrottle::delayAfterFailures(int failures) {
    if (failures <= kFreeAttempts) {
        return 0;
    }
    qint64 delay = kFirstDelayMs;
    // Starts one past the first delayed failure: 4 failures give 5 s, 5 give 10 s, 9 give 160 s,
    // and 10 reach 320 s, cut to 300 s. Stopping at the maximum also keeps a large count from
    // overflowing delay.
    for (int i = kFreeAttempts + 1; i < failures && delay < kMaxDelayMs; ++i) {
        delay *= 2;
    }
    return std::min(delay, kMaxDelayMs);
}

void UnlockAttemptThrottle::recordFailure() {
    ++_failures;
    const qint64 delay = delayAfterFailures(_failures);
    _blockedUntil = delay > 0 ? LocalTimestamp::currentDateTime().addMSecs(delay) : QDateTime();
    keep();
}

void UnlockAttemptThrottle::recordSuccess() { reset(); }

void UnlockAttemptThrottle::reset() {
    const bool changed = _failures != 0 || _blockedUntil.isValid();
    _failures = 0;
    _blockedUntil = QDateTime();
    // Nothing to clear means nothing to write, so a correct password at the first try does not
    // call the keeper.
    if (changed) {
        keep();
    }
}

void UnlockAttemptThrottle::restore(const Kept& kept) {
    _failures = std::max(0, kept.failures);
    _blockedUntil = kept.blockedUntil;
}

void UnlockAttemptThrottle::keep() const {
    if (_keeper) {
        _keeper(kept());
    }
}

QString UnlockAttemptThrottle::waitMessage(qint64 remainingMs) {
    // Rounds up, so 5001 ms reads as 6 seconds, and never shows less than 1.
    const qint64 seconds = std::max<qint64>(1, (remainingMs + 999) / 1000);
    return AppLocalizations::unlockTooManyAttempts(QString::number(seconds));
}

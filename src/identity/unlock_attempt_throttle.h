#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// Slows down guessing at the sign-in form and the idle lock. The first
// kFreeAttempts wrong passwords in a row cost nothing; after that every
// further wrong password makes the form wait before the next check:
// 5 seconds, then twice as long each time, at most 5 minutes. A correct
// password clears the count. Time comes from LocalTimestamp, so tests move
// the clock instead of waiting. The count and the wait are handed to a
// keeper after every change, and restored from it at start, so closing and
// starting the program again does not clear them.
class UnlockAttemptThrottle {
public:
    struct Kept {
        int failures = 0;
        QDateTime blockedUntil;
    };
    using Keeper = std::function<void(const Kept&)>;

    static constexpr int kFreeAttempts = 3;
    static constexpr qint64 kFirstDelayMs = 5000;
    static constexpr qint64 kMaxDelayMs = 300000;

    // One for all sign-in forms and one for the idle lock, kept for the run
    // so that closing and reopening a form does not reset the count.
    static UnlockAttemptThrottle& signIn();
    static UnlockAttemptThrottle& idleLock();

    // Milliseconds still to wait before the next check (0 = may check now).
    qint64 remainingWaitMs() const;
    bool mayAttempt() const { return remainingWaitMs() == 0; }
    void recordFailure();
    void recordSuccess();
    int consecutiveFailures() const { return _failures; }
    // The delay imposed after the given number of wrong passwords in a row.
    static qint64 delayAfterFailures(int failures);
    // The message in the interface language for a wait of that length.
    static QString waitMessage(qint64 remainingMs);

    void reset();

    // The state as the keeper gets it, and the state read back at start
    // (the keeper is not called for it). A wait restored from a clock that
    // has since gone back never lasts longer than the count allows.
    Kept kept() const { return {_failures, _blockedUntil}; }
    void restore(const Kept& kept);
    // Replaces the keeper; an empty one keeps nothing.
    void setKeeper(Keeper keeper) { _keeper = std::move(keeper); }

private:
    void keep() const;

    int _failures = 0;
    QDateTime _blockedUntil;
    Keeper _keeper;
};

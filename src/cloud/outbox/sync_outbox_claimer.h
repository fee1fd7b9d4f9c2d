#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// Puts outbox rows left "in_flight" back to "pending" once their claim is
// older than 900 seconds (or has no time at all).
class SyncOutboxClaimer {
public:
    static constexpr qint64 kStaleAfterSeconds = 900;

    // Returns the number of rows reset. The age is measured between
    // instants, not between local wall-clock texts, so a daylight-saving
    // change cannot make a fresh claim look old (or the reverse); a wall
    // time that occurs twice when the clocks go back is read as its later
    // occurrence, so a claim is never released early.
    static int recoverStaleInFlight(QSqlDatabase& db);

    // The instant of a stored local timestamp (ms since the epoch); false
    // when the text is empty or unreadable.
    static bool instantOf(const QString& localText, qint64* msecsSinceEpoch);
};

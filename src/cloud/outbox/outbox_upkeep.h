#pragma once

#include <QDateTime>
#include <QSqlDatabase>

#include <functional>

class DeviceIdentityStore;

// Keeps the outbox from growing without end while no cloud account is
// linked: nothing would ever send its rows, and a shop's five years of them
// weigh as much as the rest of the store. Rows still pending after kKeepDays
// are removed, a small batch per transaction so a sale at the counter never
// waits long for the file. Once an account is linked (the identity store
// holds its company id), nothing is removed: those rows wait to be sent.
class OutboxUpkeep {
public:
    static constexpr int kKeepDays = 30;
    static constexpr int kBatchRows = 200;

    // Whether a cloud account is linked to this installation.
    static bool accountLinked(const DeviceIdentityStore& ids);

    // Removes pending rows created before `cutoff`, kBatchRows at a time,
    // each batch committed alone, until none is left or `keepGoing` (asked
    // before every batch) says stop. Returns the rows removed. Throws
    // ServiceException when a batch cannot be written (the batches before
    // it stay removed).
    static int removeUnsentBefore(QSqlDatabase& db, const QDateTime& cutoff,
                                  const std::function<bool()>& keepGoing = {});

    // One upkeep run: nothing when an account is linked, else the pending
    // rows older than kKeepDays before `now` removed.
    static int run(QSqlDatabase& db, bool linked, const QDateTime& now, const std::function<bool()>& keepGoing = {});
};

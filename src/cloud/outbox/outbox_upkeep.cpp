/*
 * Deletes old pending outbox rows in small transactions. run() does not look up the link itself:
 * the caller passes the flag, which accountLinked() can supply.
 */
#include "cloud/outbox/outbox_upkeep.h"

#include "cloud/outbox/device_identity_store.h"
#include "foundation/local_timestamp.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

bool OutboxUpkeep::accountLinked(const DeviceIdentityStore& ids) {
    const auto company = ids.readCompanyId();
    return company && !company->isEmpty();
}

int OutboxUpkeep::removeUnsentBefore(QSqlDatabase& db, const QDateTime& cutoff,
                                     const std::function<bool()>& keepGoing) {
    // Compared with created_at in SQL, so both must be in the same timestamp form.
    const QString before = LocalTimestamp::format(cutoff);
    int removed = 0;
    for (;;) {
        if (keepGoing && !keepGoing()) {
            break;
        }
        // The push index (sync_state, created_at) hands out the oldest
        // pending rows first, so a batch reads only what it removes.
        SqlTransaction tx(db);
        const int batch = Sql::run(db,
                                   QStringLiteral("DELETE FROM sync_outbox WHERE rowid IN (SELECT rowid FROM sync_outbox "
                                                  "WHERE sync_state = 'pending' AND created_at < ? "
                                                  "ORDER BY created_at LIMIT ?)"),
                                   {before, kBatchRows});
        tx.commit();
        removed += batch;
        // A short batch means nothing is left: 450 old rows go as 200, 200 and 50, while 400 need
        // a third batch that removes 0.
        if (batch < kBatchRows) {
            break;
        }
    }
    return removed;
}

int OutboxUpkeep::run(QSqlDatabase& db, bool linked, const QDateTime& now, const std::function<bool()>& keepGoing) {
    if (linked) {
        return 0;
    }
    // With now at 31 March, the cutoff is 1 March at the same time; a row created exactly then
    // stays.
    return removeUnsentBefore(db, now.addDays(-kKeepDays), keepGoing);
}

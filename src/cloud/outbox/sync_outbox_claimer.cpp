/*
 * Releases outbox claims that have gone stale by comparing each claim's stored local time with the
 * current instant. One "now" is taken at the start and used both for measuring ages and for
 * stamping the reset rows, and all resets share one transaction. instantOf does the conversion
 * from local text, including the choice between repeated wall times.
 */
#include "cloud/outbox/sync_outbox_claimer.h"

#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "foundation/local_timestamp.h"

// The output is written only on success; on false the caller's variable keeps its value.
bool SyncOutboxClaimer::instantOf(const QString& localText, qint64* msecsSinceEpoch) {
    const QDateTime wall = LocalTimestamp::parse(localText);
    if (!wall.isValid()) {
        return false;
    }
    qint64 instant = wall.toMSecsSinceEpoch();
    // When the clocks go back an hour (or half an hour) the same wall time
    // names two instants; take the later one.
    for (const qint64 shift : {qint64(3600) * 1000, qint64(1800) * 1000}) {
        // If 02:30 occurs twice and was read as the first, adding 3600 s shows 02:30 again and the
        // instant moves on. On an ordinary day the sum shows 03:30, so nothing changes.
        const QDateTime later = QDateTime::fromMSecsSinceEpoch(instant + shift);
        if (later.date() == wall.date() && later.time() == wall.time()) {
            instant += shift;
            break;
        }
    }
    *msecsSinceEpoch = instant;
    return true;
}

int SyncOutboxClaimer::recoverStaleInFlight(QSqlDatabase& db) {
    const QDateTime current = LocalTimestamp::currentDateTime();
    const qint64 nowMs = current.toMSecsSinceEpoch();
    const QString nowText = LocalTimestamp::format(current);
    SqlTransaction tx(db);
    const auto claimed = Sql::rows(db, QStringLiteral("SELECT id, updated_at FROM sync_outbox WHERE sync_state = ?"),
                                   {QStringLiteral("in_flight")});
    int reset = 0;
    for (const auto& row : claimed) {
        const QVariant updated = row.value(QStringLiteral("updated_at"));
        qint64 claimedAt = 0;
        const bool known = !updated.isNull() && instantOf(updated.toString(), &claimedAt);
        // A claim aged exactly 900,000 ms stays; one millisecond more resets it. An unreadable
        // time resets at once.
        if (known && nowMs - claimedAt <= kStaleAfterSeconds * 1000) {
            continue;
        }
        // The state is tested again so that only a row still in flight is changed and counted.
        QSqlQuery q = Sql::exec(db,
                                QStringLiteral("UPDATE sync_outbox SET sync_state = ?, updated_at = ? "
                                               "WHERE id = ? AND sync_state = ?"),
                                {QStringLiteral("pending"), nowText, row.value(QStringLiteral("id")),
                                 QStringLiteral("in_flight")});
        reset += q.numRowsAffected() > 0 ? 1 : 0;
    }
    tx.commit();
    return reset;
}

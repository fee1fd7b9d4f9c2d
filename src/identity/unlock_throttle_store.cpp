/*
 * Connects the two shared throttles to the unlockThrottles table, one row per name. attach first
 * restores a throttle from its row and then installs a keeper that writes each later change back
 * through the same database service. A failed read or write is logged and goes no further, so
 * sign-in carries on without the table.
 */
#include "identity/unlock_throttle_store.h"

#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "identity/unlock_attempt_throttle.h"
#include "storage/database_service.h"
#include "storage/sql.h"

#include <QDebug>

namespace {
struct Named {
    const char* name;
    UnlockAttemptThrottle& (*throttle)();
};
// The names are the row keys in the table; changing one would leave the count kept under the old
// name behind.
const Named kThrottles[] = {{"signIn", &UnlockAttemptThrottle::signIn}, {"idleLock", &UnlockAttemptThrottle::idleLock}};
} // namespace

void UnlockThrottleStore::attach(DomainContext& context) {
    DatabaseService* store = &context.databaseService();
    QSqlDatabase db = store->database();
    for (const Named& n : kThrottles) {
        const QString name = QString::fromLatin1(n.name);
        UnlockAttemptThrottle& throttle = n.throttle();
        try {
            if (const auto row = Sql::row(
                    db, QStringLiteral("SELECT failures, blockedUntil FROM unlockThrottles WHERE name = ?"), {name})) {
                UnlockAttemptThrottle::Kept kept;
                kept.failures = row->value(QStringLiteral("failures")).toInt();
                const QString until = row->value(QStringLiteral("blockedUntil")).toString();
                // An empty or NULL blockedUntil means no wait and becomes an invalid QDateTime,
                // which remainingWaitMs reads as 0.
                kept.blockedUntil = until.isEmpty() ? QDateTime() : LocalTimestamp::parse(until);
                throttle.restore(kept);
            } else {
                // The store is the record: nothing kept, nothing counted.
                throttle.restore({});
            }
        } catch (const std::exception& e) {
            // An unreadable row counts as no wrong password yet.
            qWarning().noquote() << "unlock throttle" << name << "not read:" << e.what();
        }
        // store is captured as a plain pointer and the throttles live until the program ends, so
        // detach has to run before the database service is destroyed. name is copied, since the
        // loop variable is gone by then.
        throttle.setKeeper([store, name](const UnlockAttemptThrottle::Kept& kept) {
            try {
                QSqlDatabase target = store->database();
                // Replacing the old row relies on name being a unique key of the table.
                Sql::exec(target,
                          QStringLiteral("INSERT OR REPLACE INTO unlockThrottles (name, failures, blockedUntil) "
                                         "VALUES (?, ?, ?)"),
                          {name, kept.failures,
                           kept.blockedUntil.isValid() ? QVariant(LocalTimestamp::format(kept.blockedUntil))
                                                       : QVariant(QMetaType(QMetaType::QString))});
            } catch (const std::exception& e) {
                // The count stays in force for this run.
                qWarning().noquote() << "unlock throttle" << name << "not kept:" << e.what();
            }
        });
    }
}

// An empty keeper stops the writing only; the counts and waits in memory stay as they are.
void UnlockThrottleStore::detach() {
    for (const Named& n : kThrottles) {
        n.throttle().setKeeper({});
    }
}

/*
 * Turns a failure into one row of sync_logs and then trims the table. logError flattens an
 * exception and its context into one JSON object and passes it to log, which completes the object
 * through mergeDetails, masks the message, inserts the row and calls rotate on the same
 * connection. The database and the context come from callables asked anew at each write, so a
 * changed session shows up in the next row. A failed insert ends the work before rotate.
 */
#include "cloud/sync_logger.h"

#include "cloud/cloud_diagnostic_sanitizer.h"
#include "foundation/local_timestamp.h"
#include "foundation/swallowed_failure.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

SyncLogger::SyncLogger(Database database, Context context, int maxRows)
    : _database(std::move(database)), _context(std::move(context)), _maxRows(maxRows) {}

void SyncLogger::logError(const QString& type, const QString& message, const QString& stackTrace,
                          const OrderedJson& context) {
    OrderedJson details = OrderedJson::object();
    details["exception_type"] = type.toStdString();
    details["exception_message"] = message.toStdString();
    details["stack_trace"] = stackTrace.toStdString();
    // These keys go in first, with null where the context lacks them. The null is a gap for
    // mergeDetails to fill from the logger's own context; what is still null after that is dropped
    // from the row.
    for (const char* key : {"http_status", "error_code", "url", "request_body", "response_body", "outbox_id",
                            "transaction_uuid", "device_id", "organization_id", "branch_id", "trigger", "pushed",
                            "pull_applied", "push_batches", "pull_deferred"}) {
        // A context that is not an object gives end() on both sides of the comparison, so each key
        // becomes null and no lookup is made in a value without keys.
        const auto it = context.is_object() ? context.find(key) : context.end();
        details[key] = it != context.end() ? *it : OrderedJson();
    }
    details["phase"] = "scheduler_job";
    // The second pass also brings in keys outside the list. It runs last, so a context entry named
    // "phase" or "stack_trace" replaces the value set above.
    if (context.is_object()) {
        for (auto it = context.begin(); it != context.end(); ++it) {
            details[it.key()] = it.value();
        }
    }
    log(details, message);
}

OrderedJson SyncLogger::mergeDetails(const OrderedJson& details) const {
    OrderedJson merged = details.is_object() ? details : OrderedJson::object();
    try {
        const OrderedJson context = _context ? _context() : OrderedJson::object();
        if (context.is_object()) {
            for (auto it = context.begin(); it != context.end(); ++it) {
                // The caller's value wins, and null counts as missing. With details {device_id:
                // null, trigger: "a"} and context {device_id: "d1", trigger: "b"}, the result has
                // device_id "d1" and trigger "a".
                if (!merged.contains(it.key()) || merged[it.key()].is_null()) {
                    merged[it.key()] = it.value();
                }
            }
        }
    } catch (...) {
        // No context: the row is written with what the caller gave.
    }
    OrderedJson out = OrderedJson::object();
    for (auto it = merged.begin(); it != merged.end(); ++it) {
        if (!it.value().is_null()) {
            // The suffix test catches request_body, response_body and other keys that end the same
            // way. A value that is not a string is first dumped to compact JSON, since body() is
            // given text.
            const QString key = QString::fromStdString(it.key());
            // Bodies and addresses may carry secrets; the rest is kept as given.
            out[it.key()] = key.endsWith(QLatin1String("_body")) || key == QLatin1String("url")
                                ? CloudDiagnosticSanitizer::body(it.value().is_string()
                                                                     ? QString::fromStdString(it.value().get<std::string>())
                                                                     : QString::fromUtf8(JsonText::dumpCompact(it.value())))
                                : CloudDiagnosticSanitizer::sanitize(it.value(), key);
        }
    }
    return out;
}

void SyncLogger::log(const OrderedJson& details, const QString& message) {
    try {
        QSqlDatabase db = _database();
        const OrderedJson merged = mergeDetails(details);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO sync_logs (event_type, message, details_json, created_at) VALUES (?, ?, ?, ?)"));
        q.addBindValue(QStringLiteral("error"));
        q.addBindValue(CloudDiagnosticSanitizer::maskText(message));
        // Details with no entries left are stored as SQL NULL, not as "{}".
        q.addBindValue(merged.empty() ? QVariant() : QVariant(QString::fromUtf8(JsonText::dumpCompact(merged))));
        q.addBindValue(LocalTimestamp::now());
        // QSqlQuery reports a failed statement by its return value and not by an exception, so the
        // handlers below would miss it.
        if (!q.exec()) {
            qWarning().noquote() << QStringLiteral("[RUZIDOV_SYNC_LOG] not written: ") + q.lastError().text();
            return;
        }
        rotate(db);
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("[RUZIDOV_SYNC_LOG] not written: ") + QString::fromUtf8(e.what());
    } catch (...) {
        SwallowedFailure::log("writing the sync log");
    }
}

void SyncLogger::rotate(QSqlDatabase& db) const {
    QSqlQuery count(db);
    if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM sync_logs")) || !count.next()) {
        return;
    }
    // With 10003 rows and a limit of 10000 the surplus is 3, and the three oldest rows go. Rows
    // with the same created_at are taken in id order, lowest first.
    const qint64 surplus = count.value(0).toLongLong() - _maxRows;
    if (surplus <= 0) {
        return;
    }
    QSqlQuery del(db);
    del.prepare(QStringLiteral("DELETE FROM sync_logs WHERE id IN (SELECT id FROM sync_logs ORDER BY created_at ASC, id ASC LIMIT ?)"));
    del.addBindValue(surplus);
    if (!del.exec()) {
        // The log only grows by a row until the next rotation succeeds.
        qWarning().noquote() << QStringLiteral("[RUZIDOV_SYNC_LOG] old rows not removed: ") + del.lastError().text();
    }
}

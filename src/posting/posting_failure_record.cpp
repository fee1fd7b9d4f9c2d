/*
 * Wraps drafting and posting in one transaction, and later answers whether a posting of the
 * document failed. Both sides use the same action name, entity type and document id, which is how
 * the query finds the audit row.
 */
#include "posting/posting_failure_record.h"

#include "core/domain_context.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

PostingResult PostingFailureRecord::draftAndPost(DomainContext& context, const QString& entityType,
                                                 const QString& documentId,
                                                 const std::function<PostingResult()>& draftAndPost) {
    QSqlDatabase db = context.database();
    // Opened before the callback runs, so its writes and the audit row share one commit. An
    // exception from the callback skips that commit.
    SqlTransaction tx(db);
    PostingResult result = draftAndPost();
    if (!result.success()) {
        // The message is preferred, then the code, then empty text. With only a stage the text
        // starts with a space, which the trim below removes.
        QString details = result.message().value_or(result.code().value_or(QString()));
        if (result.failedStage()) {
            details += QStringLiteral(" (") + *result.failedStage() + QLatin1Char(')');
        }
        context.audit().record(action(), entityType, documentId, details.trimmed());
    }
    tx.commit();
    return result;
}

bool PostingFailureRecord::isRecorded(QSqlDatabase& db, const QString& organizationId, const QString& entityType,
                                      const QString& documentId) {
    return Sql::scalar(db,
                       QStringLiteral("SELECT 1 FROM auditLogs WHERE organizationId = ? AND entityType = ? AND "
                                      "entityId = ? AND action = ? LIMIT 1"),
                       {organizationId, entityType, documentId, action()})
        .has_value();
}

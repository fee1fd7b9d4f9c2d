/*
 * Writes and lists audit rows within the organization and branch of the current session, which
 * both methods take from the shared context. They treat failure differently: record() turns an
 * exception into a logged warning and false, while auditLogsBetween() lets it reach the caller.
 */
#include "core/audit_log.h"

#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "storage/database_error_messages.h"
#include "storage/sql.h"

#include <QDebug>

bool AuditLog::record(const QString& action, const QString& entityType, const std::optional<QString>& entityId,
                      const QString& details) {
    try {
        // Asked inside the try, so a failed session lookup also ends as false and does not reach
        // an operation that has already committed.
        const AppUserSession s = _context.requireSession();
        QSqlDatabase db = _context.database();
        // An absent entityId and null details are written as empty text.
        Sql::run(
            db,
            QStringLiteral("INSERT INTO auditLogs (id, organizationId, branchId, userId, action, entityType, "
                           "entityId, details, createdAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {UuidText::v4(), s.organizationId, s.branchId, s.userId, action, entityType,
             entityId ? *entityId : QStringLiteral(""), details.isNull() ? QStringLiteral("") : details,
             LocalTimestamp::now()});
        return true;
    } catch (const std::exception& e) {
        // The operation itself has already committed; reporting a failure now
        // would make the user repeat it. The missing audit row is logged.
        qWarning().noquote() << "audit row not written (" + action + " " + entityType + "):"
                             << DatabaseErrorMessages::printableText(e);
        return false;
    }
}

std::vector<QVariantMap> AuditLog::auditLogsBetween(const QStringList& actions, const std::optional<QString>& entityType,
                                                    const std::optional<QDate>& from, const std::optional<QDate>& to,
                                                    int limit) {
    const AppUserSession s = _context.requireSession();
    // The marks are positional: each condition added below must append its values to binds at the
    // same point, or later values shift to the wrong mark.
    QString sql = QStringLiteral("SELECT * FROM auditLogs WHERE organizationId = ? AND branchId = ?");
    QVariantList binds{s.organizationId, s.branchId};
    // An empty type narrows nothing, just like a missing one.
    if (entityType && !entityType->isEmpty()) {
        sql += QStringLiteral(" AND entityType = ?");
        binds << *entityType;
    }
    if (!actions.isEmpty()) {
        QStringList marks;
        // One mark for each action, so two actions give "IN (?,?)" and their text is bound, not
        // pasted into the SQL.
        for (const QString& a : actions) {
            marks << QStringLiteral("?");
            binds << a;
        }
        sql += QStringLiteral(" AND action IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    if (from) {
        sql += QStringLiteral(" AND createdAt >= ?");
        binds << LocalTimestamp::dayStart(*from);
    }
    if (to) {
        sql += QStringLiteral(" AND createdAt <= ?");
        binds << LocalTimestamp::dayEnd(*to);
    }
    // The limit applies after the sort, so the oldest matching rows are the ones left out.
    sql += QStringLiteral(" ORDER BY createdAt DESC LIMIT ?");
    binds << limit;
    QSqlDatabase db = _context.database();
    return Sql::rows(db, sql, binds);
}

#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

class DomainContext;

// The auditLogs table of the working branch: one row per recorded operation.
class AuditLog {
public:
    explicit AuditLog(DomainContext& context) : _context(context) {}

    // Writes one row for the session. Called after the operation's own
    // writes have committed, so a failure here is logged and never reported
    // as the operation failing (a retry would repeat the operation).
    // Returns whether the row was written.
    bool record(const QString& action, const QString& entityType, const std::optional<QString>& entityId,
                const QString& details);
    // Newest first; actions, entity type and days (inclusive) narrow the list.
    std::vector<QVariantMap> auditLogsBetween(const QStringList& actions = {},
                                              const std::optional<QString>& entityType = std::nullopt,
                                              const std::optional<QDate>& from = std::nullopt,
                                              const std::optional<QDate>& to = std::nullopt, int limit = 400);

private:
    DomainContext& _context;
};

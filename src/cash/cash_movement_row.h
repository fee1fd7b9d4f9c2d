#pragma once

#include <QString>
#include <QVariantMap>
#include <vector>

// One stored cash row as the movement list shows it, read by position
// rather than through a column map.
struct CashMovementRow {
    QString id;
    QString transactionType;
    double amount = 0;
    QString description;
    QString referenceType;
    QString referenceId;
    QString transactionDate;
    QString createdBy;

    // The row as the report and the detail read it, by column name.
    QVariantMap toMap(const QString& organizationId, const QString& branchId) const {
        return {{QStringLiteral("id"), id},
                {QStringLiteral("organizationId"), organizationId},
                {QStringLiteral("branchId"), branchId},
                {QStringLiteral("transactionType"), transactionType},
                {QStringLiteral("amount"), amount},
                {QStringLiteral("description"), description},
                {QStringLiteral("referenceType"), referenceType},
                {QStringLiteral("referenceId"), referenceId},
                {QStringLiteral("transactionDate"), transactionDate},
                {QStringLiteral("createdBy"), createdBy}};
    }
    // The rows by column name, for the views that take column maps (the
    // generic report table, the printed movement report, the detail).
    static std::vector<QVariantMap> toMaps(const std::vector<CashMovementRow>& rows,
                                           const QString& organizationId, const QString& branchId) {
        std::vector<QVariantMap> out;
        out.reserve(rows.size());
        for (const CashMovementRow& r : rows) {
            out.push_back(r.toMap(organizationId, branchId));
        }
        return out;
    }
};

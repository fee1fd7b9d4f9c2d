#pragma once

#include <QString>
#include <QVariantMap>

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
};

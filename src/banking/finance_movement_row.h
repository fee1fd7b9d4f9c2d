#pragma once

#include "banking/finance_account_kind.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// One movement of a bank account, wallet or card. Bank rows carry no fee
// and no balances; the movement lists add the cheque's number and drawer to
// bank rows; rows of the cross-account query carry no id and no cheque.
struct FinanceMovementRow {
    FinanceAccountKind kind = FinanceAccountKind::Bank;
    QString id;
    QString instrumentId;
    QString movementType;
    double amount = 0;
    double feeAmount = 0;
    std::optional<double> balanceBefore;
    std::optional<double> balanceAfter;
    QString movementDate;
    QString reason;
    std::optional<QString> notes;
    std::optional<QString> referenceType;
    std::optional<QString> referenceId;
    std::optional<QString> referenceNumber;
    std::optional<QString> partnerKind;
    std::optional<QString> partnerId;
    std::optional<QString> partnerName;
    std::optional<QString> chequeId;
    std::optional<QString> chequeNumber;
    std::optional<QString> drawerName;
    std::optional<QString> createdBy;
    QString createdAt;
    // Rows of the cross-account query name their kind; a detail view shows
    // it only for them.
    bool acrossAccounts = false;

    bool isIn() const { return movementType == QLatin1String("in"); }

    // Reads a stored row; the account column is bankId, walletId or cardId
    // by the kind, or instrumentId in rows of the cross-account query.
    static FinanceMovementRow fromMap(FinanceAccountKind kind, const QVariantMap& row);
};

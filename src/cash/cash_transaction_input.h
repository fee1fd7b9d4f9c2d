#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// One movement of the cash box as a writer hands it over. Organization,
// branch and creator always come from the working session.
struct CashTransactionInput {
    QString transactionType; // exactly "in" or "out"
    double amount = 0;       // above zero; the direction is the type's
    QString description;
    QString referenceType;
    QString referenceId;
    // A non-blank row id makes the write idempotent: a second write with
    // the same id writes nothing.
    QString id;
    // None: now.
    std::optional<QDateTime> transactionDate;
};

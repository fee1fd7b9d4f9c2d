#pragma once

#include <QString>
#include <optional>

// A cash-box row that concerns one supplier: cash paid or refunded on its
// purchases (voided ones included) and its settlements.
struct SupplierCashVoucherRow {
    QString eventDate; // the cash row's transactionDate
    double amount = 0.0;
    QString description;
    QString transactionType; // "in" or "out"
    QString referenceType;
    QString referenceId;
    std::optional<QString> voucherNumber;
};

#pragma once

#include <QString>
#include <optional>

// A customer's opening-balance voucher, for printing it again.
struct OpeningBalanceVoucherRow {
    QString voucherNumber; // never empty
    double amount = 0.0;   // positive
    QString entryDate;     // the invoice date or the ledger entry date
    std::optional<QString> statement; // the user's description
    bool customerOwesUs = true;
};

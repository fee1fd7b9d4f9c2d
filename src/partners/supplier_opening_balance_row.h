#pragma once

#include <QString>
#include <optional>

// An opening balance the store owes a supplier: a purchase invoice without
// items, with the voucher number of its ledger row.
struct SupplierOpeningBalanceRow {
    QString id;
    QString invoiceDate;
    double total = 0.0;
    QString paymentType;
    QString supplierId;
    std::optional<QString> supplierName;  // none when the supplier row is gone
    std::optional<QString> voucherNumber; // none when no ledger row carries one
};

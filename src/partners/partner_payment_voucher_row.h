#pragma once

#include <QString>

// One settlement voucher (a customer receipt or a supplier payment) that
// still stands: its ledger row, and its cash-box row when the money went
// through the cash box.
struct PartnerPaymentVoucherRow {
    QString paymentId;     // the ledger row's referenceId
    QString voucherNumber; // empty when none
    QString partnerId;
    QString partnerName; // empty when the partner row is gone
    QString ledgerNotes;
    QString entryDate;
    double amount = 0.0; // the cash row's amount, else the payment's
    QString cashDescription;
    // The cash row's date, else the ledger entry date (a payment by bank,
    // card, wallet or cheque may have no cash row).
    QString transactionDate;
    QString cashRowId; // empty when there is no cash row
    QString ledgerPartnerKind; // "customer" or "supplier"
    QString settlementMethod;  // how the money moved, as recorded
};

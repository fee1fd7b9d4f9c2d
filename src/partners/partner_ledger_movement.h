#pragma once

#include <QString>

// One partner-ledger row of a statement period, with its Arabic labels.
struct PartnerLedgerMovement {
    QString eventDate;     // the row's entryDate as stored
    QString movementKind;  // label of the entry type
    double amount = 0.0;   // amountSigned
    QString referenceLabel; // label of the reference type
    QString referenceType;
    QString referenceId;
    QString voucherNumber; // empty when none
    QString notes;
    QString entryType;
};

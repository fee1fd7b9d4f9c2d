#pragma once

#include <QString>
#include <QUuid>

// What tells a customer receipt from a supplier payment when it is posted:
// tables, header keys, the cash direction, default texts and refusal texts.
// The two kinds share every stage; only these values differ.
struct PaymentPostingKind {
    QString entityType;       // "customer_payment" / "supplier_payment"
    QString paymentTable;     // "customerPayments" / "supplierPayments"
    QString partnerColumn;    // "customerId" / "supplierId"
    const char* partnerHeaderKey; // "customer_id" / "supplier_id"
    QString partnerTable;     // "customers" / "suppliers"
    QString partnerKind;      // "customer" / "supplier"
    QString cashDirection;    // "in" / "out"
    QString defaultLedgerNotes;
    QString defaultCashDescription;
    QString idPrefix;         // "cp" / "sp"
    QString missingPartnerCode;
    QString missingPartnerMessage;
    QString partnerNotFoundCode;
    QString partnerNotFoundMessage;
    QString linesMessage;

    static const PaymentPostingKind& customer();
    static const PaymentPostingKind& supplier();

    QString documentTypeMessage() const { return QStringLiteral("document_type must be ") + entityType; }
    // v5 of "<p>:<paymentId>:ledger" and "<p>:<paymentId>:cash".
    QString ledgerEntryId(const QString& paymentId) const;
    QString cashTransactionId(const QString& paymentId) const;
};

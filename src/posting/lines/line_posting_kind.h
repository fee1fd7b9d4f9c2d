#pragma once

#include <QString>

struct InvoicePostingKind;
struct ReturnPostingKind;

// The four documents posted line by line: each line moves stock, the
// document books its ledger rows and at most one cash row.
enum class LineDocumentKind { Sale, Purchase, SaleReturn, PurchaseReturn };

// What differs between posting a sale, a purchase, a sales return and a
// purchase return: the tables and keys of the document (taken from its
// invoice or return record), the directions in which stock and cash move,
// and the few rules of its posting. One instance per kind.
struct LinePostingKind {
    LineDocumentKind document = LineDocumentKind::Sale;
    bool sale = true;      // a sale or a sales return
    bool isReturn = false; // a sales or purchase return
    QString prefix;        // "si" / "pi" / "sr" / "pr"
    QString entityType;
    QString table;
    QString itemTable;
    QString partnerColumn;
    QString partnerKey;
    QString partnerTable;
    QString partnerKind;
    QString priceColumn;
    QString priceKey;
    QString referenceType;
    QString movementType;
    QString cashType;
    QString cashDescription;
    QString statusColumn;  // "invoiceStatus" / "returnStatus"
    QString dateColumn;    // "invoiceDate" / "returnDate"
    QString dateKey;       // "invoice_date" / "return_date"
    QString paymentColumn; // "paymentType" / "refundPaymentType"
    QString paymentKey;    // "payment_type" / "refund_payment_type"
    QString notFoundCode;  // "invoice_not_found" / "return_not_found"
    QString documentTypeMismatch;
    QString alreadyPosted;
    // The kind's own record, for what only an invoice or only a return has.
    const InvoicePostingKind* invoice = nullptr;
    const ReturnPostingKind* returned = nullptr;

    static const LinePostingKind& of(LineDocumentKind document);
    static const LinePostingKind& of(const InvoicePostingKind& kind);
    static const LinePostingKind& of(const ReturnPostingKind& kind);

    // A sales invoice's lines carry their id under "id" too.
    bool linesCarryId() const { return document == LineDocumentKind::Sale; }
    // How a refusal of the stored state names the status: "status" for an
    // invoice, the column for a return.
    QString statusWord() const;
};

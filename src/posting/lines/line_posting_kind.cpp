/*
 * Builds the four fixed descriptions that let one set of posting code serve sales, purchases and
 * their returns. Fields that the invoice and return records share are copied first, then the
 * column names, keys and messages that differ are filled in for an invoice or for a return. The
 * lookups hand out references to instances built once, so the stages can hold such a reference
 * without owning anything. A lookup by invoice or return record goes through the lookup by
 * document.
 */
#include "posting/lines/line_posting_kind.h"

#include "posting/invoice/invoice_posting_kind.h"
#include "posting/returns/return_posting_kind.h"

namespace {
// Works on both record types through equal member names alone, so a field added here must exist in
// both records. The status, date and payment fields are left for the caller to fill.
template <typename Record>
LinePostingKind common(LineDocumentKind document, const Record& record) {
    LinePostingKind k;
    k.document = document;
    k.sale = record.sale;
    k.prefix = record.prefix;
    k.entityType = record.entityType;
    k.table = record.table;
    k.itemTable = record.itemTable;
    k.partnerColumn = record.partnerColumn;
    k.partnerKey = record.partnerKey;
    k.partnerTable = record.partnerTable;
    k.partnerKind = record.partnerKind;
    k.priceColumn = record.priceColumn;
    k.priceKey = record.priceKey;
    k.referenceType = record.referenceType;
    k.movementType = record.movementType;
    k.cashType = record.cashType;
    k.cashDescription = record.cashDescription;
    return k;
}

// Keeps the record's address, so the record must outlive the kind. The returned pointer stays
// null, and code that needs it must test isReturn first.
LinePostingKind invoiceKind(LineDocumentKind document, const InvoicePostingKind& record) {
    LinePostingKind k = common(document, record);
    k.isReturn = false;
    k.statusColumn = QStringLiteral("invoiceStatus");
    k.dateColumn = QStringLiteral("invoiceDate");
    k.dateKey = QStringLiteral("invoice_date");
    k.paymentColumn = QStringLiteral("paymentType");
    k.paymentKey = QStringLiteral("payment_type");
    k.notFoundCode = QStringLiteral("invoice_not_found");
    k.documentTypeMismatch = QStringLiteral("document_type must match entity_type");
    k.alreadyPosted = QStringLiteral("Invoice already posted with newer transaction_version");
    k.invoice = &record;
    return k;
}

LinePostingKind returnKind(LineDocumentKind document, const ReturnPostingKind& record) {
    LinePostingKind k = common(document, record);
    k.isReturn = true;
    k.statusColumn = QStringLiteral("returnStatus");
    k.dateColumn = QStringLiteral("returnDate");
    k.dateKey = QStringLiteral("return_date");
    k.paymentColumn = QStringLiteral("refundPaymentType");
    k.paymentKey = QStringLiteral("refund_payment_type");
    k.notFoundCode = QStringLiteral("return_not_found");
    k.documentTypeMismatch = QStringLiteral("document_type must be ") + record.entityType;
    k.alreadyPosted = QStringLiteral("Return already posted with newer transaction_version");
    k.returned = &record;
    return k;
}
} // namespace

// The first call builds all four kinds, whichever is asked for, and C++ makes that initialisation
// happen once even with several threads.
const LinePostingKind& LinePostingKind::of(LineDocumentKind document) {
    static const LinePostingKind sale = invoiceKind(LineDocumentKind::Sale, InvoicePostingKind::sales());
    static const LinePostingKind purchase = invoiceKind(LineDocumentKind::Purchase, InvoicePostingKind::purchase());
    static const LinePostingKind saleReturn = returnKind(LineDocumentKind::SaleReturn, ReturnPostingKind::sales());
    static const LinePostingKind purchaseReturn =
        returnKind(LineDocumentKind::PurchaseReturn, ReturnPostingKind::purchase());
    switch (document) {
    case LineDocumentKind::Sale:
        return sale;
    case LineDocumentKind::Purchase:
        return purchase;
    case LineDocumentKind::SaleReturn:
        return saleReturn;
    case LineDocumentKind::PurchaseReturn:
        return purchaseReturn;
    }
    // Reached only by a value outside the four enumerators.
    return sale;
}

const LinePostingKind& LinePostingKind::of(const InvoicePostingKind& kind) {
    return of(kind.sale ? LineDocumentKind::Sale : LineDocumentKind::Purchase);
}

const LinePostingKind& LinePostingKind::of(const ReturnPostingKind& kind) {
    return of(kind.sale ? LineDocumentKind::SaleReturn : LineDocumentKind::PurchaseReturn);
}

QString LinePostingKind::statusWord() const { return isReturn ? statusColumn : QStringLiteral("status"); }

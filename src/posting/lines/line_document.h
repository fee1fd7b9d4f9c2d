#pragma once

#include "foundation/refund_kind.h"
#include "posting/post_amounts.h"
#include "posting/posting_document_head.h"
#include "posting/transactions/map_transaction_aggregate.h"

#include <QString>
#include <optional>
#include <vector>

struct LinePostingKind;

// One line of a document posted line by line, as its posting uses it.
struct LineDocumentLine {
    QString lineId;
    QString productId;
    double quantity = 0;
    // The unit price (the unit cost of a purchase or a purchase return).
    double price = 0;
    // The stored line total; none when the line has none.
    std::optional<double> storedTotal;

    // The stored total, else quantity x price rounded to cents.
    double total() const;
};

// A sale, purchase or return as its posting stages hand it to each other:
// read once from the document in transit, then only read. Texts are as they
// came (none when absent); the readers below give their trimmed forms.
struct LineDocument : PostingDocumentHead {
    // Where a posting run keeps it in its scratch.
    static inline const QString kScratchKey = QStringLiteral("line_document");

    std::optional<QString> partner;
    // Returns only: the invoice the goods came on.
    std::optional<QString> originalInvoice;
    std::optional<QString> date;
    // An invoice's payment type, a return's refund type.
    std::optional<QString> payment;
    double lineSubtotal = 0;
    double discountAmount = 0;
    double taxPercent = 0;
    double total = 0;
    double paidAmount = 0;
    std::optional<QString> notes;
    std::optional<QString> createdBy;
    std::vector<LineDocumentLine> lines;

    std::optional<QString> partnerId() const { return present(partner); }
    std::optional<QString> originalInvoiceId() const { return present(originalInvoice); }
    // A return's refund as stored (only a "cash" code refunds in cash).
    RefundKind refundKind() const { return RefundKinds::fromStored(payment.value_or(QString())); }
    // The amounts recomputed from the lines, with the header's discount, tax
    // percent and total.
    PostAmounts amounts() const;

    // Reads the document in transit: numbers as numbers or parsed from
    // their text, a line's id from "line_id", else "id"; its price is the
    // unit cost of a purchase side line that has one, else its unit price.
    static LineDocument fromAggregate(const LinePostingKind& kind, const MapTransactionAggregate& aggregate);
    // The document in transit as the shared posting steps read it: the
    // header's fixed fields with the status "draft", then the document's
    // fields under the kind's keys; the lines with their id, product,
    // quantity, price and total.
    MapTransactionAggregate toAggregate(const LinePostingKind& kind) const;
};

#pragma once

#include "posting/posting_document_head.h"
#include "posting/transactions/map_transaction_aggregate.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

struct PaymentPostingKind;

// A customer receipt or a supplier payment as its posting stages hand it to
// each other: read once from the stored row (or the document in transit),
// then only read. Texts are as they came (none when absent); the readers
// below give the forms the posting uses.
struct PaymentDocument : PostingDocumentHead {
    // Where a posting run keeps it in its scratch.
    static inline const QString kScratchKey = QStringLiteral("payment_document");

    std::optional<QString> partner;
    double amount = 0;
    std::optional<QString> date;
    // The posting method: "cash" or "bank".
    std::optional<QString> method;
    std::optional<QString> voucherNumber;
    std::optional<QString> notes;
    std::optional<QString> createdBy;

    std::optional<QString> partnerId() const { return present(partner); }
    // The posting method trimmed and lower-cased; "cash" when none.
    QString postingMethod() const;

    // The stored payment with this id; none when there is no row.
    static std::optional<PaymentDocument> load(QSqlDatabase& db, const PaymentPostingKind& kind, const QString& id);
    // Reads the document in transit: the amount as a number or parsed from
    // its text, the partner under the kind's key.
    static PaymentDocument fromAggregate(const PaymentPostingKind& kind, const MapTransactionAggregate& aggregate);
    // The document in transit as the shared posting steps read it: the
    // header's fixed fields with the status "draft", then the partner under
    // the kind's key, amount, payment_date, payment_method, voucher_number,
    // notes and created_by_user_id (null when absent); no lines.
    MapTransactionAggregate toAggregate(const PaymentPostingKind& kind) const;
};

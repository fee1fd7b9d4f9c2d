#pragma once

#include "posting/posting_document_head.h"
#include "posting/transactions/map_transaction_aggregate.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

struct StockDocumentKind;

// An inventory adjustment or an opening stock as its posting stages hand it
// to each other: read once from the stored row (or the document in transit),
// then only read. Texts are as they came (none when absent). Validation
// adds what it resolved against the stored row.
struct StockDocument : PostingDocumentHead {
    // Where a posting run keeps it in its scratch.
    static inline const QString kScratchKey = QStringLiteral("stock_document");

    // What the validation settled on: the product and quantity of the
    // document, else of its stored row, and an adjustment's reason in its
    // normal form.
    struct Resolved {
        QString productId;
        double quantity = 0;
        QString reason;
    };

    std::optional<QString> product;
    // The signed delta of an adjustment, the quantity of an opening stock.
    double quantity = 0;
    // Adjustments only.
    std::optional<QString> reason;
    std::optional<QString> date;
    std::optional<QString> notes;
    std::optional<QString> createdBy;
    std::optional<Resolved> resolved;


    // The document read from its stored row.
    static StockDocument fromRow(const StockDocumentKind& kind, const QString& id, const QVariantMap& row);
    // Reads the document in transit: the quantity under the kind's key as a
    // number or parsed from its text; an adjustment's reason from
    // "adjustment_reason", else "reason".
    static StockDocument fromAggregate(const StockDocumentKind& kind, const MapTransactionAggregate& aggregate);
    // The document in transit as the shared posting steps read it: the
    // header's fixed fields with the status "draft", then product_id, the
    // quantity, reason and date under the kind's keys, notes and
    // created_by_user_id (null when absent); no lines.
    MapTransactionAggregate toAggregate(const StockDocumentKind& kind) const;
};

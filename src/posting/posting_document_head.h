#pragma once

#include "posting/transactions/map_transaction_aggregate.h"

#include <QString>
#include <optional>

// What every document a posting run reads once carries at its head: its id,
// its scope, its kind and its two versions.
struct PostingDocumentHead {
    QString id;
    QString companyId;
    QString branchId;
    QString documentType;
    qint64 transactionVersion = 0;
    qint64 rowVersion = 0;

    // The trimmed text; none when it is absent or blank.
    static std::optional<QString> present(const std::optional<QString>& text);

    // Takes the head of a document in transit.
    void takeHead(const MapTransactionHeader& header);
    // Writes the head of the document's draft header, in the order its
    // payloads keep: id, scope, kind, "draft", the two versions.
    void writeDraftHead(OrderedJson& header) const;
};

/*
 * Carries the common head of a document from its transit header into memory and out again to a
 * draft header, and normalizes optional text.
 */
#include "posting/posting_document_head.h"

#include "posting/posting_values.h"

std::optional<QString> PostingDocumentHead::present(const std::optional<QString>& text) {
    if (!text) {
        return std::nullopt;
    }
    const QString trimmed = text->trimmed();
    // " A1 " gives "A1", while text of spaces alone gives none.
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

void PostingDocumentHead::takeHead(const MapTransactionHeader& header) {
    id = header.id;
    companyId = header.companyId;
    branchId = header.branchId;
    documentType = header.documentType;
    transactionVersion = header.transactionVersion;
    rowVersion = header.rowVersion;
}

void PostingDocumentHead::writeDraftHead(OrderedJson& header) const {
    header["id"] = PostingValues::utf8(id);
    header["company_id"] = PostingValues::utf8(companyId);
    header["branch_id"] = PostingValues::utf8(branchId);
    header["document_type"] = PostingValues::utf8(documentType);
    // A fixed value: takeHead does not keep the incoming status, so a draft header never repeats
    // it.
    header["status"] = "draft";
    header["transaction_version"] = transactionVersion;
    header["row_version"] = rowVersion;
}

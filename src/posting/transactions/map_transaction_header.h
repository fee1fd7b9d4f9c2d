#pragma once

#include "foundation/ordered_json.h"

#include <QString>

// The header of a document in transit: fixed identity and version fields,
// plus every other header key in the order in which it came.
class MapTransactionHeader {
public:
    QString id;
    QString companyId; // "company_id", the organization id
    QString branchId;
    QString documentType;
    QString status = QStringLiteral("draft");
    qint64 transactionVersion = 0;
    qint64 rowVersion = 0;
    OrderedJson extras = OrderedJson::object();

    // Reads a header map; missing texts are empty, a missing status is
    // "draft", versions are read tolerantly with fallback 0.
    static MapTransactionHeader fromJson(const OrderedJson& map);
    // The seven fixed keys in their order, then the extras in theirs.
    OrderedJson toJson() const;

    // An extra header value (null when absent).
    const OrderedJson& extra(const char* key) const;
};

#pragma once

#include "posting/transactions/map_transaction_header.h"
#include "posting/transactions/map_transaction_line.h"
#include "posting/transactions/map_transaction_metadata.h"

#include <vector>

// A document in transit: header, ordered lines and metadata. Built once from
// copies of the maps handed in, then only read. Its JSON form travels in
// every document outbox row and is what the posting stages read.
class MapTransactionAggregate {
public:
    MapTransactionHeader header;
    std::vector<MapTransactionLine> lines;
    MapTransactionMetadata metadata;

    static MapTransactionAggregate fromParts(const OrderedJson& header, OrderedJson lines,
                                             const OrderedJson& metadata);
    // Rebuilds an aggregate from its JSON form: "header" must be a map
    // (throws std::invalid_argument otherwise), list entries that are not
    // maps are dropped, a missing or non-map "metadata" reads as empty.
    static MapTransactionAggregate fromJson(const OrderedJson& aggregate);

    // {"header", "lines", "metadata"} in this order.
    OrderedJson toJson() const;
};

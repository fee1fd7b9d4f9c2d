/*
 * Turns a document held as JSON into typed header, lines and metadata, and back. fromJson checks
 * the outer shape, then hands the three parts to fromParts, which lets each part type read its own
 * map. toJson asks the same types for their JSON, so the handling of a key stays with the part
 * that owns it.
 */
#include "posting/transactions/map_transaction_aggregate.h"

#include "posting/posting_values.h"

#include <stdexcept>

MapTransactionAggregate MapTransactionAggregate::fromParts(const OrderedJson& header, OrderedJson lines,
                                                           const OrderedJson& metadata) {
    MapTransactionAggregate a;
    a.header = MapTransactionHeader::fromJson(header);
    if (lines.is_array()) {
        a.lines.reserve(lines.size());
        // The list was taken by value, so its entries can be moved out without touching the
        // caller's. Nothing is filtered here: an entry that is not a map still becomes a line,
        // with empty fields.
        for (auto& line : lines) {
            a.lines.push_back(MapTransactionLine::fromJson(std::move(line)));
        }
    }
    a.metadata = MapTransactionMetadata::fromJson(metadata);
    return a;
}

MapTransactionAggregate MapTransactionAggregate::fromJson(const OrderedJson& aggregate) {
    const OrderedJson& header = PostingValues::member(aggregate, "header");
    if (!header.is_object()) {
        throw std::invalid_argument("aggregate header must be a map");
    }
    OrderedJson lines = OrderedJson::array();
    const OrderedJson& rawLines = PostingValues::member(aggregate, "lines");
    if (rawLines.is_array()) {
        for (const auto& line : rawLines) {
            // A list such as [map, 5, map] yields two lines, in their order.
            if (line.is_object()) {
                lines.push_back(line);
            }
        }
    }
    const OrderedJson& metadata = PostingValues::member(aggregate, "metadata");
    return fromParts(header, std::move(lines), metadata.is_object() ? metadata : OrderedJson::object());
}

OrderedJson MapTransactionAggregate::toJson() const {
    OrderedJson out = JsonText::object(3);
    out["header"] = header.toJson();
    OrderedJson lineList = JsonText::array(lines.size());
    for (const auto& line : lines) {
        lineList.push_back(line.toJson());
    }
    out["lines"] = std::move(lineList);
    out["metadata"] = metadata.toJson();
    return out;
}

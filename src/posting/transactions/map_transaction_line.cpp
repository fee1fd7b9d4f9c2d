/*
 * Keeps a document line as its whole map plus an id pulled out for direct use. The map is not
 * split, so the id keys stay among the fields and toJson has to cope with meeting "line_id" twice.
 */
#include "posting/transactions/map_transaction_line.h"

#include "posting/posting_values.h"

MapTransactionLine MapTransactionLine::fromJson(const OrderedJson& map) {
    MapTransactionLine line;
    const OrderedJson& lineId = PostingValues::member(map, "line_id");
    line.lineId = PostingValues::text(lineId.is_null() ? PostingValues::member(map, "id") : lineId);
    line.fields = map.is_object() ? map : OrderedJson::object();
    return line;
}

MapTransactionLine MapTransactionLine::fromJson(OrderedJson&& map) {
    MapTransactionLine line;
    // This reference points into map, so the id has to be read before map is moved into the fields
    // below.
    const OrderedJson& lineId = PostingValues::member(map, "line_id");
    line.lineId = PostingValues::text(lineId.is_null() ? PostingValues::member(map, "id") : lineId);
    line.fields = map.is_object() ? std::move(map) : OrderedJson::object();
    return line;
}

OrderedJson MapTransactionLine::toJson() const {
    OrderedJson out = JsonText::object(fields.size() + 1);
    out["line_id"] = lineId.toStdString();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // With fields {"id": "7", "qty": 2} the result is {"line_id": "7", "id": "7", "qty": 2}.
        out[it.key()] = it.value();
    }
    return out;
}

const OrderedJson& MapTransactionLine::field(const char* key) const { return PostingValues::member(fields, key); }

#pragma once

#include "foundation/ordered_json.h"

#include <QString>

// One line of a document in transit: its id and the whole line map as it
// came (id keys included), in its order.
class MapTransactionLine {
public:
    QString lineId;
    OrderedJson fields = OrderedJson::object();

    // The id is "line_id", else "id", else the empty text; the fields are a
    // copy of the whole map.
    static MapTransactionLine fromJson(const OrderedJson& map);
    // The same, the map moved into the fields.
    static MapTransactionLine fromJson(OrderedJson&& map);
    // "line_id" first, then the fields in their order; a "line_id" among the
    // fields keeps the first place and gives its value.
    OrderedJson toJson() const;

    const OrderedJson& field(const char* key) const;
};

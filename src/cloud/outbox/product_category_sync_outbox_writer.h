#pragma once

#include "cloud/outbox/master_data_outbox_entry.h"
#include "foundation/ordered_json.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class DeviceIdentityStore;

// The outbox writer of product categories ("product_category"): create,
// update, delete and patch (recorded as "update"), the payload unchanged,
// one row per accepted call.
class CategorySyncOutboxWriter {
public:
    static bool record(QSqlDatabase& db, const MasterDataOutboxEntry& entry, const DeviceIdentityStore* store = nullptr);

    // A stored cloud snapshot of a category or unit as a map: none, blank or
    // non-object JSON give an empty map; text that is no JSON is logged
    // under the given phase and gives an empty map.
    static OrderedJson decodeSnapshot(const std::optional<QString>& text, const char* phase);
};

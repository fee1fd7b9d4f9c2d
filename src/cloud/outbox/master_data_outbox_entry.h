#pragma once

#include "foundation/ordered_json.h"

#include <QString>

// One master-data change handed to an outbox writer.
struct MasterDataOutboxEntry {
    QString organizationId;
    QString branchId;
    QString entityType;
    QString entityId;
    QString operation; // "create", "update", "delete" (some writers also take "patch")
    OrderedJson payload = OrderedJson::object();
};

#pragma once

#include "foundation/ordered_json.h"

#include <QtGlobal>

// The cloud account's backup allowance, as the server reports it; zeros
// when it reports none. The server alone enforces it.
struct SubscriberBackupQuota {
    qint64 usedBytes = 0;
    qint64 maxBytes = 0;
    qint64 maxCount = 0;

    static SubscriberBackupQuota fromJson(const OrderedJson& json);
    // used / maximum within 0..1; 0 when the maximum is below 1.
    static double ratio(qint64 used, qint64 maximum);
};

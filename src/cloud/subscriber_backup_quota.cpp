/*
 * Reads the backup allowance from the server's JSON and turns an amount used into a share of its
 * maximum.
 */
#include "cloud/subscriber_backup_quota.h"

#include "cloud/subscriber_backup_record.h"

#include <algorithm>

SubscriberBackupQuota SubscriberBackupQuota::fromJson(const OrderedJson& json) {
    SubscriberBackupQuota q;
    if (!json.is_object()) {
        return q;
    }
    q.usedBytes = SubscriberBackupRecord::integerOf(json, "usedBytes");
    q.maxBytes = SubscriberBackupRecord::integerOf(json, "maxBytes");
    q.maxCount = SubscriberBackupRecord::integerOf(json, "maxCount");
    return q;
}

double SubscriberBackupQuota::ratio(qint64 used, qint64 maximum) {
    if (maximum < 1) {
        return 0.0;
    }
    // 512 of 1024 gives 0.5; 1500 of 1000 is held at 1.0.
    return std::clamp(double(used) / double(maximum), 0.0, 1.0);
}

#pragma once

#include <QVariantMap>
#include <vector>

// The cash rows of a half-open range of instants: the sums of both
// directions, their count and the newest rows.
struct CashPeriodSummary {
    double cashIn = 0;
    double cashOut = 0;
    double cashNet = 0;
    qint64 count = 0;
    std::vector<QVariantMap> recent;
};

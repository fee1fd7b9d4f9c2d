#pragma once

#include "reports/store_movement_alert.h"
#include "reports/store_movement_daily_point.h"
#include "reports/store_movement_figures.h"
#include "reports/store_movement_rank_row.h"

#include <QList>
#include <optional>

// What moved through the shop in a period: the amounts and counts by
// movement key, six headline amounts of the previous period of as many
// days, the sales of every day, the five best products and customers, and
// the alerts. A plain value: the summary page reads it, nothing changes it.
struct StoreMovementDashboard {
    StoreMovementAmounts amounts;
    StoreMovementCounts counts;
    StoreMovementAmounts previousAmounts;
    QList<StoreMovementDailyPoint> dailySales;
    QList<StoreMovementRankRow> topProducts;
    QList<StoreMovementRankRow> topCustomers;
    QList<StoreMovementAlert> alerts;

    double amount(const QString& key) const { return amounts.value(key); }
    qint64 count(const QString& key) const { return counts.value(key); }
    double prev(const QString& key) const { return previousAmounts.value(key); }
    // The change against the previous period in percent of the previous
    // amount's size; none when the previous amount is 0 and the current is
    // not (nothing to compare with), 0 when both are 0.
    std::optional<double> pctChange(const QString& key) const;
    static std::optional<double> pctChange(double current, double previous);

    // The six amounts kept of the previous period.
    static QStringList previousKeys();
    bool operator==(const StoreMovementDashboard&) const = default;
};

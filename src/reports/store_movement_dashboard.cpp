/*
 * Compares a figure with the previous period's, the overload by key passing both stored amounts to
 * the numeric one, and names the amounts kept for that.
 */
#include "reports/store_movement_dashboard.h"

#include <QStringList>
#include <cmath>

std::optional<double> StoreMovementDashboard::pctChange(double current, double previous) {
    // Dividing by the size keeps the direction right for losses: from -200 to -100 gives +50.
    if (std::abs(previous) >= 0.0001) {
        return (current - previous) / std::abs(previous) * 100.0;
    }
    if (std::abs(current) >= 0.0001) {
        return std::nullopt;
    }
    return 0.0;
}

std::optional<double> StoreMovementDashboard::pctChange(const QString& key) const {
    return pctChange(amount(key), prev(key));
}

QStringList StoreMovementDashboard::previousKeys() {
    return {QStringLiteral("totalSales"),     QStringLiteral("grossProfit"),    QStringLiteral("cashBalancePeriod"),
            QStringLiteral("netSales"),       QStringLiteral("totalPurchases"), QStringLiteral("netProfitAfterExpenses")};
}

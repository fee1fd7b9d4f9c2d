/*
 * Turns a period of the menu into its first and last calendar day, counted back from a given
 * today.
 */
#include "reports/dashboard_period_bounds.h"

// dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Sunday goes back six days and a Monday
// stays.
QDate DashboardPeriodBounds::mondayOfWeek(const QDate& day) { return day.addDays(1 - day.dayOfWeek()); }

std::optional<DashboardPeriodBounds::Days> DashboardPeriodBounds::daysOf(DashboardKpiPeriod period, const QDate& today) {
    switch (period) {
    case DashboardKpiPeriod::allTime:
        return std::nullopt;
    case DashboardKpiPeriod::today:
        return Days{today, today};
    case DashboardKpiPeriod::week:
        return Days{mondayOfWeek(today), today};
    case DashboardKpiPeriod::month:
        return Days{QDate(today.year(), today.month(), 1), today};
    case DashboardKpiPeriod::last30Days:
        // Both ends count, so 29 days back makes 30: on 30 March it starts on 1 March.
        return Days{today.addDays(-29), today};
    }
    return std::nullopt;
}

QList<DashboardKpiPeriod> DashboardPeriodBounds::all() {
    return {DashboardKpiPeriod::allTime, DashboardKpiPeriod::today, DashboardKpiPeriod::week, DashboardKpiPeriod::month,
            DashboardKpiPeriod::last30Days};
}

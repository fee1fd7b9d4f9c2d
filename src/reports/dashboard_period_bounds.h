#pragma once

#include "reports/dashboard_kpi_period.h"

#include <QDate>
#include <QList>
#include <optional>

// The calendar days a figures period covers, both ends included. The days
// are counted on the calendar, so a change to or from summer time inside a
// period neither adds nor drops a day.
class DashboardPeriodBounds {
public:
    struct Days {
        QDate from;
        QDate to;
        bool operator==(const Days&) const = default;
    };

    // The Monday of the date's week (the date itself on a Monday).
    static QDate mondayOfWeek(const QDate& day);
    // None for allTime (no date limit); otherwise the days up to today.
    static std::optional<Days> daysOf(DashboardKpiPeriod period, const QDate& today);
    // The five periods in menu order.
    static QList<DashboardKpiPeriod> all();
};

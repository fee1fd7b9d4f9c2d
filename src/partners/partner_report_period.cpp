/*
 * Computes report periods from a `today` handed in by the caller, each call returning a new period
 * and leaving the one it was called on as it was.
 */
#include "partners/partner_report_period.h"

PartnerReportPeriod PartnerReportPeriod::thisMonth(const QDate& today) {
    return {Preset::month, QDate(today.year(), today.month(), 1), today};
}

PartnerReportPeriod PartnerReportPeriod::withPreset(Preset preset, const QDate& today,
                                                    const std::optional<QDate>& firstLedgerDay) const {
    switch (preset) {
    case Preset::month:
        return thisMonth(today);
    case Preset::lastMonth: {
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        // For 31 March 2024 first is 1 February with 29 days, so adding 28 gives 29 February.
        return {preset, first, first.addDays(first.daysInMonth() - 1)};
    }
    case Preset::year:
        return {preset, QDate(today.year(), 1, 1), today};
    case Preset::all: {
        const QDate from = firstLedgerDay && firstLedgerDay->isValid() ? *firstLedgerDay
                                                                       : QDate(today.year() - 10, 1, 1);
        return {preset, from, today};
    }
    case Preset::custom:
        break;
    }
    return {Preset::custom, _from, _to};
}

PartnerReportPeriod PartnerReportPeriod::withFrom(const QDate& day) const {
    // An invalid To is kept as it is; From 10 May against To 3 May gives 10 May for both.
    return {Preset::custom, day, _to.isValid() && _to < day ? day : _to};
}

PartnerReportPeriod PartnerReportPeriod::withTo(const QDate& day) const {
    return {Preset::custom, _from.isValid() && _from > day ? day : _from, day};
}

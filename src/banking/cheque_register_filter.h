#pragma once

#include "banking/cheque_query_filter.h"

#include <QDate>
#include <QString>
#include <optional>

// What the cheque register is filtered by: a direction, a status, a state
// chip (due today, coming up, overdue, cleared), four search texts and the
// due-date period. The chips set the three choices together: the state
// chips keep the direction, the direction chips and "all" clear the state;
// no chip touches the search texts or the dates.
class ChequeRegisterFilter {
public:
    enum class Chip { All, Incoming, Outgoing, Today, Upcoming, Overdue, Cleared, Bounced };
    static constexpr int kChipCount = 8;

    void tap(Chip chip);
    bool isSelected(Chip chip) const;

    std::optional<QString> direction;
    std::optional<QString> status;
    std::optional<QString> quick;
    QString chequeNumber;
    QString drawerName;
    QString bankName;
    QString partnerName;
    std::optional<QDate> from;
    std::optional<QDate> to;

    // The register query: the choices, the texts as typed (blank ones left
    // out) and the period.
    ChequeQueryFilter query() const;
    // The line under the report title: direction, state, bounced, period,
    // count and total, the parts present joined by " · ".
    QString reportSubtitle(int count, const QString& totalText) const;
};

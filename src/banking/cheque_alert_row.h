#pragma once

#include "banking/cheque_row.h"

#include <QString>

// A pending cheque that needs attention: alertKind "overdue", "due_today"
// or "upcoming", and the calendar days until it is due (negative when
// overdue).
struct ChequeAlertRow {
    ChequeRow cheque;
    QString alertKind;
    int daysUntilDue = 0;
};

#pragma once

#include <QString>

// One line of a customer's opening-balance and opening-cash movement report.
struct CustomerOpeningMovementRow {
    QString eventDate; // as stored
    QString ref;       // voucher number or shortened id
    double credit = 0.0; // "له"
    double debit = 0.0;  // "عليه"
    QString description;
};

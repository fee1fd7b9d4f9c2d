#pragma once

#include "foundation/payment_kind.h"

#include <QDateTime>
#include <QString>
#include <optional>

// An expense as a screen or the spreadsheet import hands it over.
struct ExpenseInput {
    // Blank: a new id. A form passes the id it drew when it opened, so a
    // second press of Save after a slow or failed first one cannot record
    // the expense twice.
    QString id;
    QString title;
    double amount = 0;
    // None: now.
    std::optional<QDateTime> expenseDate;
    QString notes;
    // Whether the expense takes its amount out of the cash box (for the
    // payment kinds that move money at once).
    bool recordCash = false;
    PaymentKind paymentKind = PaymentKind::Cash;
};

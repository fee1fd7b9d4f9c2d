#pragma once

#include "cash/expense_payment.h"

#include <QDateTime>
#include <QString>
#include <optional>

// An expense entered on the expenses screen, with the way it was paid.
struct NewExpense {
    // The id the form drew when it opened (blank: a new one), so a second
    // press of Save after a slow or failed first one cannot record twice.
    QString id;
    QString title;
    double amount = 0;
    // None: now.
    std::optional<QDateTime> expenseDate;
    ExpensePayment payment;
};

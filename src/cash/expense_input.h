#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// An expense as a screen or the spreadsheet import hands it over.
struct ExpenseInput {
    QString title;
    double amount = 0;
    // None: now.
    std::optional<QDateTime> expenseDate;
    QString notes;
    // Whether the expense takes its amount out of the cash box (only when the
    // payment type posts to the cash box by the store's rule).
    bool recordCash = false;
    QString paymentType = QStringLiteral("cash");
};

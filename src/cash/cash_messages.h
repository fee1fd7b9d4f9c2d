#pragma once

#include <QString>

// The refusal texts of the cash box and the expenses.
class CashMessages {
public:
    static QString expenseTitleRequired();
    static QString expenseAmountInvalid();
    static QString expenseIdInvalid();
    static QString expenseNotFound();
    static QString expenseEditRefused();
    static QString expenseCancelRefused();
    // In the interface language.
    static QString expenseAddRefused();
    static QString cashInvalidAmount();
    static QString cashInvalidType();
    static QString cashManageRefused();
};

#pragma once

#include <QString>

// One stored expense as the expense reads hand it out.
struct ExpenseRow {
    QString id;
    QString organizationId;
    QString branchId;
    QString title;
    double amount = 0;
    // Local ISO-8601 text without zone.
    QString expenseDate;
    QString notes;
    QString createdBy;
};

#pragma once

#include <QString>
#include <optional>

// One partner in a balance list (balances, outstanding, balance check,
// supplier reminders). Lists fill the fields they carry; the others keep
// their defaults.
struct PartnerBalanceRow {
    QString id;
    QString partnerNumber;
    QString name;
    QString phone;
    QString address;
    double creditLimit = 0.0;
    std::optional<qint64> overdueAlertDays;
    QString notes;
    QString createdAt;
    double balanceDue = 0.0;
    // Sum of the positive rows (customers: what they were charged;
    // suppliers: what the store came to owe) and of the negated negative
    // rows.
    double balanceDebit = 0.0;
    double balanceCredit = 0.0;
    qint64 invoicesCount = 0;
    QString lastInvoiceDate;
    // Reminders only: whole days since the last invoice, "overdue" or
    // "due_today".
    qint64 overdueDays = 0;
    QString payStatus;
};

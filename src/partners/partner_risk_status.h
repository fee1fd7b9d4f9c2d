#pragma once

#include <QString>
#include <optional>

// A partner's balance with its credit-limit and overdue flags.
struct PartnerRiskStatus {
    QString id;
    QString name;
    QString partnerNumber;
    double creditLimit = 0.0;
    std::optional<qint64> overdueAlertDays;
    QString notes;
    double balanceDue = 0.0;
    QString lastInvoiceDate; // empty when there is no invoice
    std::optional<qint64> overdueDays;
    bool isOverLimit = false;
    bool isOverdue = false;
};

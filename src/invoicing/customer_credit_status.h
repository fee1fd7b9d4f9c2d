#pragma once

#include <QString>
#include <optional>

// How a sale on account stands against the customer's credit limit.
struct CustomerCreditStatus {
    QString customerId;
    QString name;
    // The balance used for the check (the invoice being edited left out),
    // never below 0.
    double balanceDue = 0;
    double creditLimit = 0;
    bool hasCreditLimit = false;
    // None without a limit.
    std::optional<double> remainingCredit;
    double additionalArAmount = 0;
    double projectedBalance = 0;
    bool isAtOrOverLimit = false;
    bool wouldExceed = false;
};

#pragma once

#include <QDateTime>
#include <QString>

class BankingTestScope;

// Expenses written straight into a test store's table (org-1 / br-1, by
// user-1), so a screen or report has rows to read without the save path.
class ExpenseTestRows {
public:
    static void store(BankingTestScope& scope, const QString& title, double amount, const QDateTime& when,
                      const QString& notes = QStringLiteral("طريقة الدفع: نقدي"));
};

#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The five home figures of one period: sales, purchases, expenses, the cash
// box balance (sum in less sum out of the cash rows, up to the period's
// end) and the present stock value. net() is a business result, not money
// in the box.
struct DashboardFigures {
    double sales = 0.0;
    double purchases = 0.0;
    double expenses = 0.0;
    double cashBalance = 0.0;
    double stockValue = 0.0;

    // The card keys in strip order: "sales", "purchases", "expenses",
    // "cashBalance", "stockValue".
    static QStringList keys();
    // The figure of a card key; 0 for any other key.
    double value(const QString& key) const;
    // Sales less purchases less expenses: the "net cash box" of the greeting,
    // which leaves out receipts, payments, returns, opening balances and
    // unpaid parts, so it differs from cashBalance by design.
    double net() const { return sales - purchases - expenses; }

    bool operator==(const DashboardFigures&) const = default;
};

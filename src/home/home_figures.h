#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The five home figures of one period: sales, purchases, expenses, the cash
// of the period (the whole balance for all time, the period's net
// otherwise) and the present stock value.
struct HomeFigures {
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
    // Sales less purchases less expenses.
    double net() const { return sales - purchases - expenses; }

    bool operator==(const HomeFigures&) const = default;
};

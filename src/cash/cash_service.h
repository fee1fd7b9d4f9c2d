#pragma once

#include "cash/cash_book.h"
#include "cash/expense_input.h"
#include "settings/store_ui_preferences.h"

#include <QString>
#include <functional>

class DomainContext;

// The cash box and the expenses of the working branch.
class CashService {
public:
    explicit CashService(DomainContext& context);
    CashService(const CashService&) = delete;
    CashService& operator=(const CashService&) = delete;

    // Stores an expense (title and an amount above 0 required) and, when it
    // records cash and its payment type goes to the cash box, its cash "out"
    // row, in one transaction. Returns the expense id.
    QString addExpense(const ExpenseInput& input);

    void setPreferencesLoader(std::function<StoreUiPreferences()> loader);

    // The cash book: its one writer, the manual movements and the reads.
    CashBook& book() { return _book; }

private:
    DomainContext& _context;
    std::function<StoreUiPreferences()> _preferencesLoader;
    CashBook _book;
};

#pragma once

#include "cash/cash_book.h"
#include "cash/expense_input.h"
#include "cash/expense_service.h"
#include "settings/store_ui_preferences.h"

#include <QString>

class BankingService;
class DomainContext;

// The cash box and the expenses of the working branch.
class CashService {
public:
    CashService(DomainContext& context, BankingService& banking);
    CashService(const CashService&) = delete;
    CashService& operator=(const CashService&) = delete;

    // Stores an expense and, when it records cash and its payment type moves
    // money at once, its cash "out" row, in one transaction (see
    // ExpenseService::addExpense). Returns the expense id.
    QString addExpense(const ExpenseInput& input) { return _expenses.addExpense(input); }
    // Records an expense with its cash row and its bank, card, wallet or
    // cheque side in one transaction (see ExpenseService::recordExpense).
    QString recordExpense(const NewExpense& expense) { return _expenses.recordExpense(expense); }

    // Turns over the store's cash-box rule of a payment method ("bank_acc",
    // "card", "wallet", "check"; cash stays always on) in the stored
    // preferences, leaving every other preference as stored; needs the
    // store-settings right. Returns the preferences as stored.
    StoreUiPreferences switchCashBoxRule(const QString& methodCode);

    // The cash book: its one writer, the manual movements and the reads.
    CashBook& book() { return _book; }
    // The expenses: recording, renaming, cancelling and their reads.
    ExpenseService& expenses() { return _expenses; }

private:
    DomainContext& _context;
    CashBook _book;
    ExpenseService _expenses;
};

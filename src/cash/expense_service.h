#pragma once

#include "cash/expense_account_total.h"
#include "cash/expense_input.h"
#include "cash/expense_period_summary.h"
#include "cash/expense_row.h"
#include "cash/new_expense.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class BankingService;
class CashBook;
class DirectStatement;
class DomainContext;

// The expenses of the working branch, table `expenses`: recording with the
// cash-box row and the bank, card, wallet or cheque side in one transaction,
// renaming, cancelling with everything the expense moved, and the reads of
// the expense screen and reports. Every read is bound to the session's
// organization and branch and compares the stored local ISO texts.
class ExpenseService {
public:
    // Runs inside the transaction that records or cancels an expense, with
    // the expense id; a throw undoes the whole change.
    using InsideTransaction = std::function<void(const QString& expenseId)>;

    ExpenseService(DomainContext& context, CashBook& book, BankingService& banking);
    ExpenseService(const ExpenseService&) = delete;
    ExpenseService& operator=(const ExpenseService&) = delete;

    // Reverses an expense's bank, card, wallet and cheque effects: the
    // banking area's reversal unless replaced.
    void setInstrumentVoider(InsideTransaction voider) { _voider = std::move(voider); }

    // Records an expense entered on the expenses screen, all in one
    // transaction: the expense, with notes naming the method in the
    // interface language of the moment (and the capture's notes); its cash
    // "out" row dated now when the store's cash-box rule of the method says
    // so (always for cash); and the bank, card, wallet or cheque side. A
    // failure of any part leaves none of them. Same rules as addExpense.
    QString recordExpense(const NewExpense& expense);
    // Stores the expense as given (title and an amount above 0 required, the
    // expenses right needed), and when it records cash and its payment type
    // moves money at once, its cash "out" row dated now, in one transaction;
    // no bank side (the spreadsheet import). An input id that is already
    // stored writes nothing and returns it. Returns the expense id.
    QString addExpense(const ExpenseInput& input) { return store(input, {}); }
    // Changes the title of the expense and the description of its cash rows.
    void updateExpense(const QString& id, const QString& title);
    // Deletes the expense and its cash rows and reverses its instruments in
    // one transaction; a failed reversal leaves everything and throws. False
    // when no such expense of the branch exists.
    bool cancelExpenseWithCashById(const QString& id);

    // The whole calendar days from..to, newest first.
    std::vector<ExpenseRow> expensesBetween(const QDate& from, const QDate& to);
    std::vector<ExpenseRow> expensesForTitleBetween(const QString& title, const QDate& from, const QDate& to);
    // The same expenses read in place, for a list made straight into its
    // shown rows: `each` is called on the statement standing on each row,
    // whose columns are id, title, amount, expenseDate and notes (read by
    // the rules an ExpenseRow is read by: RowColumns).
    using ListedExpenseReader = std::function<void(const DirectStatement&)>;
    void readExpensesBetween(const QDate& from, const QDate& to, const ListedExpenseReader& each);
    void readExpensesForTitleBetween(const QString& title, const QDate& from, const QDate& to,
                                     const ListedExpenseReader& each);
    // One row per exact title, largest total first.
    std::vector<ExpenseAccountTotal> expensesGroupedByTitleBetween(const QDate& from, const QDate& to);
    std::optional<QDate> expenseFirstEntryDay();
    // At or after `from`, before `to`; at most `limit` recent rows.
    ExpensePeriodSummary expensePeriodSummary(const QDateTime& from, int limit, const QDateTime& to);
    std::optional<ExpenseRow> expenseById(const QString& id);

private:
    QString store(const ExpenseInput& input, const InsideTransaction& settle);

    DomainContext& _context;
    CashBook& _book;
    BankingService& _banking;
    InsideTransaction _voider;
};

#pragma once

#include "cash/expense_account_total.h"
#include "cash/expense_input.h"
#include "cash/expense_period_summary.h"
#include "cash/expense_row.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class DomainContext;
class CashBook;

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

    ExpenseService(DomainContext& context, CashBook& book);
    ExpenseService(const ExpenseService&) = delete;
    ExpenseService& operator=(const ExpenseService&) = delete;

    // Reverses an expense's bank, card, wallet and cheque effects; the
    // domain root sets it to the banking area's reversal.
    void setInstrumentVoider(InsideTransaction voider) { _voider = std::move(voider); }

    // Stores the expense (title and an amount above 0 required, the expenses
    // right needed), and when it records cash and its payment type moves
    // money at once, its cash "out" row dated now, then runs `settle` (the
    // non-cash side), all in one transaction. An input id that is already
    // stored writes nothing and returns it. Returns the expense id.
    QString addExpense(const ExpenseInput& input, const InsideTransaction& settle = {});
    // Changes the title of the expense and the description of its cash rows.
    void updateExpense(const QString& id, const QString& title);
    // Deletes the expense and its cash rows and reverses its instruments in
    // one transaction; a failed reversal leaves everything and throws. False
    // when no such expense of the branch exists.
    bool cancelExpenseWithCashById(const QString& id);

    // The whole calendar days from..to, newest first.
    std::vector<ExpenseRow> expensesBetween(const QDate& from, const QDate& to);
    std::vector<ExpenseRow> expensesForTitleBetween(const QString& title, const QDate& from, const QDate& to);
    // One row per exact title, largest total first.
    std::vector<ExpenseAccountTotal> expensesGroupedByTitleBetween(const QDate& from, const QDate& to);
    std::optional<QDate> expenseFirstEntryDay();
    // At or after `from`, before `to`; at most `limit` recent rows.
    ExpensePeriodSummary expensePeriodSummary(const QDateTime& from, int limit, const QDateTime& to);
    std::optional<ExpenseRow> expenseById(const QString& id);

private:
    DomainContext& _context;
    CashBook& _book;
    InsideTransaction _voider;
};

#pragma once

#include "cash/cash_movement_row.h"
#include "cash/cash_period_summary.h"
#include "cash/cash_transaction_input.h"
#include "core/app_user_session.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

class DomainContext;

// The cash book of the working branch: the table cashTransactions, one row
// per movement into ("in") or out of ("out") the cash box. The balance is
// the sum of the "in" amounts less the sum of the "out" amounts, read from
// the branch's kept day totals (BranchTotals) that triggers keep beside the
// rows. Every read is bound to the session's organization and branch and
// compares the stored local ISO texts (milliseconds, no zone).
class CashBook {
public:
    explicit CashBook(DomainContext& context);
    CashBook(const CashBook&) = delete;
    CashBook& operator=(const CashBook&) = delete;

    // The cash book's writer of a row, inside the caller's open transaction:
    // the session's organization, branch and user, the given id trimmed (a
    // fresh one when blank) and the given date (now when none), handed to
    // CashRowWriter, which refuses what would poison a balance and writes
    // the outbox row in the same transaction. False when a row of the given
    // id exists (nothing written).
    static bool insertCash(QSqlDatabase& db, const AppUserSession& session, const CashTransactionInput& input);
    static bool movementExistsForRef(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                     const QString& referenceType, const QString& referenceId);

    // A manual deposit or withdrawal in a transaction of its own, then its
    // audit row (naming the reference id). Needs the cash permission.
    void addCashTransaction(const CashTransactionInput& input);
    // True when the description of a manual row of the branch changed;
    // false when there was nothing to change. Refusals throw.
    [[nodiscard]] bool updateManualCashDescription(const QString& id, const QString& description);
    // True when a manual row of the branch was deleted, false when none was
    // left. Needs the cash permission; refusals throw.
    bool cancelManualCashTransactionById(const QString& id);

    // Manual rows, newest first; direction "in" / "out" narrows, anything
    // else lists both; the query looks in the row and reference ids. Needs
    // the cash permission.
    std::vector<CashMovementRow>
    listManualCashTransactions(const QString& direction, const QString& movementQuery = {}, int limit = 150);
    // Every row of the branch, newest first.
    std::vector<CashMovementRow> cashMovementReport();
    // The rows of the calendar days from..to, both whole, newest first.
    std::vector<CashMovementRow> cashMovementBetween(const QDate& from, const QDate& to);
    // The newest `limit` rows of the branch (of the days from..to when both
    // are given), newest first by date and then id; only those are read.
    std::vector<CashMovementRow> latestCashMovements(int limit,
                                                     const std::optional<QDate>& from = std::nullopt,
                                                     const std::optional<QDate>& to = std::nullopt);
    // The same on a given connection (a worker's own) for the organization
    // and branch handed in; no session is looked at here.
    static std::vector<CashMovementRow> latestCashMovementsOn(QSqlDatabase& db, const QString& organizationId,
                                                              const QString& branchId, int limit,
                                                              const std::optional<QDate>& from = std::nullopt,
                                                              const std::optional<QDate>& to = std::nullopt);
    // The same rows read by position, newest first by stamp and then id.
    std::vector<CashMovementRow> cashMovementRowsBetween(const QDate& from, const QDate& to);
    // At most `limit` of them, those after the row of stamp and id `after`
    // in that order when it is given: one page of a long list.
    std::vector<CashMovementRow> cashMovementRowsPage(const QDate& from, const QDate& to,
                                                      const std::optional<std::pair<QString, QString>>& after,
                                                      int limit);
    // The balance of the rows dated before the day.
    double cashBalanceBefore(const QDate& day);
    // The all-time balance of the branch.
    double cashBalance();
    // Rows at or after `from` and before `to`; at most `limit` recent rows.
    CashPeriodSummary cashPeriodSummary(const QDateTime& from, int limit, const QDateTime& to);
    // The calendar day of the earliest row.
    std::optional<QDate> cashFirstEntryDay();

    // The day of a stored timestamp read as one value (a MIN over a date
    // column); none when there is no row or the text is no timestamp.
    static std::optional<QDate> dayOfStoredStamp(const std::optional<QVariant>& value);

private:
    // Runs one statement on a manual row; a database failure comes back as
    // the program's sentence. The number of rows it changed.
    int runOnManualRow(const QString& sql, const QVariantList& binds);

    DomainContext& _context;
};

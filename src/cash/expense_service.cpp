/*
 * Records, renames, cancels and reads the expenses of the session's branch. A write checks the
 * permission and the input first, then changes the expense and what hangs on it (its cash row, its
 * bank, card, wallet or cheque side) in one transaction. The audit row and the change notice
 * follow the commit, so a failed write leaves neither. recordExpense turns a form's payment into
 * an ExpenseInput and a settlement callback, and store runs that callback before it commits. The
 * reads filter by organization and branch and compare the stored local ISO texts.
 */
#include "cash/expense_service.h"

#include "posting/change/posting_change.h"

#include "banking/banking_service.h"
#include "banking/expense_settlement_input.h"
#include "cash/cash_book.h"
#include "cash/cash_messages.h"
#include "cash/expense_payment_method.h"
#include "cloud/outbox/master_data_cloud_payloads.h"
#include "cloud/outbox/master_data_sync_outbox.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "foundation/book_limits.h"
#include "foundation/local_timestamp.h"
#include "foundation/money_rounding.h"
#include "foundation/payment_kind.h"
#include "foundation/perceived_text.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "l10n/app_localizations.h"
#include "settings/held_store_settings.h"
#include "storage/database_error_messages.h"
#include "storage/direct_statement.h"
#include "storage/repeated_texts.h"
#include "storage/row_columns.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <cmath>

namespace {
// The order is part of the contract: expenseRowsOf reads these columns by position, 0 for id up to
// 7 for createdBy. A column added or moved here must be moved there too; expenseRowOf reads by
// name and does not depend on the order.
const QString kColumns = QStringLiteral("id, organizationId, branchId, title, amount, expenseDate, notes, createdBy");

ExpenseRow expenseRowOf(const QVariantMap& m) {
    ExpenseRow r;
    r.id = RowColumns::text(m, QStringLiteral("id"));
    r.organizationId = RowColumns::text(m, QStringLiteral("organizationId"));
    r.branchId = RowColumns::text(m, QStringLiteral("branchId"));
    r.title = RowColumns::text(m, QStringLiteral("title"));
    r.amount = RowColumns::real(m, QStringLiteral("amount"));
    r.expenseDate = RowColumns::text(m, QStringLiteral("expenseDate"));
    r.notes = RowColumns::text(m, QStringLiteral("notes"));
    r.createdBy = RowColumns::text(m, QStringLiteral("createdBy"));
    return r;
}

// The expenses of a statement of kColumns, read straight into rows by the
// rules expenseRowOf reads a stored row by.
std::vector<ExpenseRow> expenseRowsOf(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    DirectStatement q(db, sql);
    q.bind(binds);
    std::vector<ExpenseRow> out;
    // The scope and the user repeat down the rows: each text the row before
    // had is shared. A few accounts and notes (a payment method's words)
    // repeat over the whole list: each is made once and shared.
    const ExpenseRow none;
    const auto same = [](const QString& text) { return text; };
    RepeatedTexts titles, notes;
    while (q.next()) {
        // The reference points into out, so it is used only before the push_back below, which may
        // move the rows to new storage. The first row has no row before it and is compared with
        // the empty one.
        const ExpenseRow& last = out.empty() ? none : out.back();
        ExpenseRow row{RowColumns::text(q, 0),        RowColumns::text(q, 1, last.organizationId),
                       RowColumns::text(q, 2, last.branchId), titles.of(q, 3, same),
                       RowColumns::real(q, 4),        RowColumns::text(q, 5),
                       notes.of(q, 6, same),          RowColumns::text(q, 7, last.createdBy)};
        out.push_back(std::move(row));
    }
    return out;
}

// Turns a row into the input of the cloud payload. Empty notes are left unset rather than sent as
// an empty text, matching the NULL that store writes for them.
ExpensePayloadInput expensePayload(const ExpenseRow& r) {
    ExpensePayloadInput p;
    p.id = r.id;
    p.organizationId = r.organizationId;
    p.branchId = r.branchId;
    p.title = r.title;
    p.amount = r.amount;
    p.expenseDate = r.expenseDate;
    if (!r.notes.isEmpty()) {
        p.notes = r.notes;
    }
    p.createdByUserId = r.createdBy;
    return p;
}

// Runs a write; database failures reach the screen as the user's message.
template <class F> auto expenseWrite(F&& f) -> decltype(f()) {
    // A ServiceException already carries its sentence and passes through unchanged; the order of
    // the handlers matters, since the second would catch it as well. Whatever else is thrown goes
    // to DatabaseErrorMessages.
    try {
        return f();
    } catch (const ServiceException&) {
        throw;
    } catch (...) {
        DatabaseErrorMessages::rethrowAsServiceError();
    }
    // Reached only if the call in the handler above returns; the throw keeps a failed write from
    // ending without a result or an exception.
    throw ServiceException(DatabaseErrorMessages::unexpectedSaveError());
}
} // namespace

// The voider keeps a reference to the banking service, which therefore has to outlive this object.
// cancelExpenseWithCashById calls it inside its own transaction.
ExpenseService::ExpenseService(DomainContext& context, CashBook& book, BankingService& banking)
    : _context(context), _book(book), _banking(banking),
      _voider([&banking](const QString& expenseId) { banking.voidExpenseInstruments(expenseId); }) {}

// Derives the notes, the payment kind and the cash flag from the instrument, then leaves checking
// and writing to store. The banking side goes along as a callback, so it is written in the same
// transaction as the expense.
QString ExpenseService::recordExpense(const NewExpense& expense) {
    const ExpensePayment& payment = expense.payment;
    const QString method = ExpensePaymentMethod::codeOf(payment.instrument);
    ExpenseInput in;
    in.id = expense.id;
    in.title = expense.title;
    in.amount = expense.amount;
    in.expenseDate = expense.expenseDate;
    // The language changes only the leading words; the method's label stays Arabic, so
    // ExpensePaymentMethod::fromNotes can still find it.
    in.notes = ExpensePaymentMethod::composeNotes(method, AppLocalizations::isEnglish(), payment.captureNotes);
    in.paymentKind = ExpensePaymentMethod::paymentKind(method);
    if (payment.instrument != ExpensePayment::Instrument::cash) {
        // The rule is asked only when it matters: a cash expense always
        // leaves the box.
        in.recordCash = ExpensePaymentMethod::recordsCash(method, _context.storeSettings().preferences());
    } else {
        in.recordCash = true;
    }
    // The callback captures this function's locals by reference, which holds because store runs it
    // before returning and does not keep it. It is skipped when the given id was already recorded,
    // so a repeated save attaches no second settlement.
    return store(in, [&](const QString& expenseId) {
        if (payment.instrument == ExpensePayment::Instrument::cash) {
            return;
        }
        ExpenseSettlementInput s;
        s.expenseId = expenseId;
        s.paymentKind = in.paymentKind;
        s.amount = in.amount;
        s.notes = in.notes;
        // Trimmed as store trims the title, so the settlement and the expense carry the same text.
        s.partnerName = in.title.trimmed();
        s.referenceNumber = payment.referenceNumber;
        // The one account id of the payment goes into the field of its instrument. Cash has
        // returned above, so the last branch is the cheque, which brings its own draft instead of
        // an account.
        if (payment.instrument == ExpensePayment::Instrument::bankAccount) {
            s.bankId = payment.accountId;
        } else if (payment.instrument == ExpensePayment::Instrument::card) {
            s.cardId = payment.accountId;
        } else if (payment.instrument == ExpensePayment::Instrument::wallet) {
            s.walletId = payment.accountId;
        } else {
            s.cheque = payment.cheque;
        }
        _banking.attachExpenseSettlement(s);
    });
}

// The shared way in for a new expense. Permission, title, amount, date and notes are checked
// before the transaction opens, so a refusal there has written nothing. Returns the id in both
// cases, whether the expense was written now or was already there.
QString ExpenseService::store(const ExpenseInput& input, const InsideTransaction& settle) {
    _context.permissions().requireManageExpenses(CashMessages::expenseAddRefused());
    const AppUserSession s = _context.requireSession();
    const QString title = input.title.trimmed();
    if (title.isEmpty()) {
        throw ServiceException(CashMessages::expenseTitleRequired());
    }
    // Measured after trimming, so blanks around the title do not count against the limit.
    if (PerceivedText::exceeds(title, BookLimits::kMaxNameLength)) {
        throw ServiceException(AppLocalizations::bookTextTooLong(BookLimits::kMaxNameLength));
    }
    // Whole cents within the bound, as every amount of the books.
    const std::optional<double> amount = BookLimits::positiveCents(input.amount);
    // Two refusals share this branch: zero, a negative amount, NaN or infinity is called invalid,
    // while a finite amount above zero that positiveCents turns down is called out of range.
    if (!amount) {
        throw ServiceException(std::isfinite(input.amount) && input.amount > 0 ? AppLocalizations::bookAmountOutOfRange()
                                                                              : CashMessages::expenseAmountInvalid());
    }
    const QString givenId = input.id.trimmed();
    const QString id = givenId.isEmpty() ? UuidText::v4() : givenId;
    // Only a valid date is held to the range. A date that is given but invalid is treated like
    // none, and the expense is dated now.
    if (input.expenseDate && input.expenseDate->isValid() && !BookLimits::dateInRange(*input.expenseDate)) {
        throw ServiceException(AppLocalizations::bookDateOutOfRange(BookLimits::kMinYear, BookLimits::kMaxYear));
    }
    const QString date = input.expenseDate && input.expenseDate->isValid() ? LocalTimestamp::format(*input.expenseDate)
                                                                           : LocalTimestamp::now();
    const QString notes = input.notes.trimmed();
    if (PerceivedText::exceeds(notes, BookLimits::kMaxNotesLength)) {
        throw ServiceException(AppLocalizations::bookTextTooLong(BookLimits::kMaxNotesLength));
    }
    // Both must hold: the caller wants a cash row, and the payment kind is one that posts to the
    // cash box.
    const bool cashOut = input.recordCash && PaymentKinds::postsToCashBox(input.paymentKind);
    QSqlDatabase db = _context.database();
    const bool written = expenseWrite([&] {
        SqlTransaction tx(db);
        // Asked only for an id the caller gave, since a fresh one needs no lookup. Checking inside
        // the transaction keeps the lookup and the insert together, and the early return leaves
        // without a commit.
        if (!givenId.isEmpty() && Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM expenses WHERE id = ?"), {id}) > 0) {
            return false; // already recorded by an earlier press of Save
        }
        // The amount is the one positiveCents returned, not the raw input. Empty notes are bound
        // as a typed null, so the column holds NULL instead of an empty text.
        Sql::exec(db,
                  QStringLiteral("INSERT INTO expenses (id, organizationId, branchId, title, amount, expenseDate, notes, "
                                 "createdBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {id, s.organizationId, s.branchId, title, *amount, date,
                   notes.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(notes), s.userId});
        if (cashOut) {
            // Dated now whatever the expense date: the money leaves the box
            // when the expense is recorded.
            CashTransactionInput row;
            row.transactionType = QStringLiteral("out");
            row.amount = *amount;
            row.description = title;
            row.referenceType = QStringLiteral("expense");
            // The link from the cash row back to its expense: updateExpense finds the row by this
            // type and id. The row's own id stays blank, so insertCash draws a fresh one.
            row.referenceId = id;
            CashBook::insertCash(db, s, row);
        }
        // Runs after the expense and its cash row are in place and before the commit; if it
        // throws, the commit is not reached and none of the three is kept.
        if (settle) {
            settle(id);
        }
        tx.commit();
        return true;
    });
    // A repeated save gets the same id back as the first one, but adds no audit row, no outbox
    // record and no notice.
    if (!written) {
        return id;
    }
    _context.audit().record(QStringLiteral("create"), QStringLiteral("expense"), id,
                            QStringLiteral("Created expense ") + title);
    // Built from the values just written, so the payload carries the trimmed title, the checked
    // amount and the date as stored, without reading the row again.
    ExpenseRow stored{id, s.organizationId, s.branchId, title, *amount, date, notes, s.userId};
    MasterDataSyncOutbox::recordForSession(_context, id, QStringLiteral("expense"), QStringLiteral("create"),
                                           expenseEntityCloudPayload(expensePayload(stored)));
    // Sent last, so a listener that reads again on the notice finds the committed expense.
    _context.changes().notify(ChangeNotices::cash());
    return id;
}

// Changes the title and nothing else of the expense; amount, date and notes stay. Since the title
// is also the account that expenses are grouped by, a renamed expense moves to the other account's
// total.
void ExpenseService::updateExpense(const QString& id, const QString& title) {
    _context.permissions().requireManageExpenses(CashMessages::expenseEditRefused());
    const AppUserSession s = _context.requireSession();
    const QString expenseId = id.trimmed();
    const QString newTitle = title.trimmed();
    if (expenseId.isEmpty()) {
        throw ServiceException(CashMessages::expenseIdInvalid());
    }
    if (newTitle.isEmpty()) {
        throw ServiceException(CashMessages::expenseTitleRequired());
    }
    if (PerceivedText::exceeds(newTitle, BookLimits::kMaxNameLength)) {
        throw ServiceException(AppLocalizations::bookTextTooLong(BookLimits::kMaxNameLength));
    }
    // Serves two ends: an id that is unknown or belongs to another branch is refused here, and the
    // row supplies the unchanged fields of the payload below.
    std::optional<ExpenseRow> before = expenseById(expenseId);
    if (!before) {
        throw ServiceException(CashMessages::expenseNotFound());
    }
    QSqlDatabase db = _context.database();
    expenseWrite([&] {
        SqlTransaction tx(db);
        Sql::exec(db, QStringLiteral("UPDATE expenses SET title = ? WHERE id = ? AND organizationId = ? AND branchId = ?"),
                  {newTitle, expenseId, s.organizationId, s.branchId});
        // The cash row took the title as its description when it was written, so it follows the
        // new one in the same transaction. An expense without a cash row matches nothing here,
        // which is no error.
        Sql::exec(db,
                  QStringLiteral("UPDATE cashTransactions SET description = ? WHERE organizationId = ? AND branchId = ? "
                                 "AND referenceType = 'expense' AND referenceId = ?"),
                  {newTitle, s.organizationId, s.branchId, expenseId});
        tx.commit();
    });
    _context.audit().record(QStringLiteral("update"), QStringLiteral("expense"), expenseId,
                            QStringLiteral("Updated expense title ") + newTitle);
    // The payload carries the whole expense, not just the title: the row as read before the
    // update, with the new title put in.
    ExpenseRow after = *before;
    after.title = newTitle;
    // A missing date or creator is filled in for the payload only; the stored row keeps its blank.
    if (after.expenseDate.isEmpty()) {
        after.expenseDate = LocalTimestamp::now();
    }
    if (after.createdBy.isEmpty()) {
        after.createdBy = s.userId;
    }
    MasterDataSyncOutbox::recordForSession(_context, expenseId, QStringLiteral("expense"), QStringLiteral("update"),
                                           expenseEntityCloudPayload(expensePayload(after)));
    _context.changes().notify(ChangeNotices::cash());
}

// Returns true when this call removed the expense. A blank id, an unknown one, one of another
// branch or one already cancelled gives false, unlike updateExpense, which throws for these.
bool ExpenseService::cancelExpenseWithCashById(const QString& id) {
    _context.permissions().requireManageExpenses(CashMessages::expenseCancelRefused());
    const AppUserSession s = _context.requireSession();
    const QString expenseId = id.trimmed();
    if (expenseId.isEmpty()) {
        return false;
    }
    QSqlDatabase db = _context.database();
    const bool cancelled = expenseWrite([&] {
        SqlTransaction tx(db);
        // The delete comes first because its row count is the test for existence: with zero rows
        // the function leaves before any cash or banking effect is touched, so a second cancel of
        // the same id reverses nothing twice.
        const qint64 deleted =
            Sql::exec(db, QStringLiteral("DELETE FROM expenses WHERE id = ? AND organizationId = ? AND branchId = ?"),
                      {expenseId, s.organizationId, s.branchId})
                .numRowsAffected();
        if (deleted <= 0) {
            return false;
        }
        // Bound to the same connection, so its work belongs to the open transaction. removeAll
        // runs before the voider, and verify comes last, when both have done their part; an
        // exception from any of them skips the commit.
        PostingChange change(db, PostingChange::Kind::Remove,
                             {s.organizationId, s.branchId, {QStringLiteral("expense")}, expenseId});
        change.removeAll();
        // The bank, card, wallet and cheque effects are reversed in the same
        // transaction: if that fails, the expense stays as it was.
        if (_voider) {
            _voider(expenseId);
        }
        change.verify();
        tx.commit();
        return true;
    });
    // With nothing removed there is nothing to log or announce, so the audit row and the notice
    // are left out.
    if (!cancelled) {
        return false;
    }
    _context.audit().record(QStringLiteral("delete"), QStringLiteral("expense"), expenseId,
                            QStringLiteral("Cancelled expense with cash impact"));
    _context.changes().notify(ChangeNotices::cash());
    return true;
}

// The id is trimmed and must belong to the session's branch; an expense of another branch gives
// none, just as an unknown id does.
std::optional<ExpenseRow> ExpenseService::expenseById(const QString& id) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const auto row = Sql::row(db,
                              QStringLiteral("SELECT %1 FROM expenses WHERE id = ? AND organizationId = ? AND "
                                             "branchId = ? LIMIT 1")
                                  .arg(kColumns),
                              {id.trimmed(), s.organizationId, s.branchId});
    if (!row) {
        return std::nullopt;
    }
    return expenseRowOf(*row);
}

// Both days count whole: with from and to on the same day, the range runs from that day's start to
// its end. The id settles the order of expenses with the same stamp, so the list comes out the
// same way on each read.
std::vector<ExpenseRow> ExpenseService::expensesBetween(const QDate& from, const QDate& to) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    return expenseRowsOf(db,
                         QStringLiteral("SELECT %1 FROM expenses WHERE organizationId = ? AND branchId = ? AND "
                                        "expenseDate >= ? AND expenseDate <= ? ORDER BY expenseDate DESC, id DESC")
                             .arg(kColumns),
                         {s.organizationId, s.branchId, LocalTimestamp::dayStart(from), LocalTimestamp::dayEnd(to)});
}

namespace {
// Readers get the statement itself and pick columns by position: 0 id, 1 title, 2 amount, 3
// expenseDate, 4 notes. Changing this order changes what they read.
const QString kListedColumns = QStringLiteral("id, title, amount, expenseDate, notes");

void eachListedExpense(QSqlDatabase& db, const QString& sql, const QVariantList& binds,
                       const ExpenseService::ListedExpenseReader& each) {
    DirectStatement q(db, sql);
    q.bind(binds);
    // Hands over one row at a time without collecting them, so a long list needs no vector. The
    // reader must take what it needs before it returns and leave the stepping to this loop; a
    // next() of its own would skip a row.
    while (q.next()) {
        each(q);
    }
}
} // namespace

// Uses the same filter and order as expensesBetween, with fewer columns; the two conditions have
// to change together, or a list and its rows would differ for the same days.
void ExpenseService::readExpensesBetween(const QDate& from, const QDate& to, const ListedExpenseReader& each) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    eachListedExpense(db,
                      QStringLiteral("SELECT %1 FROM expenses WHERE organizationId = ? AND branchId = ? AND "
                                     "expenseDate >= ? AND expenseDate <= ? ORDER BY expenseDate DESC, id DESC")
                          .arg(kListedColumns),
                      {s.organizationId, s.branchId, LocalTimestamp::dayStart(from), LocalTimestamp::dayEnd(to)},
                      each);
}

// The title is compared as handed in, without trimming. store and updateExpense write trimmed
// titles, so one passed with outer blanks does not match what they wrote.
void ExpenseService::readExpensesForTitleBetween(const QString& title, const QDate& from, const QDate& to,
                                                 const ListedExpenseReader& each) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    eachListedExpense(db,
                      QStringLiteral("SELECT %1 FROM expenses WHERE organizationId = ? AND branchId = ? AND "
                                     "title = ? AND expenseDate >= ? AND expenseDate <= ? "
                                     "ORDER BY expenseDate DESC, id DESC")
                          .arg(kListedColumns),
                      {s.organizationId, s.branchId, title, LocalTimestamp::dayStart(from),
                       LocalTimestamp::dayEnd(to)},
                      each);
}

// The same selection as readExpensesForTitleBetween, but returned as full rows, with scope and
// creator.
std::vector<ExpenseRow> ExpenseService::expensesForTitleBetween(const QString& title, const QDate& from,
                                                                const QDate& to) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    return expenseRowsOf(db,
                         QStringLiteral("SELECT %1 FROM expenses WHERE organizationId = ? AND branchId = ? AND "
                                        "title = ? AND expenseDate >= ? AND expenseDate <= ? "
                                        "ORDER BY expenseDate DESC, id DESC")
                             .arg(kColumns),
                         {s.organizationId, s.branchId, title, LocalTimestamp::dayStart(from), LocalTimestamp::dayEnd(to)});
}

// An account exists only as a title shared by expenses, so a title without entries in the period
// gives no line. The largest total comes first.
std::vector<ExpenseAccountTotal> ExpenseService::expensesGroupedByTitleBetween(const QDate& from, const QDate& to) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const auto rows = Sql::rows(db,
                                QStringLiteral("SELECT title AS expenseTitle, COUNT(*) AS entriesCount, "
                                               "COALESCE(SUM(amount), 0) AS totalAmount FROM expenses "
                                               "WHERE organizationId = ? AND branchId = ? AND expenseDate >= ? AND "
                                               "expenseDate <= ? GROUP BY title ORDER BY totalAmount DESC"),
                                {s.organizationId, s.branchId, LocalTimestamp::dayStart(from), LocalTimestamp::dayEnd(to)});
    std::vector<ExpenseAccountTotal> out;
    out.reserve(rows.size());
    for (const QVariantMap& m : rows) {
        // Adding doubles can leave a tiny remainder, as 0.1 + 0.2 does, so the sum is rounded
        // once, after the adding.
        out.push_back({RowColumns::text(m, QStringLiteral("expenseTitle")),
                       RowColumns::integer(m, QStringLiteral("entriesCount")),
                       MoneyRounding::round(RowColumns::real(m, QStringLiteral("totalAmount")))});
    }
    return out;
}

// The smallest text is the earliest moment, because the ISO form puts year, month and day first at
// fixed widths. Without expenses MIN gives NULL, which dayOfStoredStamp turns into none.
std::optional<QDate> ExpenseService::expenseFirstEntryDay() {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const auto v = Sql::scalar(db,
                               QStringLiteral("SELECT MIN(expenseDate) FROM expenses WHERE organizationId = ? AND "
                                              "branchId = ?"),
                               {s.organizationId, s.branchId});
    return CashBook::dayOfStoredStamp(v);
}

// The end is left out so that adjoining periods share no expense: from 1 March 00:00 to 1 April
// 00:00, an expense stamped exactly 1 April 00:00 counts for April only.
ExpensePeriodSummary ExpenseService::expensePeriodSummary(const QDateTime& from, int limit, const QDateTime& to) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const QString a = LocalTimestamp::bound(from);
    const QString b = LocalTimestamp::bound(to);
    ExpensePeriodSummary out;
    // The sum and the count cover the whole range whatever the limit is. COALESCE turns the NULL
    // sum of an empty range into 0.
    const auto totals = Sql::row(db,
                                 QStringLiteral("SELECT COALESCE(SUM(amount), 0) AS total, COUNT(*) AS n FROM expenses "
                                                "WHERE organizationId = ? AND branchId = ? AND expenseDate >= ? AND "
                                                "expenseDate < ?"),
                                 {s.organizationId, s.branchId, a, b});
    if (totals) {
        out.total = MoneyRounding::round(RowColumns::real(*totals, QStringLiteral("total")));
        out.count = RowColumns::integer(*totals, QStringLiteral("n"));
    }
    // A limit of zero or less asks for the figures alone: the second query is not run and recent
    // stays empty.
    if (limit > 0) {
        out.recent = expenseRowsOf(db,
                                   QStringLiteral("SELECT %1 FROM expenses WHERE organizationId = ? AND "
                                                  "branchId = ? AND expenseDate >= ? AND expenseDate < ? "
                                                  "ORDER BY expenseDate DESC, id DESC LIMIT ?")
                                       .arg(kColumns),
                                   {s.organizationId, s.branchId, a, b, limit});
    }
    return out;
}

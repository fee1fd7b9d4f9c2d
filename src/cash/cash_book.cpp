/*
 * Records, edits, voids and lists the cash rows of a branch, and answers its balances and period
 * sums. The user-facing writes check the cash right first, change the database next, and write the
 * audit entry and send the change notice last, so a failed write announces nothing. Row lists
 * share one column list and one reader. Balances come from the kept totals in BranchTotals, while
 * a period summary picks between those totals and the rows themselves. Stamps are compared as
 * text, so the bounds must be written in the same form as the stored stamps.
 */
#include "cash/cash_book.h"
#include "cash/branch_totals.h"

#include "cash/cash_messages.h"
#include "cash/ledger/cash_row_writer.h"
#include "foundation/book_limits.h"
#include "foundation/perceived_text.h"
#include "l10n/app_localizations.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "storage/database_error_messages.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"


namespace {
// The columns of a CashMovementRow, in the order cashRowsOf reads them.
const QString kCashBookColumns = QStringLiteral(
    "id, transactionType, amount, description, referenceType, referenceId, transactionDate, createdBy");

// Columns are read by position, so a change to the order in kCashBookColumns must be made here as
// well. A query without rows gives an empty list.
std::vector<CashMovementRow> cashRowsOf(QSqlQuery& q) {
    std::vector<CashMovementRow> out;
    while (q.next()) {
        CashMovementRow r;
        r.id = q.value(0).toString();
        r.transactionType = q.value(1).toString();
        r.amount = q.value(2).toDouble();
        r.description = q.value(3).toString();
        r.referenceType = q.value(4).toString();
        r.referenceId = q.value(5).toString();
        r.transactionDate = q.value(6).toString();
        r.createdBy = q.value(7).toString();
        out.push_back(std::move(r));
    }
    return out;
}

// The statement must select kCashBookColumns, because the reader does not look at column names.
std::vector<CashMovementRow> cashRows(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    QSqlQuery q = Sql::exec(db, sql, binds);
    return cashRowsOf(q);
}
} // namespace

CashBook::CashBook(DomainContext& context) : _context(context) {}


// Works on the caller's connection and leaves the right check, the transaction, the audit entry
// and the change notice to the caller. This lets a cash row be written inside a larger
// transaction, as addCashTransaction does with its own. The result is whatever the row writer
// returns.
bool CashBook::insertCash(QSqlDatabase& db, const AppUserSession& session, const CashTransactionInput& input) {
    const QString givenId = input.id.trimmed();
    CashPayloadInput row;
    // An id of blanks counts as none and gets a fresh UUID; a given id is used trimmed.
    row.id = givenId.isEmpty() ? UuidText::v4() : givenId;
    // Organization, branch and creator are taken from the session, not from the input, so the row
    // lands in the branch the user is working in.
    row.organizationId = session.organizationId;
    row.branchId = session.branchId;
    row.transactionType = input.transactionType;
    row.amount = input.amount;
    row.description = input.description;
    row.referenceType = input.referenceType;
    row.referenceId = input.referenceId;
    // Milliseconds only: a longer fraction would sort after the day's last
    // bound and fall into no day.
    row.transactionDate = input.transactionDate && input.transactionDate->isValid()
                              ? LocalTimestamp::format(*input.transactionDate)
                              : LocalTimestamp::now();
    row.createdByUserId = session.userId;
    return CashRowWriter::write(db, row, CashRowWriter::Outbox::Record);
}

// Tells whether a cash row already stands for a document, within one branch. The id itself is not
// needed, just whether a row came back, so the search ends at the first match. It takes the
// connection as an argument and can therefore run inside the caller's transaction and see its
// uncommitted rows.
bool CashBook::movementExistsForRef(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                    const QString& referenceType, const QString& referenceId) {
    return Sql::scalar(db,
                       QStringLiteral("SELECT id FROM cashTransactions WHERE organizationId = ? AND branchId = ? "
                                      "AND referenceType = ? AND referenceId = ? LIMIT 1"),
                       {organizationId, branchId, referenceType, referenceId})
        .has_value();
}

// The right, the session and the text length are checked before the transaction opens, so a
// refusal there leaves the database untouched.
void CashBook::addCashTransaction(const CashTransactionInput& input) {
    _context.permissions().requireManageCash(CashMessages::cashManageRefused());
    const AppUserSession s = _context.requireSession();
    if (PerceivedText::exceeds(input.description.trimmed(), BookLimits::kMaxNameLength)) {
        throw ServiceException(AppLocalizations::bookTextTooLong(BookLimits::kMaxNameLength));
    }
    QSqlDatabase db = _context.database();
    try {
        SqlTransaction tx(db);
        insertCash(db, s, input);
        // Reached when the insert did not throw; an exception skips the commit and goes to the
        // handlers below.
        tx.commit();
    } catch (const DatabaseException&) {
        DatabaseErrorMessages::rethrowAsServiceError();
    } catch (const ServiceException&) {
        // A ServiceException already carries its message for the user and passes unchanged.
        // Without this handler the general one below would take it too.
        throw;
    } catch (...) {
        DatabaseErrorMessages::rethrowAsServiceError();
    }
    // Placed after the commit, so that neither the audit nor the listeners hear of a row that was
    // not stored.
    _context.audit().record(QStringLiteral("create"), QStringLiteral("cashTransaction"), input.referenceId,
                            input.description);
    _context.changes().notify(ChangeNotices::cash());
}

// Runs one statement and returns the number of rows it touched, which the caller uses to tell a
// change from a miss. The restriction to manual rows has to be in the statement passed in; nothing
// here adds it. The handler returns no value because the rethrow leaves by throwing.
int CashBook::runOnManualRow(const QString& sql, const QVariantList& binds) {
    try {
        QSqlDatabase db = _context.database();
        return Sql::run(db, sql, binds);
    } catch (...) {
        DatabaseErrorMessages::rethrowAsServiceError();
    }
}

// Refusals throw (no right, a blank or too long text, a database failure as
// the program's sentence); false means there was nothing to change: no
// manual row of that id in the branch.
bool CashBook::updateManualCashDescription(const QString& id, const QString& description) {
    _context.permissions().requireManageCash(CashMessages::cashManageRefused());
    const AppUserSession s = _context.requireSession();
    const QString rowId = id.trimmed();
    const QString text = description.trimmed();
    // The text is judged before the id, so a blank description throws even when the id is blank
    // too.
    if (text.isEmpty()) {
        throw ServiceException(CashMessages::expenseTitleRequired());
    }
    if (PerceivedText::exceeds(text, BookLimits::kMaxNameLength)) {
        throw ServiceException(AppLocalizations::bookTextTooLong(BookLimits::kMaxNameLength));
    }
    if (rowId.isEmpty()) {
        return false;
    }
    // The 'manual' condition keeps rows that belong to other references out of reach: their id
    // matches, but the count is 0 and the caller gets false. Organization and branch in the
    // condition do the same for rows of another branch.
    if (runOnManualRow(QStringLiteral("UPDATE cashTransactions SET description = ? WHERE id = ? AND "
                                      "organizationId = ? AND branchId = ? AND referenceType = 'manual'"),
                       {text, rowId, s.organizationId, s.branchId}) <= 0) {
        return false;
    }
    // Reached after a row was really changed, so a miss leaves no audit entry and wakes no
    // listener.
    _context.audit().record(QStringLiteral("update"), QStringLiteral("cashTransaction"), rowId,
                            QStringLiteral("Updated cash description"));
    _context.changes().notify(ChangeNotices::cash());
    return true;
}

// As the edit: a refusal throws, false when no manual row of that id is
// left in the branch (a second cancel).
bool CashBook::cancelManualCashTransactionById(const QString& id) {
    _context.permissions().requireManageCash(CashMessages::cashManageRefused());
    const AppUserSession s = _context.requireSession();
    const QString rowId = id.trimmed();
    if (rowId.isEmpty()) {
        return false;
    }
    // Declared outside the try block because the count is judged after the transaction has ended.
    int removed = 0;
    try {
        QSqlDatabase db = _context.database();
        SqlTransaction tx(db);
        // The removal goes through the row writer, like the insert, and passes the branch and the
        // 'manual' type along so that it is held to the same rows as the edit.
        removed = CashRowWriter::remove(db, rowId, s.organizationId, s.branchId, QStringLiteral("manual"));
        tx.commit();
    } catch (...) {
        DatabaseErrorMessages::rethrowAsServiceError();
    }
    // The commit above also runs when nothing matched; this check then keeps a second cancel from
    // being audited and announced again.
    if (removed <= 0) {
        return false;
    }
    _context.audit().record(QStringLiteral("delete"), QStringLiteral("cashTransaction"), rowId,
                            QStringLiteral("Cancelled manual cash transaction"));
    _context.changes().notify(ChangeNotices::cash());
    return true;
}

std::vector<CashMovementRow> CashBook::listManualCashTransactions(const QString& direction,
                                                                  const QString& movementQuery, int limit) {
    // The list is where manual lines are picked to be voided: the same right
    // as voiding them.
    _context.permissions().requireManageCash(CashMessages::cashManageRefused());
    const AppUserSession s = _context.requireSession();
    QString sql = QStringLiteral("SELECT ") + kCashBookColumns +
                  QStringLiteral(" FROM cashTransactions WHERE organizationId = ? AND branchId = ? "
                                 "AND referenceType = 'manual'");
    QVariantList binds{s.organizationId, s.branchId};
    // Another value, such as an empty text, adds no condition and lists both directions.
    if (direction == QLatin1String("in") || direction == QLatin1String("out")) {
        sql += QStringLiteral(" AND transactionType = ?");
        binds << direction;
    }
    const QString q = movementQuery.trimmed().toLower();
    if (!q.isEmpty()) {
        // Matches the text anywhere in either id, with both sides in lower case: "AB1" searches
        // for "%ab1%". The pattern is bound twice, once for each placeholder.
        const QString pattern = QLatin1Char('%') + q + QLatin1Char('%');
        sql += QStringLiteral(" AND (LOWER(id) LIKE ? OR LOWER(referenceId) LIKE ?)");
        binds << pattern << pattern;
    }
    sql += QStringLiteral(" ORDER BY transactionDate DESC LIMIT ?");
    // A negative limit would lift the cap, as cashMovementRowsBetween uses it, so it is raised to
    // 0 and yields no rows. Binds are appended in the order of their placeholders, which makes
    // this one the last.
    binds << qMax(0, limit);
    QSqlDatabase db = _context.database();
    return cashRows(db, sql, binds);
}

// Reads the whole history of the branch without a cap, newest first. It asks for a session but not
// for the right to manage cash.
std::vector<CashMovementRow> CashBook::cashMovementReport() {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    return cashRows(db,
                    QStringLiteral("SELECT ") + kCashBookColumns +
                        QStringLiteral(" FROM cashTransactions WHERE organizationId = ? AND branchId = ? "
                                       "ORDER BY transactionDate DESC"),
                    {s.organizationId, s.branchId});
}

// Both days are included, from the first one's midnight to the last one's closing instant. As the
// comparison is on text, a stamp of the first day without a time sorts before that midnight and is
// left out. A `to` before `from` gives no rows.
std::vector<CashMovementRow> CashBook::cashMovementBetween(const QDate& from, const QDate& to) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    return cashRows(
        db,
        QStringLiteral("SELECT ") + kCashBookColumns +
            QStringLiteral(" FROM cashTransactions WHERE organizationId = ? AND branchId = ? "
                           "AND transactionDate >= ? AND transactionDate <= ? "
                           "ORDER BY transactionDate DESC"),
        {s.organizationId, s.branchId, LocalTimestamp::dayStart(from), LocalTimestamp::dayEnd(to)});
}

// Supplies the session's branch and the context's connection to the version below, which needs no
// session and can be run on another connection.
std::vector<CashMovementRow> CashBook::latestCashMovements(int limit, const std::optional<QDate>& from,
                                                           const std::optional<QDate>& to) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    return latestCashMovementsOn(db, s.organizationId, s.branchId, limit, from, to);
}

std::vector<CashMovementRow> CashBook::latestCashMovementsOn(QSqlDatabase& db, const QString& organizationId,
                                                             const QString& branchId, int limit,
                                                             const std::optional<QDate>& from,
                                                             const std::optional<QDate>& to) {
    QString sql = QStringLiteral("SELECT ") + kCashBookColumns +
                  QStringLiteral(" FROM cashTransactions WHERE organizationId = ? AND branchId = ?");
    QVariantList binds{organizationId, branchId};
    // The period applies when both ends are given; a single end is ignored and the newest rows of
    // the whole history are returned.
    if (from && to) {
        sql += QStringLiteral(" AND transactionDate >= ? AND transactionDate <= ?");
        binds << LocalTimestamp::dayStart(*from) << LocalTimestamp::dayEnd(*to);
    }
    // The id settles the order of rows with equal stamps, so the cut at the limit falls in the
    // same place on each run over unchanged rows.
    sql += QStringLiteral(" ORDER BY transactionDate DESC, id DESC LIMIT ?");
    binds << qMax(0, limit);
    return cashRows(db, sql, binds);
}

std::vector<CashMovementRow> CashBook::cashMovementRowsBetween(const QDate& from, const QDate& to) {
    // No starting point and a limit of -1 make the page the whole period, since a negative LIMIT
    // means no cap.
    return cashMovementRowsPage(from, to, std::nullopt, -1);
}

// Pages by position rather than by offset: `after` holds the stamp and id of the last row already
// shown, and the next page starts just below it. Rows added above that point between two calls
// neither shift the page nor repeat a line. An empty `after` starts at the newest row.
std::vector<CashMovementRow> CashBook::cashMovementRowsPage(const QDate& from, const QDate& to,
                                                            const std::optional<std::pair<QString, QString>>& after,
                                                            int limit) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    QString sql = QStringLiteral("SELECT ") + kCashBookColumns +
                  QStringLiteral(" FROM cashTransactions WHERE organizationId = ? AND "
                                 "branchId = ? AND transactionDate >= ? AND transactionDate <= ?");
    QVariantList binds{s.organizationId, s.branchId, LocalTimestamp::dayStart(from), LocalTimestamp::dayEnd(to)};
    if (after) {
        // This must mirror the ORDER BY below. After a row stamped T with id "m", it takes the
        // rows older than T and those stamped T whose id sorts below "m". Comparing the stamp
        // alone would lose the rest of the rows stamped T.
        sql += QStringLiteral(" AND (transactionDate < ? OR (transactionDate = ? AND id < ?))");
        binds << after->first << after->first << after->second;
    }
    sql += QStringLiteral(" ORDER BY transactionDate DESC, id DESC LIMIT ?");
    // Not raised to 0 as in the other lists, because -1 is a meaningful value here.
    binds << limit;
    return cashRows(db, sql, binds);
}

// The opening balance of a day: what came in less what went out before its midnight. Movements
// from that midnight on are not in it.
double CashBook::cashBalanceBefore(const QDate& day) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    return BranchTotals::cashBefore(db, s.organizationId, s.branchId, day).net();
}

// Reads the branch's single totals row instead of summing the cash rows. A branch without such a
// row gives 0.
double CashBook::cashBalance() {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    return BranchTotals::allTime(db, s.organizationId, s.branchId).cashBalance();
}

// Sums the movements from `from` up to but not including `to`, and adds the newest rows of the
// same span. The open end differs from the day lists above, which include their last day, so a
// caller wanting full days passes the midnight after the last one.
CashPeriodSummary CashBook::cashPeriodSummary(const QDateTime& from, int limit, const QDateTime& to) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const QString a = LocalTimestamp::bound(from);
    const QString b = LocalTimestamp::bound(to);
    CashPeriodSummary out;
    // A range of whole days is summed from the kept day totals; any other
    // bounds from the rows.
    if (from.isValid() && to.isValid() && a == LocalTimestamp::dayStart(from.date()) && b == LocalTimestamp::dayStart(to.date())) {
        // From midnight of day 1 to midnight of day 4 this sums days 1 to 3. A start at 15:30 does
        // not match its day's midnight, so that range is summed from the rows instead.
        const BranchTotals::Cash c = BranchTotals::cashBetween(db, s.organizationId, s.branchId, from.date(), to.date());
        out.cashIn = c.in;
        out.cashOut = c.out;
        out.count = c.moves;
    } else if (const auto r = Sql::row(db,
                            QStringLiteral("SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount END), 0) "
                                           "AS cashIn, COALESCE(SUM(CASE WHEN transactionType = 'out' THEN amount "
                                           "END), 0) AS cashOut, COUNT(*) AS n FROM cashTransactions WHERE "
                                           "organizationId = ? AND branchId = ? AND transactionDate >= ? AND "
                                           "transactionDate < ? AND transactionType IN ('in', 'out')"),
                            {s.organizationId, s.branchId, a, b})) {
        // The statement counts just 'in' and 'out' rows, as the kept totals do, so the two ways
        // agree on what a movement is.
        out.cashIn = r->value(QStringLiteral("cashIn")).toDouble();
        out.cashOut = r->value(QStringLiteral("cashOut")).toDouble();
        out.count = r->value(QStringLiteral("n")).toLongLong();
    }
    // Worked out after both branches, so it fits whichever sums were used: 500 in and 120 out give
    // 380.
    out.cashNet = out.cashIn - out.cashOut;
    // The list uses the same bounds but is cut at the limit, so its amounts need not add up to the
    // sums above.
    out.recent = CashMovementRow::toMaps(
        cashRows(db,
                 QStringLiteral("SELECT ") + kCashBookColumns +
                     QStringLiteral(" FROM cashTransactions WHERE organizationId = ? AND branchId = ? AND "
                                    "transactionDate >= ? AND transactionDate < ? "
                                    "ORDER BY transactionDate DESC LIMIT ?"),
                 {s.organizationId, s.branchId, a, b, qMax(0, limit)}),
        s.organizationId, s.branchId);
    return out;
}

std::optional<QDate> CashBook::cashFirstEntryDay() {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    // Stamps written year first sort by time as text, so the smallest text is the earliest entry.
    // Over an empty book MIN still returns a row, holding NULL, which the helper has to tell apart
    // from a stamp.
    const auto v = Sql::scalar(db,
                               QStringLiteral("SELECT MIN(transactionDate) FROM cashTransactions WHERE "
                                              "organizationId = ? AND branchId = ?"),
                               {s.organizationId, s.branchId});
    return dayOfStoredStamp(v);
}

// Turns a stored stamp into its day. A missing row, a NULL and a text that does not parse give the
// same empty answer, so the caller has one case to handle.
std::optional<QDate> CashBook::dayOfStoredStamp(const std::optional<QVariant>& value) {
    if (!value || value->isNull()) {
        return std::nullopt;
    }
    const QDateTime t = LocalTimestamp::parse(value->toString());
    if (!t.isValid()) {
        return std::nullopt;
    }
    return t.date();
}

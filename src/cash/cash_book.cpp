#include "cash/cash_book.h"
#include "cash/branch_totals.h"

#include "cash/cash_messages.h"
#include "cloud/outbox/master_data_sync_outbox.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "storage/database_error_messages.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <QSet>
#include <cmath>

namespace {
const QString kCashBookColumns = QStringLiteral(
    "id, organizationId, branchId, transactionType, amount, description, referenceType, referenceId, "
    "transactionDate, createdBy");

// Reference types whose cash rows are not sent on their own: the payment and
// void documents carry their effect to the cloud themselves.
bool cashBookSkipsOutbox(const QString& referenceType) {
    static const QSet<QString> skipped = {QStringLiteral("customer_payment"),    QStringLiteral("supplier_payment"),
                                          QStringLiteral("sale_void"),           QStringLiteral("purchase_void"),
                                          QStringLiteral("sale_return_void"),    QStringLiteral("purchase_return_void")};
    return skipped.contains(referenceType.trimmed().toLower());
}
} // namespace

CashBook::CashBook(DomainContext& context) : _context(context) {}


std::optional<CashPayloadInput> CashBook::insertCash(QSqlDatabase& db, const AppUserSession& session,
                                                     const CashTransactionInput& input) {
    if (!std::isfinite(input.amount) || !(input.amount > 0)) {
        throw ServiceException(CashMessages::cashInvalidAmount());
    }
    if (input.transactionType != QLatin1String("in") && input.transactionType != QLatin1String("out")) {
        throw ServiceException(CashMessages::cashInvalidType());
    }
    const QString givenId = input.id.trimmed();
    const QString id = givenId.isEmpty() ? UuidText::v4() : givenId;
    // Milliseconds only: a longer fraction would sort after the day's last
    // bound and fall into no day.
    const QString date = input.transactionDate && input.transactionDate->isValid()
                             ? LocalTimestamp::format(*input.transactionDate)
                             : LocalTimestamp::now();
    if (!givenId.isEmpty() &&
        Sql::scalar(db, QStringLiteral("SELECT id FROM cashTransactions WHERE id = ? LIMIT 1"), {id})) {
        return std::nullopt;
    }
    Sql::exec(db, QStringLiteral("INSERT INTO cashTransactions (") + kCashBookColumns +
                      QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {id, session.organizationId, session.branchId, input.transactionType, input.amount, input.description,
               input.referenceType, input.referenceId, date, session.userId});
    if (cashBookSkipsOutbox(input.referenceType)) {
        return std::nullopt;
    }
    CashPayloadInput p;
    p.id = id;
    p.organizationId = session.organizationId;
    p.branchId = session.branchId;
    p.transactionType = input.transactionType;
    p.amount = input.amount;
    p.description = input.description;
    p.referenceType = input.referenceType;
    p.referenceId = input.referenceId;
    p.transactionDate = date;
    p.createdByUserId = session.userId;
    return p;
}

bool CashBook::movementExistsForRef(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                    const QString& referenceType, const QString& referenceId) {
    return Sql::scalar(db,
                       QStringLiteral("SELECT id FROM cashTransactions WHERE organizationId = ? AND branchId = ? "
                                      "AND referenceType = ? AND referenceId = ? LIMIT 1"),
                       {organizationId, branchId, referenceType, referenceId})
        .has_value();
}

void CashBook::recordOutbox(const std::optional<CashPayloadInput>& payload) {
    if (!payload) {
        return;
    }
    try {
        MasterDataSyncOutbox::recordForSession(_context, payload->id, QStringLiteral("cash_transaction"),
                                               QStringLiteral("create"), cashEntityCloudPayload(*payload));
    } catch (...) {
        // The cash row stays; the outbox never fails its writer.
    }
}

void CashBook::addCashTransaction(const CashTransactionInput& input) {
    const AppUserSession s = _context.requireSession();
    if (!_context.permissions().canManageCash()) {
        throw ServiceException(CashMessages::cashManageRefused());
    }
    std::optional<CashPayloadInput> payload;
    QSqlDatabase db = _context.database();
    try {
        SqlTransaction tx(db);
        payload = insertCash(db, s, input);
        tx.commit();
    } catch (const DatabaseException&) {
        DatabaseErrorMessages::rethrowAsServiceError();
    } catch (const ServiceException&) {
        throw;
    } catch (...) {
        DatabaseErrorMessages::rethrowAsServiceError();
    }
    recordOutbox(payload);
    _context.audit().record(QStringLiteral("create"), QStringLiteral("cashTransaction"), input.referenceId,
                            input.description);
    _context.changes().notify(QStringLiteral("cash"));
}

bool CashBook::updateManualCashDescription(const QString& id, const QString& description) {
    const AppUserSession s = _context.requireSession();
    const QString rowId = id.trimmed();
    const QString text = description.trimmed();
    if (rowId.isEmpty() || text.isEmpty()) {
        return false;
    }
    if (!_context.permissions().canManageCash()) {
        throw ServiceException(CashMessages::cashManageRefused());
    }
    QSqlDatabase db = _context.database();
    const int changed =
        Sql::run(db,
                 QStringLiteral("UPDATE cashTransactions SET description = ? WHERE id = ? AND organizationId = ? "
                                "AND branchId = ? AND referenceType = ?"),
                 {text, rowId, s.organizationId, s.branchId, QStringLiteral("manual")});
    if (changed <= 0) {
        return false;
    }
    _context.audit().record(QStringLiteral("update"), QStringLiteral("cashTransaction"), rowId,
                            QStringLiteral("Updated cash description"));
    _context.changes().notify(QStringLiteral("cash"));
    return true;
}

bool CashBook::cancelManualCashTransactionById(const QString& id) {
    const AppUserSession s = _context.requireSession();
    const QString rowId = id.trimmed();
    if (rowId.isEmpty()) {
        return false;
    }
    if (!_context.permissions().canManageCash()) {
        throw ServiceException(CashMessages::cashManageRefused());
    }
    QSqlDatabase db = _context.database();
    const int deleted =
        Sql::run(db,
                 QStringLiteral("DELETE FROM cashTransactions WHERE id = ? AND organizationId = ? AND branchId = ? "
                                "AND referenceType = ?"),
                 {rowId, s.organizationId, s.branchId, QStringLiteral("manual")});
    if (deleted <= 0) {
        return false;
    }
    _context.audit().record(QStringLiteral("delete"), QStringLiteral("cashTransaction"), rowId,
                            QStringLiteral("Cancelled manual cash transaction"));
    _context.changes().notify(QStringLiteral("cash"));
    return true;
}

std::vector<QVariantMap> CashBook::listManualCashTransactions(const QString& direction, const QString& movementQuery,
                                                              int limit) {
    const AppUserSession s = _context.requireSession();
    // The list is where manual lines are picked to be voided: the same right
    // as voiding them.
    if (!_context.permissions().canManageCash()) {
        throw ServiceException(CashMessages::cashManageRefused());
    }
    QString sql = QStringLiteral("SELECT ") + kCashBookColumns +
                  QStringLiteral(" FROM cashTransactions WHERE organizationId = ? AND branchId = ? "
                                 "AND referenceType = 'manual'");
    QVariantList binds{s.organizationId, s.branchId};
    if (direction == QLatin1String("in") || direction == QLatin1String("out")) {
        sql += QStringLiteral(" AND transactionType = ?");
        binds << direction;
    }
    const QString q = movementQuery.trimmed().toLower();
    if (!q.isEmpty()) {
        const QString pattern = QLatin1Char('%') + q + QLatin1Char('%');
        sql += QStringLiteral(" AND (LOWER(id) LIKE ? OR LOWER(referenceId) LIKE ?)");
        binds << pattern << pattern;
    }
    sql += QStringLiteral(" ORDER BY transactionDate DESC LIMIT ?");
    binds << qMax(0, limit);
    QSqlDatabase db = _context.database();
    return Sql::rows(db, sql, binds);
}

std::vector<QVariantMap> CashBook::cashMovementReport() {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    return Sql::rows(db,
                     QStringLiteral("SELECT ") + kCashBookColumns +
                         QStringLiteral(" FROM cashTransactions WHERE organizationId = ? AND branchId = ? "
                                        "ORDER BY transactionDate DESC"),
                     {s.organizationId, s.branchId});
}

std::vector<QVariantMap> CashBook::cashMovementBetween(const QDate& from, const QDate& to) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    return Sql::rows(db,
                     QStringLiteral("SELECT ") + kCashBookColumns +
                         QStringLiteral(" FROM cashTransactions WHERE organizationId = ? AND branchId = ? "
                                        "AND transactionDate >= ? AND transactionDate <= ? "
                                        "ORDER BY transactionDate DESC"),
                     {s.organizationId, s.branchId, LocalTimestamp::dayStart(from), LocalTimestamp::dayEnd(to)});
}

std::vector<QVariantMap> CashBook::latestCashMovements(int limit, const std::optional<QDate>& from,
                                                       const std::optional<QDate>& to) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    return latestCashMovementsOn(db, s.organizationId, s.branchId, limit, from, to);
}

std::vector<QVariantMap> CashBook::latestCashMovementsOn(QSqlDatabase& db, const QString& organizationId,
                                                         const QString& branchId, int limit,
                                                         const std::optional<QDate>& from,
                                                         const std::optional<QDate>& to) {
    QString sql = QStringLiteral("SELECT ") + kCashBookColumns +
                  QStringLiteral(" FROM cashTransactions WHERE organizationId = ? AND branchId = ?");
    QVariantList binds{organizationId, branchId};
    if (from && to) {
        sql += QStringLiteral(" AND transactionDate >= ? AND transactionDate <= ?");
        binds << LocalTimestamp::dayStart(*from) << LocalTimestamp::dayEnd(*to);
    }
    sql += QStringLiteral(" ORDER BY transactionDate DESC, id DESC LIMIT ?");
    binds << qMax(0, limit);
    return Sql::rows(db, sql, binds);
}

std::vector<CashMovementRow> CashBook::cashMovementRowsBetween(const QDate& from, const QDate& to) {
    return cashMovementRowsPage(from, to, std::nullopt, -1);
}

std::vector<CashMovementRow> CashBook::cashMovementRowsPage(const QDate& from, const QDate& to,
                                                            const std::optional<std::pair<QString, QString>>& after,
                                                            int limit) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    QString sql = QStringLiteral("SELECT id, transactionType, amount, description, referenceType, referenceId, "
                                 "transactionDate, createdBy FROM cashTransactions WHERE organizationId = ? AND "
                                 "branchId = ? AND transactionDate >= ? AND transactionDate <= ?");
    QVariantList binds{s.organizationId, s.branchId, LocalTimestamp::dayStart(from), LocalTimestamp::dayEnd(to)};
    if (after) {
        sql += QStringLiteral(" AND (transactionDate < ? OR (transactionDate = ? AND id < ?))");
        binds << after->first << after->first << after->second;
    }
    sql += QStringLiteral(" ORDER BY transactionDate DESC, id DESC LIMIT ?");
    binds << limit;
    QSqlQuery q = Sql::exec(db, sql, binds);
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

double CashBook::cashBalanceBefore(const QDate& day) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    return BranchTotals::cashBefore(db, s.organizationId, s.branchId, day).net();
}

double CashBook::cashBalance() {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    return BranchTotals::allTime(db, s.organizationId, s.branchId).cashBalance();
}

CashPeriodSummary CashBook::cashPeriodSummary(const QDateTime& from, int limit, const QDateTime& to) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const QString a = LocalTimestamp::bound(from);
    const QString b = LocalTimestamp::bound(to);
    CashPeriodSummary out;
    // A range of whole days is summed from the kept day totals; any other
    // bounds from the rows.
    if (from.isValid() && to.isValid() && a == LocalTimestamp::dayStart(from.date()) && b == LocalTimestamp::dayStart(to.date())) {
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
        out.cashIn = r->value(QStringLiteral("cashIn")).toDouble();
        out.cashOut = r->value(QStringLiteral("cashOut")).toDouble();
        out.count = r->value(QStringLiteral("n")).toLongLong();
    }
    out.cashNet = out.cashIn - out.cashOut;
    out.recent = Sql::rows(db,
                           QStringLiteral("SELECT ") + kCashBookColumns +
                               QStringLiteral(" FROM cashTransactions WHERE organizationId = ? AND branchId = ? AND "
                                              "transactionDate >= ? AND transactionDate < ? "
                                              "ORDER BY transactionDate DESC LIMIT ?"),
                           {s.organizationId, s.branchId, a, b, qMax(0, limit)});
    return out;
}

std::optional<QDate> CashBook::cashFirstEntryDay() {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    const auto v = Sql::scalar(db,
                               QStringLiteral("SELECT MIN(transactionDate) FROM cashTransactions WHERE "
                                              "organizationId = ? AND branchId = ?"),
                               {s.organizationId, s.branchId});
    return dayOfStoredStamp(v);
}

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

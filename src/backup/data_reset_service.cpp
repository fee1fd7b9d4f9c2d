/*
 * Clears one branch's business history, or erases all local data and starts again. The clearing
 * makes its row changes in one SqlTransaction; the audit row and the change notice follow once
 * that is committed. The factory reset has no such transaction and relies on the order of its
 * steps: sign out, wipe, recreate, fill with defaults, enter guest mode. Both hold a lease on the
 * guard that backups and restores also take, and both end by announcing that all data changed.
 */
#include "backup/data_reset_service.h"

#include "l10n/app_text_table.h"
#include "backup/backup_messages.h"
#include "core/security_preferences.h"
#include "core/domain_context.h"
#include "identity/identity_service.h"
#include "backup/app_local_data_wiper.h"
#include "backup/backup_operation_guard.h"
#include "storage/database_service.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "cash/ledger/cash_row_writer.h"
#include "inventory/stock/stock_movement_writer.h"
#include "partners/ledger/partner_ledger_writer.h"

#include <QDebug>

namespace {
// Table names cannot be bound as parameters, hence the quoted identifier; the two scope values are
// bound. The result feeds deleteByIds, which reaches item rows through the ids of their parents.
QStringList scopeIds(QSqlDatabase& db, const QString& table, const QString& organizationId, const QString& branchId) {
    QStringList ids;
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT id FROM ") + Sql::quoteIdentifier(table) +
                                QStringLiteral(" WHERE organizationId = ? AND branchId = ?"),
                            {organizationId, branchId});
    while (q.next()) {
        ids << q.value(0).toString();
    }
    return ids;
}

// Fits only tables that carry both organizationId and branchId.
void deleteScope(QSqlDatabase& db, const QString& table, const QString& organizationId, const QString& branchId) {
    Sql::exec(db,
              QStringLiteral("DELETE FROM ") + Sql::quoteIdentifier(table) +
                  QStringLiteral(" WHERE organizationId = ? AND branchId = ?"),
              {organizationId, branchId});
}

// The stock quantities stay when the movements go, so each quantity of the
// scope gets one opening movement: afterwards every product's stock in each
// warehouse is again the sum of its movements.
void carryStockForward(QSqlDatabase& db, const AppUserSession& session) {
    // Quantities within 1e-9 of zero are rounding remains of floating-point sums and get no
    // movement.
    const auto rows = Sql::rows(db,
                                QStringLiteral("SELECT productId, warehouseId, qty FROM product_stock "
                                               "WHERE organizationId = ? AND branchId = ? AND ABS(qty) > 1e-9 "
                                               "ORDER BY productId, warehouseId"),
                                {session.organizationId, session.branchId});
    const QString now = LocalTimestamp::now();
    for (const QVariantMap& row : rows) {
        const double qty = row.value(QStringLiteral("qty")).toDouble();
        // The direction carries the sign and the quantity is always positive: a stock of -3
        // becomes an "out" of 3, a stock of 12.5 an "in" of 12.5. All rows share one timestamp.
        StockMovementWriter::write(db, {UuidText::v4(), session.organizationId, session.branchId,
                                        row.value(QStringLiteral("productId")).toString(),
                                        row.value(QStringLiteral("warehouseId")).toString(),
                                        qty < 0 ? QStringLiteral("out") : QStringLiteral("in"), qAbs(qty),
                                        DataResetService::carriedStockReference(), session.branchId, now,
                                        session.userId});
    }
}
} // namespace

QString FactoryResetReport::noticeText(bool english) const {
    const auto language = english ? AppTextTable::Language::English : AppTextTable::Language::Arabic;
    QString text = AppTextTable::text(AppTextKey::factoryResetOk, language);
    // With nothing left over, the notice is the success line alone; otherwise a blank line, a
    // heading and one leftover per line follow.
    if (!notDeleted.isEmpty()) {
        text += QStringLiteral("\n\n") + AppTextTable::text(AppTextKey::factoryResetNotDeletedHeading, language) +
                QStringLiteral("\n");
        text += notDeleted.join(QLatin1Char('\n'));
    }
    return text;
}

DataResetService::DataResetService(DomainContext& context, IdentityService& identity)
    : _context(context), _identity(identity) {}

void DataResetService::deleteByIds(QSqlDatabase& db, const QString& column, const QStringList& ids,
                                   const QString& table) {
    // 1200 ids run as statements of 500, 500 and 200, because databases limit how many values one
    // statement may bind; mid() shortens the last chunk by itself. The chunks are separate
    // statements, so they succeed or fail together only inside a transaction of the caller.
    for (qsizetype start = 0; start < ids.size(); start += kIdsPerStatement) {
        const QStringList chunk = ids.mid(start, kIdsPerStatement);
        // One mark per id, so three ids give IN (?,?,?) with the binds in the same order.
        QStringList marks;
        QVariantList binds;
        for (const QString& id : chunk) {
            marks << QStringLiteral("?");
            binds << id;
        }
        Sql::exec(db,
                  QStringLiteral("DELETE FROM ") + Sql::quoteIdentifier(table) + QStringLiteral(" WHERE ") +
                      Sql::quoteIdentifier(column) + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) +
                      QLatin1Char(')'),
                  binds);
    }
}

void DataResetService::clearOperationalData() {
    const AppUserSession session = _context.requireSession();
    if (_context.effectiveRole() == QLatin1String("guest")) {
        throw ServiceException(BackupMessages::signInRequired());
    }
    // Clearing is reached from the store settings and needs their right.
    _context.permissions().requireAccessStoreSettings();
    // Taken after the refusals above and held to the end of the method, so it also covers the
    // audit row and the notice.
    BackupOperationGuard::Lease lease;
    const QString org = session.organizationId;
    const QString branch = session.branchId;
    QSqlDatabase db = _context.database();
    {
        SqlTransaction tx(db);
        // Items go before their parents here and in the three pairs like it: the parent rows
        // supply the ids, and once they were deleted the lookup would return nothing and the items
        // would stay behind.
        deleteByIds(db, QStringLiteral("returnId"), scopeIds(db, QStringLiteral("salesReturns"), org, branch),
                    QStringLiteral("salesReturnItems"));
        deleteScope(db, QStringLiteral("salesReturns"), org, branch);
        deleteByIds(db, QStringLiteral("returnId"), scopeIds(db, QStringLiteral("purchaseReturns"), org, branch),
                    QStringLiteral("purchaseReturnItems"));
        deleteScope(db, QStringLiteral("purchaseReturns"), org, branch);
        PartnerLedgerWriter::removeBranch(db, org, branch);
        deleteByIds(db, QStringLiteral("invoiceId"), scopeIds(db, QStringLiteral("salesInvoices"), org, branch),
                    QStringLiteral("salesInvoiceItems"));
        deleteScope(db, QStringLiteral("invoice_payment_splits"), org, branch);
        deleteScope(db, QStringLiteral("salesInvoices"), org, branch);
        deleteByIds(db, QStringLiteral("invoiceId"), scopeIds(db, QStringLiteral("purchaseInvoices"), org, branch),
                    QStringLiteral("purchaseInvoiceItems"));
        deleteScope(db, QStringLiteral("purchaseInvoices"), org, branch);
        StockMovementWriter::removeBranch(db, org, branch);
        // Must come after removeBranch, which would otherwise delete the opening movements just
        // written.
        carryStockForward(db, session);
        CashRowWriter::removeBranch(db, org, branch);
        deleteScope(db, QStringLiteral("expenses"), org, branch);
        deleteScope(db, QStringLiteral("auditLogs"), org, branch);
        // Last in the block, so an exception in any step before it leaves the changes uncommitted.
        tx.commit();
    }
    // Written after the branch's auditLogs rows are gone; recorded any earlier, this entry would
    // be deleted with them.
    _context.audit().record(QStringLiteral("delete"), QStringLiteral("system_data"), branch,
                       QStringLiteral("Cleared operational data"));
    _context.changes().notify(ChangeNotices::allData());
}

QString DataResetService::carriedStockReference() { return QStringLiteral("opening_balance"); }

FactoryResetReport DataResetService::factoryResetAllData() {
    // Read before clearSession(), because the decision concerns the user who asks for the reset.
    // Any role other than guest or owner is refused before anything is touched.
    const QString role = _context.effectiveRole();
    if (role != QLatin1String("guest") && role != QLatin1String("owner")) {
        throw ServiceException(BackupMessages::factoryResetNotAllowed());
    }
    BackupOperationGuard::Lease lease;
    // Ended first, so that no session refers to a user of the database about to be erased.
    _context.clearSession();
    FactoryResetReport report;
    // What could not be deleted is collected for the notice and does not stop the reset.
    report.notDeleted = AppLocalDataWiper::wipeAll();
    _context.databaseService().wipeAndRecreateDatabase();
    // Replaces the settings the context held from before the wipe. The default rows come next and
    // need the new database; guest mode is entered after them.
    _context.setSecurity(SecurityPreferences::defaults());
    _identity.bootstrapDefaults();
    _identity.enterGuestMode();
    // Sent last, so that listeners reading again find the new database filled and the guest mode
    // in place.
    _context.changes().notify(ChangeNotices::allData());
    return report;
}

#include "cash/cash_service.h"

#include "cash/cash_messages.h"
#include "cloud/outbox/master_data_cloud_payloads.h"
#include "cloud/outbox/master_data_sync_outbox.h"
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "settings/store_settings_store.h"
#include "storage/database_error_messages.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <cmath>

CashService::CashService(DomainContext& context)
    : _context(context), _preferencesLoader([] { return StoreSettingsStore().loadStoreUiPreferences(); }) {}

void CashService::setPreferencesLoader(std::function<StoreUiPreferences()> loader) {
    _preferencesLoader = std::move(loader);
}

QString CashService::addExpense(const ExpenseInput& input) {
    const AppUserSession s = _context.requireSession();
    const QString title = input.title.trimmed();
    if (title.isEmpty()) {
        throw ServiceException(CashMessages::expenseTitleRequired());
    }
    if (!std::isfinite(input.amount) || !(input.amount > 0)) {
        throw ServiceException(CashMessages::expenseAmountInvalid());
    }
    const QString id = UuidText::v4();
    const QString date = input.expenseDate && input.expenseDate->isValid()
                             ? LocalTimestamp::format(*input.expenseDate)
                             : LocalTimestamp::now();
    const QString notes = input.notes.trimmed();
    const bool cashOut = input.recordCash && _preferencesLoader().recordsCashBoxForPaymentType(input.paymentType);
    CashPayloadInput cash;
    QSqlDatabase db = _context.database();
    try {
        SqlTransaction tx(db);
        Sql::exec(db,
                  QStringLiteral("INSERT INTO expenses (id, organizationId, branchId, title, amount, expenseDate, notes, "
                                 "createdBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {id, s.organizationId, s.branchId, title, input.amount, date,
                   notes.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(notes), s.userId});
        if (cashOut) {
            cash.id = UuidText::v4();
            cash.organizationId = s.organizationId;
            cash.branchId = s.branchId;
            cash.transactionType = QStringLiteral("out");
            cash.amount = input.amount;
            cash.description = QStringLiteral("مصروف: ") + title;
            cash.referenceType = QStringLiteral("expense");
            cash.referenceId = id;
            cash.transactionDate = date;
            cash.createdByUserId = s.userId;
            Sql::exec(db,
                      QStringLiteral("INSERT INTO cashTransactions (id, organizationId, branchId, transactionType, "
                                     "amount, description, referenceType, referenceId, transactionDate, createdBy) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {cash.id, cash.organizationId, cash.branchId, cash.transactionType, cash.amount,
                       cash.description, cash.referenceType, cash.referenceId, cash.transactionDate,
                       cash.createdByUserId});
        }
        tx.commit();
    } catch (...) {
        DatabaseErrorMessages::rethrowAsServiceError();
    }
    if (cashOut) {
        MasterDataSyncOutbox::recordForSession(_context, cash.id, QStringLiteral("cash_transaction"),
                                               QStringLiteral("create"), cashEntityCloudPayload(cash));
    }
    _context.audit().record(QStringLiteral("create"), QStringLiteral("expense"), id,
                            QStringLiteral("Created expense ") + title);
    _context.changes().notify(QStringLiteral("cash"));
    return id;
}

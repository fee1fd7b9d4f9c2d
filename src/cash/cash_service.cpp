#include "cash/cash_service.h"

#include "cash/cash_messages.h"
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
    : _context(context), _preferencesLoader([] { return StoreSettingsStore().loadStoreUiPreferences(); }),
      _book(context) {}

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
    std::optional<CashPayloadInput> cash;
    QSqlDatabase db = _context.database();
    try {
        SqlTransaction tx(db);
        Sql::exec(db,
                  QStringLiteral("INSERT INTO expenses (id, organizationId, branchId, title, amount, expenseDate, notes, "
                                 "createdBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {id, s.organizationId, s.branchId, title, input.amount, date,
                   notes.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(notes), s.userId});
        if (cashOut) {
            CashTransactionInput row;
            row.transactionType = QStringLiteral("out");
            row.amount = input.amount;
            row.description = QStringLiteral("مصروف: ") + title;
            row.referenceType = QStringLiteral("expense");
            row.referenceId = id;
            row.transactionDate = LocalTimestamp::parse(date);
            cash = CashBook::insertCash(db, s, row);
        }
        tx.commit();
    } catch (const DatabaseException&) {
        DatabaseErrorMessages::rethrowAsServiceError();
    } catch (const ServiceException&) {
        throw;
    } catch (...) {
        DatabaseErrorMessages::rethrowAsServiceError();
    }
    _book.recordOutbox(cash);
    _context.audit().record(QStringLiteral("create"), QStringLiteral("expense"), id,
                            QStringLiteral("Created expense ") + title);
    _context.changes().notify(QStringLiteral("cash"));
    return id;
}

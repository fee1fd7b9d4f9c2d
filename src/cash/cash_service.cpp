#include "cash/cash_service.h"

#include "cash/expense_payment_method.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "settings/held_store_settings.h"

CashService::CashService(DomainContext& context, BankingService& banking)
    : _context(context), _book(context), _expenses(context, _book, banking) {}

StoreUiPreferences CashService::switchCashBoxRule(const QString& methodCode) {
    _context.permissions().requireAccessStoreSettings();
    // The stored record is read again and only this rule changes, so a
    // stale copy held by a screen cannot undo another change.
    StoreUiPreferences stored;
    _context.storeSettings().patchPreferences([&](const StoreUiPreferences& p) {
        stored = ExpensePaymentMethod::withCashRuleSwitched(methodCode, p);
        return stored;
    });
    return stored;
}

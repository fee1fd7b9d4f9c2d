#include "cash/cash_messages.h"

#include "l10n/app_localizations.h"

QString CashMessages::expenseTitleRequired() { return QStringLiteral("بيان المصروف مطلوب."); }
QString CashMessages::expenseAmountInvalid() { return QStringLiteral("مبلغ المصروف يجب أن يكون أكبر من صفر."); }
QString CashMessages::cashInvalidAmount() { return AppLocalizations::cashInvalidAmount(); }
QString CashMessages::cashInvalidType() { return AppLocalizations::cashInvalidType(); }
QString CashMessages::cashManageRefused() { return AppLocalizations::cashManageRefused(); }

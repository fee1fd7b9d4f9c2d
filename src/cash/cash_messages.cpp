#include "cash/cash_messages.h"

#include "l10n/app_localizations.h"

QString CashMessages::expenseTitleRequired() { return AppLocalizations::expErrTitleRequired(); }
QString CashMessages::expenseAmountInvalid() { return AppLocalizations::expErrAmountInvalid(); }
QString CashMessages::expenseIdInvalid() { return QStringLiteral("معرف المصروف غير صالح."); }
QString CashMessages::expenseNotFound() { return AppLocalizations::expErrNotFound(); }
QString CashMessages::expenseEditRefused() { return QStringLiteral("لا يمكن تعديل المصروف في هذه الجلسة."); }
QString CashMessages::expenseCancelRefused() { return QStringLiteral("لا يمكن إلغاء المصروف في هذه الجلسة."); }
QString CashMessages::expenseAddRefused() { return AppLocalizations::expenseAddRefused(); }
QString CashMessages::cashInvalidAmount() { return AppLocalizations::cashInvalidAmount(); }
QString CashMessages::cashInvalidType() { return AppLocalizations::cashInvalidType(); }
QString CashMessages::cashManageRefused() { return AppLocalizations::cashManageRefused(); }

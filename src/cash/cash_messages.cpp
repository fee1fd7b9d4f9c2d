#include "cash/cash_messages.h"

#include "l10n/app_localizations.h"

QString CashMessages::expenseTitleRequired() { return QStringLiteral("البيان مطلوب."); }
QString CashMessages::expenseAmountInvalid() { return QStringLiteral("المبلغ غير صحيح."); }
QString CashMessages::expenseIdInvalid() { return QStringLiteral("معرف المصروف غير صالح."); }
QString CashMessages::expenseNotFound() { return QStringLiteral("المصروف غير موجود."); }
QString CashMessages::expenseEditRefused() { return QStringLiteral("لا يمكن تعديل المصروف في هذه الجلسة."); }
QString CashMessages::expenseCancelRefused() { return QStringLiteral("لا يمكن إلغاء المصروف في هذه الجلسة."); }
QString CashMessages::expenseAddRefused() { return AppLocalizations::expenseAddRefused(); }
QString CashMessages::cashInvalidAmount() { return AppLocalizations::cashInvalidAmount(); }
QString CashMessages::cashInvalidType() { return AppLocalizations::cashInvalidType(); }
QString CashMessages::cashManageRefused() { return AppLocalizations::cashManageRefused(); }

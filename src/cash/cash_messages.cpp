/*
 * Looks each refusal text up through AppLocalizations at the moment it is asked for and keeps no
 * copy, so code that throws one gets the text of that call. The functions hold no state and take
 * no arguments; a new refusal needs its declaration, its forwarding line here and its localized
 * text.
 */
#include "cash/cash_messages.h"

#include "l10n/app_localizations.h"

QString CashMessages::expenseTitleRequired() { return AppLocalizations::expErrTitleRequired(); }
QString CashMessages::expenseAmountInvalid() { return AppLocalizations::expErrAmountInvalid(); }
QString CashMessages::expenseIdInvalid() { return AppLocalizations::expErrIdInvalid(); }
QString CashMessages::expenseNotFound() { return AppLocalizations::expErrNotFound(); }
QString CashMessages::expenseEditRefused() { return AppLocalizations::expenseEditRefused(); }
QString CashMessages::expenseCancelRefused() { return AppLocalizations::expenseCancelRefused(); }
QString CashMessages::expenseAddRefused() { return AppLocalizations::expenseAddRefused(); }
QString CashMessages::cashInvalidAmount() { return AppLocalizations::cashInvalidAmount(); }
QString CashMessages::cashInvalidType() { return AppLocalizations::cashInvalidType(); }
QString CashMessages::cashManageRefused() { return AppLocalizations::cashManageRefused(); }

#include "cash/cash_messages.h"

QString CashMessages::expenseTitleRequired() { return QStringLiteral("بيان المصروف مطلوب."); }
QString CashMessages::expenseAmountInvalid() { return QStringLiteral("مبلغ المصروف يجب أن يكون أكبر من صفر."); }

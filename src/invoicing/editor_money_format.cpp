#include "invoicing/editor_money_format.h"

#include "l10n/amount_text.h"
#include "l10n/app_locale_state.h"

#include <algorithm>

QString EditorMoneyFormat::number(double value) const { return AmountText::number(value, std::clamp(_digits, 0, 5)); }

QString EditorMoneyFormat::format(double value) const { return AmountText::withCurrency(number(value), AmountText::currencyForLanguage(_code, direction() == Qt::LeftToRight), direction()); }

Qt::LayoutDirection EditorMoneyFormat::direction() { return AppLocaleState::instance().layoutDirection(); }

/*
 * Writes the number first, then adds the currency word and direction, taking the interface's
 * direction when the caller gives none.
 */
#include "invoicing/editor_money_format.h"

#include "l10n/amount_text.h"
#include "l10n/app_locale_state.h"

#include <algorithm>

// Decimals are held within 0 to 5: a setting of 7 prints 5, and -1 prints none.
QString EditorMoneyFormat::number(double value) const { return AmountText::number(value, std::clamp(_digits, 0, 5)); }

QString EditorMoneyFormat::format(double value) const { return format(value, direction()); }

QString EditorMoneyFormat::format(double value, Qt::LayoutDirection lineDirection) const {
    return AmountText::withCurrency(number(value),
                                    AmountText::currencyForLanguage(_code, lineDirection == Qt::LeftToRight),
                                    lineDirection);
}

Qt::LayoutDirection EditorMoneyFormat::direction() { return AppLocaleState::instance().layoutDirection(); }

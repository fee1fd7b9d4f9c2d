/*
 * Turns an optional text into a bindable value and a day into display text.
 */
#include "banking/banking_text.h"

#include "l10n/ui_date_time_format.h"

QVariant BankingText::nullable(const std::optional<QString>& value) {
    // An empty text that is present stays an empty string, not a null.
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::QString));
}

QString BankingText::day(const QDate& day) {
    return UiDateTimeFormat::formatCalendarDate(day.startOfDay());
}

/*
 * Builds a calendar dialog, opens it and reports the answer through a callback, so the caller goes
 * on before a day is chosen. The allowed range limits both the calendar and the day it starts on.
 * OK or activating a day accepts; Cancel reports no day.
 */
#include "cash/ui/cash_date_picker.h"

#include "l10n/app_locale_state.h"
#include "ui_kit/interface_calendar.h"
#include "ui_kit/window_modal.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>

void CashDatePicker::pick(QWidget* parent, const QString& help, const QDate& first, const QDate& last,
                          const QDate& current, Picked picked) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("cashDatePicker"));
    dialog->setWindowTitle(help);
    dialog->setLayoutDirection(AppLocaleState::instance().layoutDirection());
    auto* layout = new QVBoxLayout(dialog);
    auto* line = new QLabel(help, dialog);
    QFont f = line->font();
    f.setBold(true);
    line->setFont(f);
    layout->addWidget(line);
    auto* calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("cashDatePickerCalendar"));
    InterfaceCalendar::dress(calendar);
    calendar->setDateRange(first, last);
    // An invalid current day falls back to the first allowed one, and a day outside the range
    // moves to its nearer end: with 2000-01-01 to 2100-01-01 allowed, 1999-05-03 starts on
    // 2000-01-01. qBound needs first to be no later than last.
    calendar->setSelectedDate(qBound(first, current.isValid() ? current : first, last));
    layout->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    WindowModal::open(dialog, [calendar, picked = std::move(picked)](int result) {
        if (picked) {
            picked(result == QDialog::Accepted ? std::optional<QDate>(calendar->selectedDate()) : std::nullopt);
        }
    });
}

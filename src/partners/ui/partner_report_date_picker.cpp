/*
 * Asks for one day in a calendar dialog and hands it to a callback, without blocking the caller.
 */
#include "partners/ui/partner_report_date_picker.h"

#include "l10n/app_localizations.h"
#include "ui_kit/interface_calendar.h"
#include "ui_kit/window_modal.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

// Both limits must be valid and first must not be after last, as std::clamp requires.
void pickPartnerReportDate(QWidget* parent, const QString& title, const QDate& initial, const QDate& first,
                           const QDate& last, std::function<void(const QDate& day)> picked) {
    auto* picker = new QDialog(parent);
    picker->setObjectName(QStringLiteral("partnerReportDatePicker"));
    picker->setWindowTitle(title);
    auto* layout = new QVBoxLayout(picker);
    auto* calendar = new QCalendarWidget(picker);
    calendar->setObjectName(QStringLiteral("partnerReportCalendar"));
    InterfaceCalendar::dress(calendar);
    calendar->setDateRange(first, last);
    // With limits of 1 and 31 March, an initial 15 April starts on 31 March; an invalid initial
    // day starts on 1 March.
    calendar->setSelectedDate(initial.isValid() ? std::clamp(initial, first, last) : first);
    layout->addWidget(calendar);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, picker);
    box->button(QDialogButtonBox::Cancel)->setText(L::cancel());
    QObject::connect(box, &QDialogButtonBox::accepted, picker, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, picker, &QDialog::reject);
    // Activating a day, by double click or Enter, confirms it just like OK.
    QObject::connect(calendar, &QCalendarWidget::activated, picker, &QDialog::accept);
    layout->addWidget(box);
    // The day is read on confirmation, so the calendar, a child of the picker, must still exist
    // when this runs. An empty callback is allowed.
    WindowModal::ask(picker, [calendar, picked = std::move(picked)] {
        if (picked) {
            picked(calendar->selectedDate());
        }
    });
}

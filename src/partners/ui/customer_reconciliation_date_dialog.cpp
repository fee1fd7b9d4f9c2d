/*
 * Asks for one statement date in a small dialog and hands it to a callback. The title, the date
 * row and the buttons come from CustomerReportPeriodDialog, so both dialogs share their look and
 * their date limits. The answer travels through _chosen: confirm() fills it, and the callback set
 * up in ask() reads it.
 */
#include "partners/ui/customer_reconciliation_date_dialog.h"

#include "l10n/app_localizations.h"
#include "partners/ui/customer_report_period_dialog.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;

CustomerReconciliationDateDialog::CustomerReconciliationDateDialog(QWidget* parent, const QDate& today)
    : QDialog(parent) {
    setObjectName(QStringLiteral("customerReconciliationDateDialog"));
    setWindowTitle(L::reconciliationDateTitle());
    UiStyleTokens::rtlArabicShell(this);
    setMinimumWidth(280);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 18, 20, 14);
    root->setSpacing(12);
    root->addWidget(CustomerReportPeriodDialog::titleLabel(L::reconciliationDateTitle(), this));
    // The first `today` is the date shown at the start, the second sets the latest date that can
    // be picked.
    _day = CustomerReportPeriodDialog::addDayRow(this, root, QStringLiteral("calendar"), L::reconciliationDateLabel(),
                                                 L::reconciliationDateHelp(), today, today,
                                                 QStringLiteral("reconciliationDay"));
    QPushButton* go = CustomerReportPeriodDialog::addButtons(this, root, QStringLiteral("reconciliation"));
    connect(go, &QPushButton::clicked, this, &CustomerReconciliationDateDialog::confirm);
}

CustomerReconciliationDateDialog* CustomerReconciliationDateDialog::ask(QWidget* parent,
                                                                       std::function<void(const QDate& day)> asked) {
    auto* dialog = new CustomerReconciliationDateDialog(parent);
    WindowModal::ask(dialog, [dialog, asked = std::move(asked)] {
        // _chosen stays empty unless confirm() ran, so a cancelled dialog does not call `asked`.
        if (dialog->chosen() && asked) {
            asked(*dialog->chosen());
        }
    });
    return dialog;
}

QDate CustomerReconciliationDateDialog::day() const { return _day->date(); }
void CustomerReconciliationDateDialog::setDay(const QDate& day) { _day->setDate(day); }

void CustomerReconciliationDateDialog::confirm() {
    // The day is stored before accept(), because closing the dialog leads to the callback in ask()
    // that reads chosen().
    _chosen = day();
    accept();
}

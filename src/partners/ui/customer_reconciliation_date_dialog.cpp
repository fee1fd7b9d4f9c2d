#include "partners/ui/customer_reconciliation_date_dialog.h"

#include "l10n/app_localizations.h"
#include "partners/ui/customer_report_period_dialog.h"
#include "ui_kit/ui_style_tokens.h"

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
    _day = CustomerReportPeriodDialog::addDayRow(this, root, QStringLiteral("calendar"), L::reconciliationDateLabel(),
                                                 L::reconciliationDateHelp(), today, today,
                                                 QStringLiteral("reconciliationDay"));
    QPushButton* go = CustomerReportPeriodDialog::addButtons(this, root, QStringLiteral("reconciliation"));
    connect(go, &QPushButton::clicked, this, &CustomerReconciliationDateDialog::confirm);
}

std::optional<QDate> CustomerReconciliationDateDialog::ask(QWidget* parent) {
    CustomerReconciliationDateDialog dialog(parent);
    dialog.exec();
    return dialog.chosen();
}

QDate CustomerReconciliationDateDialog::day() const { return _day->date(); }
void CustomerReconciliationDateDialog::setDay(const QDate& day) { _day->setDate(day); }

void CustomerReconciliationDateDialog::confirm() {
    _chosen = day();
    accept();
}

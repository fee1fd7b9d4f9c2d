#include "partners/ui/customer_report_period_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"

#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;

CustomerReportPeriodDialog::CustomerReportPeriodDialog(QWidget* parent, const QDate& today) : QDialog(parent) {
    setObjectName(QStringLiteral("customerReportPeriodDialog"));
    setWindowTitle(L::reportPeriodTitle());
    UiStyleTokens::rtlArabicShell(this);
    setMinimumWidth(320);
    auto* root = new QVBoxLayout(this);
    auto* title = new QLabel(L::reportPeriodTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    root->addWidget(title);
    const QColor seed = AppTheme::instance().seedColor();
    const auto row = [&](const QString& label, const QString& help, const QDate& day, const QString& name) {
        auto* box = new QHBoxLayout;
        auto* icon = new QLabel(this);
        icon->setPixmap(KitIcons::pixmap(QStringLiteral("calculator"), seed, 20));
        auto* col = new QVBoxLayout;
        col->addWidget(new QLabel(label, this));
        auto* edit = new QDateEdit(day, this);
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        edit->setMinimumDate(QDate(2000, 1, 1));
        edit->setMaximumDate(QDate(today.year() + 2, 12, 31));
        edit->setToolTip(help);
        edit->setLayoutDirection(Qt::LeftToRight);
        col->addWidget(edit);
        box->addWidget(icon);
        box->addLayout(col, 1);
        root->addLayout(box);
        return edit;
    };
    _from = row(L::reportPeriodFrom(), L::reportPeriodStartHelp(), QDate(today.year(), today.month(), 1),
                QStringLiteral("periodFrom"));
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #E2E8F0;"));
    root->addWidget(line);
    _to = row(L::reportPeriodTo(), L::reportPeriodEndHelp(), today, QStringLiteral("periodTo"));
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(L::cancel(), this);
    cancel->setObjectName(QStringLiteral("periodCancel"));
    auto* go = new QPushButton(L::continueLabel(), this);
    go->setObjectName(QStringLiteral("periodContinue"));
    UiStyleTokens::applyPrimaryButtonStyle(go);
    cancel->setAutoDefault(false);
    go->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(go);
    root->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(go, &QPushButton::clicked, this, &CustomerReportPeriodDialog::confirm);
}

std::optional<CustomerReportPeriodDialog::Period> CustomerReportPeriodDialog::ask(QWidget* parent) {
    CustomerReportPeriodDialog dialog(parent);
    dialog.exec();
    return dialog.period();
}

QDate CustomerReportPeriodDialog::fromDay() const { return _from->date(); }
QDate CustomerReportPeriodDialog::toDay() const { return _to->date(); }
void CustomerReportPeriodDialog::setFromDay(const QDate& day) { _from->setDate(day); }
void CustomerReportPeriodDialog::setToDay(const QDate& day) { _to->setDate(day); }

void CustomerReportPeriodDialog::confirm() {
    if (fromDay() > toDay()) {
        _lastMessage = L::reportPeriodOrderError();
        SnackBar::show(this, _lastMessage, SnackBar::Kind::Error);
        return;
    }
    _period = Period{fromDay(), toDay()};
    accept();
}

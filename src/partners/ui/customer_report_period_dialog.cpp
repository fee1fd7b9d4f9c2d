/*
 * Asks for a From and a To date and passes the pair to a callback once it is confirmed. The static
 * helpers build the title, a date row and the buttons, and the reconciliation date dialog uses
 * them too, so a change to them shows in both. Continue leads to confirm(), which either refuses
 * the dates and leaves the dialog open or stores _period and closes it; the callback in ask() then
 * reads _period.
 */
#include "partners/ui/customer_report_period_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/interface_calendar.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;

QLabel* CustomerReportPeriodDialog::titleLabel(const QString& text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    title->setWordWrap(true);
    return title;
}

// `day` is the starting value, while `today` just sets the upper limit. The widgets are children
// of `dialog` and the row's layout goes into `root`, so the caller must not delete the returned
// field. `name` becomes the field's object name.
QDateEdit* CustomerReportPeriodDialog::addDayRow(QWidget* dialog, QVBoxLayout* root, const QString& iconName,
                                                 const QString& label, const QString& help, const QDate& day,
                                                 const QDate& today, const QString& name) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QColor seed = AppTheme::instance().seedColor();
    auto* box = new QHBoxLayout;
    box->setSpacing(10);
    auto* icon = new QLabel(dialog);
    icon->setPixmap(KitIcons::pixmap(iconName, seed, 22));
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    auto* caption = new QLabel(label, dialog);
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.textMuted)));
    col->addWidget(caption);
    auto* edit = new QDateEdit(day, dialog);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    edit->setMinimumDate(QDate(2000, 1, 1));
    // With a `today` in 2025 the last day offered is 31 December 2027. QDateEdit keeps its value
    // within these limits, so a date outside them, set here or later, is moved to the nearest one.
    edit->setMaximumDate(QDate(today.year() + 2, 12, 31));
    edit->setToolTip(help);
    InterfaceCalendar::dress(edit);
    col->addWidget(edit);
    auto* chevron = new QLabel(dialog);
    // The arrow is drawn once for the layout direction the dialog has now, so the direction must
    // be set before rows are added.
    chevron->setPixmap(KitIcons::pixmap(QStringLiteral("chevron_forward"), colors.textFaint, 18, 1.0,
                                        dialog->layoutDirection()));
    box->addWidget(icon, 0, Qt::AlignVCenter);
    box->addLayout(col, 1);
    box->addWidget(chevron, 0, Qt::AlignVCenter);
    root->addLayout(box);
    return edit;
}

// The prefix keeps the object names apart: "period" gives "periodCancel" and "periodContinue".
// Cancel is wired up here, but the caller must connect the returned Continue button, as its checks
// differ between dialogs.
QPushButton* CustomerReportPeriodDialog::addButtons(QDialog* dialog, QVBoxLayout* root, const QString& prefix) {
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(L::cancel(), dialog);
    cancel->setObjectName(prefix + QStringLiteral("Cancel"));
    auto* go = new QPushButton(L::continueLabel(), dialog);
    go->setObjectName(prefix + QStringLiteral("Continue"));
    UiStyleTokens::applyPrimaryButtonStyle(go);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a date field could
    // then press one of them.
    cancel->setAutoDefault(false);
    go->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(go);
    root->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return go;
}

CustomerReportPeriodDialog::CustomerReportPeriodDialog(QWidget* parent, const QDate& today) : QDialog(parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("customerReportPeriodDialog"));
    setWindowTitle(L::reportPeriodTitle());
    UiStyleTokens::rtlArabicShell(this);
    setMinimumWidth(320);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 18, 20, 14);
    root->setSpacing(12);
    root->addWidget(titleLabel(L::reportPeriodTitle(), this));
    // Opened on 17 March, the dialog proposes 1 March to 17 March.
    _from = addDayRow(this, root, QStringLiteral("calendar"), L::reportPeriodFrom(), L::reportPeriodStartHelp(),
                      QDate(today.year(), today.month(), 1), today, QStringLiteral("periodFrom"));
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.lineSoft)));
    root->addWidget(line);
    _to = addDayRow(this, root, QStringLiteral("calendar"), L::reportPeriodTo(), L::reportPeriodEndHelp(), today, today,
                    QStringLiteral("periodTo"));
    QPushButton* go = addButtons(this, root, QStringLiteral("period"));
    connect(go, &QPushButton::clicked, this, &CustomerReportPeriodDialog::confirm);
}

CustomerReportPeriodDialog* CustomerReportPeriodDialog::ask(QWidget* parent,
                                                             std::function<void(const Period& period)> asked) {
    auto* dialog = new CustomerReportPeriodDialog(parent);
    WindowModal::ask(dialog, [dialog, asked = std::move(asked)] {
        // The period is empty after a cancel, and `asked` may be an empty function; calling that
        // would throw.
        if (dialog->period() && asked) {
            asked(*dialog->period());
        }
    });
    return dialog;
}

QDate CustomerReportPeriodDialog::fromDay() const { return _from->date(); }
QDate CustomerReportPeriodDialog::toDay() const { return _to->date(); }
void CustomerReportPeriodDialog::setFromDay(const QDate& day) { _from->setDate(day); }
void CustomerReportPeriodDialog::setToDay(const QDate& day) { _to->setDate(day); }

void CustomerReportPeriodDialog::confirm() {
    // Equal dates pass and give a one-day period, while From 10 May with To 9 May is refused. On
    // refusal _period is left alone and the text is kept for lastMessage().
    if (fromDay() > toDay()) {
        _lastMessage = L::reportPeriodOrderError();
        SnackBar::show(this, _lastMessage, SnackBar::Kind::Error);
        return;
    }
    // _period has to be set before accept(), since the callback in ask() takes the result from it.
    _period = Period{fromDay(), toDay()};
    accept();
}

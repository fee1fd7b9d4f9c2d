/*
 * Builds a small modal question and reports the answer through the dialog's accept and reject. The
 * constructor stacks a coloured header, a wrapping text and two buttons, and wires them to those
 * two slots. The static ask makes such a dialog and passes it with the yes action to
 * WindowModal::ask, which does the opening. The object names given to the parts let other code
 * find them or a style sheet address them.
 */
#include "banking/ui/finance_confirm_dialog.h"

#include "banking/ui/finance_dialog_header.h"
#include "banking/ui/finance_hub_ui.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/window_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

FinanceConfirmDialog::FinanceConfirmDialog(const QString& title, const QString& text, const QString& confirmLabel,
                                           const QColor& color, QWidget* parent)
    : QDialog(parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("financeConfirmDialog"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    setMinimumWidth(340);
    setMaximumWidth(440);
    setWindowTitle(title);
    // The QDialog selector keeps this background on the dialog itself, so labels and buttons
    // inside do not take it over.
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(AppDesign::css(FinanceHubUi::pageBackground())));
    auto* root = new QVBoxLayout(this);
    // No margin at the top and sides lets the header band reach the dialog's edges. The text and
    // the button row therefore bring their own 16 pixels at each side.
    root->setContentsMargins(0, 0, 0, 12);
    auto* header = new FinanceDialogHeader(color, FinanceDialogHeader::whiteWell(QStringLiteral("info"), this), QString(),
                                           title, this);
    header->titleLabel()->setObjectName(QStringLiteral("confirmTitle"));
    connect(header->closeButton(), &QToolButton::clicked, this, &QDialog::reject);
    root->addWidget(header);
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("confirmText"));
    label->setWordWrap(true);
    // Leading follows the layout direction, so under the right-to-left setting above the text
    // starts at the right.
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    label->setContentsMargins(16, 12, 16, 12);
    root->addWidget(label);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    auto* back = new QPushButton(L::chdBackOut(), this);
    back->setObjectName(QStringLiteral("confirmBack"));
    // Each arg call fills the lowest numbers still open: the first takes %1 and %2, the next %3,
    // the last %4. The background is %4 although it stands first in the text, so the calls must
    // keep this order.
    back->setStyleSheet(QStringLiteral("QPushButton { background: %4; color: %1; border: 1px solid %2; border-radius: %3px;"
                                       " padding: 8px 14px; }")
                            .arg(AppDesign::css(FinanceHubUi::strongText()),
                                 AppDesign::css(FinanceHubUi::fieldLineColor()))
                            .arg(AppDesign::borderRadiusControl)
                            .arg(AppDesign::css(colors.surfaceCard)));
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    auto* yes = new QPushButton(confirmLabel, this);
    yes->setObjectName(QStringLiteral("confirmYes"));
    yes->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %3; border: none; border-radius: %2px;"
                                      " padding: 8px 14px; font-weight: bold; }")
                           .arg(AppDesign::css(color))
                           .arg(AppDesign::borderRadiusControl)
                           .arg(AppDesign::css(colors.onAccent)));
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    // Equal stretch shares the row evenly between the buttons. In a right-to-left row the first
    // one added, the way back, stands at the right.
    buttons->addWidget(back, 1);
    buttons->addWidget(yes, 1);
    root->addLayout(buttons);
}

FinanceConfirmDialog* FinanceConfirmDialog::ask(QWidget* parent, const QString& title, const QString& text,
                                                const QString& confirmLabel, const QColor& color,
                                                std::function<void()> yes) {
    auto* dialog = new FinanceConfirmDialog(title, text, confirmLabel, color, parent);
    // The action is moved away here, so it must not be used after this call.
    WindowModal::ask(dialog, std::move(yes));
    return dialog;
}

/*
 * Builds a modal question with a title, a body text and two buttons, and runs the caller's action
 * only on consent. Cancel ends in reject and the clear button in accept; confirm passes the dialog
 * and the action to WindowModal::ask, which links the two. The dialog clears nothing itself, so
 * the whole deletion lies in the action the caller supplies.
 */
#include "home/ui/clear_operational_data_dialog.h"
#include "ui_kit/window_modal.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/app_design.h"
#include "ui_kit/ui_style_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;

ClearOperationalDataDialog::ClearOperationalDataDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("confirmClearOpsDialog"));
    setWindowTitle(L::confirmClearOpsTitle());
    setMinimumWidth(380);
    setMaximumWidth(520);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(12);
    auto* title = new QLabel(L::confirmClearOpsTitle(), this);
    title->setObjectName(QStringLiteral("confirmClearOpsTitle"));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-size: 15pt; font-weight: 800;"));
    layout->addWidget(title);
    auto* body = new QLabel(L::confirmClearOpsBody(), this);
    body->setObjectName(QStringLiteral("confirmClearOpsBody"));
    body->setWordWrap(true);
    layout->addWidget(body);
    auto* buttons = new QHBoxLayout;
    // The stretch takes the spare width, which keeps both buttons together at the trailing edge.
    buttons->addStretch();
    _cancel = new QPushButton(L::cancel(), this);
    _cancel->setObjectName(QStringLiteral("cancelButton"));
    _cancel->setProperty("variant", "text");
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(_cancel);
    _yes = new QPushButton(L::yesClear(), this);
    _yes->setObjectName(QStringLiteral("yesClearButton"));
    _yes->setProperty("variant", "filled");
    connect(_yes, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(_yes);
    layout->addLayout(buttons);
    // Cancel is the default button although the other one is filled, so pressing Enter as the
    // dialog opens does not confirm the clearing.
    _cancel->setDefault(true);
    UiStyleTokens::rtlArabicShell(this);
}

void ClearOperationalDataDialog::confirm(QWidget* parent, std::function<void()> yes) {
    WindowModal::ask(new ClearOperationalDataDialog(parent), std::move(yes));
}

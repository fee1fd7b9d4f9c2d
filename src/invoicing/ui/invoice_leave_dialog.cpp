/*
 * Asks what to do with unfinished work and reports the choice through a callback instead of
 * blocking. Each button records its answer and then closes the dialog, and ask passes the recorded
 * answer on when the closing is reported. Closed in another way, the dialog still holds `none`,
 * which callers must handle as well.
 */
#include "invoicing/ui/invoice_leave_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;

InvoiceLeaveDialog::InvoiceLeaveDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("invoiceLeaveDialog"));
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    setWindowTitle(L::txLeaveInvoiceTitle());
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 18, 20, 16);
    root->setSpacing(12);
    auto* title = new QLabel(L::txLeaveInvoiceTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size:17px;font-weight:700;"));
    auto* body = new QLabel(L::txLeaveInvoiceBody(), this);
    body->setWordWrap(true);
    body->setMinimumWidth(360);
    root->addWidget(title);
    root->addWidget(body);
    auto* buttons = new QHBoxLayout;
    _cancel = new QPushButton(L::cancel(), this);
    _cancel->setObjectName(QStringLiteral("leaveCancel"));
    _discard = new QPushButton(L::txLeaveDiscard(), this);
    _discard->setObjectName(QStringLiteral("leaveDiscard"));
    _save = new QPushButton(L::txLeaveSave(), this);
    _save->setObjectName(QStringLiteral("leaveSave"));
    UiStyleTokens::applyOutlinedButtonStyle(_cancel);
    UiStyleTokens::applyOutlinedButtonStyle(_discard);
    UiStyleTokens::applyPrimaryButtonStyle(_save);
    for (QPushButton* b : {_cancel, _discard, _save}) {
        // In a dialog, push buttons are auto-default, so Enter could press one that the user did
        // not choose; this turns that off for all three.
        b->setAutoDefault(false);
        b->setMinimumHeight(36);
    }
    buttons->addStretch(1);
    buttons->addWidget(_cancel);
    buttons->addWidget(_discard);
    buttons->addWidget(_save);
    root->addLayout(buttons);
    // The answer is stored before accept(), since closing leads to the callback that reads it. All
    // three buttons accept, even Cancel, so the dialog's result code does not tell them apart;
    // only `_answer` does.
    connect(_cancel, &QPushButton::clicked, this, [this] {
        _answer = Answer::cancel;
        accept();
    });
    connect(_discard, &QPushButton::clicked, this, [this] {
        _answer = Answer::discard;
        accept();
    });
    connect(_save, &QPushButton::clicked, this, [this] {
        _answer = Answer::save;
        accept();
    });
}

InvoiceLeaveDialog* InvoiceLeaveDialog::ask(QWidget* parent, std::function<void(Answer)> answered) {
    auto* dialog = new InvoiceLeaveDialog(parent);
    // The result code is ignored for that reason. The answer is read from the dialog inside the
    // callback, and an empty `answered` is allowed.
    WindowModal::open(dialog, [dialog, answered = std::move(answered)](int) {
        if (answered) {
            answered(dialog->answer());
        }
    });
    return dialog;
}

/*
 * Builds a modal question about dropping a draft and leaves acting on the answer to the caller.
 * Both buttons merely end the dialog, as rejected or accepted, and ask() passes the dialog to
 * WindowModal together with the caller's callback, so the draft itself isn't touched here.
 */
#include "invoicing/ui/open_draft_close_question.h"

#include "l10n/app_localizations.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;

OpenDraftCloseQuestion::OpenDraftCloseQuestion(const QString& draftTitle, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("openDraftCloseQuestion"));
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    setWindowTitle(L::txOpenDraftCloseTitle(draftTitle));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 18, 20, 16);
    root->setSpacing(12);
    auto* title = new QLabel(L::txOpenDraftCloseTitle(draftTitle), this);
    title->setObjectName(QStringLiteral("openDraftCloseTitle"));
    title->setStyleSheet(QStringLiteral("font-size:17px;font-weight:700;"));
    auto* body = new QLabel(L::txOpenDraftCloseBody(), this);
    body->setWordWrap(true);
    body->setMinimumWidth(340);
    root->addWidget(title);
    root->addWidget(body);
    auto* buttons = new QHBoxLayout;
    _cancel = new QPushButton(L::cancel(), this);
    _cancel->setObjectName(QStringLiteral("openDraftCloseCancel"));
    _close = new QPushButton(L::txOpenDraftCloseWithoutSave(), this);
    _close->setObjectName(QStringLiteral("openDraftCloseConfirm"));
    UiStyleTokens::applyOutlinedButtonStyle(_cancel);
    UiStyleTokens::applyPrimaryButtonStyle(_close);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one. With that off, the dialog doesn't turn a stray Enter into an answer.
    for (QPushButton* b : {_cancel, _close}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(36);
    }
    // The stretch goes in first, so both buttons gather at the trailing edge: on the right in a
    // left-to-right layout, on the left in a right-to-left one.
    buttons->addStretch(1);
    buttons->addWidget(_cancel);
    buttons->addWidget(_close);
    root->addLayout(buttons);
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_close, &QPushButton::clicked, this, &QDialog::accept);
}

void OpenDraftCloseQuestion::ask(QWidget* parent, const QString& draftTitle, std::function<void()> closeDraft) {
    WindowModal::ask(new OpenDraftCloseQuestion(draftTitle, parent), std::move(closeDraft));
}

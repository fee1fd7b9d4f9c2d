/*
 * Shows a modal dialog with one text field and hands the text to a callback when it is accepted.
 * The constructor fills the field with the starting text and wires the save button and Enter to
 * accept, the cancel button to reject. ask() creates the dialog, and its callback reads the field
 * through the dialog pointer.
 */
#include "invoicing/ui/open_draft_rename_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;

OpenDraftRenameDialog::OpenDraftRenameDialog(const QString& draftTitle, const QString& startText, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("openDraftRenameDialog"));
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    setWindowTitle(L::txOpenDraftRenameTitle(draftTitle));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 18, 20, 16);
    root->setSpacing(10);
    auto* title = new QLabel(L::txOpenDraftRenameTitle(draftTitle), this);
    title->setStyleSheet(QStringLiteral("font-size:17px;font-weight:700;"));
    auto* label = new QLabel(L::txOpenDraftNameLabel(), this);
    _field = new QLineEdit(startText, this);
    _field->setObjectName(QStringLiteral("openDraftNameField"));
    _field->setPlaceholderText(L::txOpenDraftNameHint());
    // Names are typed in Arabic: the field reads from the right.
    _field->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    // In a right-to-left field a plain AlignRight would be mirrored to the left; AlignAbsolute
    // prevents that. Setting the direction here also overrides the one inherited from the dialog,
    // so it holds in English too.
    _field->setLayoutDirection(Qt::RightToLeft);
    _field->setMinimumWidth(360);
    _field->setMinimumHeight(36);
    label->setBuddy(_field);
    root->addWidget(title);
    root->addWidget(label);
    root->addWidget(_field);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(L::cancel(), this);
    cancel->setObjectName(QStringLiteral("openDraftRenameCancel"));
    _save = new QPushButton(L::txOpenDraftRenameSave(), this);
    _save->setObjectName(QStringLiteral("openDraftRenameSave"));
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    UiStyleTokens::applyPrimaryButtonStyle(_save);
    // Enter in the field also reaches the dialog, which would press an auto-default button,
    // possibly cancel. With this off, returnPressed alone decides what Enter does.
    for (QPushButton* b : {cancel, _save}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(36);
    }
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(_save);
    root->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_save, &QPushButton::clicked, this, &QDialog::accept);
    connect(_field, &QLineEdit::returnPressed, this, &QDialog::accept);
    _field->setFocus(Qt::OtherFocusReason);
}

void OpenDraftRenameDialog::ask(QWidget* parent, const QString& draftTitle, const QString& startText,
                                std::function<void(const QString& text)> named) {
    auto* dialog = new OpenDraftRenameDialog(draftTitle, startText, parent);
    // The field is read while the dialog still lives.
    WindowModal::ask(dialog, [dialog, named = std::move(named)] {
        // Calling an empty std::function would throw. The text is passed on untrimmed, and an
        // empty one is not held back.
        if (named) {
            named(dialog->nameField()->text());
        }
    });
}

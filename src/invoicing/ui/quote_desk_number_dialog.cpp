/*
 * Asks for one number in a small dialog and passes it to a callback. ask creates and opens the
 * dialog; pressing the apply button parses the text into _value and closes the dialog, and the
 * callback then reads that value. Cancelling, or text that can't be parsed, leaves _value empty,
 * so the callback isn't run.
 */
#include "invoicing/ui/quote_desk_number_dialog.h"

#include "invoicing/quote_desk_line_book.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using L = AppLocalizations;

QuoteDeskNumberDialog::QuoteDeskNumberDialog(QWidget* parent, const QString& title, const QString& label,
                                             double start)
    : QDialog(parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("quoteDeskNumberDialog"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(title);
    setMinimumWidth(320);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 18, 20, 16);
    root->setSpacing(14);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("quoteDeskNumberTitle"));
    heading->setWordWrap(true);
    heading->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    heading->setStyleSheet(QStringLiteral("font-size:15px;font-weight:700;"));
    root->addWidget(heading);
    _field = new QLineEdit(this);
    _field->setObjectName(QStringLiteral("quoteDeskNumberField"));
    _field->setPlaceholderText(label);
    _field->setText(QuoteDeskLineBook::fmtQty(start));
    _field->setAlignment(Qt::AlignCenter);
    // This is a hint for on-screen keyboards and does not restrict typing, so apply still has to
    // cope with any text.
    _field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _field->setMinimumHeight(46);
    _field->setStyleSheet(QStringLiteral("font-size:22px;font-weight:700;"));
    // The dialog runs right to left, but a number has to be typed and read from left to right.
    _field->setLayoutDirection(Qt::LeftToRight);
    root->addWidget(_field);
    auto* hint = new QLabel(label, this);
    hint->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(colors.textMuted)));
    root->addWidget(hint);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(L::qdCancel(), this);
    cancel->setObjectName(QStringLiteral("quoteDeskNumberCancel"));
    auto* apply = new QPushButton(L::qdApply(), this);
    apply->setObjectName(QStringLiteral("quoteDeskNumberApply"));
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    UiStyleTokens::applyPrimaryButtonStyle(apply);
    // Enter in the field presses "تطبيق".
    cancel->setAutoDefault(false);
    // With auto-default off for cancel, apply remains the default button even when the focus moves
    // to cancel.
    apply->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    root->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, &QuoteDeskNumberDialog::apply);
    // The zero timer waits for the event loop, so focus and selection are set after the
    // constructor and typing replaces the start value. With the field as context, the call is
    // dropped if the field is destroyed first.
    QTimer::singleShot(0, _field, [f = _field] {
        f->setFocus();
        f->selectAll();
    });
}

void QuoteDeskNumberDialog::apply() {
    _value = QuoteDeskLineBook::parseTyped(_field->text());
    // Unreadable text closes the dialog like a cancel; it does not keep it open for correction.
    if (_value) {
        accept();
    } else {
        reject();
    }
}

QuoteDeskNumberDialog* QuoteDeskNumberDialog::ask(QWidget* parent, const QString& title, const QString& label,
                                                  double start, std::function<void(double value)> applied) {
    auto* dialog = new QuoteDeskNumberDialog(parent, title, label, start);
    // The dialog still stands while its answer is delivered.
    WindowModal::ask(dialog, [dialog, applied = std::move(applied)] {
        // Both are checked: the dialog may have closed without a number, and the caller may have
        // passed an empty function.
        if (const std::optional<double> value = dialog->value(); value && applied) {
            applied(*value);
        }
    });
    return dialog;
}

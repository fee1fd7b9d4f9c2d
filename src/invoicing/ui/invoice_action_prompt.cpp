/*
 * Builds two kinds of small message dialog from one common frame. shell() creates the window with
 * its icon, title and text and hands back the layout, to which confirm() adds a "no" and a "yes"
 * button and outcome() a single one. The buttons only accept or reject the dialog; showing it, and
 * running the action after a "yes", is left to WindowModal. Both functions size the dialog last,
 * when its buttons are in place.
 */
#include "invoicing/ui/invoice_action_prompt.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* wrapped(const QString& text, QWidget* parent, const QString& style) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    return label;
}

// The caller must pass a valid address in layout: it receives the root layout, already holding
// icon, title and text, so that the button row lands below them.
QDialog* shell(QWidget* parent, const QString& name, const QString& title, const QString& icon, const QColor& color,
               const QString& text, QVBoxLayout** layout) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    // A fixed width lets the wrapped text take the height it needs.
    dialog->setFixedWidth(440);
    auto* root = new QVBoxLayout(dialog);
    root->setContentsMargins(24, 22, 24, 16);
    root->setSpacing(10);
    auto* badge = new QLabel(dialog);
    badge->setPixmap(KitIcons::pixmap(icon, color, 36));
    badge->setAlignment(Qt::AlignCenter);
    root->addWidget(badge);
    // The fixed width less the left and right margins of 24 each, which leaves 392. A change to
    // the width or the margins must be made here too.
    const int textWidth = 440 - 48;
    for (QLabel* label : {wrapped(title, dialog, QStringLiteral("font-size: 15pt; font-weight: 800;")),
                          wrapped(text, dialog, QStringLiteral("font-size: 11pt; color: %1;")
                                                    .arg(AppDesign::css(colors.textSecondary)))}) {
        // The wrapped height is known only once the label has its font.
        label->ensurePolished();
        label->setMinimumHeight(label->heightForWidth(textWidth));
        root->addWidget(label);
    }
    UiStyleTokens::rtlArabicShell(dialog);
    *layout = root;
    return dialog;
}
} // namespace

// The icon is the same for every question; dangerous changes its colour and that of the yes
// button. The caller gets no return value, so whatever depends on the answer belongs in yes.
void InvoiceActionPrompt::confirm(QWidget* parent, const QString& title, const QString& text, const QString& noLabel,
                                  const QString& yesLabel, bool dangerous, std::function<void()> yes) {
    const QColor danger = AppTheme::instance().colors().deleteAction;
    QVBoxLayout* root = nullptr;
    QDialog* dialog = shell(parent, QStringLiteral("invoiceActionConfirm"), title, QStringLiteral("warning"),
                            dangerous ? danger : AppTheme::instance().seedColor(), text, &root);
    auto* row = new QHBoxLayout;
    auto* no = new QPushButton(noLabel, dialog);
    no->setObjectName(QStringLiteral("invoiceActionConfirmNo"));
    UiStyleTokens::applyOutlinedButtonStyle(no);
    auto* yesButton = new QPushButton(yesLabel, dialog);
    yesButton->setObjectName(QStringLiteral("invoiceActionConfirmYes"));
    UiStyleTokens::applyPrimaryButtonStyle(yesButton);
    // Replaces the style sheet of the yes button, so it has to follow the primary style above.
    if (dangerous) {
        yesButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                          " border-radius: 8px; padding: 8px 18px; font-weight: 700; }")
                               .arg(danger.name())
                               .arg(AppDesign::css(AppTheme::instance().colors().onAccent)));
    }
    // Enter answers "no" unless the user has moved to the other button, so a stray key press does
    // not confirm a deletion.
    no->setDefault(true);
    row->addStretch(1);
    row->addWidget(no);
    row->addWidget(yesButton);
    row->addStretch(1);
    root->addLayout(row);
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(yesButton, &QPushButton::clicked, dialog, &QDialog::accept);
    // The width is fixed, so this settles the height for the wrapped text and the buttons.
    dialog->adjustSize();
    WindowModal::ask(dialog, std::move(yes));
}

// Reports a finished action. The success flag selects only the icon and its colour; the texts come
// from the caller and must match it.
void InvoiceActionPrompt::outcome(QWidget* parent, bool success, const QString& title, const QString& text,
                                  const QString& buttonLabel) {
    const QColor color = success ? AppTheme::instance().colors().successCheck : AppTheme::instance().colors().errorText;
    QVBoxLayout* root = nullptr;
    QDialog* dialog = shell(parent, QStringLiteral("invoiceActionOutcome"), title,
                            success ? QStringLiteral("check_circle") : QStringLiteral("error"), color, text, &root);
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(buttonLabel, dialog);
    ok->setObjectName(QStringLiteral("invoiceActionOutcomeButton"));
    UiStyleTokens::applyPrimaryButtonStyle(ok);
    ok->setDefault(true);
    row->addStretch(1);
    row->addWidget(ok);
    row->addStretch(1);
    root->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    dialog->adjustSize();
    WindowModal::open(dialog);
}

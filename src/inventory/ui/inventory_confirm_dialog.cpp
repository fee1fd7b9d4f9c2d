/*
 * Builds a small modal dialog from a `Spec` and opens it without blocking the caller. The
 * constructor lays out icon, title, scrollable body and buttons, and whether `yesText` is empty
 * decides which button row appears. `ask` and `notice` allocate the dialog, hand it to
 * `WindowModal` with the caller's callback and return the pointer, so the answer arrives through
 * the callback and not as a return value.
 */
#include "inventory/ui/inventory_confirm_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using L = AppLocalizations;

InventoryConfirmDialog::InventoryConfirmDialog(QWidget* parent, const Spec& spec) : QDialog(parent) {
    setObjectName(spec.objectName);
    setModal(true);
    setWindowTitle(spec.title);
    // Any language other than English lays the dialog out from right to left.
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 20, 24, 16);
    root->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setPixmap(KitIcons::pixmap(spec.icon, spec.iconColor, 36, 2.0));
    icon->setAlignment(Qt::AlignCenter);
    root->addWidget(icon);
    auto* title = new QLabel(spec.title, this);
    title->setObjectName(QStringLiteral("inventoryConfirmTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700; color: %1;").arg(AppDesign::css(c.textStrong)));
    root->addWidget(title);
    // The label has no parent yet; `setWidget` below gives it to the scroll area, which then owns
    // it. Plain text format shows markup characters in the body literally.
    _body = new QLabel(spec.body);
    _body->setObjectName(QStringLiteral("inventoryConfirmBody"));
    _body->setWordWrap(true);
    _body->setTextFormat(Qt::PlainText);
    _body->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(AppDesign::css(c.textBody)));
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(_body);
    // The label follows the viewport's width, so long text wraps and grows downward. Past the 260
    // pixel limit it scrolls vertically, which is why the horizontal bar can stay off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(260);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _body->setContentsMargins(8, 4, 8, 4);
    setMinimumWidth(400);
    root->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // In this branch `_cancel` stays null, so `cancelButton()` returns null for a notice.
    if (spec.yesText.isEmpty()) {
        _yes = new QPushButton(L::close(), this);
        UiStyleTokens::applyPrimaryButtonStyle(_yes);
        connect(_yes, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(_yes);
    } else {
        _cancel = new QPushButton(L::cancel(), this);
        _cancel->setObjectName(QStringLiteral("inventoryConfirmCancel"));
        UiStyleTokens::applyOutlinedButtonStyle(_cancel);
        connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(_cancel);
        _yes = new QPushButton(spec.yesText, this);
        // `destructive` is true unless the caller clears it, so a harmless question has to opt out
        // of the error colour.
        if (spec.destructive) {
            _yes->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px;"
                                               " padding: 8px 18px; font-weight: 700; }")
                                    .arg(AppDesign::css(c.errorStrong), AppDesign::css(c.onAccent))
                                    .arg(AppDesign::borderRadiusControl));
        } else {
            UiStyleTokens::applyPrimaryButtonStyle(_yes);
        }
        connect(_yes, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(_yes);
    }
    _yes->setObjectName(QStringLiteral("inventoryConfirmYes"));
    _yes->setDefault(true);
    root->addLayout(buttons);
    DialogFit::fit(this, QSize(440, 300));
}

QString InventoryConfirmDialog::bodyText() const { return _body->text(); }

// `spec.yesText` must not be empty here, or the constructor builds the one-button form and there
// is no way to cancel by button.
InventoryConfirmDialog* InventoryConfirmDialog::ask(QWidget* parent, const Spec& spec, std::function<void()> yes) {
    auto* dialog = new InventoryConfirmDialog(parent, spec);
    WindowModal::ask(dialog, std::move(yes));
    return dialog;
}

InventoryConfirmDialog* InventoryConfirmDialog::notice(QWidget* parent, const Spec& spec, std::function<void()> closed) {
    // Works on a copy, because the empty `yesText` is what selects the one-button form; any text
    // the caller filled in is dropped.
    Spec s = spec;
    s.yesText.clear();
    auto* dialog = new InventoryConfirmDialog(parent, s);
    // The result is ignored, so accepting and rejecting both count as closed. The check is needed
    // because `closed` defaults to an empty function, and calling one throws.
    WindowModal::open(dialog, [closed = std::move(closed)](int) {
        if (closed) {
            closed();
        }
    });
    return dialog;
}

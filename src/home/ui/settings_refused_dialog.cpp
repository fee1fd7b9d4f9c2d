/*
 * Shows a fixed refusal message with a single way out, so it has no result for the caller to act
 * on. The constructor draws a bordered card that fills the dialog and stacks a badge, title, text
 * and button in it, with colours taken from the current theme. The static function creates the
 * dialog and hands it to the window-modal helper.
 */
#include "home/ui/settings_refused_dialog.h"
#include "ui_kit/window_modal.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/ui_style_tokens.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;

SettingsRefusedDialog::SettingsRefusedDialog(QWidget* parent) : QDialog(parent) {
    const AppThemeData theme = AppTheme::instance().themeData();
    setObjectName(QStringLiteral("settingsRefusedDialog"));
    setWindowTitle(L::settingsManagerOnlyTitle());
    setMinimumWidth(360);
    setMaximumWidth(460);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("settingsRefusedCard"));
    // The rule names the card by its object name. A bare QFrame selector would also match the
    // labels inside, because QLabel derives from QFrame, and give each of them a border.
    card->setStyleSheet(QStringLiteral("QFrame#settingsRefusedCard { border: 1px solid %1; border-radius: 18px; }")
                            .arg(AppDesign::rgba(AppDesign::withOpacity(theme.scheme.outline, 0.35))));
    outer->addWidget(card);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 18);
    layout->setSpacing(12);
    auto* badge = new QLabel(card);
    badge->setPixmap(KitIcons::pixmap(QStringLiteral("admin_shield"), theme.scheme.error, 28, devicePixelRatioF()));
    badge->setAlignment(Qt::AlignCenter);
    // A 60 by 60 square with a corner radius of 30, half its side, comes out as a circle. Change
    // the size and the radius together.
    badge->setFixedSize(60, 60);
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 30px; border: none;")
                             .arg(AppDesign::rgba(AppDesign::withOpacity(theme.scheme.errorContainer, 0.55))));
    layout->addWidget(badge, 0, Qt::AlignHCenter);
    auto* title = new QLabel(L::settingsManagerOnlyTitle(), card);
    title->setObjectName(QStringLiteral("settingsRefusedTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 15pt; font-weight: 800; border: none;"));
    layout->addWidget(title);
    auto* body = new QLabel(L::settingsManagerOnlyBody(), card);
    body->setObjectName(QStringLiteral("settingsRefusedBody"));
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    body->setStyleSheet(QStringLiteral("border: none; line-height: 150%;"));
    layout->addWidget(body);
    auto* close = new QPushButton(L::close(), card);
    close->setObjectName(QStringLiteral("settingsRefusedClose"));
    close->setProperty("variant", "filled");
    // As the default button it also answers the Enter key.
    close->setDefault(true);
    UiStyleTokens::applyPrimaryButtonStyle(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    UiStyleTokens::rtlArabicShell(this);
}

// This static function hides QWidget::show() for this class, so a plain show() call on this type
// does not compile.
void SettingsRefusedDialog::show(QWidget* parent) {
    WindowModal::open(new SettingsRefusedDialog(parent));
}

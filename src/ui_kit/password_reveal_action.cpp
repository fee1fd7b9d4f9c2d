/*
 * Adds a checkable action to a line edit and switches the edit's echo mode as it is toggled.
 * Toggling, a language change and a theme change all lead to refresh, which derives icon and text
 * from the checked state alone.
 */
#include "ui_kit/password_reveal_action.h"

#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QLineEdit>

PasswordRevealAction* PasswordRevealAction::attach(QLineEdit* field) {
    auto* action = new PasswordRevealAction(field);
    field->addAction(action, QLineEdit::TrailingPosition);
    return action;
}

PasswordRevealAction::PasswordRevealAction(QLineEdit* field) : QAction(field), _field(field) {
    // The field's name is read once, so it must be set before attach is called.
    setObjectName(field->objectName() + QStringLiteral("Eye"));
    setCheckable(true);
    field->setEchoMode(QLineEdit::Password);
    connect(this, &QAction::toggled, this, [this](bool shown) {
        _field->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
        refresh();
    });
    connect(&AppLocaleState::instance(), &AppLocaleState::languageChanged, this, &PasswordRevealAction::refresh);
    connect(&AppTheme::instance(), &AppTheme::changed, this, &PasswordRevealAction::refresh);
    refresh();
}

void PasswordRevealAction::refresh() {
    const bool shown = isChecked();
    // The icon and the tip describe what the next click does, not the current state.
    setIcon(KitIcons::icon(shown ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                           AppTheme::instance().colors().textMuted, 18));
    const QString tip = shown ? AppLocalizations::hidePassword() : AppLocalizations::showPassword();
    setToolTip(tip);
    setText(tip);
}

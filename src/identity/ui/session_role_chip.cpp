/*
 * Turns a role key into a styled label when it is constructed: the text comes from the static
 * label lookup, the colours from the role's colour pair.
 */
#include "identity/ui/session_role_chip.h"

#include "identity/ui/role_colors.h"
#include "ui_kit/app_design.h"
#include "l10n/app_localizations.h"

using L = AppLocalizations;

QString SessionRoleChip::labelFor(const QString& role) {
    // Only this comparison ignores case and outer spaces, so " Guest " gets the guest label. Other
    // keys go to the lookup exactly as given.
    if (role.trimmed().toLower() == QLatin1String("guest")) {
        return L::sessionIdentityGuestLabel();
    }
    return L::securityRole(role);
}

SessionRoleChip::SessionRoleChip(const QString& role, bool compact, QWidget* parent) : QLabel(parent) {
    setText(labelFor(role));
    // Plain text makes a label holding markup characters show them literally, since QLabel would
    // otherwise detect rich text by itself.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    // The role is read whole: the chip keeps its width and its neighbours
    // give way ("مدير (المسؤول)" is never cut to "دير (المسؤول)").
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const auto colors = RoleColors::of(role);
    // The compact form adds a thin border from the text colour at 22% opacity.
    if (compact) {
        setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 9px;"
                                     " padding: 1px 8px; font-size: 9.5px; font-weight: 700; }")
                          .arg(AppDesign::rgba(colors.foreground), AppDesign::rgba(AppDesign::withOpacity(colors.background, 0.92)),
                               AppDesign::rgba(AppDesign::withOpacity(colors.foreground, 0.22))));
    } else {
        setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 11px; padding: 3px 10px;"
                                     " font-size: 11px; font-weight: 600; }")
                          .arg(AppDesign::rgba(colors.foreground), AppDesign::rgba(colors.background)));
    }
}

/*
 * Builds the strip once in the constructor: name, role and density are read there and no setter
 * exists, so a changed sign-in needs a new bar. Blank names become a dash through shownName, which
 * the identity sheet uses as well. A mouse release inside the strip emits tapped, and what opens
 * then is up to the receiver.
 */
#include "identity/ui/session_identity_bar.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "identity/ui/session_role_chip.h"
#include "ui_kit/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

using L = AppLocalizations;

// Trims before testing, so a name of spaces alone gives the dash too, and " Ana " gives "Ana".
QString SessionIdentityBar::shownName(const QString& displayName) {
    const QString n = displayName.trimmed();
    return n.isEmpty() ? QStringLiteral("—") : n;
}

SessionIdentityBar::SessionIdentityBar(const QString& displayName, const QString& role, bool dense, QWidget* parent)
    : QFrame(parent) {
    setCursor(Qt::PointingHandCursor);
    setToolTip(L::sessionIdentityTapTooltip());
    setObjectName(QStringLiteral("sessionIdentityBar"));
    const AppStyleColors& colors = AppTheme::instance().colors();
    setStyleSheet(QStringLiteral("QFrame#sessionIdentityBar { background: transparent; border-radius: 10px; }"
                                 " QFrame#sessionIdentityBar:hover { background: %1; }")
                      .arg(AppDesign::css(colors.onAccentHover)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    // The name gives way to the role chip: it is shortened with an ellipsis
    // (whole in its tool tip) in the room the chip leaves, at most 220
    // pixels; the chip is always read whole.
    _name = new ElidedLabel(shownName(displayName), this);
    // Chained arg calls fill the lowest number first, so the size goes into %1 and the colour into
    // %2 although %2 stands earlier in the text.
    _name->setStyleSheet(QStringLiteral("color: %2; font-weight: 700; font-size: %1px; background: transparent;")
                             .arg(dense ? 11.5 : 12.5)
                             .arg(AppDesign::css(colors.onAccent)));
    _name->setMaximumWidth(220);
    row->addWidget(_name, 1);
    row->addWidget(new SessionRoleChip(role, true, this));
    auto* more = new QLabel(this);
    more->setPixmap(KitIcons::pixmap(QStringLiteral("expand_more"), colors.onAccentIcon, 18, 2.0));
    more->setStyleSheet(QStringLiteral("background: transparent;"));
    row->addWidget(more);
}

QString SessionIdentityBar::nameText() const { return _name->shownText(); }

void SessionIdentityBar::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // A press that is dragged off the strip and let go outside does not count as a tap.
    if (rect().contains(event->position().toPoint())) {
        Q_EMIT tapped();
    }
}

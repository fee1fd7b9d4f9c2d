/*
 * Makes the frames and labels for the page, writing the current theme colours into each style
 * sheet as text when the widget is built.
 */
#include "identity/ui/users_security_styles.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QFrame>
#include <QLabel>

namespace UsersSecurityStyles {

const AppStyleColors& colors() { return AppTheme::instance().colors(); }

QString css(const QColor& color) { return AppDesign::css(color); }

QFrame* card(const QString& objectName) {
    auto* f = new QFrame;
    f->setObjectName(objectName);
    // The rule is tied to the object name because labels are frames too and would otherwise get
    // the border and background as well.
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background: palette(base); border: 1px solid %2; border-radius: 16px; }")
                         .arg(objectName, css(colors().rosterCardLine)));
    return f;
}

QLabel* sectionTitle(const QString& t) {
    auto* l = new QLabel(t);
    QFont f = l->font();
    f.setBold(true);
    // A 10 point font becomes 11.5 points.
    f.setPointSizeF(f.pointSizeF() * 1.15);
    l->setFont(f);
    l->setWordWrap(true);
    return l;
}

QLabel* mutedNote(const QString& t) {
    auto* l = new QLabel(t);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors().textMuted)));
    return l;
}

} // namespace UsersSecurityStyles

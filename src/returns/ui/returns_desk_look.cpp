#include "returns/ui/returns_desk_look.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

QToolButton* ReturnsDeskLook::iconButton(QWidget* parent, const QString& icon, const QString& tip,
                                         const QString& name, const QColor& color) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(KitIcons::icon(icon, color, 22));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFixedSize(38, 38);
    return b;
}

QFrame* ReturnsDeskLook::hairline(QWidget* parent, bool vertical) {
    auto* f = new QFrame(parent);
    if (vertical) {
        f->setFixedWidth(1);
    } else {
        f->setFixedHeight(1);
    }
    f->setStyleSheet(QStringLiteral("background:%1;").arg(AppDesign::css(AppTheme::instance().colors().lineSoft)));
    return f;
}

QLabel* ReturnsDeskLook::mutedLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(AppTheme::instance().colors().textMuted)));
    return l;
}

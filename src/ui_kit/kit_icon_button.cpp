/*
 * Makes a flat tool button of fixed square size, owned by its parent; the icon is drawn once in
 * the given colour and does not follow later changes.
 */
#include "ui_kit/kit_icon_button.h"

#include "ui_kit/kit_icons.h"

#include <QToolButton>

QToolButton* KitIconButton::make(QWidget* parent, const QString& icon, const QString& tip, const QString& name,
                                 const QColor& color, int side) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(KitIcons::icon(icon, color, kIconSize));
    b->setIconSize(QSize(kIconSize, kIconSize));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFixedSize(side, side);
    return b;
}

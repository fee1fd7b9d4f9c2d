/*
 * Builds small widgets coloured from the current theme; the colour is written into the style sheet
 * at creation, so a widget made earlier keeps its colour if the theme changes.
 */
#include "returns/ui/returns_desk_look.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QFrame>
#include <QLabel>

QFrame* ReturnsDeskLook::hairline(QWidget* parent, bool vertical) {
    auto* f = new QFrame(parent);
    if (vertical) {
        // Only the thickness is fixed; the length is left to the layout that holds the line.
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

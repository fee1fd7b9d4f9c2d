/*
 * Builds the labels, chips and icon buttons of the voiding pages with one look. Each function
 * reads the current theme, writes its colours into the widget and returns the widget to the caller
 * for placing and connecting. Those colours are fixed at that moment, so a page built under
 * another theme gets other ones. The parent passed in owns the widget, as usual in Qt.
 */
#include "cash/ui/void_page_controls.h"

#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

QLabel* VoidPageControls::title(const QString& text, QWidget* parent) {
    const AppThemeData t = AppTheme::instance().themeData();
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("voidPageTitle"));
    label->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700; color: %1;").arg(t.scheme.onSurface.name()));
    return label;
}

QLabel* VoidPageControls::explanation(const QString& text, QWidget* parent) {
    const AppThemeData t = AppTheme::instance().themeData();
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("voidPageExplanation"));
    // Without wrapping, a long explanation would force the page to be at least as wide as its
    // text.
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(t.scheme.onSurfaceVariant.name()));
    return label;
}

QPushButton* VoidPageControls::chip(const QString& text, const QString& objectName, QWidget* parent) {
    const AppThemeData t = AppTheme::instance().themeData();
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    // A chip only toggles itself; where one choice must exclude the others, the caller has to
    // group the chips.
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(34);
    // The five colours fill %1 to %5 in order, and %4 serves as both background and border of a
    // checked chip, so its outline disappears into the fill.
    b->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px; "
                       "padding: 4px 16px; font-weight: 600; } QPushButton:checked { background: %4; color: %5; "
                       "border-color: %4; }")
            .arg(t.scheme.surface.name(), t.scheme.onSurface.name(), t.scheme.outline.name(),
                 t.scheme.secondaryContainer.name(), t.scheme.onSecondaryContainer.name()));
    return b;
}

QToolButton* VoidPageControls::iconButton(const QString& icon, const QString& tooltip, bool tinted,
                                          const QString& objectName, QWidget* parent) {
    const AppThemeData t = AppTheme::instance().themeData();
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setToolTip(tooltip);
    b->setCursor(Qt::PointingHandCursor);
    b->setIconSize(QSize(22, 22));
    b->setFixedSize(40, 40);
    // The icon is drawn in its final colour and at 22 pixels, the same as the icon size set above;
    // change the two together.
    b->setIcon(KitIcons::icon(icon, tinted ? t.scheme.onPrimaryContainer : t.scheme.onSurfaceVariant, 22));
    // An untinted button stays flat until the pointer is over it; a tinted one takes its whole
    // shape from the style sheet below.
    b->setAutoRaise(!tinted);
    if (tinted) {
        // A radius of 20 on the fixed 40 by 40 pixels makes a full circle, so the two sizes belong
        // together. The disabled rule replaces only the background and keeps the shape.
        b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 20px; } "
                                        "QToolButton:disabled { background: %2; }")
                             .arg(t.scheme.primaryContainer.name(), t.scheme.surfaceContainerHigh.name()));
    }
    return b;
}

/*
 * Builds style sheets from the seed colour and the theme's named colours, and puts them on
 * buttons, text fields and tiles. The style functions return plain strings with the colours of the
 * moment written in, and the apply functions set those strings on a widget. Nothing here listens
 * for a theme or seed change, so the apply functions must be called again to recolour a widget.
 * They expect a widget that is not null, whereas the two layout direction helpers accept null.
 */
#include "ui_kit/ui_style_tokens.h"

#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "l10n/ui_date_time_format.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

QWidget* UiStyleTokens::rtlArabicShell(QWidget* view) {
    // A null view skips the language test and is handed back as null. Returning the view lets the
    // call wrap the expression that creates it.
    if (view != nullptr && UiDateTimeFormat::isArabicLocaleUi()) {
        view->setLayoutDirection(Qt::RightToLeft);
    }
    return view;
}

QWidget* UiStyleTokens::forceRtlShell(QWidget* view) {
    if (view != nullptr) {
        view->setLayoutDirection(Qt::RightToLeft);
    }
    return view;
}

QString UiStyleTokens::primaryButtonStyle() {
    // The first arg call fills %1 to %3 by position, not by order in the text: seed, the disabled
    // mix, then the text colour. The second call takes the lowest marker left, %4, so a new colour
    // has to go into the first call and the radius be renumbered.
    return QStringLiteral("QPushButton { background: %1; color: %3; border: none; border-radius: %4px;"
                          " padding: 8px 20px; min-height: 36px; font-weight: 700; }"
                          " QPushButton:disabled { background: %2; }")
        .arg(AppDesign::rgba(ModuleScreenChrome::seed()),
             AppDesign::rgba(ModuleScreenChrome::mix(ModuleScreenChrome::seed(),
                                                     AppTheme::instance().colors().tintBase, 0.5)),
             AppDesign::css(AppTheme::instance().colors().onAccent))
        .arg(AppDesign::borderRadiusControl);
}

QString UiStyleTokens::outlinedButtonStyle() {
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                          " border-radius: %3px; padding: 8px 20px; min-height: 36px; font-weight: 700; }")
        .arg(AppDesign::rgba(ModuleScreenChrome::mix(ModuleScreenChrome::seed(),
                                                     AppTheme::instance().colors().shadeBase, 0.22)),
             AppDesign::css(AppTheme::instance().colors().fieldLine))
        .arg(AppDesign::borderRadiusControl);
}

void UiStyleTokens::applyPrimaryButtonStyle(QPushButton* button) { button->setStyleSheet(primaryButtonStyle()); }

void UiStyleTokens::applyOutlinedButtonStyle(QPushButton* button) { button->setStyleSheet(outlinedButtonStyle()); }

QString UiStyleTokens::formFieldStyle() {
    // 1.4 px cannot be drawn by a style sheet border; the focused border is 2 px
    // with one pixel less padding, so the text does not move.
    const AppStyleColors& c = AppTheme::instance().colors();
    // Text sits 13 px from the outer edge in both states: 1 + 12 at rest, 2 + 11 with focus.
    // Change border and padding together.
    return QStringLiteral("QLineEdit { background: %2; color: %3; border: 1px solid %4;"
                          " border-radius: %5px; padding: 12px; }"
                          " QLineEdit:focus { border: 2px solid %1; padding: 11px; }")
        .arg(AppDesign::rgba(ModuleScreenChrome::seed()), AppDesign::css(c.fieldBackground),
             AppDesign::css(c.textStrong), AppDesign::css(c.fieldLine))
        .arg(AppDesign::borderRadiusControl);
}

void UiStyleTokens::applyFormFieldDecoration(QLineEdit* field, const QString& label) {
    field->setPlaceholderText(label);
    // The placeholder disappears once text is typed; the tooltip keeps the label within reach.
    field->setToolTip(label);
    field->setStyleSheet(formFieldStyle());
}

QString UiStyleTokens::optionTileStyle() {
    const AppStyleColors& c = AppTheme::instance().colors();
    // These are bare declarations without a selector, so the caller can put them inside a rule of
    // its own, as applyOptionTileDecoration does.
    return QStringLiteral("background: %1; border: 1px solid %2; border-radius: %3px;")
        .arg(AppDesign::css(c.surfaceCard), AppDesign::css(c.fieldLine))
        .arg(AppDesign::borderRadiusControl);
}

void UiStyleTokens::applyOptionTileDecoration(QFrame* tile) {
    // The name goes into the selector below, which keeps the border and background off child
    // frames. It must be set before the sheet is built, and renaming the tile afterwards loses the
    // style.
    if (tile->objectName().isEmpty()) {
        tile->setObjectName(QStringLiteral("optionTile"));
    }
    tile->setStyleSheet(QStringLiteral("QFrame#%1 { %2 }").arg(tile->objectName(), optionTileStyle()));
    auto* shadow = new QGraphicsDropShadowEffect(tile);
    shadow->setColor(AppTheme::instance().colors().tileShadow);
    shadow->setOffset(0, 1);
    shadow->setBlurRadius(4);
    // The tile takes ownership and deletes its former effect, so repeated calls do not pile up
    // shadows. It also means that any other graphics effect on the tile is replaced.
    tile->setGraphicsEffect(shadow);
}

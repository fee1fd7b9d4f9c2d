#include "ui_kit/ui_style_tokens.h"

#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/app_design.h"
#include "l10n/ui_date_time_format.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

QWidget* UiStyleTokens::rtlArabicShell(QWidget* view) {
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
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                          " padding: 8px 20px; min-height: 36px; font-weight: 700; }"
                          " QPushButton:disabled { background: %2; }")
        .arg(AppDesign::rgba(ModuleScreenChrome::seed()),
             AppDesign::rgba(ModuleScreenChrome::mix(ModuleScreenChrome::seed(), Qt::white, 0.5)));
}

QString UiStyleTokens::outlinedButtonStyle() {
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid #A8B8C8;"
                          " border-radius: 10px; padding: 8px 20px; min-height: 36px; font-weight: 700; }")
        .arg(AppDesign::rgba(ModuleScreenChrome::mix(ModuleScreenChrome::seed(), Qt::black, 0.22)));
}

void UiStyleTokens::applyPrimaryButtonStyle(QPushButton* button) { button->setStyleSheet(primaryButtonStyle()); }

void UiStyleTokens::applyOutlinedButtonStyle(QPushButton* button) { button->setStyleSheet(outlinedButtonStyle()); }

QString UiStyleTokens::formFieldStyle() {
    // 1.4 px cannot be drawn by a style sheet border; the focused border is 2 px
    // with one pixel less padding, so the text does not move.
    return QStringLiteral("QLineEdit { background: white; color: #0F172A; border: 1px solid #A8B8C8;"
                          " border-radius: 10px; padding: 12px; }"
                          " QLineEdit:focus { border: 2px solid %1; padding: 11px; }")
        .arg(AppDesign::rgba(ModuleScreenChrome::seed()));
}

void UiStyleTokens::applyFormFieldDecoration(QLineEdit* field, const QString& label) {
    field->setPlaceholderText(label);
    field->setToolTip(label);
    field->setStyleSheet(formFieldStyle());
}

QString UiStyleTokens::optionTileStyle() {
    return QStringLiteral("background: white; border: 1px solid #A8B8C8; border-radius: 10px;");
}

void UiStyleTokens::applyOptionTileDecoration(QFrame* tile) {
    if (tile->objectName().isEmpty()) {
        tile->setObjectName(QStringLiteral("optionTile"));
    }
    tile->setStyleSheet(QStringLiteral("QFrame#%1 { %2 }").arg(tile->objectName(), optionTileStyle()));
    auto* shadow = new QGraphicsDropShadowEffect(tile);
    shadow->setColor(QColor(0, 0, 0, 0x11));
    shadow->setOffset(0, 1);
    shadow->setBlurRadius(4);
    tile->setGraphicsEffect(shadow);
}

/*
 * Turns the theme's colours and the current seed into one style sheet string for the product
 * editor. dialogSheet() first reduces the colours to CSS text, then fills a list of rules with
 * them and joins the list. The rules find their widgets by class, object name and the dynamic
 * property "role", so they take effect only where widgets carry those exact names. The result is a
 * snapshot: after a change of theme or seed the sheet has to be made again and set again.
 */
#include "catalog/ui/product_editor_style.h"

#include "catalog/ui/product_editor_icons.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/module_screen_chrome.h"

#include <QStringList>

QString ProductEditorStyle::dialogSheet(bool compact) {
    const QColor seed = ModuleScreenChrome::seed();
    const AppStyleColors& c = AppTheme::instance().colors();
    const QString s = seed.name();
    const QString muted = AppDesign::css(c.editorTextMuted);
    const QString text = AppDesign::css(c.textStrong);
    // Only the resting background of the fields depends on compact; the other rules come out the
    // same in both forms.
    const QString fieldBg = AppDesign::css(compact ? c.fieldBackground : c.editorField);
    const QString fieldLine = AppDesign::css(c.editorFieldLine);
    const QString card = AppDesign::css(c.surfaceCard);
    const QString cardLine = AppDesign::css(c.editorCardLine);
    const QString divider = AppDesign::css(c.editorDivider);
    // The last argument is the share of the second colour, so 0.92 leaves a faint trace of the
    // seed.
    const QString soft = ModuleScreenChrome::mix(seed, c.tintBase, 0.92).name();
    // Bare declarations without a selector, so the line edit and the drop-down rules can put the
    // same text between their own braces.
    const QString disabled = QStringLiteral("background: %1; color: %2;")
                                 .arg(AppDesign::css(c.editorFieldDisabled), AppDesign::css(c.editorTextDisabled));
    // A style sheet takes the arrow only by path, so the icon goes through a PNG file. If the file
    // cannot be written the path is empty and the arrow rule ends up with an empty url(), while
    // the other rules still stand.
    const QString arrow = ProductEditorIcons::filePath(QStringLiteral("expand"), c.textSecondary, 18);
    // Border and padding add up to the same total with and without focus, so a field does not
    // shift its text when it gains focus. For line edits that is 1 + 7 = 2 + 6 = 8 pixels
    // vertically and 1 + 10 = 2 + 9 = 11 horizontally; for drop-downs 1 + 6 = 2 + 5 = 7
    // vertically. Change both rules of a pair together.
    const QStringList rules = {
        QStringLiteral("QDialog#addProductDialog { background: %1; }").arg(AppDesign::css(c.editorBackground)),
        QStringLiteral("QLabel[role=\"fieldCaption\"] { color: %1; font-weight: 600; }").arg(AppDesign::css(c.textBody)),
        QStringLiteral("QLabel[role=\"fieldError\"] { color: %1; font-size: 12px; }").arg(AppDesign::css(c.errorText)),
        QStringLiteral("QLabel[role=\"fieldNote\"] { color: %1; font-size: 12px; }").arg(muted),
        QStringLiteral("QLabel#editorTitle { color: %1; font-size: 17px; font-weight: 700; }").arg(text),
        QStringLiteral("QLabel#editorSubtitle { color: %1; font-size: 12px; }").arg(muted),
        QStringLiteral("QLineEdit, QPlainTextEdit { background: %1; color: %2; border: 1px solid %3;"
                       " border-radius: %4px; padding: 7px 10px; }")
            .arg(fieldBg, text, fieldLine)
            .arg(AppDesign::borderRadiusControl),
        QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus { border: 2px solid %1; padding: 6px 9px; }").arg(s),
        QStringLiteral("QLineEdit:disabled { %1 }").arg(disabled),
        QStringLiteral("QComboBox { background: %1; color: %2; border: 1px solid %3; border-radius: %4px;"
                       " padding: 6px 10px; min-height: 22px; }")
            .arg(fieldBg, text, fieldLine)
            .arg(AppDesign::borderRadiusControl),
        QStringLiteral("QComboBox:focus { border: 2px solid %1; padding: 5px 9px; }").arg(s),
        QStringLiteral("QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right;"
                       " width: 22px; border: none; }"),
        QStringLiteral("QComboBox::down-arrow { image: url(%1); width: 18px; height: 18px; }").arg(arrow),
        QStringLiteral("QComboBox:disabled { %1 }").arg(disabled),
        QStringLiteral("QComboBox QAbstractItemView { background: %1; selection-background-color: %2; }")
            .arg(AppDesign::css(c.fieldBackground), soft),
        QStringLiteral("QFrame#editorCard { background: %1; border: 1px solid %2; border-radius: 14px; }")
            .arg(card, cardLine),
        QStringLiteral("QFrame#switchBox { background: %1; border-radius: 12px; }").arg(soft),
        QStringLiteral("QFrame#imageBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(card, cardLine),
        QStringLiteral("QFrame#imagePanel { background: %1; border: 1px solid %2; border-radius: 14px; }")
            .arg(card, cardLine),
        QStringLiteral("QFrame#actionBar { background: %1; border-top: 1px solid %2; }").arg(soft, divider),
        QStringLiteral("QFrame#editorDivider { background: %1; }").arg(divider),
        QStringLiteral("QScrollArea#editorScroll { background: transparent; border: none; }"),
        QStringLiteral("QWidget#editorFormContent { background: transparent; }"),
        QStringLiteral("QProgressBar { border: none; background: %1; }").arg(AppDesign::css(c.editorProgressTrack)),
        QStringLiteral("QProgressBar::chunk { background: %1; }").arg(s),
        QStringLiteral("QCheckBox { color: %1; font-weight: 600; spacing: 8px; }").arg(text),
    };
    return rules.join(QLatin1Char(' '));
}

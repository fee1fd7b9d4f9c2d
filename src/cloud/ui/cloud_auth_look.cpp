/*
 * Applies theme colours and sizes to widgets the caller already has, and creates the two message
 * boxes. The theme is read during each call and written into a style sheet, so a widget keeps
 * those colours until it is styled again. The boxes start hidden, and showText is what brings them
 * up or puts them away. For a left-to-right field in a right-to-left form, styleField has to run
 * first, since typedLeftToRight moves the icon it added.
 */
#include "cloud/ui/cloud_auth_look.h"

#include "l10n/app_locale_state.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Every button here that carries an icon says "text-align: center": without
// it Qt 6.4 puts a wide button's icon and text apart in right-to-left.
void CloudAuthLook::stylePrimaryButton(QPushButton* button) {
    const AppThemeData theme = AppTheme::instance().themeData();
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    // Each arg() call fills the lowest-numbered places still open, so the order matters: the first
    // call takes %1 and %2 for the colours, the next %3 for the radius, the last %4 and %5 for the
    // disabled state.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; font-weight: bold; border: none;"
                                         " border-radius: %3px; padding: 8px 16px; text-align: center; }"
                                         " QPushButton:disabled { background: %4; color: %5; }")
                              .arg(AppDesign::css(theme.scheme.primary), AppDesign::css(theme.scheme.onPrimary))
                              .arg(theme.filledButtonRadius)
                              .arg(AppDesign::css(theme.scheme.primary, 0.45), AppDesign::css(theme.scheme.onPrimary, 0.8)));
}

void CloudAuthLook::styleField(QLineEdit* field, const QString& iconName) {
    const AppThemeData theme = AppTheme::instance().themeData();
    field->setMinimumHeight(42);
    // With focus the border changes from 1 to 2 pixels and to the primary colour; the radius comes
    // from the first rule and holds in both states.
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: %2px; padding: 4px 8px; }"
                                        " QLineEdit:focus { border: 2px solid %3; }")
                             .arg(AppDesign::css(theme.scheme.outlineVariant))
                             .arg(theme.fieldRadius)
                             .arg(AppDesign::css(theme.scheme.primary)));
    // An empty name leaves the field without an icon. A second call with a name would add a second
    // icon, because actions add up while the style sheet is replaced.
    if (!iconName.isEmpty()) {
        // The leading side follows the field's layout direction: left in a left-to-right field,
        // right in a right-to-left one.
        field->addAction(KitIcons::icon(iconName, theme.mutedText(), 18), QLineEdit::LeadingPosition);
    }
}

void CloudAuthLook::typedLeftToRight(QLineEdit* field) {
    field->setLayoutDirection(Qt::LeftToRight);
    // In a left-to-right form the leading side is already the reading start, so the icon can stay
    // where it is.
    if (AppLocaleState::instance().layoutDirection() != Qt::RightToLeft) {
        return;
    }
    // Left to right, the leading side is the left: the icon moves to the
    // trailing side, which is the right.
    for (QAction* action : field->actions()) {
        field->removeAction(action);
        field->addAction(action, QLineEdit::TrailingPosition);
    }
}

QLabel* CloudAuthLook::errorBox(QWidget* parent) {
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* box = new QLabel(parent);
    box->setObjectName(QStringLiteral("cloudAuthError"));
    box->setWordWrap(true);
    // Lets the user select the message with the mouse and copy it.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; border-radius: 10px;"
                                      " padding: 8px 10px; }")
                           .arg(AppDesign::css(theme.colors.errorContainer), AppDesign::css(theme.colors.onErrorContainer),
                                AppDesign::css(theme.colors.errorStrong, 0.4)));
    // An explicit hide keeps the box out of sight when its parent is shown, until showText makes
    // it visible.
    box->hide();
    return box;
}

// Differs from the error box in its calmer theme colours and in having no border and no selectable
// text.
QLabel* CloudAuthLook::hintBox(QWidget* parent) {
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* box = new QLabel(parent);
    box->setObjectName(QStringLiteral("cloudAuthOfflineHint"));
    box->setWordWrap(true);
    box->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 8px 10px; }")
                           .arg(AppDesign::css(theme.scheme.secondaryContainer),
                                AppDesign::css(theme.scheme.onSecondaryContainer)));
    box->hide();
    return box;
}

void CloudAuthLook::showText(QLabel* box, const QString& text) {
    box->setText(text);
    // A hidden box takes no room in a layout, so an empty message leaves no coloured gap in the
    // form.
    box->setVisible(!text.isEmpty());
}

// Qt mirrors AlignLeft and AlignRight in a right-to-left widget. AlignAbsolute turns that off, so
// right means the right edge here. The alignment is fixed at the call and has to be set again if
// the direction changes.
void CloudAuthLook::alignToReadingStart(QLabel* label, Qt::LayoutDirection direction) {
    // A Latin name or address would otherwise follow its own direction and
    // sit at the left of an Arabic page.
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                        (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
}

/*
 * Puts a coloured entry into a menu by wrapping a tool button in a widget action. A click travels
 * from the button to the action's trigger, which runs the caller's function, and then the menu is
 * closed.
 */
#include "invoicing/ui/invoice_menu_entries.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

void InvoiceMenuEntries::addDanger(QMenu* menu, const QString& icon, const QString& text,
                                   std::function<void()> action) {
    const QColor danger = AppTheme::instance().colors().deleteAction;
    auto* entry = new QWidgetAction(menu);
    auto* button = new QToolButton(menu);
    button->setObjectName(QStringLiteral("invoiceMenuDangerEntry"));
    button->setText(text);
    button->setIcon(KitIcons::icon(icon, danger, 18));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; padding: 6px 12px; border: none; text-align: left; }"
                                         " QToolButton:hover { background: %2; }")
                              .arg(danger.name())
                              .arg(AppDesign::css(AppTheme::instance().colors().errorTint)));
    entry->setDefaultWidget(button);
    entry->setText(text);
    // The button takes the mouse click itself, so the entry is triggered by hand and the menu
    // closed afterwards; trigger runs its slots directly, so the action is called before the
    // close.
    QObject::connect(button, &QToolButton::clicked, menu, [menu, entry] { entry->trigger(); menu->close(); });
    QObject::connect(entry, &QAction::triggered, menu, [action] { action(); });
    menu->addAction(entry);
}

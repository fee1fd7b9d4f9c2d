/*
 * Builds the menu from two static lists of entries: plain icon-and-label actions for the panels, a
 * separator, then two-line widget rows for the reports. Both kinds of item copy their Choice into
 * the trigger connection, so a pick from either half reaches the same callback. Labels and colours
 * are read while the menu is built, so an existing menu keeps the language and theme of that
 * moment.
 */
#include "partners/ui/supplier_report_menu.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidgetAction>

using L = AppLocalizations;

QList<SupplierReportMenu::Entry> SupplierReportMenu::panels() {
    return {{Panel::outstanding, QStringLiteral("schedule"), L::suppliersChipOutstandingReport(), {}},
            {Panel::balancesCheck, QStringLiteral("check_circle"), L::suppliersMenuBalancesCheck(), {}}};
}

QList<SupplierReportMenu::Entry> SupplierReportMenu::reports(bool withStatement) {
    QList<Entry> entries;
    if (withStatement)
        entries << Entry{ReportId::SupplierStatement, QStringLiteral("receipt"), L::supplierStatementMenuLabel(),
                         L::supplierStatementMenuTitle()};
    return entries + QList<Entry>{{ReportId::SuppliersDeferred, QStringLiteral("group"), L::supplierPaymentsMenuLabel(),
             L::supplierPaymentsReportTitle()},
            {ReportId::SuppliersByPayment, QStringLiteral("bar_chart"), L::supplierPaymentsByMethodMenuLabel(),
             L::supplierPaymentsByMethodReportTitle()}};
}

// Returns the menu without showing it. It belongs to `parent`; with a null parent the caller has
// to delete it. `chosen` is called unchecked, so it must hold a function.
QMenu* SupplierReportMenu::build(QWidget* parent, const std::function<void(const Choice&)>& chosen, bool withStatement) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("supplierReportMenu"));
    const QColor ink = colors.textBody;
    for (const Entry& e : panels()) {
        QAction* a = menu->addAction(KitIcons::icon(e.icon, ink, 20), e.label);
        const Choice choice = e.choice;
        // Callback and choice are captured by value because the pick comes after build() has
        // returned, when the referenced function object and the list entry may be gone.
        QObject::connect(a, &QAction::triggered, menu, [chosen, choice] { chosen(choice); });
    }
    menu->addSeparator();
    for (const Entry& e : reports(withStatement)) {
        // The label with the Arabic title small and grey under it.
        auto* action = new QWidgetAction(menu);
        auto* row = new QWidget(menu);
        row->setObjectName(QStringLiteral("supplierReportMenuItem"));
        row->setAttribute(Qt::WA_Hover);
        // The selector names the row, so the hover background stays off the labels inside it.
        row->setStyleSheet(QStringLiteral("QWidget#supplierReportMenuItem:hover { background: %1; }")
                               .arg(AppDesign::css(colors.reportMenuHover)));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(10, 6, 14, 6);
        auto* icon = new QLabel(row);
        icon->setPixmap(KitIcons::icon(e.icon, ink, 20).pixmap(20, 20));
        h->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(new QLabel(e.label, row));
        auto* sub = new QLabel(e.title, row);
        sub->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;")
                               .arg(AppDesign::css(colors.textFaint)));
        texts->addWidget(sub);
        h->addLayout(texts, 1);
        // The action takes ownership of the row, so both go away with the menu.
        action->setDefaultWidget(row);
        menu->addAction(action);
        const Choice choice = e.choice;
        QObject::connect(action, &QAction::triggered, menu, [chosen, choice] { chosen(choice); });
    }
    return menu;
}

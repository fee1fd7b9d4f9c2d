#include "partners/ui/supplier_report_menu.h"

#include "l10n/app_localizations.h"
#include "ui_kit/kit_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidgetAction>

using L = AppLocalizations;

QList<SupplierReportMenu::Entry> SupplierReportMenu::panels() {
    return {{kOutstanding, QStringLiteral("schedule"), L::suppliersMenuOutstanding(), {}},
            {kBalancesCheck, QStringLiteral("check_circle"), L::suppliersMenuBalancesCheck(), {}}};
}

QList<SupplierReportMenu::Entry> SupplierReportMenu::reports() {
    return {{L::supplierStatementMenuTitle(), QStringLiteral("receipt"), L::supplierStatementMenuLabel(),
             L::supplierStatementMenuTitle()},
            {L::supplierPaymentsReportTitle(), QStringLiteral("group"), L::supplierPaymentsMenuLabel(),
             L::supplierPaymentsReportTitle()},
            {L::supplierPaymentsByMethodReportTitle(), QStringLiteral("bar_chart"), L::supplierPaymentsByMethodMenuLabel(),
             L::supplierPaymentsByMethodReportTitle()}};
}

QMenu* SupplierReportMenu::build(QWidget* parent, const std::function<void(const QString&)>& chosen) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("supplierReportMenu"));
    const QColor ink(0x33, 0x41, 0x55);
    for (const Entry& e : panels()) {
        QAction* a = menu->addAction(KitIcons::icon(e.icon, ink, 20), e.label);
        a->setData(e.value);
        const QString value = e.value;
        QObject::connect(a, &QAction::triggered, menu, [chosen, value] { chosen(value); });
    }
    menu->addSeparator();
    for (const Entry& e : reports()) {
        // The label with the Arabic title small and grey under it.
        auto* action = new QWidgetAction(menu);
        action->setData(e.value);
        auto* row = new QWidget(menu);
        row->setObjectName(QStringLiteral("supplierReportMenuItem"));
        row->setAttribute(Qt::WA_Hover);
        row->setStyleSheet(QStringLiteral("QWidget#supplierReportMenuItem:hover { background: #EEF2FF; }"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(10, 6, 14, 6);
        auto* icon = new QLabel(row);
        icon->setPixmap(KitIcons::icon(e.icon, ink, 20).pixmap(20, 20));
        h->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(new QLabel(e.label, row));
        auto* sub = new QLabel(e.title, row);
        sub->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px;"));
        texts->addWidget(sub);
        h->addLayout(texts, 1);
        action->setDefaultWidget(row);
        menu->addAction(action);
        const QString value = e.value;
        QObject::connect(action, &QAction::triggered, menu, [chosen, value] { chosen(value); });
    }
    return menu;
}

/*
 * Lays out a heading as a single row of icon, title and optional action button. The button exists
 * only when an action label was given; otherwise the accessor returns null, so callers must check
 * it.
 */
#include "banking/ui/finance_section_title.h"

#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_line_label.h"
#include "ui_kit/app_design.h"

#include <QHBoxLayout>
#include <QPushButton>

FinanceSectionTitle::FinanceSectionTitle(const QString& title, const QColor& color, const QString& icon,
                                         const QString& actionLabel, std::function<void()> onAction, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("financeSectionTitle"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    row->addWidget(FinanceHubUi::iconWell(color, icon, 32, 18, this));
    auto* t = new FinanceLineLabel(title, this);
    t->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 15px;")
                         .arg(AppDesign::css(FinanceHubUi::strongText())));
    // The stretch gives the title all spare width, which pushes the button to the end of the row.
    row->addWidget(t, 1);
    if (!actionLabel.isEmpty()) {
        _button = new QPushButton(actionLabel, this);
        _button->setProperty("variant", "text");
        _button->setObjectName(QStringLiteral("sectionAction"));
        // The handler is copied into the connection, so it outlives the constructor; an empty one
        // makes the click do nothing.
        connect(_button, &QPushButton::clicked, this, [onAction] {
            if (onAction) onAction();
        });
        row->addWidget(_button);
    }
}

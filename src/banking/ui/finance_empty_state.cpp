/*
 * Fills an otherwise empty place with a centred column of icon, title and message, and a button
 * when there is something to do. Everything is built once in the constructor. The title and
 * message are also stored as given, so the accessors return them without asking the labels.
 */
#include "banking/ui/finance_empty_state.h"

#include "banking/ui/finance_hub_ui.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FinanceEmptyState::FinanceEmptyState(const QString& icon, const QString& title, const QString& message,
                                     const QColor& color, const QString& actionLabel, std::function<void()> onAction,
                                     QWidget* parent)
    : QWidget(parent), _title(title), _message(message) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("financeEmptyState"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 24, 16, 24);
    col->setSpacing(8);
    // The alignment keeps the well at its own width in the middle; without it the layout would
    // give it the whole column width.
    col->addWidget(FinanceHubUi::iconWell(color, icon, 64, 30, this), 0, Qt::AlignHCenter);
    auto* t = new QLabel(title, this);
    t->setObjectName(QStringLiteral("emptyTitle"));
    t->setAlignment(Qt::AlignCenter);
    t->setWordWrap(true);
    t->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 15px;")
                         .arg(AppDesign::css(FinanceHubUi::strongText())));
    col->addWidget(t);
    auto* m = new QLabel(message, this);
    m->setObjectName(QStringLiteral("emptyMessage"));
    m->setAlignment(Qt::AlignCenter);
    m->setWordWrap(true);
    m->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(FinanceHubUi::mutedText())));
    col->addWidget(m);
    // A label without an action would give a dead button, and calling an empty std::function
    // throws. In either case no button is made and actionButton() stays null.
    if (!actionLabel.isEmpty() && onAction) {
        _button = new QPushButton(KitIcons::icon(QStringLiteral("add"), colors.onAccent, 18), actionLabel, this);
        _button->setObjectName(QStringLiteral("emptyAction"));
        // The text colour is %3 because the arg calls below fill the background, then the radius,
        // then this colour.
        _button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %3; border: none; border-radius: %2px;"
                                              " padding: 8px 18px; font-weight: bold; }")
                                   .arg(AppDesign::css(FinanceHubUi::focusBlue()))
                                   .arg(AppDesign::borderRadiusControl)
                                   .arg(AppDesign::css(colors.onAccent)));
        // The lambda holds its own copy of the action, since the parameter is gone once the
        // constructor returns.
        connect(_button, &QPushButton::clicked, this, [onAction] { onAction(); });
        col->addWidget(_button, 0, Qt::AlignHCenter);
    }
}

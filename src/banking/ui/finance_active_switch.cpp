/*
 * Shows a title, a hint and a checkbox in one card and passes changes of the checkbox to a
 * callback. The checkbox holds the state; the card keeps no copy, and its own tap action is left
 * empty.
 */
#include "banking/ui/finance_active_switch.h"

#include "banking/ui/finance_hub_ui.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using L = AppLocalizations;

FinanceActiveSwitch::FinanceActiveSwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : FinanceSoftCard(AppTheme::instance().colors().surfaceCard, 10, {}, parent) {
    setObjectName(QStringLiteral("financeActiveSwitch"));
    auto* row = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(L::finActiveTitle(), this);
    title->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(AppDesign::css(FinanceHubUi::strongText())));
    auto* hint = new QLabel(L::finActiveHint(), this);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppDesign::css(FinanceHubUi::mutedText())));
    texts->addWidget(title);
    texts->addWidget(hint);
    row->addLayout(texts, 1);
    _switch = new QCheckBox(this);
    _switch->setObjectName(QStringLiteral("activeSwitch"));
    _switch->setAccessibleName(L::finActiveTitle());
    // Set before the signal is connected, so the starting value is not reported as a change.
    _switch->setChecked(value);
    // toggled also fires when code changes the value through setChecked(), which the account
    // form's setActiveValue() relies on. An empty callback is allowed.
    connect(_switch, &QCheckBox::toggled, this, [onChanged](bool on) {
        if (onChanged) onChanged(on);
    });
    row->addWidget(_switch);
    body()->addLayout(row);
}

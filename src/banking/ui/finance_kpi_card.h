#pragma once

#include "banking/ui/finance_soft_card.h"

class FinanceLineLabel;

// A white card with an icon well in its colour, the label (one line, grey)
// above the value (one line, bold). Tapping runs the action when given.
class FinanceKpiCard : public FinanceSoftCard {
    Q_OBJECT
public:
    FinanceKpiCard(const QString& label, const QString& value, const QColor& color, const QString& icon,
                   std::function<void()> onTap = {}, QWidget* parent = nullptr);

    QString label() const;
    QString value() const;

private:
    FinanceLineLabel* _label = nullptr;
    FinanceLineLabel* _value = nullptr;
};

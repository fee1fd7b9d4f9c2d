#pragma once

#include "banking/ui/finance_soft_card.h"

class QCheckBox;

// "الحساب نشط" above "يمكن استخدامه في البيع والشراء" in a soft card, with a
// switch showing the value; changing it runs the change action with the
// new value.
class FinanceActiveSwitch : public FinanceSoftCard {
    Q_OBJECT
public:
    FinanceActiveSwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);

    QCheckBox* switchBox() const { return _switch; }

private:
    QCheckBox* _switch = nullptr;
};

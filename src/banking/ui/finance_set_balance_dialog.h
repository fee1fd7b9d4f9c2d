#pragma once

#include "banking/finance_account_kind.h"
#include "banking/finance_money_format.h"
#include "banking/ui/finance_form_dialog.h"

#include <functional>

class QLineEdit;

// Sets an account's current balance: one field that starts at the current
// balance with two decimals. A text that does not read as an amount is
// refused with a message and nothing is written; a failure of the setter is
// shown in the dialog, which stays open.
class FinanceSetBalanceDialog : public FinanceFormDialog {
    Q_OBJECT
public:
    FinanceSetBalanceDialog(FinanceAccountKind kind, double current, const FinanceMoneyFormat& money,
                            std::function<void(double)> setter, QWidget* parent = nullptr);

    QLineEdit* field() const { return _field; }
    QString messageText() const;
    void save();

private:
    std::function<void(double)> _setter;
    QLineEdit* _field = nullptr;
    Hint _message;
};

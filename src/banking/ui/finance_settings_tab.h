#pragma once

#include "settings/store_ui_preferences.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QRadioButton;
class QToolButton;

// The banking preferences of the finance hub: the cheque alert window (a
// stepper from 0 to 365 days), when a cheque moves its bank's balance, and
// whether cheque and card payments also write cash-box rows, each switch
// with a plain line on what it does. It shows the record it is given; every
// change is handed to the owner as the one field changed, which writes it
// and builds the tab again from what was stored.
class FinanceSettingsTab : public QWidget {
    Q_OBJECT
public:
    using Change = std::function<void(const StoreUiPreferences::Changes&)>;
    FinanceSettingsTab(const StoreUiPreferences& prefs, Change onChange, QWidget* parent = nullptr);

    QToolButton* decreaseButton() const { return _minus; }
    QToolButton* increaseButton() const { return _plus; }
    QLabel* daysLabel() const { return _days; }
    QRadioButton* onClearOption() const { return _onClear; }
    QRadioButton* onIssueOption() const { return _onIssue; }
    QCheckBox* chequeCashSwitch() const { return _chequeCash; }
    QCheckBox* cardCashSwitch() const { return _cardCash; }

private:
    QToolButton* _minus = nullptr;
    QToolButton* _plus = nullptr;
    QLabel* _days = nullptr;
    QRadioButton* _onClear = nullptr;
    QRadioButton* _onIssue = nullptr;
    QCheckBox* _chequeCash = nullptr;
    QCheckBox* _cardCash = nullptr;
};

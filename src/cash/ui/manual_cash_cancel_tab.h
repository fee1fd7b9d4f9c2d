#pragma once

#include "cash/cash_movement_row.h"

#include "banking/finance_money_format.h"

#include <QVariantMap>
#include <QWidget>
#include <vector>

class AccountingService;
class QPushButton;
class QToolButton;
class VoidListArea;
class VoidRowCard;

// The manual tab of the voucher-voiding page: the newest 150 manual
// receipt and payment lines of the cash screen, narrowed by direction,
// each voided after a confirmation.
class ManualCashCancelTab : public QWidget {
    Q_OBJECT
public:
    ManualCashCancelTab(AccountingService& service, const FinanceMoneyFormat& money, QWidget* parent = nullptr);

    bool isLoading() const;
    VoidListArea* listArea() const { return _list; }
    void load();

private:
    void setDirection(const QString& direction);
    void showRows();
    void syncControls();
    VoidRowCard* card(const CashMovementRow& row);

    AccountingService& _service;
    FinanceMoneyFormat _money;
    QString _direction;
    std::vector<CashMovementRow> _rows;
    QPushButton* _chipAll = nullptr;
    QPushButton* _chipIn = nullptr;
    QPushButton* _chipOut = nullptr;
    QToolButton* _refresh = nullptr;
    VoidListArea* _list = nullptr;
};

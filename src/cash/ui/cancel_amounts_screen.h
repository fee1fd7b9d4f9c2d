#pragma once

#include "cash/cash_movement_row.h"

#include "banking/finance_money_format.h"
#include "partners/partner_payment_voucher_row.h"

#include <QDialog>
#include <QVariantMap>
#include <vector>

class AccountingService;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class VoidListArea;
class VoidRowCard;

// The admin page for taking back an amount that went through the cash box:
// the manual receipt and payment lines of the cash screen, or the customer
// receipts and supplier payments that have a cash row. It lists the newest
// 80 of the chosen source, narrows them by a fragment of the movement's
// identifiers (and the cashbook by direction), and voids the row picked
// after a confirmation. Rows of invoices, returns, expenses and opening
// balances are never offered.
class CancelAmountsScreen : public QDialog {
    Q_OBJECT
public:
    enum class Source { Cashbook, Payments };

    CancelAmountsScreen(AccountingService& service, const QString& currencyCode, int currencyParts,
                        QWidget* parent = nullptr);

    Source source() const { return _source; }
    bool isLoading() const;
    VoidListArea* listArea() const { return _list; }

private:
    void build();
    void setSource(Source source);
    void setDirection(const QString& direction);
    void applyMovement();
    void clearMovement();
    void load();
    void showRows();
    void syncControls();
    VoidRowCard* cashCard(const CashMovementRow& row);
    VoidRowCard* paymentCard(const PartnerPaymentVoucherRow& row);

    AccountingService& _service;
    FinanceMoneyFormat _money;
    Source _source = Source::Cashbook;
    QString _direction;
    QString _applied;
    std::vector<CashMovementRow> _cashRows;
    std::vector<PartnerPaymentVoucherRow> _paymentRows;

    QToolButton* _refresh = nullptr;
    QPushButton* _cashbookPart = nullptr;
    QPushButton* _paymentsPart = nullptr;
    QLineEdit* _field = nullptr;
    QToolButton* _search = nullptr;
    QToolButton* _clear = nullptr;
    QWidget* _chips = nullptr;
    QPushButton* _chipAll = nullptr;
    QPushButton* _chipIn = nullptr;
    QPushButton* _chipOut = nullptr;
    VoidListArea* _list = nullptr;
};

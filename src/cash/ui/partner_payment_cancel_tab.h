#pragma once

#include "banking/finance_money_format.h"
#include "partners/partner_payment_voucher_row.h"

#include <QWidget>
#include <vector>

class AccountingService;
class QLineEdit;
class QToolButton;
class VoidListArea;
class VoidRowCard;

// A tab of the voucher-voiding page: the newest 80 receipt vouchers of the
// customers, or payment vouchers of the suppliers, that went through the
// cash box, searched by a fragment of the voucher number or identifiers,
// each voided after a confirmation.
class PartnerPaymentCancelTab : public QWidget {
    Q_OBJECT
public:
    PartnerPaymentCancelTab(AccountingService& service, const FinanceMoneyFormat& money, const QString& partnerKind,
                            QWidget* parent = nullptr);

    bool isLoading() const;
    VoidListArea* listArea() const { return _list; }
    void load();

private:
    void applySearch();
    void clearSearch();
    void showRows();
    void syncControls();
    VoidRowCard* card(const PartnerPaymentVoucherRow& row);

    AccountingService& _service;
    FinanceMoneyFormat _money;
    QString _kind;
    QString _applied;
    std::vector<PartnerPaymentVoucherRow> _rows;
    QLineEdit* _field = nullptr;
    QToolButton* _search = nullptr;
    QToolButton* _clear = nullptr;
    QToolButton* _refresh = nullptr;
    VoidListArea* _list = nullptr;
};

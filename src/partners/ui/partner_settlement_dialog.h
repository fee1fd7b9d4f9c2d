#pragma once

#include "banking/finance_money_format.h"
#include "partners/partner_kind.h"
#include "partners/settlement_result.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;
struct PartnerSettlementInput;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// The partner the settlement dialog offers.
struct SettlementPartner {
    QString id;
    QString name;
};

// Records a receipt from a customer or a payment to a supplier: the
// partner from a searchable list with its current balance, the method
// (cash, bank account, card, wallet, cheque), the amount and a
// description. A non-cash method first captures its instrument; closing
// that capture writes nothing. The settlement is recorded and its
// instrument attached as one step: when the instrument cannot be attached
// the payment is taken back, so a second press never records it twice.
class PartnerSettlementDialog : public QDialog {
    Q_OBJECT
public:
    // The method codes in the order of their chips.
    static const QStringList& methodCodes();
    // "bank_account" and "card" pay by "bank", "wallet" and "check" by
    // themselves, anything else by "cash".
    static QString toZorvPay(const QString& method);

    PartnerSettlementDialog(AccountingService& service, PartnerKind kind, FinanceMoneyFormat money,
                            std::vector<SettlementPartner> partners, const QString& initialPartnerId,
                            QWidget* parent = nullptr);

    // Opens over the parent without a loop of its own: returns at once
    // (null when refused or for an empty list); `recorded` gets the result
    // after the dialog closed, only when a settlement was recorded.
    static PartnerSettlementDialog* start(AccountingService& service, QWidget* parent, PartnerKind kind,
                                          const FinanceMoneyFormat& money, std::vector<SettlementPartner> partners,
                                          const QString& initialPartnerId,
                                          std::function<void(const SettlementResult&)> recorded);

    const std::optional<SettlementResult>& result() const { return _result; }
    QString selectedId() const { return _selectedId; }
    double due() const { return _due; }
    QString method() const { return _method; }
    bool isBusy() const { return _busy; }
    bool fillDueEnabled() const;
    QStringList filteredIds() const;
    QString balanceText() const;

    QLineEdit* amountField() const { return _amount; }
    QLineEdit* noteField() const { return _note; }
    void setSearchText(const QString& text);
    void choosePartner(const QString& id);
    void chooseMethod(const QString& code);
    void fillDue();
    // Checks the amount, opens the method's capture (a non-cash method) and
    // records the settlement once it was confirmed; returns at once.
    void submit();
    // Messages go to notice dialogs; tests answer them here instead.
    void setNoticeHandler(std::function<void(bool isError, const QString&)> handler) { _notice = std::move(handler); }

private:
    void refreshList();
    void refreshBalance();
    void refreshMethods();
    void setBusy(bool busy);
    void record(double amount, const PartnerSettlementInput& instrument, const QString& captureNote);
    void notice(bool isError, const QString& text);
    QString partnerName() const;

    AccountingService& _service;
    PartnerKind _kind;
    FinanceMoneyFormat _money;
    std::vector<SettlementPartner> _partners;
    QString _selectedId;
    QString _method = QStringLiteral("cash");
    double _due = 0.0;
    bool _busy = false;
    bool _balanceKnown = false;
    std::optional<SettlementResult> _result;
    std::function<void(bool, const QString&)> _notice;
    QPointer<QDialog> _capture;

    QLineEdit* _search = nullptr;
    QListWidget* _list = nullptr;
    QLabel* _noMatch = nullptr;
    QLabel* _balance = nullptr;
    QPushButton* _fill = nullptr;
    std::vector<std::pair<QString, QPushButton*>> _methodChips;
    QLineEdit* _amount = nullptr;
    QLineEdit* _note = nullptr;
    QPushButton* _cancel = nullptr;
    QPushButton* _confirm = nullptr;
    QToolButton* _close = nullptr;
};

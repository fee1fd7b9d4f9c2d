#pragma once

#include "invoicing/editor_money_format.h"
#include "returns/returnable_line.h"

#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

class AccountingService;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// A return against one saved invoice: what is left of each product on it,
// the quantities to take back (none at first), the refund in cash or on the
// partner's account, and a reason. Saving writes one sales or purchase
// return through the returns service under the store's return policies.
class ReturnFromInvoiceDialog : public QDialog {
    Q_OBJECT
public:
    ReturnFromInvoiceDialog(AccountingService& service, QWidget* parent, const QString& invoiceId, bool isSale,
                            std::vector<ReturnableLine> lines, QString displayNumber,
                            std::optional<QString> partnerId, EditorMoneyFormat money);

    // openReturnFromInvoiceDialog: refuses without the create-returns right
    // and when nothing of the invoice is left to return (each with a snack
    // bar over `parent`), else runs the dialog. True when a return was saved.
    static bool openForInvoice(AccountingService& service, QWidget* parent, const QString& invoiceId, bool isSale);

    const std::vector<ReturnableLine>& lines() const { return _lines; }
    // The quantity to return of line `index` (kept within 0..remaining).
    void setReturnQuantity(int index, double quantity);
    double returnQuantity(int index) const;
    void returnAll();
    // "cash" or "credit"; credit is offered only with a partner.
    void setRefundKind(const QString& kind);
    QString refundKind() const;
    void setReason(const QString& reason);
    // Σ quantity × price of the chosen quantities.
    double linesValue() const;
    // Saves the return; false (with the message shown) when it was refused.
    bool saveReturn();
    QString savedReturnId() const { return _savedId; }
    QString lastMessage() const { return _lastMessage; }

private:
    void refreshValue();

    AccountingService& _service;
    QString _invoiceId;
    bool _sale = true;
    std::vector<ReturnableLine> _lines;
    std::optional<QString> _partnerId;
    EditorMoneyFormat _money;
    QString _savedId;
    QString _lastMessage;
    QTableWidget* _table = nullptr;
    std::vector<QDoubleSpinBox*> _quantities;
    QComboBox* _refund = nullptr;
    QLineEdit* _reason = nullptr;
    QLabel* _value = nullptr;
    QLabel* _error = nullptr;
};

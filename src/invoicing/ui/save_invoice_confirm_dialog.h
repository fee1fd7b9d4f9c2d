#pragma once

#include "catalog/tax_row.h"
#include "foundation/document_side.h"
#include "foundation/payment_kind.h"
#include "invoicing/customer_credit_status.h"
#include "invoicing/editor_money_format.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class InvoicePaymentState;
class InvoiceSplitPaymentEditor;
class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// What the invoice screen hands to its confirmation dialog. The payment
// state is the screen's own: every choice made here is written into it at
// once, so Back leaves it on the screen; only the credit-limit override is
// decided on Continue.
struct SaveInvoiceConfirmScope {
    DocumentSide side = DocumentSide::Sale;
    // Sale: the store allows credit sales; purchase: always.
    bool allowDeferredPayment = true;
    // The store allows balance actions from the invoice screen.
    bool allowBalanceActions = true;
    InvoicePaymentState* payment = nullptr;
    int invoiceLineCount = 0;
    QString partnerCaption;
    bool partnerSelected = false;
    // Taken once when the dialog opens; none when unknown.
    std::optional<double> previousPartnerBalance;
    // The customer's credit against the current on-account amount, asked
    // again after each change of the payment; none without a customer.
    std::function<std::optional<CustomerCreditStatus>()> refreshCredit;
    std::vector<TaxRow> taxes;
    std::function<bool(const QString& taxId)> taxTicked;
    // Ticks or unticks a tax; the screen brings the paid field along.
    std::function<void(const QString& taxId, bool on)> setTaxTicked;
    std::function<double()> taxPercent;
    // The first validation message, none when the invoice may be saved.
    std::function<std::optional<QString>()> validateForSave;
    // True when no line sells below cost; otherwise opens the blocking
    // dialog for the first one and gives false.
    std::function<bool()> checkBelowCost;
    std::function<void(bool)> setCreditLimitOverride;
    EditorMoneyFormat money;
};

// The cashier's last look before the invoice is written: line count, total,
// estimated margin and profit of a sale, previous and net partner balance,
// credit limit; the payment method or the split rows, the paid amount,
// discount, taxes and notes; the credit-limit warning with its override.
class SaveInvoiceConfirmDialog : public QDialog {
    Q_OBJECT
public:
    SaveInvoiceConfirmDialog(QWidget* parent, SaveInvoiceConfirmScope scope);

    // Opens it over the parent's window and returns at once; `answered`
    // runs once it has closed: true on Continue, false on Back or close.
    static void showSaveInvoiceConfirmDialog(QWidget* parent, SaveInvoiceConfirmScope scope,
                                             std::function<void(bool confirmed)> answered);

    // The margin as the summary shows it: one decimal below 100, none from
    // 100 on, a minus sign (U+2212) when negative, "%" or "٪".
    static QString marginText(double percent, bool english);
    // The credit limit counts and the on-account part would pass it.
    bool creditWouldExceed() const;
    bool horizontalLayout() const { return _horizontal; }

    // ---- Parts, for tests ----
    QPushButton* continueButton() const { return _continue; }
    QPushButton* backButton() const { return _back; }
    QCheckBox* splitToggle() const { return _splitToggle; }
    QPushButton* paymentChip(PaymentKind kind) const;
    QList<PaymentKind> paymentChipKinds() const;
    QLineEdit* paidField() const { return _paid; }
    QLineEdit* discountField() const { return _discount; }
    QLineEdit* notesField() const { return _notes; }
    QCheckBox* overpayBox() const { return _overpay; }
    QCheckBox* overrideBox() const { return _override; }
    QWidget* creditPanel() const;
    InvoiceSplitPaymentEditor* splitEditor() const { return _split; }
    QString summaryValue(const QString& cellName) const;
    QString lastNotice() const { return _lastNotice; }
    // Messages go to a notice dialog; tests answer them here instead.
    void setNoticeHandler(std::function<void(const QString&)> handler) { _notice = std::move(handler); }

    void onContinue();

private:
    void buildHeader(QVBoxLayout* root);
    QWidget* buildPaymentSection();
    QWidget* buildAmountsSection();
    QWidget* buildTaxesSection();
    QWidget* buildNotesSection();
    QWidget* buildPartnerBlock();
    void refresh();
    void refreshSummary();
    void refreshTaxes();
    void refreshCredit();
    void choosePayment(PaymentKind kind);
    void notice(const QString& text);
    QColor accent() const;

    SaveInvoiceConfirmScope _s;
    bool _horizontal = false;
    bool _submitting = false;
    bool _refreshing = false;
    std::optional<CustomerCreditStatus> _credit;
    QString _lastNotice;
    std::function<void(const QString&)> _notice;

    QHBoxLayout* _summary = nullptr;
    QFrame* _creditPanel = nullptr;
    QLabel* _creditText = nullptr;
    QCheckBox* _override = nullptr;
    QCheckBox* _splitToggle = nullptr;
    QWidget* _chipsBox = nullptr;
    std::vector<std::pair<PaymentKind, QPushButton*>> _chips;
    InvoiceSplitPaymentEditor* _split = nullptr;
    QWidget* _paidBox = nullptr;
    QLineEdit* _paid = nullptr;
    QLineEdit* _discount = nullptr;
    QLabel* _remaining = nullptr;
    QWidget* _changeRow = nullptr;
    QLabel* _change = nullptr;
    QCheckBox* _overpay = nullptr;
    QVBoxLayout* _taxesLayout = nullptr;
    QLabel* _combinedRate = nullptr;
    std::vector<std::pair<QString, QPushButton*>> _taxChips;
    QLineEdit* _notes = nullptr;
    QPushButton* _continue = nullptr;
    QPushButton* _back = nullptr;
};

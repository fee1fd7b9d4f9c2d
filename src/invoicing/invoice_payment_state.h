#pragma once

#include "foundation/book_limits.h"
#include "foundation/document_side.h"
#include "foundation/invoice_payment_split_input.h"
#include "invoicing/invoice_header_amounts.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class InvoiceLineBook;

// The money side of the invoice being edited: the discount, paid and notes
// fields as typed, the payment type or the split rows, and the keep-overpay
// choice; and every figure computed from them and the lines (header
// amounts, paid now, change, remaining, the part left on the customer's
// account, cost and profit estimates). Nothing is stored: each figure is
// computed when asked, except the header amounts, which are kept until the
// lines (their revision), the discount text or the tax percent change.
class InvoicePaymentState {
public:
    static constexpr double kPresent = BookLimits::kTolerance;
    static constexpr double kShown = BookLimits::kFinestStep;

    InvoicePaymentState(const InvoiceLineBook& book, DocumentSide side);

    // ---- What the cashier entered ----
    void setCurrencyDigits(int digits) { _digits = digits; }
    int currencyDigits() const { return _digits; }
    void setTaxPercent(double percent) { _taxPercent = percent; }
    double taxPercent() const { return _taxPercent; }
    // The product's cost price per base unit, 0 when unknown (estimates).
    void setCostLookup(std::function<double(const QString& productId)> costOf) { _costOf = std::move(costOf); }

    const QString& discountText() const { return _discountText; }
    void setDiscountText(const QString& text) { _discountText = text; }
    const QString& paidText() const { return _paidText; }
    void setPaidText(const QString& text) { _paidText = text; }
    const QString& notesText() const { return _notesText; }
    void setNotesText(const QString& text) { _notesText = text; }
    PaymentKind paymentKind() const { return _paymentKind; }
    bool splitOn() const { return _splitOn; }
    const QList<InvoicePaymentSplitInput>& splits() const { return _splits; }
    void setSplits(QList<InvoicePaymentSplitInput> rows) { _splits = std::move(rows); }
    bool overpayToAccount() const { return _overpayToAccount; }
    void setOverpayToAccount(bool on) { _overpayToAccount = on; }

    // A payment kind chosen as the single method: Deferred sets the paid
    // field to 0 and drops the keep-overpay choice; any other sets the paid
    // field to the grand total.
    void choosePaymentKind(PaymentKind kind);
    // Split on seeds the default rows when there are none; off empties them.
    void setSplitOn(bool on);
    // Back to a new invoice: discount "0", paid = grand total, cash, no
    // split, no overpay choice, no notes.
    void reset();
    // Sets the fields from a saved document (edit).
    void load(PaymentKind kind, double discount, double paid, const QList<InvoicePaymentSplitInput>& splits,
              bool overpayToAccount, const QString& notes);

    // ---- Figures ----
    InvoiceHeaderAmounts headerAmounts() const;
    double grandTotal() const { return headerAmounts().grandTotal; }
    double lineSubtotal() const;
    // Trimmed, "," read as ".", C locale; not a finite number: the fallback.
    static double parseMoney(const QString& text, double fallback = 0);
    double discountEntered() const { return parseMoney(_discountText, 0); }
    double paidEntered() const;
    double changeToCustomer() const;
    double remainingDue() const;
    // The part of a sale that stays on the customer's account.
    double currentSaleArAmount() const;
    QList<InvoicePaymentSplitInput> normalizedSplits() const;
    double estimatedInvoiceCost() const;
    double estimatedNetRevenue() const;
    double estimatedProfitAmount() const;
    // None for a purchase; 0 when the net revenue is nothing.
    std::optional<double> estimatedProfitPercent() const;
    // The overpay box is offered: a sale paid in one method with change, a
    // customer chosen, and the store allowing balance actions.
    bool canCreditOverpay(bool partnerSelected, bool allowBalanceActions) const;

    // ---- Keeping the fields in step ----
    // The grand total with exactly the currency's decimals ("12.50").
    QString moneyFieldText(double value) const;
    void syncPaidToGrand() { _paidText = moneyFieldText(grandTotal()); }
    // After a change of the lines or taxes: the paid field follows a grand
    // total that moved, unless the payment is on account or split.
    void followGrandTotal();
    // The current total counts as followed (after a draft or a saved
    // invoice was loaded with its own paid amount).
    void markFollowed() { _followedTotal = grandTotal(); }
    void ensureDefaultSplits();

    // What the cashier entered, as an open draft keeps it.
    struct Entry {
        QString discountText = QStringLiteral("0");
        QString paidText;
        QString notesText;
        PaymentKind paymentKind = PaymentKind::Cash;
        bool splitOn = false;
        QList<InvoicePaymentSplitInput> splits;
        bool overpayToAccount = false;
    };
    Entry entry() const;
    void setEntry(const Entry& entry);

    // How many times the header amounts were computed (not served from the
    // cache).
    int headerComputations() const { return _computations; }

private:
    const InvoiceLineBook& _book;
    DocumentSide _side = DocumentSide::Sale;
    int _digits = 2;
    double _taxPercent = 0;
    std::function<double(const QString&)> _costOf;
    QString _discountText = QStringLiteral("0");
    QString _paidText;
    QString _notesText;
    PaymentKind _paymentKind = PaymentKind::Cash;
    bool _splitOn = false;
    QList<InvoicePaymentSplitInput> _splits;
    bool _overpayToAccount = false;
    std::optional<double> _followedTotal;

    struct Cache {
        quint64 revision = 0;
        QString discountText;
        double taxPercent = 0;
        InvoiceHeaderAmounts amounts;
    };
    mutable std::optional<Cache> _cache;
    mutable int _computations = 0;
};

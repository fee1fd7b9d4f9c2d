#pragma once

#include "foundation/book_limits.h"
#include "foundation/invoice_payment_split_input.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The rows of the split-payment editor: a payment type and an amount each,
// dividing the invoice's grand total. The last row balances: when an
// earlier row's amount changes it takes what is left of the total. A
// single row typed below the total gets a wallet row for the rest.
class SplitPaymentRows {
public:
    static constexpr double kPresent = BookLimits::kTolerance;

    // Seeds from the owner's rows; none gives one cash row of the total.
    void seed(double total, const QList<InvoicePaymentSplitInput>& initial);
    const QList<InvoicePaymentSplitInput>& rows() const { return _rows; }
    double total() const { return _total; }
    std::optional<int> editingIndex() const { return _editing; }

    // The cashier typed into row i's amount field.
    void amountChanged(int index, const QString& text);
    void addRow();
    // Nothing with a single row.
    bool removeRow(int index);
    void changeKind(int index, PaymentKind kind);
    // Enter or a tap outside the field: the typing ends.
    void endEdit() { _editing.reset(); }
    // The owner rebuilt with its rows and total: reseeds unless they are the
    // same (types exactly, amounts within kPresent) or a row is being typed in.
    // True when the rows were seeded again.
    bool ownerUpdate(double total, const QList<InvoicePaymentSplitInput>& initial);

    double allocated() const;
    double paidNow() const;
    double remainingDue() const;
    // The kinds a row may take, in the order the editor offers them.
    static QList<PaymentKind> offeredKinds(bool allowDeferred);

    // "" for nothing, a whole number without a point, else up to 4 decimals
    // without trailing zeros.
    static QString formatAmount(double amount);
    // Trimmed, "," read as "."; empty or unreadable is 0.
    static double parseAmount(const QString& text);
    static bool sameSplits(const QList<InvoicePaymentSplitInput>& a, const QList<InvoicePaymentSplitInput>& b);

private:
    void balanceFrom(int index);

    QList<InvoicePaymentSplitInput> _rows;
    QList<InvoicePaymentSplitInput> _lastInitial;
    double _total = 0;
    std::optional<int> _editing;
};

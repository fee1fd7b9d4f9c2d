#pragma once

#include <QString>

// One payment split of an invoice: how much of it was paid by one payment
// type. Built by the split editor, the invoice screen's default splits and
// the readers of stored splits; it is not checked on construction (the
// services normalise lists of it before they use them).
class InvoicePaymentSplitInput {
public:
    InvoicePaymentSplitInput() = default;
    InvoicePaymentSplitInput(QString paymentType, double amount)
        : _paymentType(std::move(paymentType)), _amount(amount) {}

    const QString& paymentType() const { return _paymentType; }
    double amount() const { return _amount; }

    bool operator==(const InvoicePaymentSplitInput& other) const = default;

private:
    QString _paymentType;
    double _amount = 0;
};

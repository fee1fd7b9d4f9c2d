#pragma once

#include "foundation/payment_kind.h"

// One payment split of an invoice: how much of it was paid by one payment
// kind. Built by the split editor, the invoice screen's default splits and
// the readers of stored splits; its amount is not checked on construction
// (the services normalise lists of it before they use them).
class InvoicePaymentSplitInput {
public:
    InvoicePaymentSplitInput() = default;
    InvoicePaymentSplitInput(PaymentKind kind, double amount) : _kind(kind), _amount(amount) {}

    PaymentKind paymentKind() const { return _kind; }
    double amount() const { return _amount; }

    bool operator==(const InvoicePaymentSplitInput& other) const = default;

private:
    PaymentKind _kind = PaymentKind::Cash;
    double _amount = 0;
};

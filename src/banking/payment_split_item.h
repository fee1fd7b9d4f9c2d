#pragma once

#include "foundation/payment_kind.h"

// One part of a split payment as the settlement operations read it.
struct PaymentSplitItem {
    double amount = 0;
    PaymentKind kind = PaymentKind::Cash;
};

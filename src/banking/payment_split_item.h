#pragma once

#include <QString>

// One part of a split payment as the settlement operations read it.
struct PaymentSplitItem {
    double amount = 0;
    QString paymentType;
};

#pragma once

#include <QString>

// One line of the returns desk's cart: a product of one original invoice
// and how much of it goes back. A change of quantity replaces the line.
struct ReturnsDeskCartLine {
    // "<invoiceId>|<productId>".
    QString lineKey;
    QString invoiceId;
    // The original invoice's display number ("-" when unknown).
    QString invoiceNumber;
    QString productId;
    QString productName;
    // Never empty: "وحدة" when the invoice gave none.
    QString unitLabel;
    double unitPrice = 0;
    // What remained returnable when the line was last set.
    double maxQuantity = 0;
    // Above BookLimits::kTolerance and at most maxQuantity.
    double quantity = 0;
};

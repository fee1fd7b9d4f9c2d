#pragma once

#include "invoicing/invoice_print_line.h"

#include <QString>
#include <QVariant>
#include <functional>

// The unit a printed invoice line is shown in, and its quantity and price
// in that unit. Lines are stored in the product's base unit; a line entered
// in a packing unit prints in it, otherwise the largest sale unit that
// divides the quantity, or the largest sale unit by the entry factor, else
// the entered or base unit.
class InvoicePrintLineUnits {
public:
    struct Resolution {
        double factor = 1;
        QString unitName;
    };
    using NumberText = std::function<QString(double)>;

    static Resolution resolve(const InvoicePrintLine& line);
    // The quantity divided by the display factor, through the formatter
    // (plain number text when none).
    static QString quantityText(const InvoicePrintLine& line, const NumberText& format = {});
    // The base-unit price times the display factor.
    static QString unitPriceText(const InvoicePrintLine& line, const NumberText& format = {});
    // "-" for no value, a non-number or a non-finite one; whole values as
    // integers; else four decimals without trailing zeros.
    static QString plainNumber(const QVariant& value);
    // A factor that counts: finite and above 0 (texts with "," read as
    // "."); anything else reads as 0.
    static double readUnitFactor(const QVariant& value);
    static bool unitLooksLikePiece(const QString& name);
};

#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The short code of an invoice or quote number shown on screens and
// documents: 1 to 9999 padded to four digits ("0042"), larger numbers
// whole, so two invoices never print the same code. "-" for a missing,
// non-whole or non-positive value.
class InvoiceDisplayNumber {
public:
    static QString format(const QVariant& value);
    // `format` of the row's "invoiceNumber".
    static QString fromRow(const QVariantMap& row);
};

#pragma once

#include "foundation/document_side.h"

#include <QString>

// What differs between posting a sales invoice and a purchase invoice: the
// tables, the partner, the price column, the id prefix and the direction in
// which stock and cash move. One instance per side.
struct InvoicePostingKind {
    bool sale = true;
    QString prefix;             // "si" / "pi"
    QString entityType;         // "sales_invoice" / "purchase_invoice"
    QString table;              // "salesInvoices" / "purchaseInvoices"
    QString itemTable;          // "salesInvoiceItems" / "purchaseInvoiceItems"
    QString partnerColumn;      // "customerId" / "supplierId"
    QString partnerKey;         // "customer_id" / "supplier_id"
    QString partnerTable;       // "customers" / "suppliers"
    QString partnerKind;        // "customer" / "supplier"
    QString priceColumn;        // "unitPrice" / "unitCost"
    QString priceKey;           // "unit_price" / "unit_cost"
    QString referenceType;      // "sale" / "purchase"
    QString movementType;       // "out" / "in"
    QString cashType;           // "in" / "out"
    QString cashDescription;    // "Sales invoice payment" / "Purchase invoice payment"
    QString invoiceKind;        // "sale" / "purchase" (payment splits)

    static const InvoicePostingKind& sales();
    static const InvoicePostingKind& purchase();
    static const InvoicePostingKind& forSide(DocumentSide side) {
        return side == DocumentSide::Sale ? sales() : purchase();
    }
};

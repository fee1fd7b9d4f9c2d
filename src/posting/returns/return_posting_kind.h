#pragma once

#include "foundation/document_side.h"

#include <QString>

// What differs between posting a sales return and a purchase return: the
// tables, the partner, the price column, the id prefix, the original
// invoice's tables and the directions in which stock and cash move. One
// instance per side.
struct ReturnPostingKind {
    bool sale = true;
    QString prefix;               // "sr" / "pr"
    QString entityType;           // "sales_return" / "purchase_return"
    QString table;                // "salesReturns" / "purchaseReturns"
    QString itemTable;            // "salesReturnItems" / "purchaseReturnItems"
    QString partnerColumn;        // "customerId" / "supplierId"
    QString partnerKey;           // "customer_id" / "supplier_id"
    QString partnerTable;         // "customers" / "suppliers"
    QString partnerKind;          // "customer" / "supplier"
    QString priceColumn;          // "unitPrice" / "unitCost"
    QString priceKey;             // "unit_price" / "unit_cost"
    QString referenceType;        // "sale_return" / "purchase_return"
    QString movementType;         // "in" / "out"
    QString cashType;             // "out" / "in" (the refund)
    QString invoiceTable;         // "salesInvoices" / "purchaseInvoices"
    QString invoiceItemTable;     // "salesInvoiceItems" / "purchaseInvoiceItems"
    QString invoicePriceColumn;   // "unitPrice" / "unitCost"
    QString invoiceReferenceType; // "sale" / "purchase"
    QString cashDescription;      // "مرتجع بيع نقدي" / "مرتجع شراء نقدي"

    static const ReturnPostingKind& sales();
    static const ReturnPostingKind& purchase();
    static const ReturnPostingKind& forSide(DocumentSide side) {
        return side == DocumentSide::Sale ? sales() : purchase();
    }

    // "<referenceType>_void": the reference of the rows a void writes.
    QString voidReferenceType() const { return referenceType + QStringLiteral("_void"); }
};

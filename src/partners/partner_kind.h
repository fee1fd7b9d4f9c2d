#pragma once

#include <QString>

// Customers (the store sells to them) and suppliers (it buys from them).
enum class PartnerKind { Customer, Supplier };

// The tables and words of one partner kind.
struct PartnerKindInfo {
    PartnerKind kind;
    QString table;          // "customers" / "suppliers"
    QString numberColumn;   // "customerNumber" / "supplierNumber"
    QString ledgerKind;     // "customer" / "supplier"
    QString invoiceTable;   // "salesInvoices" / "purchaseInvoices"
    QString invoiceColumn;  // "customerId" / "supplierId"
    QString invoiceAlias;   // "si" / "pi"
    QString itemTable;      // "salesInvoiceItems" / "purchaseInvoiceItems"
    QString paymentTable;   // "customerPayments" / "supplierPayments"
    QString paymentReference; // "customer_payment" / "supplier_payment"
    QString walkInName;     // "عميل نقدي" / "مورد نقدي"

    static const PartnerKindInfo& of(PartnerKind kind);
    QString walkInId(const QString& organizationId) const;
};

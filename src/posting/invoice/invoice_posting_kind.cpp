/*
 * Supplies the constant tables and direction words that let one set of posting stages serve both
 * sales and purchase invoices. Each accessor builds its instance on the first call and hands out
 * the same object afterwards, so the stages can hold it by reference instead of copying it. The
 * instances are const, so concurrent readers share them without a lock.
 */
#include "posting/invoice/invoice_posting_kind.h"

const InvoicePostingKind& InvoicePostingKind::sales() {
    // The values fill the struct's fields by position, so their order must follow the declaration.
    // All but the leading bool are QString, and two swapped entries would still compile.
    static const InvoicePostingKind kind{true,
                                         QStringLiteral("si"),
                                         QStringLiteral("sales_invoice"),
                                         QStringLiteral("salesInvoices"),
                                         QStringLiteral("salesInvoiceItems"),
                                         QStringLiteral("customerId"),
                                         QStringLiteral("customer_id"),
                                         QStringLiteral("customers"),
                                         QStringLiteral("customer"),
                                         QStringLiteral("unitPrice"),
                                         QStringLiteral("unit_price"),
                                         QStringLiteral("sale"),
                                         QStringLiteral("out"),
                                         QStringLiteral("in"),
                                         QStringLiteral("Sales invoice payment"),
                                         QStringLiteral("sale")};
    return kind;
}

const InvoicePostingKind& InvoicePostingKind::purchase() {
    // Same field order as for sales with the directions reversed: movementType is "in" because
    // goods arrive, and cashType is "out" because money leaves.
    static const InvoicePostingKind kind{false,
                                         QStringLiteral("pi"),
                                         QStringLiteral("purchase_invoice"),
                                         QStringLiteral("purchaseInvoices"),
                                         QStringLiteral("purchaseInvoiceItems"),
                                         QStringLiteral("supplierId"),
                                         QStringLiteral("supplier_id"),
                                         QStringLiteral("suppliers"),
                                         QStringLiteral("supplier"),
                                         QStringLiteral("unitCost"),
                                         QStringLiteral("unit_cost"),
                                         QStringLiteral("purchase"),
                                         QStringLiteral("in"),
                                         QStringLiteral("out"),
                                         QStringLiteral("Purchase invoice payment"),
                                         QStringLiteral("purchase")};
    return kind;
}

#pragma once

#include <QSqlDatabase>

// Sales and purchase invoices with their lines, returns with their lines,
// payment splits and the receipt and payment vouchers.
class InvoiceSchema {
public:
    static void createSalesInvoices(QSqlDatabase& db);
    static void createSalesInvoiceItems(QSqlDatabase& db);
    static void createPurchaseInvoices(QSqlDatabase& db);
    static void createPurchaseInvoiceItems(QSqlDatabase& db);
    static void createSalesIndexes(QSqlDatabase& db);    // idx_sales_scope
    static void createPurchaseIndexes(QSqlDatabase& db); // idx_purchase_scope

    static void createSalesReturns(QSqlDatabase& db);
    static void createSalesReturnItems(QSqlDatabase& db);
    static void createPurchaseReturns(QSqlDatabase& db);
    static void createPurchaseReturnItems(QSqlDatabase& db);
    static void createInvoicePaymentSplits(QSqlDatabase& db); // with its index
    static void createCustomerPayments(QSqlDatabase& db);
    static void createSupplierPayments(QSqlDatabase& db);
    static void createPaymentIndexes(QSqlDatabase& db);
    // The returns of an invoice (quantity checks, voids and deletes of the
    // invoice) and the returns of a period.
    static void createReturnIndexes(QSqlDatabase& db); // idx_customer_payments_scope, idx_supplier_payments_scope

    // Invoice numbers: idx_sales_number / idx_purchase_number end in the
    // number, so the next one is one index step; uq_sales_live_number /
    // uq_purchase_live_number keep two invoices that are not voided from
    // sharing a number. Live invoices that already share one are renumbered
    // first: the first written keeps it, the others get new numbers past the
    // highest of their branch, each logged.
    static void createInvoiceNumberIndexes(QSqlDatabase& db);

    // The line indexes of invoices and returns and idx_product_sale_units_barcode.
    static void ensureInvoiceItemAndBarcodeIndexes(QSqlDatabase& db);
};

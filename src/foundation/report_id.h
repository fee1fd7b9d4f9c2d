#pragma once

// Every report of the program, by what it is. Its title is a row of the text
// table and is only shown, never compared; the report catalogue
// (reports/report_catalogue.h) says for each id what it opens and asks.
// It sits this low so that the shared controls can carry a report they
// were asked for without knowing the catalogue.
enum class ReportId {
    // Screens of their own.
    Cheques,
    Capital,
    StoreMovement,
    StoreMovementChart,
    SalesInvoices,
    PurchaseInvoices,
    Profit,
    StockCount,
    StockCountByCategory,
    StockCountForProduct,
    Expiry,
    ProductMovement,
    Damaged,
    // Sales.
    Sales,
    DeferredSales,
    SaleReturns,
    CancelledSales,
    TaxByProduct,
    TaxByCustomer,
    EditedSales,
    // Cash and zakat.
    CashMovement,
    Zakat,
    // Customers.
    Receivables,
    CustomerStatement,
    CustomerOpening,
    CustomerInvoices,
    CustomerInvoiceTotals,
    CustomerReceipts,
    CustomerSettlement,
    CustomerProducts,
    CustomersDeferred,
    CustomersByPayment,
    // Purchases and suppliers.
    Purchases,
    PurchaseReturns,
    CancelledPurchases,
    SuppliersOutstanding,
    SupplierStatement,
    SupplierOpening,
    SupplierInvoices,
    SupplierInvoiceTotals,
    SupplierPayments,
    SupplierSettlement,
    SupplierProducts,
    SuppliersDeferred,
    SuppliersByPayment,
    // Expenses.
    Expenses,
    ExpensesByAccount,
    ExpensesForAccount,
    // Answered with a notice.
    Quotes,
    CustomerReturns,
    CustomerPayments,
    PurchaseOrders,
    SupplierReceipts,
};

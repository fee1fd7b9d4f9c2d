#pragma once

#include <QSqlDatabase>

// Customers, suppliers and the signed partner ledger.
class PartnerSchema {
public:
    static void createCustomers(QSqlDatabase& db);
    static void createSuppliers(QSqlDatabase& db);
    static void createPartnerLedger(QSqlDatabase& db);

    static void createCustomerIndexes(QSqlDatabase& db);  // idx_customers_scope, uq_customers_scope_number
    static void createSupplierIndexes(QSqlDatabase& db);  // idx_suppliers_scope, uq_suppliers_scope_number
    static void createLedgerIndexes(QSqlDatabase& db);    // idx_partner_ledger_scope, idx_partner_ledger_date

    // The way the money of a payment moved, on the payment and on its posted
    // ledger and cash rows (partnerLedger.paymentMethod,
    // cashTransactions.paymentMethod, customerPayments/supplierPayments
    // .settlementMethod).
    static void addPaymentMethodColumns(QSqlDatabase& db);
    // The highest voucher number issued per organization, branch and
    // partner kind, so a number is never issued twice even after the row
    // that carried it is gone.
    static void createVoucherSequences(QSqlDatabase& db);
    // The numbers handed out next without reading every number: the voucher
    // counters are raised to the highest numbered voucher already stored and
    // kept there by triggers on the ledger and payment rows
    // (trg_*_voucher_sequence); partnerNumberSequences holds the highest
    // customer or supplier number counted and the last row counted.
    static void createNumberSequences(QSqlDatabase& db);
};

#pragma once

#include "partners/customer_opening_movement_row.h"
#include "partners/partner_invoice_row.h"
#include "partners/partner_kind.h"
#include "partners/partner_ledger_aggregate.h"
#include "partners/partner_product_total_row.h"
#include "partners/purchase_totals_row.h"
#include "partners/supplier_cash_voucher_row.h"
#include "partners/supplier_opening_balance_row.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

class DirectStatement;
class DomainContext;

// The period reports of one supplier (its invoices, opening balances, cash
// rows and products bought) and of one customer (its invoices, its ledger
// total, its opening balances and opening cash), and the purchase totals
// of all suppliers. Both days of a period are included.
class PartnerReports {
public:
    explicit PartnerReports(DomainContext& context);
    PartnerReports(const PartnerReports&) = delete;
    PartnerReports& operator=(const PartnerReports&) = delete;

    // The supplier's purchase invoices, not voided, newest first; opening
    // balances (invoices without items) among them.
    std::vector<PartnerInvoiceRow> supplierInvoicesBetween(const QString& supplierId, const QDate& from,
                                                           const QDate& to);
    // The same invoices read in place, for a list made straight into its
    // shown rows: `each` is called on the statement standing on each row,
    // whose columns are id, invoiceDate, total and paymentType (read by the
    // rules PartnerInvoiceRow is read by: RowColumns).
    using InvoiceRowReader = std::function<void(const DirectStatement&)>;
    void readSupplierInvoicesBetween(const QString& supplierId, const QDate& from, const QDate& to,
                                     const InvoiceRowReader& each);
    // The supplier's opening balances owed by the store, newest first, one
    // row per invoice with the voucher number of its ledger row.
    std::vector<SupplierOpeningBalanceRow> supplierOpeningBalancesBetween(const QString& supplierId,
                                                                          const QDate& from, const QDate& to);
    // Cash-box rows of the supplier's purchases (voided ones too) and of its
    // settlements, newest first, each cash row once.
    std::vector<SupplierCashVoucherRow> supplierCashVouchersBetween(const QString& supplierId,
                                                                    const QDate& from, const QDate& to);
    // Quantities and totals bought per product on not voided invoices, by
    // product name.
    std::vector<PartnerProductTotalRow> supplierProductTotalsBetween(const QString& supplierId,
                                                                     const QDate& from, const QDate& to);
    // All suppliers' deferred purchases of the period by supplier (highest
    // first), and all purchases by payment type (in code order).
    std::vector<PurchaseTotalsRow> deferredPurchasesTotalsBySupplierBetween(const QDate& from,
                                                                            const QDate& to);
    std::vector<PurchaseTotalsRow> purchaseTotalsByPaymentTypeBetween(const QDate& from, const QDate& to);
    // The customer's sales invoices, newest first: voided invoices, quotes
    // and drafts are left out.
    std::vector<PartnerInvoiceRow> customerInvoicesBetween(const QString& customerId, const QDate& from,
                                                           const QDate& to);
    // The same invoices read in place (as readSupplierInvoicesBetween).
    void readCustomerInvoicesBetween(const QString& customerId, const QDate& from, const QDate& to,
                                     const InvoiceRowReader& each);
    PartnerLedgerAggregate customerPartnerLedgerAggregate(const QString& customerId);
    // Opening balances owed (debit), opening credits and opening cash of the
    // customer, oldest first; generated descriptions in English when asked.
    std::vector<CustomerOpeningMovementRow>
    customerOpeningBalanceAndCashMovementBetween(const QString& customerId, const QDate& from,
                                                 const QDate& to, bool english);
    // The short reference of a row without a voucher number: "—" for none,
    // else the first 8 characters of the id.
    static QString shortReference(const QString& id);

private:
    DomainContext& _context;
};

#pragma once

#include "posting/post_accounting_effect.h"
#include "posting/post_cash_effect.h"
#include "posting/post_inventory_effect.h"

#include <optional>
#include <vector>

struct InvoicePostingKind;

// The effects an invoice posting plans: one stock movement per line, the
// balanced ledger rows of the sale or purchase, and at most one cash row.
class InvoicePostEffects {
public:
    static std::vector<PostInventoryEffect> buildInventory(const InvoicePostingKind& kind, const QString& author,
                                                           const QString& invoiceId, const OrderedJson& lineMaps);
    // Sales: cr_sales, cr_tax, dr_customer, paid_clearing. Purchases:
    // dr_purchases, dr_tax, cr_supplier, paid_clearing, overpay_supplier,
    // overpay_clearing. total and taxAmount are the posting amounts.
    static std::vector<PostAccountingEffect> buildAccounting(const InvoicePostingKind& kind, double total,
                                                             double taxAmount, const QString& author,
                                                             const QString& partnerId, const QString& invoiceId,
                                                             const QString& organizationId, double paidAmount);
    // The cash-box row of the money that changed hands at once. None when
    // cash is not wanted or nothing was paid (a down payment on a
    // deferred invoice is paid money too).
    // The amount is what stays in (sales) or leaves (purchases) the box:
    // the paid amount when an overpayment is kept on the partner's account,
    // else the paid amount limited to the total (the change is handed back).
    static std::vector<PostCashEffect> buildCash(const InvoicePostingKind& kind, const QString& author,
                                                 const QString& invoiceId, const QString& paymentType, bool cashWanted,
                                                 const std::optional<QString>& invoiceDate, double paidAmount,
                                                 double total, bool overpaymentKept);

    // Whether the purchase books an overpayment on the supplier's account.
    static bool purchaseKeepsOverpayment(const QString& supplierId, const QString& organizationId, double total,
                                         double paidAmount);
};

#pragma once

#include "foundation/refund_kind.h"
#include "posting/post_accounting_effect.h"
#include "posting/post_cash_effect.h"
#include "posting/post_inventory_effect.h"

#include <QSqlDatabase>
#include <optional>
#include <vector>

struct LineDocument;
struct LinePostingKind;

// The effects a sale, purchase or return plans: one stock movement per line,
// the balanced ledger rows of the document, and at most one cash row.
//
// Returns: a "credit" refund settles the amount on the partner's account (a
// customer's balance falls by the total, so does what the store owes a
// supplier). A "cash" refund hands the money over at once: the cash row
// carries it, the partner's account is not touched, and a clearing row
// balances the document, so the partner is never refunded twice.
class LinePostEffects {
public:
    // One movement per line with an id, a product and a quantity above 0; a
    // return's moves in the warehouse the original invoice moved the
    // product in.
    static std::vector<PostInventoryEffect> inventory(QSqlDatabase& db, const LinePostingKind& kind,
                                                      const QString& author, const LineDocument& document);

    // Sales: cr_sales, cr_tax, dr_customer, paid_clearing. Purchases:
    // dr_purchases, dr_tax, cr_supplier, paid_clearing, overpay_supplier,
    // overpay_clearing. total and taxAmount are the posting amounts.
    static std::vector<PostAccountingEffect> invoiceLedger(const LinePostingKind& kind, double total,
                                                           double taxAmount, const QString& author,
                                                           const QString& partnerId, const QString& invoiceId,
                                                           const QString& organizationId, double paidAmount);
    // The cash-box row of the money an invoice changed hands at once. None
    // when cash is not wanted or nothing was paid (a down payment on a
    // deferred invoice is paid money too). The amount is what stays in
    // (sales) or leaves (purchases) the box: the paid amount when an
    // overpayment is kept on the partner's account, else the paid amount
    // limited to the total (the change is handed back).
    static std::vector<PostCashEffect> invoiceCash(const LinePostingKind& kind, const QString& author,
                                                   const QString& invoiceId, bool cashWanted,
                                                   const std::optional<QString>& invoiceDate,
                                                   double paidAmount, double total, bool overpaymentKept);
    // Whether the purchase books an overpayment on the supplier's account.
    static bool purchaseKeepsOverpayment(const QString& supplierId, const QString& organizationId, double total,
                                         double paidAmount);

    // Sales returns: cr_customer (credit only), dr_sales, dr_tax (tax above
    // BookLimits::kTolerance), refund_clearing (cash only). Purchase returns:
    // cr_purchases, cr_tax, dr_supplier (credit only), refund_clearing (cash
    // only). They sum to 0.
    static std::vector<PostAccountingEffect> returnLedger(const LinePostingKind& kind, double total,
                                                          double taxAmount, const QString& author,
                                                          const QString& partnerId,
                                                          const QString& organizationId,
                                                          const QString& returnId, RefundKind refund);
    // One row of the total for a cash refund above BookLimits::kTolerance:
    // out of the box for a sales return, into it for a purchase return; its
    // text is the return's note, else the kind's default.
    static std::vector<PostCashEffect> refundCash(const LinePostingKind& kind, const QString& author,
                                                  const QString& returnId, RefundKind refund, double total,
                                                  const std::optional<QString>& notes);
};

#pragma once

#include "posting/post_accounting_effect.h"
#include "posting/post_cash_effect.h"
#include "posting/post_inventory_effect.h"

#include <QSqlDatabase>
#include <vector>

struct ReturnPostingKind;

// The effects a return posting plans: one stock movement per line (into the
// original invoice's warehouse for a sales return, out of it for a
// purchase return), the balanced ledger rows, and the refund's cash row.
//
// A "credit" refund settles the amount on the partner's account (a
// customer's balance falls by the total, so does what the store owes a
// supplier). A "cash" refund hands the money over at once: the cash row
// carries it, the partner's account is not touched, and a clearing row
// balances the document, so the partner is never refunded twice.
class ReturnPostEffects {
public:
    static std::vector<PostInventoryEffect> buildInventory(QSqlDatabase& db, const ReturnPostingKind& kind,
                                                           const QString& author, const OrderedJson& lineMaps,
                                                           const QString& returnId,
                                                           const std::optional<QString>& originalInvoiceId);
    // Sales: cr_customer (credit only), dr_sales, dr_tax (tax above BookLimits::kTolerance),
    // refund_clearing (cash only). Purchases: cr_purchases, cr_tax,
    // dr_supplier (credit only), refund_clearing (cash only). They sum to 0.
    static std::vector<PostAccountingEffect> buildAccounting(const ReturnPostingKind& kind, double total,
                                                             double taxAmount, const QString& author,
                                                             const QString& partnerId, const QString& organizationId,
                                                             const QString& returnId, const QString& refundKind);
    // One row of the total for a cash refund above BookLimits::kTolerance: out of the box for
    // a sales return, into it for a purchase return; its text is the
    // return's note, else the kind's default.
    static std::vector<PostCashEffect> buildCash(const ReturnPostingKind& kind, const QString& author,
                                                 const QString& returnId, const QString& refundKind, double total,
                                                 const std::optional<QString>& notes);
};

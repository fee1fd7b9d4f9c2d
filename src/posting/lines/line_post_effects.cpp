/*
 * Computes the stock, ledger and cash rows of one document as plain values and leaves writing them
 * to the caller. Only inventory touches the database, to find the warehouse of a return; the
 * ledger and cash methods work from their arguments alone. Row ids are made from the kind's
 * prefix, the document id and, for stock and ledger rows, the line id or a role name. The ledger
 * and cash methods each take the amounts separately, so a caller has to pass both the same total
 * and paid amount for the rows to agree.
 */
#include "posting/lines/line_post_effects.h"

#include "foundation/book_limits.h"
#include "foundation/local_timestamp.h"
#include "posting/lines/line_document.h"
#include "posting/lines/line_posting_kind.h"
#include "posting/posting_ids.h"
#include "posting/returns/return_post_db.h"
#include "posting/returns/return_posting_kind.h"
#include "posting/transactions/transaction_walk_in_partners.h"

#include <algorithm>

namespace {
// Amounts at or below this count as nothing, so a rounding remainder of a subtraction does not
// become a row of its own.
constexpr double kZero = BookLimits::kTolerance;
}

std::vector<PostInventoryEffect> LinePostEffects::inventory(QSqlDatabase& db, const LinePostingKind& kind,
                                                            const QString& author, const LineDocument& document) {
    // Read once before the loop, so the movements of one document carry the same time.
    const QString now = LocalTimestamp::now();
    // A return's goods come back into (or leave) the warehouse the original
    // invoice moved them in.
    const std::optional<QString> original = kind.isReturn ? document.originalInvoiceId() : std::nullopt;
    std::vector<PostInventoryEffect> out;
    for (const LineDocumentLine& line : document.lines) {
        // Written as a negated comparison so that a quantity that is not a number is skipped too,
        // along with 0 and negative ones.
        if (line.lineId.isEmpty() || line.productId.isEmpty() || !(line.quantity > 0)) {
            continue;
        }
        PostInventoryEffect effect;
        // The line id is part of the movement id because two lines may hold the same product.
        effect.id = PostingIds::stockMovementId(kind.prefix, document.id, line.lineId);
        effect.productId = line.productId;
        effect.quantity = line.quantity;
        effect.movementType = kind.movementType;
        effect.referenceType = kind.referenceType;
        effect.referenceId = document.id;
        effect.movementDate = now;
        effect.createdBy = author;
        // Set only for a return that names its original invoice; otherwise warehouseId keeps its
        // default. A return kind must have kind.returned set, since it is dereferenced here.
        if (original) {
            effect.warehouseId = ReturnPostDb::originalWarehouse(db, *kind.returned, *original, line.productId);
        }
        out.push_back(effect);
    }
    return out;
}

// Splits the total into a settled part p and a rest r, then books them against revenue or expense
// and tax. A sale of 115 with 15 tax and 40 paid gives cr_sales -100, cr_tax -15, dr_customer 75
// and paid_clearing 40, which sum to 0.
std::vector<PostAccountingEffect> LinePostEffects::invoiceLedger(const LinePostingKind& kind, double total,
                                                                      double taxAmount, const QString& author,
                                                                      const QString& partnerId,
                                                                      const QString& invoiceId,
                                                                      const QString& organizationId,
                                                                      double paidAmount) {
    const QString now = LocalTimestamp::now();
    const double t = total;
    const double x = taxAmount;
    double p = paidAmount < 0 ? 0.0 : paidAmount;
    // Keeps p between 0 and the total, so p and r add up to a total that is not negative. For a
    // total of 100, paying 40 leaves r = 60, while paying 130 gives p = 100 and r = 0.
    p = std::max(0.0, std::min(p, t));
    const double r = std::max(0.0, t - p);
    // A partner id of spaces only ends up empty here and then gets no partner row.
    const QString partner = partnerId.trimmed();
    std::vector<PostAccountingEffect> out;
    // The role goes into the row's id, so no two calls for one invoice may use the same role.
    const auto add = [&](const QString& role, const QString& partnerKind, const QString& partnerIdValue,
                         const QString& entryType, double amount, const QString& notes) {
        PostAccountingEffect effect;
        effect.id = PostingIds::accountingEntryId(kind.prefix, invoiceId, role);
        effect.partnerKind = partnerKind;
        effect.partnerId = partnerIdValue;
        effect.entryType = entryType;
        effect.referenceType = kind.referenceType;
        effect.referenceId = invoiceId;
        effect.amountSigned = amount;
        effect.entryDate = now;
        effect.createdBy = author;
        effect.notes = notes;
        out.push_back(effect);
    };
    // The revenue, expense, tax and clearing accounts are stored under the partner kind "supplier"
    // too, with ids scoped to the organization; of the rows built here only dr_customer uses
    // "customer".
    const QString supplier = QStringLiteral("supplier");
    if (kind.sale) {
        add("cr_sales", supplier, PostingIds::organizationScopedId("si", "sales-revenue", organizationId),
            "sale_post_cr_sales", -(t - x), "Cr Sales");
        if (x > kZero) {
            add("cr_tax", supplier, PostingIds::organizationScopedId("si", "tax-payable", organizationId),
                "sale_post_cr_tax", -x, "Cr Tax");
        }
        if (r > kZero && !partner.isEmpty()) {
            add("dr_customer", QStringLiteral("customer"), partner, "sale_post_dr", r,
                QString::fromUtf8("Dr Customer (عليه — متبقي)"));
        }
        if (p > kZero) {
            add("paid_clearing", supplier, PostingIds::organizationScopedId("si", "sales-paid-clearing", organizationId),
                "sale_post_paid_clearing", p, "Sale paid clearing");
        }
        return out;
    }
    // Both the paid row and the overpayment row of a purchase go to this one clearing account, so
    // it ends up with the whole amount paid.
    const QString clearing = PostingIds::organizationScopedId("pi", "purchase-paid-clearing", organizationId);
    // The signs follow the supplier's side: what the store owes is positive, so expense and tax
    // are negative. A purchase of 115 with 15 tax and 40 paid gives -100, -15, 75 for the supplier
    // and 40 for clearing.
    add("dr_purchases", supplier, PostingIds::organizationScopedId("pi", "purchase-expense", organizationId),
        "purchase_post_dr_purchases", -(t - x), "Purchases (contra AP)");
    if (x > kZero) {
        add("dr_tax", supplier, PostingIds::organizationScopedId("pi", "tax-input", organizationId),
            "purchase_post_dr_tax", -x, "Tax Input (contra AP)");
    }
    if (r > kZero && !partner.isEmpty()) {
        add("cr_supplier", supplier, partner, "purchase_ap", r, QString::fromUtf8("AP Supplier (علينا)"));
    }
    if (p > kZero) {
        add("paid_clearing", supplier, clearing, "purchase_post_paid_clearing", p, "Purchase paid clearing");
    }
    // Uses the unclamped paidAmount, because p stops at the total and no longer shows the excess.
    // Paying 130 on 115 adds -15 for the supplier and 15 for clearing, a pair that sums to 0 by
    // itself.
    if (purchaseKeepsOverpayment(partner, organizationId, t, paidAmount)) {
        const double o = paidAmount - t;
        add("overpay_supplier", supplier, partner, "purchase_overpay_credit", -o,
            QString::fromUtf8("Purchase overpay — عليه (لصالح المتجر)"));
        add("overpay_clearing", supplier, clearing, "purchase_post_overpay_clearing", o, "Purchase overpay clearing");
    }
    return out;
}

// Needs an excess above the tolerance and a supplier whose account can hold it: an empty id or the
// system walk-in supplier gives false. invoiceLedger uses this same test, so a caller that asks
// here learns what the ledger will do.
bool LinePostEffects::purchaseKeepsOverpayment(const QString& supplierId, const QString& organizationId,
                                                  double total, double paidAmount) {
    const QString partner = supplierId.trimmed();
    return paidAmount - total > kZero && !partner.isEmpty() &&
           !TransactionWalkInPartners::isSystemWalkInSupplier(partner, organizationId);
}

std::vector<PostCashEffect> LinePostEffects::invoiceCash(const LinePostingKind& kind, const QString& author,
                                                         const QString& invoiceId, bool cashWanted,
                                                         const std::optional<QString>& invoiceDate,
                                                         double paidAmount, double total,
                                                         bool overpaymentKept) {
    // Whatever the payment kind: a deferred invoice with a down payment
    // books the paid part like any other payment; the partner's account
    // carries only the rest.
    if (!cashWanted || paidAmount <= kZero) {
        return {};
    }
    // With 130 paid on a total of 115 this is 130 when the overpayment is kept and 115 when change
    // is given. The inner max keeps a negative total from producing a negative amount.
    const double amount = overpaymentKept ? paidAmount : std::min(paidAmount, std::max(0.0, total));
    if (amount <= kZero) {
        return {};
    }
    PostCashEffect effect;
    effect.id = PostingIds::cashTransactionId(kind.prefix, invoiceId);
    effect.transactionType = kind.cashType;
    effect.amount = amount;
    effect.description = kind.cashDescription;
    effect.referenceType = kind.referenceType;
    effect.referenceId = invoiceId;
    // The cash row takes the invoice's own date when there is one, whereas the ledger rows carry
    // the time of posting.
    effect.transactionDate = invoiceDate ? *invoiceDate : LocalTimestamp::now();
    effect.createdBy = author;
    return {effect};
}

// Books the return with signs opposite to the invoice's. A sales return of 115 with 15 tax gives
// dr_sales 100 and dr_tax 15, balanced by -115 on the customer for credit or on refund clearing
// for cash. The partner id is used as given, neither trimmed nor tested, so a credit refund needs
// a usable one.
std::vector<PostAccountingEffect> LinePostEffects::returnLedger(const LinePostingKind& kind, double total,
                                                                double taxAmount, const QString& author,
                                                                const QString& partnerId,
                                                                const QString& organizationId,
                                                                const QString& returnId, RefundKind refund) {
    const QString now = LocalTimestamp::now();
    const double t = total;
    const double x = taxAmount;
    // Every refund kind other than Cash takes the credit path and settles on the partner's
    // account.
    const bool cash = refund == RefundKind::Cash;
    std::vector<PostAccountingEffect> out;
    const auto add = [&](const char* role, const QString& partnerKind, const QString& partner, const char* entryType,
                         double amount, const QString& notes) {
        PostAccountingEffect effect;
        effect.id = PostingIds::accountingEntryId(kind.prefix, returnId, QString::fromLatin1(role));
        effect.partnerKind = partnerKind;
        effect.partnerId = partner;
        effect.entryType = QString::fromLatin1(entryType);
        effect.referenceType = kind.referenceType;
        effect.referenceId = returnId;
        effect.amountSigned = amount;
        effect.entryDate = now;
        effect.createdBy = author;
        effect.notes = notes;
        out.push_back(effect);
    };
    const QString supplier = QStringLiteral("supplier");
    if (kind.sale) {
        if (!cash) {
            add("cr_customer", QStringLiteral("customer"), partnerId, "sale_return_cr_customer", -t,
                QStringLiteral("Cr Customer"));
        }
        // The tax is taken out of the sales amount here and booked in its own row below, so the
        // two together make up the total.
        add("dr_sales", supplier, PostingIds::organizationScopedId("sr", "sales-revenue", organizationId),
            "sale_return_dr_sales", t - x, QStringLiteral("Dr Sales"));
        if (x > kZero) {
            add("dr_tax", supplier, PostingIds::organizationScopedId("sr", "tax-payable", organizationId),
                "sale_return_dr_tax", x, QStringLiteral("Dr Tax"));
        }
        if (cash) {
            add("refund_clearing", supplier,
                PostingIds::organizationScopedId("sr", "sales-refund-clearing", organizationId),
                "sale_return_refund_clearing", -t, QStringLiteral("Sale return cash refund clearing"));
        }
        return out;
    }
    // For a purchase return of 115 with 15 tax the expense gets 100 and the input tax 15, undoing
    // the negative rows of the purchase.
    add("cr_purchases", supplier, PostingIds::organizationScopedId("pr", "purchase-expense", organizationId),
        "purchase_return_cr_purchases", t - x, QStringLiteral("Purchases return (contra AP)"));
    if (x > kZero) {
        add("cr_tax", supplier, PostingIds::organizationScopedId("pr", "tax-input", organizationId),
            "purchase_return_cr_tax", x, QStringLiteral("Tax Input return (contra AP)"));
    }
    if (cash) {
        add("refund_clearing", supplier,
            PostingIds::organizationScopedId("pr", "purchase-refund-clearing", organizationId),
            "purchase_return_refund_clearing", -t, QStringLiteral("Purchase return cash refund clearing"));
    } else {
        // Negative because invoiceLedger books what is owed to the supplier as positive; the
        // return lowers that debt.
        add("dr_supplier", supplier, partnerId, "purchase_return_ap", -t,
            QString::fromUtf8("AP Supplier return (تنقص علينا)"));
    }
    return out;
}

std::vector<PostCashEffect> LinePostEffects::refundCash(const LinePostingKind& kind, const QString& author,
                                                        const QString& returnId, RefundKind refund,
                                                        double total, const std::optional<QString>& notes) {
    // The same Cash test as in returnLedger, so a credit refund has neither a clearing row nor a
    // cash row. The negated comparison also turns away a total that is not a number.
    if (refund != RefundKind::Cash || !(total > kZero)) {
        return {};
    }
    PostCashEffect effect;
    effect.id = PostingIds::cashTransactionId(kind.prefix, returnId);
    effect.transactionType = kind.cashType;
    effect.amount = total;
    // A note that is present but empty counts as none, so the row does not end up without a text.
    effect.description = notes && !notes->isEmpty() ? *notes : kind.cashDescription;
    effect.referenceType = kind.referenceType;
    effect.referenceId = returnId;
    // Dated by the time of posting; the return's own date is not passed in.
    effect.transactionDate = LocalTimestamp::now();
    effect.createdBy = author;
    return {effect};
}

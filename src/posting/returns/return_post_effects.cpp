/*
 * Plans the stock, ledger and cash effects of a return and hands them back as lists; the only
 * database access is the warehouse lookup in buildInventory. The kind chooses between the sales
 * and purchase variants, and the refund kind decides whether the partner's account or a clearing
 * row takes the total. buildAccounting and buildCash must be given the same refund kind and total,
 * or the clearing row will not match the cash row.
 */
#include "posting/returns/return_post_effects.h"

#include "foundation/book_limits.h"
#include "foundation/local_timestamp.h"
#include "posting/post_amounts.h"
#include "posting/posting_ids.h"
#include "posting/posting_values.h"
#include "posting/returns/return_post_db.h"
#include "posting/returns/return_posting_kind.h"

namespace {
// Amounts at or below this count as zero and get no tax or cash row.
constexpr double kZero = BookLimits::kTolerance;
}

std::vector<PostInventoryEffect> ReturnPostEffects::buildInventory(QSqlDatabase& db, const ReturnPostingKind& kind,
                                                                   const QString& author, const OrderedJson& lineMaps,
                                                                   const QString& returnId,
                                                                   const std::optional<QString>& originalInvoiceId) {
    const QString now = LocalTimestamp::now();
    std::vector<PostInventoryEffect> out;
    for (const OrderedJson& line : lineMaps) {
        // Either key may carry the line's id; "line_id" wins when both are filled.
        QString lineId = PostingValues::textMember(line, "line_id");
        if (lineId.isEmpty()) {
            lineId = PostingValues::textMember(line, "id");
        }
        const QString productId = PostingValues::textMember(line, "product_id");
        const double quantity = PostAmounts::lineQuantity(line);
        // Unusable lines are skipped without an error and the rest still move. Writing the test as
        // !(quantity > 0) also catches NaN, which quantity <= 0 would let through.
        if (lineId.isEmpty() || productId.isEmpty() || !(quantity > 0)) {
            continue;
        }
        PostInventoryEffect effect;
        // The id is built from the line rather than the product, so two lines of one product stay
        // separate movements.
        effect.id = PostingIds::stockMovementId(kind.prefix, returnId, lineId);
        effect.productId = productId;
        // The quantity is positive for both kinds; the direction lies in movementType.
        effect.quantity = quantity;
        effect.movementType = kind.movementType;
        effect.referenceType = kind.referenceType;
        effect.referenceId = returnId;
        effect.movementDate = now;
        effect.createdBy = author;
        // The lookup is made per product, so lines of one return can go to different warehouses.
        // Without an original invoice the effect keeps its default warehouse.
        if (originalInvoiceId) {
            effect.warehouseId = ReturnPostDb::originalWarehouse(db, kind, *originalInvoiceId, productId);
        }
        out.push_back(effect);
    }
    return out;
}

// Amounts are signed and the document balances by their sum. For a total of 115 with tax 15, a
// credit sales return gives -115 for the customer, 100 for sales and 15 for tax, which add up to
// 0; a cash refund puts the same -115 on the clearing row instead.
std::vector<PostAccountingEffect> ReturnPostEffects::buildAccounting(const ReturnPostingKind& kind, double total,
                                                                     double taxAmount, const QString& author,
                                                                     const QString& partnerId,
                                                                     const QString& organizationId,
                                                                     const QString& returnId,
                                                                     const QString& refundKind) {
    const QString now = LocalTimestamp::now();
    const double t = total;
    const double x = taxAmount;
    const bool cash = refundKind == QLatin1String("cash");
    std::vector<PostAccountingEffect> out;
    // The role becomes part of the entry id, so a role may be used once per return.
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
    // The organization's own accounts (sales, purchases, tax, clearing) are also filed under this
    // partner kind, with an organization-scoped id as the partner. The kind alone therefore does
    // not mean a real supplier.
    const QString supplier = QStringLiteral("supplier");
    if (kind.sale) {
        if (!cash) {
            add("cr_customer", QStringLiteral("customer"), partnerId, "sale_return_cr_customer", -t,
                QStringLiteral("Cr Customer"));
        }
        add("dr_sales", supplier, PostingIds::organizationScopedId("sr", "sales-revenue", organizationId),
            "sale_return_dr_sales", t - x, QStringLiteral("Dr Sales"));
        // When the tax is 0 this row is left out and dr_sales alone carries the total.
        if (x > kZero) {
            add("dr_tax", supplier, PostingIds::organizationScopedId("sr", "tax-payable", organizationId),
                "sale_return_dr_tax", x, QStringLiteral("Dr Tax"));
        }
        // This is the counterpart of the cr_customer test above: exactly one of the two rows
        // carries -total, and with both or neither the document would not balance.
        if (cash) {
            add("refund_clearing", supplier,
                PostingIds::organizationScopedId("sr", "sales-refund-clearing", organizationId),
                "sale_return_refund_clearing", -t, QStringLiteral("Sale return cash refund clearing"));
        }
        return out;
    }
    // Purchases keep the same signs: total 115 with tax 15 gives 100 here, 15 for tax and -115 on
    // the clearing or supplier row.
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
        add("dr_supplier", supplier, partnerId, "purchase_return_ap", -t,
            QString::fromUtf8("AP Supplier return (تنقص علينا)"));
    }
    return out;
}

std::vector<PostCashEffect> ReturnPostEffects::buildCash(const ReturnPostingKind& kind, const QString& author,
                                                         const QString& returnId, const QString& refundKind,
                                                         double total, const std::optional<QString>& notes) {
    // The negated comparison also turns away negative and NaN totals.
    if (refundKind != QLatin1String("cash") || !(total > kZero)) {
        return {};
    }
    PostCashEffect effect;
    effect.id = PostingIds::cashTransactionId(kind.prefix, returnId);
    effect.transactionType = kind.cashType;
    // The amount is positive for both kinds; transactionType says whether the money goes out or
    // comes in.
    effect.amount = total;
    effect.description = notes && !notes->isEmpty() ? *notes : kind.cashDescription;
    effect.referenceType = kind.referenceType;
    effect.referenceId = returnId;
    effect.transactionDate = LocalTimestamp::now();
    effect.createdBy = author;
    return {effect};
}

/*
 * Checks a draft invoice before it is saved and returns the message of the first rule it breaks,
 * or none when it passes. validate hands quotes to validateQuote, which shares the below-cost and
 * discount checks but skips stock, credit and payment. Product data comes through the rowOf
 * callback and payment figures from InvoicePaymentState, and neither is changed. The order of the
 * checks decides which message the user sees when several rules are broken. Amounts are compared
 * with a small tolerance so that rounding noise does not block a save.
 */
#include "invoicing/invoice_save_validation.h"

#include "foundation/payment_kind.h"
#include "invoicing/invoice_amounts.h"
#include "invoicing/invoice_payment_state.h"
#include "l10n/app_localizations.h"

#include <QHash>

using L = AppLocalizations;

namespace {
// An id made only of spaces counts as no partner.
bool blank(const std::optional<QString>& id) { return !id || id->trimmed().isEmpty(); }

// With no callback or an unknown product the cost is 0, so a price of zero or more passes the
// below-cost rule.
double costOf(const InvoiceSaveValidation::RowLookup& rowOf, const QString& productId) {
    const ProductRow* row = rowOf ? rowOf(productId) : nullptr;
    return row ? row->costPrice : 0.0;
}

// The below-cost line as a message, for the rules that word it so.
std::optional<QString> belowCostMessage(const InvoiceSaveValidation::Rules& rules,
                                        const std::vector<InvoiceLineDraft>& lines,
                                        const InvoiceSaveValidation::RowLookup& rowOf) {
    // Keeps only the product name for the message; callers that need the cost and price use
    // firstBelowCostViolation directly.
    if (const auto hit = InvoiceSaveValidation::firstBelowCostViolation(rules, lines, rowOf)) {
        return L::txBelowCost(hit->productName);
    }
    return std::nullopt;
}

std::optional<QString> discountMessage(const std::vector<InvoiceLineDraft>& lines,
                                       const InvoicePaymentState& payment) {
    // Summed from the draft lines before tax and discount: 2 at 50 and 1 at 20 give 120, so a
    // discount of 120 still passes.
    double subtotal = 0;
    for (const InvoiceLineDraft& line : lines) {
        subtotal += line.quantity * line.unitPrice;
    }
    if (payment.discountEntered() > subtotal + InvoicePaymentState::kPresent) {
        return L::txSaveDiscountOverSubtotal();
    }
    return std::nullopt;
}
}  // namespace

std::optional<InvoiceSaveValidation::BelowCost>
InvoiceSaveValidation::firstBelowCostViolation(const Rules& rules, const std::vector<InvoiceLineDraft>& lines,
                                               const RowLookup& rowOf) {
    if (rules.side == DocumentSide::Purchase || rules.allowSellBelowCost) {
        return std::nullopt;
    }
    for (const InvoiceLineDraft& line : lines) {
        const double cost = costOf(rowOf, line.productId);
        // A price equal to the cost passes. The search stops at the first line that fails, so
        // later ones are not reported.
        if (line.unitPrice < cost - InvoicePaymentState::kPresent) {
            return BelowCost{cost, line.productName, line.unitPrice};
        }
    }
    return std::nullopt;
}

std::optional<QString> InvoiceSaveValidation::validateQuote(const Rules& rules,
                                                            const std::vector<InvoiceLineDraft>& lines,
                                                            const RowLookup& rowOf,
                                                            const InvoicePaymentState& payment) {
    if (lines.empty()) {
        return L::txSaveNoLines();
    }
    if (auto below = belowCostMessage(rules, lines, rowOf)) {
        return below;
    }
    return discountMessage(lines, payment);
}

std::optional<QString> InvoiceSaveValidation::validate(const Rules& rules, const std::vector<InvoiceLineDraft>& lines,
                                                       const RowLookup& rowOf, const InvoicePaymentState& payment,
                                                       const std::optional<QString>& partnerId) {
    // Must come before the other checks, since a quote is not held to the credit, stock and
    // payment rules.
    if (rules.quoteSave) {
        return validateQuote(rules, lines, rowOf, payment);
    }
    if (lines.empty()) {
        return L::txSaveNoLines();
    }
    // Purchases are not affected by the credit sales setting.
    const bool creditOff = rules.side == DocumentSide::Sale && !rules.allowCreditSales;
    if (creditOff && !blank(partnerId)) {
        return L::txSaveCreditSalesOff();
    }
    if (rules.side == DocumentSide::Sale && !rules.editing && rules.preventSaleWhenOutOfStock) {
        // Quantities are added up per product first, because several lines can draw on the same
        // stock: two lines of 3 against a stock of 5 want 6 and are refused, though each alone
        // would fit.
        QHash<QString, double> wanted;
        for (const InvoiceLineDraft& line : lines) {
            wanted[line.productId] += line.quantity;
        }
        for (const InvoiceLineDraft& line : lines) {
            const ProductRow* row = rowOf ? rowOf(line.productId) : nullptr;
            // Services have no stock to run out of. A product without a row is not skipped and
            // counts as stock 0.
            if (row && row->isService) {
                continue;
            }
            const double stock = row ? row->stockQty : 0.0;
            if (wanted.value(line.productId) > stock + InvoicePaymentState::kPresent) {
                return L::txSaveStockShortage(line.productName, stock);
            }
        }
    }
    if (rules.side == DocumentSide::Sale) {
        if (auto below = belowCostMessage(rules, lines, rowOf)) {
            return below;
        }
    }
    if (auto discount = discountMessage(lines, payment)) {
        return discount;
    }
    const double total = payment.grandTotal();
    if (payment.splitOn()) {
        // The normalized rows are judged, the same ones InvoiceSavePlan::build stores, so the
        // check and the save see the same splits.
        const QList<InvoicePaymentSplitInput> rows = payment.normalizedSplits();
        if (rows.isEmpty()) {
            return L::txSplitPaymentEmpty();
        }
        // Only allocating too much is refused here; allocating less goes on to the partner ledger
        // test below.
        if (InvoiceAmounts::totalAllocatedFromSplits(rows) > total + InvoicePaymentState::kShown) {
            return L::txSplitPaymentOverTotal();
        }
        // The rows and the total together decide whether part of the invoice lands on the
        // partner's account, which needs a partner to hold it.
        if (InvoiceAmounts::splitNeedsPartnerLedger(rows, total)) {
            if (blank(partnerId)) {
                return L::txSplitPaymentNeedsPartner();
            }
            if (creditOff) {
                return L::txSaveCreditSalesOff();
            }
        }
    } else if (payment.paymentKind() == PaymentKind::Deferred) {
        // A deferred invoice leaves its amount owing, so it needs a partner. It does not reach the
        // shortfall test in the next branch, which would otherwise refuse it for being unpaid.
        if (blank(partnerId)) {
            return L::txInvoiceSaveDeferredNoPartner();
        }
        if (creditOff) {
            return L::txSaveCreditSalesOff();
        }
    } else if (total - payment.paidEntered() > InvoicePaymentState::kShown) {
        // Paid in one method below the total: the rest would be owed with no
        // account recording it.
        return L::invoicePostingUserMessage(QStringLiteral("paid_short"));
    }
    // Mirrors the condition under which InvoiceSavePlan::build sets creditOverpayToCustomer, and
    // adds the missing partner. Change the two together, or a plan could credit an overpayment
    // with no customer to receive it.
    if (!payment.splitOn() && rules.side == DocumentSide::Sale && payment.overpayToAccount() &&
        payment.changeToCustomer() > InvoicePaymentState::kPresent && blank(partnerId)) {
        return L::txCreditOverpayNeedsCustomer();
    }
    return std::nullopt;
}

/*
 * Freezes one save of the invoice screen into a plan that is read afterwards without going back to
 * the screen's state. build fills either the quote arguments or the invoice arguments, not both.
 * The asks methods derive from those frozen amounts which capture dialogs are needed, and
 * settlementFor combines the dialogs' answers with the same amounts. The order is therefore build,
 * then the asks methods, then settlementFor.
 */
#include "invoicing/invoice_save_plan.h"

#include "core/catalog_text.h"
#include "invoicing/invoice_amounts.h"
#include "invoicing/invoice_payment_state.h"
#include "settings/store_ui_preferences.h"

InvoiceSavePlan InvoiceSavePlan::build(const Input& input, const InvoicePaymentState& payment,
                                       const StoreUiPreferences& prefs) {
    InvoiceSavePlan plan;
    // quoteSave counts only on the sale side; a purchase ignores it.
    plan._kind =
        input.side == DocumentSide::Sale ? (input.quoteSave ? Kind::quote : Kind::sale) : Kind::purchase;
    // isNew depends on this value being none, and the capture dialogs are asked for only then.
    plan._editingId = CatalogText::trimmedOrNone(input.editingId);
    plan._appliedTaxesJson = input.appliedTaxesJson;
    plan._partnerCaption = input.partnerCaption;
    const std::optional<QString> partner = CatalogText::trimmedOrNone(input.partnerId);
    const std::optional<QString> notes = CatalogText::trimmedOrNone(payment.notesText());
    const double discount = payment.discountEntered();

    if (plan._kind == Kind::quote) {
        plan._quote.customerId = partner;
        plan._quote.lines = input.lines;
        plan._quote.notes = notes;
        plan._quote.taxPercent = payment.taxPercent();
        plan._quote.discountAmount = discount;
        plan._quote.invoiceDate = input.invoiceDate;
        plan._quote.priceListId = input.priceListId;
        // emplace leaves the field set even when the input holds no JSON, so "given as none" stays
        // distinct from "not given".
        plan._quote.appliedTaxesJson.emplace(input.appliedTaxesJson);
        // Returning here leaves _invoice at its defaults, which is why amountFor and the asks
        // methods test for a quote first.
        return plan;
    }

    InvoiceCreateInput& in = plan._invoice;
    in.partnerId = partner;
    in.invoiceDate = input.invoiceDate;
    in.lines = input.lines;
    in.discountAmount = discount;
    in.taxPercent = payment.taxPercent();
    in.notes = notes;
    in.appliedTaxesJson = input.appliedTaxesJson;
    in.warehouseId = input.warehouseId;

    const QList<InvoicePaymentSplitInput> splits =
        payment.splitOn() ? payment.normalizedSplits() : QList<InvoicePaymentSplitInput>();
    // Split mode without a usable row falls back to the single payment below. The flag is true
    // only when paymentSplits is filled, so later code dereferences that optional without checking
    // it.
    plan._splitsInUse = payment.splitOn() && !splits.isEmpty();
    if (plan._splitsInUse) {
        in.paymentSplits = splits;
        in.paidAmount = InvoiceAmounts::immediatePaidFromSplits(splits);
        in.paymentKind = InvoiceAmounts::headerPaymentKindFromSplits(splits);
        // Switched on for the invoice as a whole, because the rule below decides for each payment
        // kind. The lambda holds its own copy of prefs, since the plan outlives this call and the
        // reference may not.
        in.recordCashBoxMovement = true;
        // Only the parts whose type the store sends to the cash box go
        // there, on a new invoice as on an edit.
        in.cashBoxRule = [prefs](PaymentKind kind) { return prefs.recordsCashBoxFor(kind); };
    } else {
        in.paidAmount = payment.paidEntered();
        in.paymentKind = payment.paymentKind();
        in.recordCashBoxMovement = prefs.recordsCashBoxFor(in.paymentKind);
    }
    if (input.side == DocumentSide::Sale) {
        // An overpayment goes to the customer's account only in single-payment mode. Purchases
        // skip this block and keep the defaults of these fields.
        in.creditOverpayToCustomer =
            !payment.splitOn() && payment.overpayToAccount() && payment.changeToCustomer() > InvoicePaymentState::kPresent;
        in.allowCreditLimitOverride = input.allowCreditLimitOverride;
        in.priceListId = input.priceListId;
    }
    return plan;
}

// With splits of cash 40, cheque 35 and cheque 25, the cheque amount is 60. Without splits the
// whole paid amount belongs to the header's kind and other kinds give 0.
double InvoiceSavePlan::amountFor(PaymentKind wanted) const {
    if (_kind == Kind::quote) {
        return 0;
    }
    if (_splitsInUse) {
        double sum = 0;
        for (const InvoicePaymentSplitInput& split : *_invoice.paymentSplits) {
            if (split.paymentKind() == wanted) {
                sum += split.amount();
            }
        }
        return sum;
    }
    return _invoice.paymentKind == wanted ? _invoice.paidAmount.value_or(0) : 0.0;
}

// The kPresent threshold keeps a rounding remainder from opening a dialog; the wallet and card
// tests follow the same pattern.
bool InvoiceSavePlan::asksCheque() const {
    return _kind != Kind::quote && isNew() && amountFor(PaymentKind::Check) > InvoicePaymentState::kPresent;
}

bool InvoiceSavePlan::asksWallet() const {
    return _kind != Kind::quote && isNew() && amountFor(PaymentKind::Wallet) > InvoicePaymentState::kPresent;
}

// The card dialog covers amounts of kind Bank.
bool InvoiceSavePlan::asksCard() const {
    return _kind != Kind::quote && isNew() && amountFor(PaymentKind::Bank) > InvoicePaymentState::kPresent;
}

bool InvoiceSavePlan::needsSettlement() const { return asksCheque() || asksWallet() || asksCard(); }

// Reads _invoice without testing the kind or whether the plan is new, so call it only after
// needsSettlement has returned true.
InvoiceSettlementInput InvoiceSavePlan::settlementFor(const Captures& captures) const {
    InvoiceSettlementInput s;
    s.side = _kind == Kind::purchase ? DocumentSide::Purchase : DocumentSide::Sale;
    s.paymentKind = _invoice.paymentKind;
    s.paidAmount = _invoice.paidAmount.value_or(0);
    if (_splitsInUse) {
        for (const InvoicePaymentSplitInput& split : *_invoice.paymentSplits) {
            s.paymentSplits.push_back(PaymentSplitItem{split.amount(), split.paymentKind()});
        }
    }
    s.cheque = captures.cheque;
    if (captures.card) {
        s.cardId = captures.card->accountId;
        s.feeAmount = captures.card->feeAmount;
    }
    if (captures.wallet) {
        s.walletId = captures.wallet->accountId;
    }
    // The card's reference and notes, else the wallet's.
    s.referenceNumber = captures.card && captures.card->referenceNumber ? captures.card->referenceNumber
                        : captures.wallet ? captures.wallet->referenceNumber
                                          : std::nullopt;
    // Chosen separately from the reference number: when both dialogs were answered, the reference
    // can come from the card and the notes from the wallet.
    s.notes = captures.card && captures.card->notes ? captures.card->notes
              : captures.wallet                      ? captures.wallet->notes
                                                     : std::nullopt;
    s.partnerId = _invoice.partnerId;
    s.partnerName = _partnerCaption;
    return s;
}

#pragma once

#include "foundation/book_limits.h"
#include "foundation/invoice_payment_split_input.h"
#include "foundation/money_rounding.h"
#include "invoicing/invoice_header_amounts.h"
#include "invoicing/invoice_header_row.h"
#include "invoicing/invoice_line_input.h"

#include <QList>
#include <QVariant>
#include <vector>

// The pure rules of invoice figures: header amounts, payment splits, and
// the amounts the invoice PDF and screens show. An amount of BookLimits::kTolerance or less
// counts as nothing.
class InvoiceAmounts {
public:
    // An amount of this size or less counts as nothing.
    static constexpr double kZero = BookLimits::kTolerance;

    // quantity x price rounded to the currency's decimals: the stored line
    // total.
    static double lineTotal(const InvoiceLineInput& line, int decimals = MoneyRounding::kDefaultDecimals);
    // subtotal = sum of the rounded line totals in line order; discount
    // clamped into [0, subtotal]; tax = percent / 100 x (subtotal -
    // discount); total = subtotal - discount + tax. Each figure is rounded
    // to the currency's decimals as it is computed, so the stored figures
    // add up. Throws std::invalid_argument for a negative subtotal.
    static InvoiceHeaderAmounts computeInvoiceHeaderAmounts(const std::vector<InvoiceLineInput>& lines,
                                                            double discount, double taxPercent,
                                                            int decimals = MoneyRounding::kDefaultDecimals);

    // Splits above kZero (a NaN amount passes), amounts rounded to cents, in
    // order.
    static QList<InvoicePaymentSplitInput> normalizePaymentSplits(const QList<InvoicePaymentSplitInput>& splits);
    // Split for several, the one split's kind, Cash for none.
    static PaymentKind headerPaymentKindFromSplits(const QList<InvoicePaymentSplitInput>& splits);
    static double immediatePaidFromSplits(const QList<InvoicePaymentSplitInput>& splits);
    static bool splitNeedsPartnerLedger(const QList<InvoicePaymentSplitInput>& splits, double grandTotal);

    // The splits stored under a print payload's "paymentSplits" (any value).
    static QList<InvoicePaymentSplitInput> paymentSplitsFromPrintPayload(const QVariant& value);
    static QList<InvoicePaymentSplitInput> paymentSplitsFromPrintPayload(const QList<InvoicePaymentSplitInput>& splits);
    static double totalAllocatedFromSplits(const QList<InvoicePaymentSplitInput>& splits);
    static double invoiceRemainingForDisplay(double grandTotal, double paid);
    static double invoiceChangeToCustomerForDisplay(double grandTotal, double paid);
    // The stored paid amount when above kZero, else 0 for a deferred
    // invoice, else the fallback (the whole net). Screens and the PDF alike.
    static double invoicePaidAmountForDisplay(const InvoiceHeaderRow& header, double fallback);
    // Splits present, and the type is "split" or there are several.
    static bool invoiceHasSplitPaymentDetails(PaymentKind headerKind, const QList<InvoicePaymentSplitInput>& splits);
    // What is still owed on an invoice header (total, paid amount, payment
    // kind): total minus paid, not below 0, for a deferred or split invoice;
    // 0 for any other.
    static double openAmountOfHeader(const InvoiceHeaderRow& header);
    // The figures a stored invoice header shows, one rule for the PDF, the
    // partner statement and the reports. A header in the current format
    // (totalsFormat 1 with a lines subtotal) shows its subtotal, discount
    // and the tax of its own percent on the rest. Any other header holds in
    // its total what was charged, tax included: its own percent is taken out
    // of the total, the store's present rate never added on top (rows saved
    // before discounts and taxes were stored have a percent of 0 and a
    // subtotal equal to the total). The net is the stored total either way.
    static InvoiceHeaderAmounts storedTotals(const InvoiceHeaderRow& header);
    // A stored number: text is read in the C locale; none, unreadable or
    // not finite gives the fallback.
    static double storedNumber(const QVariant& value, double fallback = 0);
};

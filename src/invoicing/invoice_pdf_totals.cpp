/*
 * Reduces a stored invoice header and its payment splits to the amounts of the printed totals
 * block, then lays them out as label and value rows. compute fills a plain value object once, and
 * rows only reads it, so one result can be laid out again for another side or money formatter.
 * Remaining and change are both clamped at zero and come from the same difference, so at most one
 * of them is above zero; rows relies on this to print one or the other.
 */
#include "invoicing/invoice_pdf_totals.h"

#include "foundation/payment_kind.h"
#include "invoicing/invoice_amounts.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"

#include <algorithm>
#include <cmath>

InvoicePdfTotals InvoicePdfTotals::compute(const InvoiceHeaderRow& invoice, const QList<InvoicePaymentSplitInput>& splits,
                                           double storeTaxPercent, std::optional<double> previousBalance) {
    InvoicePdfTotals t;
    // The stored figures, as the statement and the reports show them: the
    // store's present rate is not added to an invoice saved long ago.
    Q_UNUSED(storeTaxPercent);
    const InvoiceHeaderAmounts stored = InvoiceAmounts::storedTotals(invoice);
    // An invoice without a stored percent counts as 0, which makes rows leave the tax line out.
    const double p = invoice.taxPercent.value_or(0);
    t.subtotal = stored.lineSubtotal;
    t.discount = stored.discount;
    t.taxAmount = stored.taxAmount;
    t.net = stored.grandTotal;
    t.taxPercent = p;
    // Needs t.net set first. With net 100, paid 80 gives remaining 20 and change 0, while paid 120
    // gives remaining 0 and change 20.
    t.paid = InvoiceAmounts::invoicePaidAmountForDisplay(invoice, t.net);
    t.remaining = std::max(0.0, t.net - t.paid);
    t.change = std::max(0.0, t.paid - t.net);
    t.splits = splits;
    t.showSplits = InvoiceAmounts::invoiceHasSplitPaymentDetails(invoice.paymentKind, splits);
    double allocated = 0;
    for (const auto& split : splits) {
        allocated += split.amount();
    }
    // Measured against the split rows, not against paid: rows of 60 and 30 on a net of 100 leave
    // 10.
    t.leftAfterSplits = std::max(0.0, t.net - allocated);
    t.previousBalance = previousBalance;
    return t;
}

QList<ReportTotalsLine> InvoicePdfTotals::rows(DocumentSide side,
                                               const std::function<QString(double)>& money) const {
    using L = AppLocalizations;
    using HL = AppLocalizationsHome;
    QList<ReportTotalsLine> out;
    out << ReportTotalsLine{false, HL::pdfInvoiceReceiptLinesSum(), money(subtotal)};
    if (discount > 1e-9) {
        out << ReportTotalsLine{false, HL::pdfInvoiceDiscountLabel(), money(discount)};
    }
    // Both the rate and the amount must be present, so a rate that produced no tax prints nothing.
    if (taxPercent > 1e-9 && taxAmount > 1e-9) {
        out << ReportTotalsLine{false, HL::pdfInvoiceReceiptTaxLabel(QString::number(taxPercent, 'f', 2)),
                                money(taxAmount)};
    }
    out << ReportTotalsLine{true, HL::pdfInvoiceReceiptNet(), money(net)};
    if (showSplits) {
        out << ReportTotalsLine{true, HL::pdfSplitPaymentDetails(), QString()};
        for (const auto& split : splits) {
            out << ReportTotalsLine{false, L::invoicePaymentMethodLabel(split.paymentKind()),
                                    money(split.amount())};
        }
        if (leftAfterSplits > 1e-6) {
            out << ReportTotalsLine{true, L::txInvoiceRemainingDirectionLabel(side), money(leftAfterSplits)};
        }
    }
    out << ReportTotalsLine{false, HL::pdfInvoicePaidLabel(), money(paid)};
    if (change > 1e-6) {
        out << ReportTotalsLine{true, L::txInvoiceChangeDirectionLabel(side), money(change)};
    } else {
        // This row is printed even when nothing remains. It takes the plain label when a previous
        // balance follows, because the account row below then states the direction.
        out << ReportTotalsLine{remaining > 1e-6,
                                previousBalance ? HL::pdfInvoiceRemainingPlain()
                                                : L::txInvoiceRemainingDirectionLabel(side),
                                money(remaining)};
    }
    if (previousBalance) {
        // The sign of the balance only selects the label; the printed amount is the absolute
        // value.
        const double b = *previousBalance;
        out << ReportTotalsLine{false, L::txInvoicePreviousBalanceDirectionLabel(side, b),
                                money(std::fabs(b))};
        // A balance of 50 with 20 remaining becomes 70; a balance of -30 with 20 change becomes
        // -50 and prints as 50.
        const double a = b + remaining - change;
        out << ReportTotalsLine{true, L::txInvoiceAccountRemainingDirectionLabel(side, a),
                                money(std::fabs(a))};
    }
    return out;
}

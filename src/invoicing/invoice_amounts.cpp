/*
 * Works out invoice figures from the arguments alone, keeping no state. A new invoice goes through
 * computeInvoiceHeaderAmounts, which rounds at each step, while a saved header is read back by
 * storedTotals without changing its total. The functions that sum payment splits neither filter
 * nor round, so a caller who wants that passes the list through normalizePaymentSplits first.
 */
#include "invoicing/invoice_amounts.h"

#include "foundation/money_rounding.h"
#include "foundation/zorv_payment_types.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <stdexcept>

double InvoiceAmounts::lineTotal(const InvoiceLineInput& line, int decimals) {
    return MoneyRounding::round(line.quantity * line.unitPrice, decimals);
}

InvoiceHeaderAmounts InvoiceAmounts::computeInvoiceHeaderAmounts(const std::vector<InvoiceLineInput>& lines,
                                                                 double discount, double taxPercent, int decimals) {
    InvoiceHeaderAmounts out;
    double subtotal = 0;
    for (const InvoiceLineInput& line : lines) {
        subtotal += lineTotal(line, decimals);
    }
    // Adding rounded doubles brings back binary noise (0.1 + 0.2 is not exactly 0.3), so the sum
    // is rounded again, before the sign test. Single lines may be negative as long as the sum is
    // not.
    subtotal = MoneyRounding::round(subtotal, decimals);
    if (subtotal < 0) {
        throw std::invalid_argument("line subtotal below zero");
    }
    out.lineSubtotal = subtotal;
    out.discount = discount < 0 ? 0.0 : (discount > subtotal ? subtotal : MoneyRounding::round(discount, decimals));
    // NaN fails both comparisons above and comes through the rounding, so it is replaced here,
    // before the base is taken.
    if (std::isnan(discount)) {
        out.discount = 0;
    }
    // With subtotal 100, discount 10 and 15 percent tax, the base is 90, the tax 13.50 and the
    // total 103.50.
    const double base = MoneyRounding::round(subtotal - out.discount, decimals);
    out.taxAmount = MoneyRounding::round(taxPercent / 100 * base, decimals);
    out.grandTotal = MoneyRounding::round(base + out.taxAmount, decimals);
    return out;
}

QList<InvoicePaymentSplitInput> InvoiceAmounts::normalizePaymentSplits(const QList<InvoicePaymentSplitInput>& splits) {
    QList<InvoicePaymentSplitInput> out;
    for (const InvoicePaymentSplitInput& split : splits) {
        if (split.amount() <= kZero) {
            continue;
        }
        // No decimals are passed, so the default applies whatever the currency of the invoice.
        out.append(InvoicePaymentSplitInput(split.paymentKind(), MoneyRounding::round(split.amount())));
    }
    return out;
}

PaymentKind InvoiceAmounts::headerPaymentKindFromSplits(const QList<InvoicePaymentSplitInput>& splits) {
    if (splits.size() > 1) {
        return PaymentKind::Split;
    }
    return splits.isEmpty() ? PaymentKind::Cash : splits.first().paymentKind();
}

double InvoiceAmounts::immediatePaidFromSplits(const QList<InvoicePaymentSplitInput>& splits) {
    double paid = 0;
    for (const InvoicePaymentSplitInput& split : splits) {
        // A deferred split is a promise, not money received: cash 60 with deferred 40 gives 60
        // paid.
        if (split.paymentKind() != PaymentKind::Deferred) {
            paid += split.amount();
        }
    }
    return paid;
}

bool InvoiceAmounts::splitNeedsPartnerLedger(const QList<InvoicePaymentSplitInput>& splits, double grandTotal) {
    // False here even when the total is above 0, so an invoice without splits has to be judged by
    // other means.
    if (splits.isEmpty()) {
        return false;
    }
    if (invoiceRemainingForDisplay(grandTotal, immediatePaidFromSplits(splits)) > kZero) {
        return true;
    }
    // Still needed when nothing remains: cash 100 and deferred 10 on a total of 100 leave 0 open,
    // yet the deferred part concerns the partner.
    for (const InvoicePaymentSplitInput& split : splits) {
        if (split.paymentKind() == PaymentKind::Deferred) {
            return true;
        }
    }
    return false;
}

QList<InvoicePaymentSplitInput> InvoiceAmounts::paymentSplitsFromPrintPayload(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantList) {
        return {};
    }
    QList<InvoicePaymentSplitInput> raw;
    for (const QVariant& element : value.toList()) {
        if (element.typeId() != QMetaType::QVariantMap) {
            continue;
        }
        const QVariantMap map = element.toMap();
        const QVariant type = map.value(QStringLiteral("paymentType"));
        const QVariant amount = map.value(QStringLiteral("amount"));
        // A missing amount, or text that is no number, becomes 0, and normalizePaymentSplits then
        // drops the split.
        raw.append(InvoicePaymentSplitInput(PaymentKinds::fromStored(type.toString()),
                                            amount.isNull() ? 0.0 : amount.toDouble()));
    }
    return normalizePaymentSplits(raw);
}

QList<InvoicePaymentSplitInput>
InvoiceAmounts::paymentSplitsFromPrintPayload(const QList<InvoicePaymentSplitInput>& splits) {
    return normalizePaymentSplits(splits);
}

double InvoiceAmounts::totalAllocatedFromSplits(const QList<InvoicePaymentSplitInput>& splits) {
    double total = 0;
    for (const InvoicePaymentSplitInput& split : splits) {
        // Deferred splits count here, unlike in immediatePaidFromSplits: cash 60 with deferred 40
        // gives 100.
        total += split.amount();
    }
    return total;
}

double InvoiceAmounts::invoiceRemainingForDisplay(double grandTotal, double paid) {
    const double rest = grandTotal - paid;
    return rest < 0 ? 0.0 : rest;
}

double InvoiceAmounts::invoiceChangeToCustomerForDisplay(double grandTotal, double paid) {
    // Mirror of invoiceRemainingForDisplay: a total of 100 with 120 paid gives change 20 and
    // remaining 0.
    const double change = paid - grandTotal;
    return change < 0 ? 0.0 : change;
}

double InvoiceAmounts::storedNumber(const QVariant& value, double fallback) {
    if (!value.isValid() || value.isNull()) {
        return fallback;
    }
    bool ok = false;
    const double d = value.typeId() == QMetaType::QString ? QLocale::c().toDouble(value.toString().trimmed(), &ok)
                                                          : value.toDouble(&ok);
    // Parsing can succeed and still yield infinity or NaN, hence the second test.
    return ok && std::isfinite(d) ? d : fallback;
}

double InvoiceAmounts::invoicePaidAmountForDisplay(const InvoiceHeaderRow& header, double fallback) {
    // Tested before the kind, so a deferred invoice paid in part shows what was paid.
    if (header.paidAmount > kZero) {
        return header.paidAmount;
    }
    if (header.paymentKind == PaymentKind::Deferred) {
        return 0;
    }
    return fallback;
}

bool InvoiceAmounts::invoiceHasSplitPaymentDetails(PaymentKind headerKind,
                                                   const QList<InvoicePaymentSplitInput>& splits) {
    return !splits.isEmpty() && (headerKind == PaymentKind::Split || splits.size() > 1);
}

double InvoiceAmounts::openAmountOfHeader(const InvoiceHeaderRow& header) {
    // Other kinds count as settled, without a look at the stored paid amount.
    if (header.paymentKind != PaymentKind::Deferred && header.paymentKind != PaymentKind::Split) {
        return 0;
    }
    return invoiceRemainingForDisplay(header.total, header.paidAmount);
}

InvoiceHeaderAmounts InvoiceAmounts::storedTotals(const InvoiceHeaderRow& header) {
    InvoiceHeaderAmounts out;
    const double percent = std::max(0.0, header.taxPercent.value_or(0));
    const double total = header.total;
    const double lines = header.lineSubtotal;
    out.grandTotal = total;
    if (header.totalsFormat == 1 && lines > kZero) {
        out.lineSubtotal = lines;
        out.discount = std::clamp(header.discountAmount, 0.0, lines);
        // Lines of 100, discount 10 and 15 percent give tax 13.50; the total stays as stored and
        // is not recomputed.
        out.taxAmount = MoneyRounding::round(std::max(0.0, lines - out.discount) * percent / 100.0);
        return out;
    }
    // Takes the tax out of a total that includes it: 115 at 15 percent gives 115 x 15 / 115 = 15,
    // leaving a subtotal of 100.
    out.taxAmount = percent > 0 ? MoneyRounding::round(total * percent / (100.0 + percent)) : 0.0;
    out.lineSubtotal = total - out.taxAmount;
    return out;
}

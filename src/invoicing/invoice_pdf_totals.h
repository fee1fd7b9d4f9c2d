#pragma once

#include "foundation/document_side.h"
#include "foundation/invoice_payment_split_input.h"
#include "invoicing/invoice_header_row.h"
#include "printing/report_totals_line.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The amounts an invoice PDF prints, from the stored header: subtotal,
// discount, tax, net, paid, remaining and change, the payment breakdown and
// the previous balance, and the totals rows in their printed order.
struct InvoicePdfTotals {
    double taxPercent = 0;
    double subtotal = 0;
    double discount = 0;
    double taxAmount = 0;
    double net = 0;
    double paid = 0;
    double remaining = 0;
    double change = 0;
    bool showSplits = false;
    QList<InvoicePaymentSplitInput> splits;
    double leftAfterSplits = 0;
    std::optional<double> previousBalance;

    // The stored amounts by InvoiceAmounts::storedTotals: an older invoice
    // prints the total it was charged, its own tax taken out of it. The
    // store's rate is no longer used.
    static InvoicePdfTotals compute(const InvoiceHeaderRow& invoice, const QList<InvoicePaymentSplitInput>& splits,
                                    double storeTaxPercent, std::optional<double> previousBalance);
    // Paid and split details follow InvoiceAmounts, as on the screens.

    // The rows of the totals block in the interface language.
    QList<ReportTotalsLine> rows(DocumentSide side, const std::function<QString(double)>& money) const;
};

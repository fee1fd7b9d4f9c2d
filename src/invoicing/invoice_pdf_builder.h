#pragma once

#include "invoicing/invoice_pdf_store.h"
#include "invoicing/invoice_print_payload.h"
#include "settings/invoice_paper_format.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

// The invoice document: a saved sales invoice, purchase invoice or price
// quote as a PDF on A4 or on an 80 mm or 58 mm receipt roll, in the
// interface language (Arabic right to left, English left to right). Nothing
// is kept between documents: the store header and tax identity are those in
// force when it is built.
class InvoicePdfBuilder {
public:
    struct Request {
        InvoicePrintPayload payload;
        InvoicePdfStore store;
        InvoicePaperFormat paper = InvoicePaperFormat::a4;
        // The partner's balance before this invoice; none for a walk-in
        // partner, a quote, or when it could not be read.
        std::optional<double> previousBalance;
    };

    static constexpr int kRowsPerTable = 22;

    static QByteArray build(const Request& request);

    // dd-MM-yyyy, with " - h:mm:ss ص|م" (AM/PM) when the stored value has a
    // time; through the PDF text clean-up.
    static QString dateText(const QVariant& value, bool arabic);
    // Cell amounts: two decimals with "," between thousands.
    static QString decimalText(double value);
    // Totals amounts: the store's decimals with "," between thousands.
    static QString moneyText(double value, int decimals);
};

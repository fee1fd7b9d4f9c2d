#pragma once

#include "foundation/document_side.h"
#include "invoicing/invoice_list_row.h"

#include <QDateTime>
#include <QString>
#include <vector>

// The lists of saved invoices the editor opens: the archive of the latest
// ones with its search, and the shorter list of invoices to edit.
class InvoiceArchiveRules {
public:
    // How many of the latest invoices (newest invoice date first) each list reads.
    static constexpr int kArchiveLimit = 400;
    static constexpr int kEditListLimit = 30;

    // The search trimmed and in lower case finds a row by its id, its
    // partner's name, its invoice number as shown ("42", "0042" and "#42"
    // all find 0042) or its total written as a plain number ("150.0");
    // digits may be typed Arabic-Indic. An empty search finds every row.
    static bool matches(const InvoiceListRow& row, const QString& search);
    // The rows found, in the order given.
    static std::vector<InvoiceListRow> filter(const std::vector<InvoiceListRow>& rows, const QString& search);
    // "2026-03-04 · 09:05": the invoice's date and its time on a 24-hour
    // clock, Western digits; a date that does not read shows now.
    static QString cardSubtitle(const QString& invoiceDate, const QDateTime& now);
};

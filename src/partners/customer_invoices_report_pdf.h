#pragma once

#include "invoicing/invoice_print_payload.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// A customer's sales invoices of a period reprinted one after the other,
// each starting on a new A4 page: payment kind as title, the period, number,
// date and customer, the note, the lines, the amount in words, the quantity
// total and the totals. An invoice whose lines do not fit one page runs on
// over the next pages with its totals after its last line. An invoice that
// cannot be loaded gets a page saying so and the others still print.
class CustomerInvoicesReportPdf {
public:
    struct Input {
        QString currencyCode;   // after the amount in words
        QString customerName;   // when an invoice has no customer name
        QStringList invoiceIds; // oldest first
        QDate from;
        QDate to;
        bool english = false;
        std::function<QString(double)> money;
        // Loads one invoice; throws when it cannot.
        std::function<InvoicePrintPayload(const QString& id)> load;
        QDateTime builtAt = QDateTime::currentDateTime();
    };
    static QByteArray build(const Input& input);
};

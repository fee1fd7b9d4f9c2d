#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The kept sales and purchases of every branch per calendar day and stored
// payment type: how many invoices, the sum of their totals and of their
// discounts; and, for the invoices paid by splits, the sum of their split
// amounts per split payment type. Triggers on the invoices and on their
// payment splits keep them in the same transaction as the rows (documents,
// edits, voids, deletes, a payment type changed, splits added or removed),
// so a figure read from them equals a fresh grouped read of the rows.
//
//   paymentDailyTotals(organizationId, branchId, invoiceKind, day, source,
//                      paymentType, invoices, totalMicros, discountMicros)
//
// invoiceKind is "sale" or "purchase"; day the first ten characters of the
// invoice's stored stamp; source "invoice" for the invoices grouped by
// their own payment type, "split" for the splits of the invoices whose type
// reads as split, grouped by the split's type (invoices then counts the
// split rows). A missing payment type is kept as the empty text.
//
// Money is kept in millionths (INTEGER), each row's amount rounded to its
// millionth as it is added: every currency the program rounds to (up to six
// decimals) sums exactly, and no sequence of writes and deletes can make a
// total drift from its rows.
//
// What counts is what the figures have always summed: sales neither voided
// nor quotes, purchases not voided; a split of an invoice of another scope
// or kind than its own belongs to none. A row whose invoices fell back to 0
// is left in place and read as absent.
class PaymentDailyTotalsSchema {
public:
    // The table and its triggers, then its rows from the stored invoices and
    // splits. Idempotent.
    static void create(QSqlDatabase& db);
    // Empties the table and sums it again from the rows; for a file whose
    // rows went in without the triggers (a restore).
    static void rebuild(QSqlDatabase& db);
    static bool isKeptTable(const QString& table);
    // The stored money amount as the kept integer (SQL) and back.
    static QString micros(const QString& amount);
    static constexpr double kMicrosPerUnit = 1000000.0;
};

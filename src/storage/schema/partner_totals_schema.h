#pragma once

#include <QSqlDatabase>
#include <QString>

// The kept figures of every customer and supplier of a branch: what the
// ledger holds for them (the balance and its two sides) and their counted
// invoices (how many, and the stamp of the latest). Triggers on the ledger
// and on both invoice tables keep them in the same transaction as the rows,
// so a figure read from them equals a fresh grouped read of the rows
// whatever wrote them (documents, voids, edits, deletes, imports, resets).
//
//   partnerTotals(organizationId, branchId, partnerKind, partnerId,
//                 due, debit, credit, invoices, lastInvoiceDate,
//                 deferredInvoices, deferredOpening)
//
// partnerKind is the ledger's word ("customer", "supplier"); a sales
// invoice counts for its customer, a purchase invoice for its supplier.
// What counts is what the partner lists have always read: every ledger row
// (due = SUM(amountSigned), debit the positive amounts, credit the negative
// ones turned positive) and every invoice that is not voided (quotes
// included), the latest by its stored invoiceDate text.
//
// The deferred split: the ledger rows that point at a deferred document
// (referenceType "sale" for a customer, "purchase" for a supplier) that
// counts (a sale neither voided nor a quote, a purchase not voided), summed
// into deferredInvoices when the document has item lines and into
// deferredOpening when it has none. Triggers on the ledger, both document
// tables and both item tables keep it.
class PartnerTotalsSchema {
public:
    // The table and its triggers, then its rows from the stored ledger and
    // invoices. Idempotent.
    static void create(QSqlDatabase& db);
    // Empties the table and sums it again from the rows; for a file whose
    // rows went in without the triggers (a restore writes its rows before
    // it makes the triggers).
    static void rebuild(QSqlDatabase& db);
    static bool isKeptTable(const QString& table);
};

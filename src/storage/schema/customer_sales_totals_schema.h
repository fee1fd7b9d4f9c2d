#pragma once

#include <QSqlDatabase>
#include <QString>

// The kept sales of every customer per calendar year and per calendar
// month, for each branch: how many invoices and the sum of their totals,
// how many item lines and the sum of the line totals. Triggers on the sales
// invoices and their items keep them in the same transaction as the rows,
// so a figure read from them equals a fresh grouped read of the rows
// whatever wrote them (sales, edits, voids, quotes turned into sales,
// deletes, imports, resets).
//
//   customerSalesTotals(organizationId, branchId, period, customerId,
//                       noCustomer, invoices, total, lines, revenue)
//
// period is the invoice's year or month as for the kept product sales
// (ProductSalesTotalsSchema::monthOf); an invoice without a customer is
// kept under noCustomer 1 and the empty customerId, any other under
// noCustomer 0 and its customerId. What counts is what the sales reports
// have always read: sales invoices that are neither voided nor quotes. A
// row whose invoices and lines fell back to 0 is left in place and read as
// absent.
class CustomerSalesTotalsSchema {
public:
    // The table and its triggers, then its rows from the stored invoices and
    // items. Idempotent.
    static void create(QSqlDatabase& db);
    // Empties the table and sums it again from the rows; for a file whose
    // rows went in without the triggers (a restore writes its rows before
    // it makes the triggers).
    static void rebuild(QSqlDatabase& db);
    static bool isKeptTable(const QString& table);
};

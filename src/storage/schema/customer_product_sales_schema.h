#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The kept sales of every customer per calendar month and product, for each
// branch: how many item lines, the quantity sold and the sum of the line
// totals. Triggers on the sales invoices and their items keep them in the
// same transaction as the rows, so a figure read from them equals a fresh
// grouped read of the rows whatever wrote them (sales, edits, voids, quotes
// turned into sales, a change of an invoice's customer or day, deletes,
// imports, resets).
//
//   customerProductSalesTotals(organizationId, branchId, customerId, period,
//                              productId, lines, quantity, revenue)
//
// period is the invoice's month as for the kept product sales
// (ProductSalesTotalsSchema::monthOf); the key keeps one customer's months
// together, so a customer's period reads a few neighbouring pages. An
// invoice without a customer is not kept. What counts is what the sales
// reports have always read: sales invoices that are neither voided nor
// quotes. A row whose lines fell back to 0 is left in place and read as
// absent.
class CustomerProductSalesSchema {
public:
    // The table and its triggers, then its rows from the stored invoices and
    // items. Idempotent.
    static void create(QSqlDatabase& db);
    // Empties the table and sums it again from the rows; for a file whose
    // rows went in without the triggers (a restore writes its rows before
    // it makes the triggers).
    static void rebuild(QSqlDatabase& db);
    // Each month from `firstMonth` (YYYY-MM) on whose kept lines, quantity
    // or revenue, summed over all customers and products, differ from its
    // rows, as a line for the log; empty when they agree.
    static QStringList disagreements(QSqlDatabase& db, const QString& firstMonth);
    // Rebuilds the table when this month, the one before or a later one
    // disagree with their rows; the lines of what disagreed (empty when
    // nothing was done).
    static QStringList verifyAndRepair(QSqlDatabase& db);
    static bool isKeptTable(const QString& table);
};

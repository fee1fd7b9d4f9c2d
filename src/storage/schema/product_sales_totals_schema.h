#pragma once

#include <QSqlDatabase>
#include <QString>

// The kept sales of every product per calendar year and per calendar month,
// for each branch and warehouse: how many item lines, the quantity sold and
// the sum of the line totals. Triggers on the sales invoices and their items
// keep them in the same transaction as the rows, so a figure read from them
// equals a fresh grouped read of the rows whatever wrote them (sales, edits,
// voids, quotes turned into sales, deletes, imports, resets).
//
//   productSalesTotals(organizationId, branchId, period, productId,
//                      warehouseId, lines, quantity, revenue)
//
// period is the first four characters of the invoice's stored invoiceDate
// (its year) or the first seven (its month); warehouseId is the invoice's,
// the empty text when it has none. What counts is what the profit report
// has always read: the items of sales invoices that are neither voided nor
// quotes. A row whose lines fell back to 0 is left in place and read as
// absent.
//
//   productBranchSalesTotals(organizationId, branchId, period, productId,
//                            lines, quantity, revenue)
//
// holds the same sales over all the branch's warehouses, one row per
// product and period, for the reads that ask for no warehouse: a month of
// a large store reads a fifth fewer rows, a year a third of them.
class ProductSalesTotalsSchema {
public:
    // The table and its triggers, then its rows from the stored invoices and
    // items. Idempotent.
    static void create(QSqlDatabase& db);
    // The table over all warehouses and its triggers, then its rows from the
    // kept sales per warehouse. Idempotent.
    static void createOverWarehouses(QSqlDatabase& db);
    // Empties the tables and sums them again from the rows; for a file whose
    // rows went in without the triggers (a restore writes its rows before
    // it makes the triggers).
    static void rebuild(QSqlDatabase& db);
    static bool isKeptTable(const QString& table);
    // The month (YYYY-MM) a stored stamp is kept under, as an SQL
    // expression of the stamp: the latest month whose first midnight sorts
    // at or before it, or null for a stamp that names no calendar month.
    static QString monthOf(const QString& stamp);
};

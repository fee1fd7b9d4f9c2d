#pragma once

#include <QSqlDatabase>

// The kept totals of every branch: per calendar day the sales, purchases and
// expenses it booked and the cash that came into and went out of its cash
// box (with the number of those movements), and the same for all time with
// the value of its stock at cost. Triggers on the rows keep them in the same
// transaction as the rows themselves, so a figure read from them equals a
// fresh SUM over the rows whatever wrote them (documents, voids, edits,
// deletes, imports, data resets). The day of a row is the first ten
// characters of its stored stamp.
//
//   branchDailyTotals(organizationId, branchId, day, sales, purchases,
//                     expenses, cashIn, cashOut, cashMoves)
//   branchTotals(organizationId, branchId, sales, purchases, expenses,
//                cashIn, cashOut, cashMoves, stockValue)
//
// What counts is what the figures have always summed: sales not voided and
// not quotes, purchases not voided, every expense, cash rows of type exactly
// "in" or "out", and products not frozen (quantity × cost price).
class BranchTotalsSchema {
public:
    // The two tables and their triggers, then their rows from the stored
    // documents. Idempotent.
    static void create(QSqlDatabase& db);
    // Empties the two tables and sums them again from the rows; for a file
    // whose rows went in without the triggers (a restore writes its rows
    // before it makes the triggers).
    static void rebuild(QSqlDatabase& db);
    // The tables the triggers keep, for code that copies tables as they are.
    static bool isKeptTable(const QString& table);
};

#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The kept totals of every branch: per calendar day the sales, purchases and
// expenses it booked and the cash that came into and went out of its cash
// box (with the number of those movements), and the same for all time with
// the value of its stock at cost. Triggers on the rows keep them in the same
// transaction as the rows themselves, so a figure read from them equals a
// fresh SUM over the rows whatever wrote them (documents, voids, edits,
// deletes, imports, data resets). The day of a row is the first ten
// characters of its stored stamp.
//
//   branchDailyTotals(organizationId, branchId, day, salesCents,
//                     purchasesCents, expensesCents, cashInCents,
//                     cashOutCents, cashMoves)
//   branchTotals(organizationId, branchId, salesCents, purchasesCents,
//                expensesCents, cashInCents, cashOutCents, cashMoves,
//                stockValue)
//
// Money is kept in whole cents (INTEGER): each row adds its amount rounded to
// its cents, so a total is an exact sum that no sequence of writes, edits
// and deletes can make drift from its rows. The stock value (quantity times
// cost) stays a real number.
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
    // Drops the tables and their triggers and makes them anew (a change of
    // their columns).
    static void recreate(QSqlDatabase& db);
    // Makes the products' update trigger anew from its present form (a
    // change that keeps its product in its branch writes the branch once),
    // leaving the kept rows as they are.
    static void recreateProductTrigger(QSqlDatabase& db);
    // Each kept total whose sum over all branches differs from the sum over
    // its rows, as a line for the log; empty when they agree. One statement
    // per total: cheap enough for every start.
    static QStringList disagreements(QSqlDatabase& db);
    // Rebuilds the tables when they disagree with their rows; the lines of
    // what disagreed (empty when nothing was done).
    static QStringList verifyAndRepair(QSqlDatabase& db);
    // The tables the triggers keep, for code that copies tables as they are.
    static bool isKeptTable(const QString& table);

private:
    // The tables and the triggers missing, then (fill) the rows.
    static void create(QSqlDatabase& db, bool fill);
};

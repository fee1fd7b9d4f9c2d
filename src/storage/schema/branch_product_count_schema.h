#pragma once

#include <QSqlDatabase>
#include <QString>

// The number of products each branch holds, kept by triggers on the
// products table in the same transaction as the rows, so the catalogue's
// count is one lookup instead of a pass over every product of the branch.
//
//   branchProductCounts(organizationId, branchId, products)
class BranchProductCountSchema {
public:
    // The table and its triggers, then its rows from the stored products.
    // Idempotent.
    static void create(QSqlDatabase& db);
    // Empties the table and counts again; for a file whose products went in
    // without the triggers (a restore).
    static void rebuild(QSqlDatabase& db);
    static bool isKeptTable(const QString& table);
};

#pragma once

#include <QSqlDatabase>

// The eight tables of banks, wallets, payment cards and cheques with their
// indexes, and the columns added to bank_movements after its first release.
class BankSchema {
public:
    // Idempotent. A failing table or index creation throws
    // DatabaseException; the column additions never fail on columns that
    // already exist (they are checked first).
    static void ensureTables(QSqlDatabase& db);
};

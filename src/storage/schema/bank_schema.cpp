/*
 * Creates the tables and indexes for banks, wallets, payment cards, their movements and cheques,
 * then brings bank_movements up to its present columns. One builder gives the three account tables
 * their common shape and another the wallet and card movements, while the bank and cheque tables
 * are written out. Creation is conditional throughout, so a table already there keeps its shape,
 * and a new column has to be added separately. The tables declare no foreign keys, so SQLite does
 * not check the ids that link them.
 */
#include "storage/schema/bank_schema.h"

#include "storage/schema/schema_columns.h"


namespace {
// extraColumns is placed verbatim between two other columns, so it must be empty or end with a
// comma: "accountNumber TEXT, " keeps the list valid, and without the comma the statement would
// not parse. Both arguments become SQL text, so they have to be fixed names and not user input.
QString accountTable(const char* table, const char* extraColumns) {
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 ("
                          "id TEXT PRIMARY KEY, "
                          "organizationId TEXT NOT NULL, "
                          "branchId TEXT NOT NULL, "
                          "name TEXT NOT NULL, "
                          "logoPath TEXT, "
                          "%2"
                          "openingBalance REAL NOT NULL DEFAULT 0, "
                          "notes TEXT, "
                          "isActive INTEGER NOT NULL DEFAULT 1, "
                          "createdAt TEXT NOT NULL, "
                          "updatedAt TEXT NOT NULL)")
        .arg(QString::fromLatin1(table), QString::fromLatin1(extraColumns));
}

// accountColumn is the one column that differs between the two tables built here. It is NOT NULL,
// so each movement belongs to an account, whereas the balances before and after may be left null.
QString instrumentMovements(const char* table, const char* accountColumn) {
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 ("
                          "id TEXT PRIMARY KEY, "
                          "organizationId TEXT NOT NULL, "
                          "branchId TEXT NOT NULL, "
                          "%2 TEXT NOT NULL, "
                          "movementType TEXT NOT NULL, "
                          "amount REAL NOT NULL, "
                          "feeAmount REAL NOT NULL DEFAULT 0, "
                          "balanceBefore REAL, "
                          "balanceAfter REAL, "
                          "movementDate TEXT NOT NULL, "
                          "reason TEXT NOT NULL, "
                          "notes TEXT, "
                          "referenceType TEXT, "
                          "referenceId TEXT, "
                          "referenceNumber TEXT, "
                          "partnerKind TEXT, "
                          "partnerId TEXT, "
                          "partnerName TEXT, "
                          "createdBy TEXT, "
                          "createdAt TEXT NOT NULL)")
        .arg(QString::fromLatin1(table), QString::fromLatin1(accountColumn));
}
} // namespace

// Each table comes before its indexes, because SQLite refuses an index on a missing table. No
// transaction is opened here: if a statement throws, the earlier ones stand unless the caller
// holds a transaction, and another run carries on from there.
void BankSchema::ensureTables(QSqlDatabase& db) {
    SchemaColumns::exec(db, accountTable("banks", "accountNumber TEXT, "));
    // Stays in its first shape on purpose of the list at the end: a new database gets the later
    // columns by the same additions as an old one, so both finish with the same set.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS bank_movements ("
                            "id TEXT PRIMARY KEY, "
                            "organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, "
                            "bankId TEXT NOT NULL, "
                            "movementType TEXT NOT NULL, "
                            "amount REAL NOT NULL, "
                            "movementDate TEXT NOT NULL, "
                            "reason TEXT NOT NULL, "
                            "referenceType TEXT, "
                            "referenceId TEXT, "
                            "chequeId TEXT, "
                            "createdBy TEXT, "
                            "createdAt TEXT NOT NULL)");
    // direction and status accept any text, as no CHECK limits them. A cheque can be stored
    // without a bank or an invoice, but not without a due date.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS cheques ("
                            "id TEXT PRIMARY KEY, "
                            "organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, "
                            "direction TEXT NOT NULL, "
                            "chequeNumber TEXT NOT NULL, "
                            "drawerName TEXT NOT NULL, "
                            "bankId TEXT, "
                            "bankName TEXT, "
                            "issueDate TEXT, "
                            "dueDate TEXT NOT NULL, "
                            "amount REAL NOT NULL, "
                            "imagePath TEXT, "
                            "status TEXT NOT NULL, "
                            "partnerKind TEXT, "
                            "partnerId TEXT, "
                            "partnerName TEXT, "
                            "invoiceKind TEXT, "
                            "invoiceId TEXT, "
                            "bankPosted INTEGER NOT NULL DEFAULT 0, "
                            "createdAt TEXT NOT NULL, "
                            "updatedAt TEXT NOT NULL, "
                            "createdBy TEXT)");
    // Both statuses may be null, so an event that changes no status can be recorded as well.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS cheque_events ("
                            "id TEXT PRIMARY KEY, "
                            "chequeId TEXT NOT NULL, "
                            "eventType TEXT NOT NULL, "
                            "note TEXT, "
                            "oldStatus TEXT, "
                            "newStatus TEXT, "
                            "createdAt TEXT NOT NULL, "
                            "createdBy TEXT)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_banks_scope ON banks(organizationId, branchId, isActive)");
    // The date follows the bank, so one bank's movements can be read in date order without a sort.
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_bank_movements_bank ON bank_movements(bankId, movementDate)");
    // With organization, branch and status fixed, the rows come out by due date; a query that
    // leaves the status open does not get that order from this index.
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_cheques_scope ON cheques(organizationId, branchId, status, dueDate)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_cheques_invoice ON cheques(invoiceKind, invoiceId)");

    SchemaColumns::exec(db, accountTable("wallets", "walletNumber TEXT, "));
    SchemaColumns::exec(db, instrumentMovements("wallet_movements", "walletId"));
    SchemaColumns::exec(db, accountTable("payment_cards", "bankId TEXT, bankName TEXT, last4 TEXT, "));
    SchemaColumns::exec(db, instrumentMovements("card_movements", "cardId"));
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_wallets_scope ON wallets(organizationId, branchId, isActive)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_wallet_movements_wallet ON wallet_movements(walletId, movementDate)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_payment_cards_scope ON payment_cards(organizationId, branchId, isActive)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_card_movements_card ON card_movements(cardId, movementDate)");

    // Columns of bank_movements from later releases. Checked against the
    // table first; an addition that still fails (a race with another run)
    // is dropped, as the column is then there.
    struct Col {
        const char* name;
        const char* decl;
    };
    // SQLite adds a NOT NULL column only with a default that is not null, which is why feeAmount
    // carries DEFAULT 0. Existing rows then read 0 for the fee and null for the other columns; a
    // new entry must keep to the same rule.
    static const Col added[] = {
        {"feeAmount", "REAL NOT NULL DEFAULT 0"}, {"balanceBefore", "REAL"}, {"balanceAfter", "REAL"},
        {"notes", "TEXT"}, {"referenceNumber", "TEXT"}, {"partnerKind", "TEXT"}, {"partnerId", "TEXT"},
        {"partnerName", "TEXT"},
    };
    // Lives for this call alone, so what it holds about the table is not carried into a later run.
    SchemaColumns::Cache cache;
    for (const Col& c : added) {
        SchemaColumns::addColumnIfMissing(db, QStringLiteral("bank_movements"), QString::fromLatin1(c.name),
                                          QString::fromLatin1(c.decl), &cache);
    }
}

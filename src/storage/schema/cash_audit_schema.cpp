/*
 * Makes the tables and indexes for cash movements, expenses and the audit trail, each step a
 * single idempotent statement or two run through SchemaColumns::exec. The table steps have to run
 * before the index steps, because SQLite refuses an index on a table that does not exist. IF NOT
 * EXISTS looks at the name only, so a column added to the text here does not reach a table that is
 * already stored.
 */
#include "storage/schema/cash_audit_schema.h"

#include "storage/schema/schema_columns.h"

// The table puts no CHECK on transactionType, so a row with another word than "in" or "out" is
// stored but counts in no branch cash total.
void CashAuditSchema::createCashTransactions(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS cashTransactions ("
                            "id TEXT PRIMARY KEY, "
                            "organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, "
                            "transactionType TEXT NOT NULL, "
                            "amount REAL NOT NULL, "
                            "description TEXT NOT NULL, "
                            "referenceType TEXT NOT NULL, "
                            "referenceId TEXT NOT NULL, "
                            "transactionDate TEXT NOT NULL, "
                            "createdBy TEXT NOT NULL)");
}

void CashAuditSchema::createExpenses(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS expenses ("
                            "id TEXT PRIMARY KEY, "
                            "organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, "
                            "title TEXT NOT NULL, "
                            "amount REAL NOT NULL, "
                            "expenseDate TEXT NOT NULL, "
                            "notes TEXT, "
                            "createdBy TEXT NOT NULL)");
}

void CashAuditSchema::createAuditLogs(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS auditLogs ("
                            "id TEXT PRIMARY KEY, "
                            "organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, "
                            "userId TEXT NOT NULL, "
                            "action TEXT NOT NULL, "
                            "entityType TEXT NOT NULL, "
                            "entityId TEXT NOT NULL, "
                            "details TEXT NOT NULL, "
                            "createdAt TEXT NOT NULL)");
}

// Equality on organization and branch comes first and the stamp last, so one branch's period is a
// single index range. The stamps compare as text.
void CashAuditSchema::createCashIndexes(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_cash_scope ON cashTransactions(organizationId, branchId, transactionDate)");
}

void CashAuditSchema::createAuditIndexes(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_audit_logs_scope_created ON auditLogs(organizationId, branchId, createdAt)");
    // Leaves branchId out, so an entity's history is found across all branches of its
    // organization.
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_audit_logs_entity ON auditLogs(organizationId, entityType, entityId)");
}

#pragma once

#include <QSqlDatabase>

// The cash book, the expenses and the audit log.
class CashAuditSchema {
public:
    static void createCashTransactions(QSqlDatabase& db);
    static void createExpenses(QSqlDatabase& db);
    static void createAuditLogs(QSqlDatabase& db);
    static void createCashIndexes(QSqlDatabase& db);  // idx_cash_scope
    static void createAuditIndexes(QSqlDatabase& db); // idx_audit_logs_scope_created, idx_audit_logs_entity
};

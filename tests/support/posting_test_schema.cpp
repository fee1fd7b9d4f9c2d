#include "support/posting_test_schema.h"

#include "services/sql.h"

void PostingTestSchema::ensure(QSqlDatabase& db) {
    const QStringList statements = {
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS sync_outbox (id TEXT PRIMARY KEY, organization_id TEXT NOT NULL, "
            "branch_id TEXT NOT NULL, entity_type TEXT NOT NULL, entity_id TEXT NOT NULL, operation TEXT NOT NULL, "
            "sync_state TEXT NOT NULL DEFAULT 'pending', payload_json TEXT NOT NULL, "
            "client_row_version INTEGER NOT NULL DEFAULT 1, idempotency_key TEXT NOT NULL, cloud_batch_id TEXT, "
            "installation_id TEXT, last_sync_error TEXT, last_sync_error_detail TEXT, created_at TEXT NOT NULL, "
            "updated_at TEXT NOT NULL, synced_at TEXT)"),
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS uq_sync_outbox_idempotency ON sync_outbox "
                       "(installation_id, idempotency_key)"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS sync_devices (id TEXT PRIMARY KEY, organization_id TEXT NOT NULL, "
            "branch_id TEXT NOT NULL DEFAULT '', installation_id TEXT NOT NULL, cloud_device_id TEXT, "
            "device_name TEXT, platform TEXT, os_name TEXT, app_version TEXT, status TEXT NOT NULL DEFAULT 'active', "
            "is_self INTEGER NOT NULL DEFAULT 0, registered_at TEXT NOT NULL, last_seen_at TEXT, last_sync_at TEXT, "
            "row_version INTEGER NOT NULL DEFAULT 1, updated_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS products (id TEXT PRIMARY KEY, organizationId TEXT NOT NULL, "
                       "branchId TEXT NOT NULL, name TEXT NOT NULL, stockQty REAL NOT NULL DEFAULT 0)"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS stockMovements (id TEXT PRIMARY KEY, organizationId TEXT NOT NULL, "
            "branchId TEXT NOT NULL, productId TEXT NOT NULL, movementType TEXT NOT NULL, quantity REAL NOT NULL, "
            "referenceType TEXT NOT NULL, referenceId TEXT NOT NULL, movementDate TEXT NOT NULL, "
            "createdBy TEXT NOT NULL, warehouseId TEXT)"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS partnerLedger (id TEXT PRIMARY KEY, organizationId TEXT NOT NULL, "
            "branchId TEXT NOT NULL, partnerKind TEXT NOT NULL, partnerId TEXT NOT NULL, entryType TEXT NOT NULL, "
            "referenceType TEXT NOT NULL, referenceId TEXT NOT NULL, amountSigned REAL NOT NULL, notes TEXT, "
            "voucherNumber TEXT, entryDate TEXT NOT NULL, createdBy TEXT NOT NULL)"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS cashTransactions (id TEXT PRIMARY KEY, organizationId TEXT NOT NULL, "
            "branchId TEXT NOT NULL, transactionType TEXT NOT NULL, amount REAL NOT NULL, description TEXT NOT NULL, "
            "referenceType TEXT NOT NULL, referenceId TEXT NOT NULL, transactionDate TEXT NOT NULL, "
            "createdBy TEXT NOT NULL)"),
        // The test kind: a small sale-like document with lines.
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS testDocuments (id TEXT PRIMARY KEY, organizationId TEXT NOT NULL, "
            "branchId TEXT NOT NULL, partnerId TEXT NOT NULL, documentDate TEXT NOT NULL, "
            "lineSubtotal REAL NOT NULL, discountAmount REAL NOT NULL DEFAULT 0, taxPercent REAL NOT NULL DEFAULT 0, "
            "total REAL NOT NULL, paidAmount REAL NOT NULL DEFAULT 0, createdBy TEXT NOT NULL, "
            "documentStatus TEXT NOT NULL DEFAULT 'draft', transactionVersion INTEGER NOT NULL DEFAULT 0, "
            "rowVersion INTEGER NOT NULL DEFAULT 1, postedAt TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS testDocumentLines (id TEXT PRIMARY KEY, documentId TEXT NOT NULL, "
                       "productId TEXT NOT NULL, quantity REAL NOT NULL, unitPrice REAL NOT NULL, "
                       "lineTotal REAL NOT NULL)"),
    };
    for (const auto& s : statements) {
        Sql::exec(db, s);
    }
}

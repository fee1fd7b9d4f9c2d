/*
 * Creates the two tables that hold test documents and their lines, running one CREATE statement
 * after the other on the given connection. Tables that already exist are left as they are, rows
 * and columns included, so calling it again does no harm but does not bring an older table up to
 * date.
 */
#include "support/posting_test_schema.h"

#include "storage/sql.h"

// documentId links a line to its document by value only; no foreign key is declared.
void PostingTestSchema::ensure(QSqlDatabase& db) {
    const QStringList statements = {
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

/*
 * Creates two bookkeeping tables, one for failed attempts and their blocking time, one for how far
 * each import has come. Neither refers to another table, so they can be created in any order
 * relative to the rest of the schema.
 */
#include "storage/schema/local_progress_schema.h"

#include "storage/schema/schema_columns.h"

void LocalProgressSchema::create(QSqlDatabase& db) {
    SchemaColumns::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS unlockThrottles ("
                                           "name TEXT PRIMARY KEY, "
                                           "failures INTEGER NOT NULL DEFAULT 0, "
                                           "blockedUntil TEXT)"));
    // The key leaves out fileName, so a renamed file with the same content still meets its old
    // row, while the same file imported into two branches has one row in each.
    SchemaColumns::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS importRuns ("
                                           "organizationId TEXT NOT NULL, "
                                           "branchId TEXT NOT NULL, "
                                           "kind TEXT NOT NULL, "
                                           "fileDigest TEXT NOT NULL, "
                                           "fileName TEXT NOT NULL DEFAULT '', "
                                           "totalSteps INTEGER NOT NULL, "
                                           "stepsDone INTEGER NOT NULL DEFAULT 0, "
                                           "lastRow INTEGER NOT NULL DEFAULT 0, "
                                           "imported INTEGER NOT NULL DEFAULT 0, "
                                           "skipped INTEGER NOT NULL DEFAULT 0, "
                                           "startedAt TEXT NOT NULL, "
                                           "updatedAt TEXT NOT NULL, "
                                           "PRIMARY KEY (organizationId, branchId, kind, fileDigest))"));
}

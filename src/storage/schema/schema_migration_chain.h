#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The versioned schema: the version 2 schema of a new file and the upgrade
// steps 3 to 123, each of which adds tables, columns or indexes and some of
// which repair data that earlier versions stored differently. Every step is
// idempotent and runs inside the caller's transaction.
class SchemaMigrationChain {
public:
    static constexpr int kFirstStep = 3;
    static constexpr int kLastStep = 123;

    // Runs the steps above oldVersion; below version 2 the tables of
    // version 1 are dropped and the version 2 schema is created first.
    static void upgrade(QSqlDatabase& db, int oldVersion);
    static void runStep(QSqlDatabase& db, int step);

    static void createV2Schema(QSqlDatabase& db);
    static void dropLegacyTables(QSqlDatabase& db);
    static void createAccountingPrecisionTables(QSqlDatabase& db);
    // With skipIncomplete, an index whose table or column does not exist yet
    // is left to the later step that brings them (files from before the
    // catalog tables had their current shape).
    static void createUniqueIndexes(QSqlDatabase& db, bool skipIncomplete = false);

    // Keeps the rows that the unique indexes of branches, users and products
    // would refuse: the oldest row of every group keeps its value, the others
    // are renamed ("Tea" → "Tea (ب)") so everything that points at them
    // stays valid. Returns the number of renamed rows.
    static int deduplicateForUniqueConstraints(QSqlDatabase& db);
    // Clears the barcode of products that repeat an older product's barcode
    // (scope and trimmed, lower-cased text). Returns the rows changed.
    static int deduplicateProductBarcodes(QSqlDatabase& db);
    static void backfillPartnerLedgerIfEmpty(QSqlDatabase& db);
    static void backfillInvoiceNumbers(QSqlDatabase& db, const QString& table);

    // The renaming candidate i (0, 1, 2, …) for a repeated name.
    static QString duplicateNameCandidate(const QString& trimmedName, int i);

    // Name of the walk-in cash supplier and the creator stored on entries
    // whose source names none.
    static QString walkInSupplierName() { return QStringLiteral("مورد نقدي"); }
    static QString migrationCreator() { return QStringLiteral("migration"); }
    // The stored creator of a row, or the migration's name when it has none.
    static QString creatorOrMigration(const QVariant& v);
};

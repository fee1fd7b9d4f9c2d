/*
 * Brings a database file up to the current schema version. upgrade() first builds the version 2
 * tables for a file older than that, then passes each outstanding step number to runStep in
 * ascending order. The helpers here create the shared tables and unique indexes, and repair or
 * fill in rows for the steps that call them. A repair has to run before the unique index it makes
 * room for, since the index cannot be built over repeated values. Nothing is kept in memory
 * between calls; the database holds all the state.
 */
#include "storage/schema/schema_migration_chain.h"

#include "foundation/placeholder_email.h"
#include "storage/schema/bank_schema.h"
#include "storage/schema/database_schema.h"
#include "storage/schema/cash_audit_schema.h"
#include "storage/schema/catalog_schema.h"
#include "storage/schema/cloud_exchange_schema.h"
#include "storage/schema/identity_schema.h"
#include "storage/schema/invoice_schema.h"
#include "storage/schema/lookup_index_schema.h"
#include "storage/schema/partner_schema.h"
#include "storage/schema/schema_columns.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "storage/schema/warehouse_schema.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"

#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QUuid>
#include <cmath>

namespace {
// Null reads as empty text, so null and empty values compare as equal in the keys below.
QString storedText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Renames every row of table whose value in column repeats (trimmed, lower
// case) that of an older row (smaller rowid) of the same scope.
int renameDuplicates(QSqlDatabase& db, const QString& table, const QString& column, const QStringList& scope) {
    if (!Sql::tableExists(db, table)) {
        return 0;
    }
    const QStringList cols = SchemaColumns::columns(db, table);
    if (!cols.contains(column)) {
        return 0;
    }
    // The table, column and scope names go into the SQL unquoted, so callers must pass plain
    // identifiers.
    QString select = QStringLiteral("SELECT rowid AS rid, ") + column + QStringLiteral(" AS v");
    for (const QString& s : scope) {
        select += QStringLiteral(", ") + s;
    }
    select += QStringLiteral(" FROM ") + table + QStringLiteral(" ORDER BY rowid");
    const auto rows = Sql::rows(db, select);

    // Ends each scope value with a bar: organization "o1" and branch "b1" give "o1|b1|", and the
    // name is appended to that.
    auto scopeKey = [&](const QVariantMap& r) {
        QString k;
        for (const QString& s : scope) {
            k += storedText(r.value(s)) + QLatin1Char('|');
        }
        return k;
    };
    // Every name in use is collected before the first rename, so a candidate cannot land on a name
    // that a later row holds. With "Tea", "tea " and "Tea (ب)" in one scope, the second row skips
    // (ب) and becomes "tea (ج)".
    QSet<QString> taken;
    for (const QVariantMap& r : rows) {
        taken.insert(scopeKey(r) + storedText(r.value(QStringLiteral("v"))).trimmed().toLower());
    }
    QSet<QString> seen;
    int renamed = 0;
    for (const QVariantMap& r : rows) {
        const QString trimmed = storedText(r.value(QStringLiteral("v"))).trimmed();
        const QString key = scopeKey(r) + trimmed.toLower();
        // Rows come in rowid order, so the first of a group is the oldest; it keeps its value
        // exactly as stored, outer spaces included.
        if (!seen.contains(key)) {
            seen.insert(key);
            continue;
        }
        QString candidate;
        // The loop ends because candidates from i = 20 on carry a rising number, and only finitely
        // many names are taken.
        for (int i = 0;; ++i) {
            candidate = SchemaMigrationChain::duplicateNameCandidate(trimmed, i);
            if (!taken.contains(scopeKey(r) + candidate.toLower())) {
                break;
            }
        }
        taken.insert(scopeKey(r) + candidate.toLower());
        seen.insert(scopeKey(r) + candidate.toLower());
        Sql::exec(db, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column + QStringLiteral(" = ? WHERE rowid = ?"),
             {candidate, r.value(QStringLiteral("rid"))});
        ++renamed;
    }
    return renamed;
}
} // namespace

// A creator made only of spaces counts as none; any other text is returned untrimmed.
QString SchemaMigrationChain::creatorOrMigration(const QVariant& v) {
    const QString s = v.isNull() ? QString() : v.toString();
    return s.trimmed().isEmpty() ? migrationCreator() : s;
}

// Goes through ten letters, then the same ten with a suffix, then plain numbers. For "Tea", i = 0
// gives "Tea (ب)", i = 10 gives "Tea (ب — إضافي)" and i = 20 gives "Tea (21)". i must not be
// negative, as it indexes the letters.
QString SchemaMigrationChain::duplicateNameCandidate(const QString& trimmedName, int i) {
    static const char* const letters[] = {"ب", "ج", "د", "هـ", "و", "ز", "ح", "ط", "ي", "ك"};
    const QString letter = QString::fromUtf8(letters[i % 10]);
    if (i < 10) {
        return trimmedName + QStringLiteral(" (") + letter + QLatin1Char(')');
    }
    if (i < 20) {
        return trimmedName + QStringLiteral(" (") + letter + QStringLiteral(" — إضافي)");
    }
    return trimmedName + QStringLiteral(" (") + QString::number(i + 1) + QLatin1Char(')');
}

// Has to run before createV2Schema: products is a table name in the new schema too, so a later
// drop would remove the new table. The rows of these tables are lost.
void SchemaMigrationChain::dropLegacyTables(QSqlDatabase& db) {
    for (const char* t : {"invoices", "products", "purchases", "employees", "inventory", "reports"}) {
        Sql::exec(db, QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(t));
    }
}

// A new file comes through here twice, from createV2Schema and again from step 4, so the create
// calls must accept tables that already exist.
void SchemaMigrationChain::createAccountingPrecisionTables(QSqlDatabase& db) {
    PartnerSchema::createPartnerLedger(db);
    InvoiceSchema::createSalesReturns(db);
    InvoiceSchema::createSalesReturnItems(db);
    InvoiceSchema::createPurchaseReturns(db);
    InvoiceSchema::createPurchaseReturnItems(db);
    InvoiceSchema::createInvoicePaymentSplits(db);
    InvoiceSchema::createCustomerPayments(db);
    InvoiceSchema::createSupplierPayments(db);
    InvoiceSchema::createPaymentIndexes(db);
}

void SchemaMigrationChain::createUniqueIndexes(QSqlDatabase& db, bool skipIncomplete) {
    // hasColumn is also false for a missing table, so one test covers both cases. Step 3 needs
    // this: products gains its barcode column only in step 5, and step 14 then creates the barcode
    // index.
    auto ready = [&](const char* table, const char* column) {
        return !skipIncomplete ||
               SchemaColumns::hasColumn(db, QString::fromLatin1(table), QString::fromLatin1(column));
    };
    if (ready("branches", "code")) {
        IdentitySchema::createBranchCodeIndex(db);
    }
    if (ready("users", "username")) {
        IdentitySchema::createUsernameIndex(db);
    }
    if (ready("products", "name")) {
        CatalogSchema::createProductNameIndex(db);
    }
    if (ready("product_categories", "name")) {
        // NOCASE folds ASCII letters only: "Tea" and "TEA" collide within one branch, while
        // another branch may reuse the name.
        Sql::exec(db, QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS uq_product_categories_scope_name_nocase "
                                "ON product_categories(organizationId, branchId, name COLLATE NOCASE)"));
    }
    if (ready("product_units", "name")) {
        Sql::exec(db, QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS uq_product_units_scope_name_nocase "
                                "ON product_units(organizationId, branchId, name COLLATE NOCASE)"));
    }
    if (ready("products", "barcode")) {
        CatalogSchema::createProductBarcodeIndex(db);
    }
}

void SchemaMigrationChain::createV2Schema(QSqlDatabase& db) {
    IdentitySchema::createOrganizations(db);
    IdentitySchema::createBranches(db);
    IdentitySchema::createUsers(db);
    IdentitySchema::createUsersEmailIndex(db);
    PartnerSchema::createCustomers(db);
    PartnerSchema::createSuppliers(db);
    CatalogSchema::createProductCategories(db);
    CatalogSchema::createProductUnits(db);
    CatalogSchema::createProducts(db);
    CatalogSchema::createProductSaleUnits(db);
    CatalogSchema::createProductTrash(db);
    InvoiceSchema::createSalesInvoices(db);
    InvoiceSchema::createSalesInvoiceItems(db);
    InvoiceSchema::createPurchaseInvoices(db);
    InvoiceSchema::createPurchaseInvoiceItems(db);
    WarehouseSchema::createStockMovements(db);
    CashAuditSchema::createCashTransactions(db);
    CashAuditSchema::createExpenses(db);
    CashAuditSchema::createAuditLogs(db);
    createAccountingPrecisionTables(db);
    IdentitySchema::createBranchLookupIndex(db);
    PartnerSchema::createCustomerIndexes(db);
    PartnerSchema::createSupplierIndexes(db);
    CatalogSchema::createProductCategoryIndexes(db);
    CatalogSchema::createProductUnitIndexes(db);
    CatalogSchema::createProductsScopeIndex(db);
    InvoiceSchema::createSalesIndexes(db);
    InvoiceSchema::createPurchaseIndexes(db);
    CashAuditSchema::createCashIndexes(db);
    WarehouseSchema::createStockScopeIndex(db);
    PartnerSchema::createLedgerIndexes(db);
    InvoiceSchema::ensureInvoiceItemAndBarcodeIndexes(db);
    // Nothing is skipped here, because the indexed tables have all been created above.
    createUniqueIndexes(db);
}

int SchemaMigrationChain::deduplicateForUniqueConstraints(QSqlDatabase& db) {
    int n = 0;
    // Branch codes and usernames must differ within an organization, product names only within a
    // branch, so two branches may both sell "Tea".
    n += renameDuplicates(db, QStringLiteral("branches"), QStringLiteral("code"), {QStringLiteral("organizationId")});
    n += renameDuplicates(db, QStringLiteral("users"), QStringLiteral("username"), {QStringLiteral("organizationId")});
    n += renameDuplicates(db, QStringLiteral("products"), QStringLiteral("name"),
                          {QStringLiteral("organizationId"), QStringLiteral("branchId")});
    return n;
}

int SchemaMigrationChain::deduplicateProductBarcodes(QSqlDatabase& db) {
    // Step 3 calls this on files whose products table gets its barcode column only in step 5.
    if (!SchemaColumns::hasColumn(db, QStringLiteral("products"), QStringLiteral("barcode"))) {
        return 0;
    }
    // The oldest holder of a barcode never matches the condition, so it stays in place for the
    // younger rows to be compared with, whatever order the update takes. Rows 1, 4 and 9 holding
    // "A1", " a1 " and "A1" leave the barcode on row 1 only. Blank barcodes are neither cleared
    // nor counted as repeats.
    return Sql::exec(db, QStringLiteral("UPDATE products SET barcode = NULL WHERE barcode IS NOT NULL "
                                        "AND TRIM(barcode) != '' AND EXISTS (SELECT 1 FROM products o "
                                        "WHERE o.rowid < products.rowid AND o.organizationId = products.organizationId "
                                        "AND o.branchId = products.branchId AND o.barcode IS NOT NULL "
                                        "AND TRIM(o.barcode) != '' "
                                        "AND LOWER(TRIM(o.barcode)) = LOWER(TRIM(products.barcode)))"))
        .numRowsAffected();
}

void SchemaMigrationChain::backfillPartnerLedgerIfEmpty(QSqlDatabase& db) {
    // A single ledger row of either partner kind stops the whole backfill, so a second run cannot
    // book the same invoices twice.
    if (Sql::count(db, QStringLiteral("SELECT COUNT(*) AS c FROM partnerLedger")) >= 1) {
        return;
    }
    QRandomGenerator random(QRandomGenerator::system()->generate());
    struct Kind {
        const char* table;
        const char* partnerColumn;
        const char* partnerKind;
        const char* entryType;
        const char* referenceType;
        const char* notes;
    };
    const Kind kinds[] = {
        {"salesInvoices", "customerId", "customer", "sale_ar", "sale", "ترحيل: ذمة عميل من فاتورة آجلة سابقة"},
        {"purchaseInvoices", "supplierId", "supplier", "purchase_ap", "purchase", "ترحيل: ذمة مورد من فاتورة آجلة سابقة"},
    };
    for (const Kind& k : kinds) {
        const QString partner = QString::fromLatin1(k.partnerColumn);
        // %1 is the partner column and %2 the invoice table; the alias partnerId lets one loop
        // serve customers and suppliers.
        const auto invoices =
            Sql::rows(db, QStringLiteral("SELECT id, organizationId, branchId, %1 AS partnerId, total, invoiceDate, "
                                         "createdBy FROM %2 WHERE paymentType = 'deferred' AND %1 IS NOT NULL")
                              .arg(partner, QString::fromLatin1(k.table)));
        for (const QVariantMap& inv : invoices) {
            // Milliseconds times 1000 leave room for a random part from 0 to 999: 1700000000000
            // with 42 gives 1700000000000042. The second random number after the underscore helps
            // tell apart entries made in the same millisecond.
            const qint64 micros = QDateTime::currentDateTimeUtc().toMSecsSinceEpoch() * 1000 +
                                  qint64(random.bounded(1000));
            const QString id =
                QString::number(micros) + QLatin1Char('_') + QString::number(random.bounded(16777215));
            // The invoice's whole total is booked as a positive amount for customers and suppliers
            // alike; the paidAmount column arrives only with step 30.
            Sql::exec(db,
                 QStringLiteral("INSERT INTO partnerLedger (id, organizationId, branchId, partnerKind, partnerId, "
                                "entryType, referenceType, referenceId, amountSigned, notes, entryDate, createdBy) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, inv.value(QStringLiteral("organizationId")), inv.value(QStringLiteral("branchId")),
                  QString::fromLatin1(k.partnerKind), inv.value(QStringLiteral("partnerId")),
                  QString::fromLatin1(k.entryType), QString::fromLatin1(k.referenceType), inv.value(QStringLiteral("id")),
                  inv.value(QStringLiteral("total")), QString::fromUtf8(k.notes), inv.value(QStringLiteral("invoiceDate")),
                  creatorOrMigration(inv.value(QStringLiteral("createdBy")))});
        }
    }
}

void SchemaMigrationChain::backfillInvoiceNumbers(QSqlDatabase& db, const QString& table) {
    // Rows without an organization or branch stay unnumbered: the equality test below could not
    // match a null scope.
    const auto scopes = Sql::rows(db, QStringLiteral("SELECT DISTINCT organizationId, branchId FROM ") + table +
                                          QStringLiteral(" WHERE organizationId IS NOT NULL AND branchId IS NOT NULL"));
    for (const QVariantMap& s : scopes) {
        // The id settles equal dates, so the same rows get the same numbers on every run.
        const auto ids = Sql::rows(db,
                                   QStringLiteral("SELECT id FROM ") + table +
                                       QStringLiteral(" WHERE organizationId = ? AND branchId = ? "
                                                      "ORDER BY invoiceDate ASC, id ASC"),
                                   {s.value(QStringLiteral("organizationId")), s.value(QStringLiteral("branchId"))});
        // Numbering restarts at 1 for each branch and overwrites any number already stored. Three
        // invoices of a branch get 1, 2 and 3, whatever another branch holds.
        int number = 1;
        for (const QVariantMap& r : ids) {
            Sql::exec(db, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET invoiceNumber = ? WHERE id = ?"),
                 {number++, r.value(QStringLiteral("id"))});
        }
    }
}

// A file is stamped with the schema version once every step up to it has
// run: a step past the version would never run.
static_assert(SchemaMigrationChain::kLastStep == DatabaseSchema::kVersion);

void SchemaMigrationChain::upgrade(QSqlDatabase& db, int oldVersion) {
    // A step that analyses the index it adds samples it as the program
    // samples every other index: an index counted whole beside sampled ones
    // looks far less selective than they do, and the planner passes it by.
    SchemaColumns::exec(db, QStringLiteral("PRAGMA analysis_limit=%1").arg(DatabaseSchema::kStatsSampleRows));
    // After this the file still goes through all the numbered steps, so they must cope with tables
    // and columns the version 2 schema already brought.
    if (oldVersion < 2) {
        dropLegacyTables(db);
        createV2Schema(db);
    }
    // Ascending order matters, since later steps use what earlier ones add: step 14 indexes the
    // barcode column of step 5. A file at version 118 runs steps 119 and 120; one at 120 runs
    // none.
    for (int step = kFirstStep; step <= kLastStep; ++step) {
        if (oldVersion < step) {
            runStep(db, step);
        }
    }
}

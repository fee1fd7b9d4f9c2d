/*
 * Creates the tables, indexes and voucher counters for customers, suppliers and the ledger they
 * share, on the database passed in. Customers and suppliers have one table layout and one index
 * layout between them; the table name and the number column are what differ. Tables and indexes
 * come from separate calls, so a table has to exist before its index call runs. The voucher
 * counters are raised from stored rows first and then kept up by triggers, and both write to the
 * counter table, which is therefore made before them.
 */
#include "storage/schema/partner_schema.h"

#include "storage/schema/schema_columns.h"

namespace {
// Joins the statement from text, so table and numberColumn go in as bare SQL identifiers and have
// to be fixed names. The number column may be NULL, which lets a partner be stored before it has a
// number. Because of IF NOT EXISTS, a column added here reaches newly made tables alone; a file
// that already has the table needs an added column step as well.
QString partnerTable(const QString& table, const QString& numberColumn) {
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table +
           QStringLiteral(" ("
                          "id TEXT PRIMARY KEY, "
                          "organizationId TEXT NOT NULL, "
                          "branchId TEXT NOT NULL, ") +
           numberColumn +
           QStringLiteral(" TEXT, "
                          "name TEXT NOT NULL, "
                          "phone TEXT, "
                          "address TEXT, "
                          "creditLimit REAL NOT NULL DEFAULT 0, "
                          "overdueAlertDays INTEGER, "
                          "notes TEXT, "
                          "createdAt TEXT NOT NULL, "
                          "cloudRowVersion INTEGER, "
                          "cloudCatalogSnapshotJson TEXT, "
                          "archivedAt TEXT)");
}

void partnerIndexes(QSqlDatabase& db, const QString& table, const QString& numberColumn) {
    // organizationId comes first, so a search by organization alone can use this index too.
    SchemaColumns::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_%1_scope ON %1(organizationId, branchId)")
                                .arg(table));
    // The WHERE clause makes the index partial: partners whose number is NULL or just spaces stay
    // out of it, so one branch can hold many of them. Two customers numbered 17 collide within a
    // branch but not across branches. The key is the column as stored, TRIM being used in the
    // condition alone, so '17' and ' 17' are different keys.
    SchemaColumns::exec(db, QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS uq_%1_scope_number "
                                           "ON %1(organizationId, branchId, %2) "
                                           "WHERE %2 IS NOT NULL AND TRIM(%2) != ''")
                                .arg(table, numberColumn));
}
} // namespace

void PartnerSchema::createCustomers(QSqlDatabase& db) {
    SchemaColumns::exec(db, partnerTable(QStringLiteral("customers"), QStringLiteral("customerNumber")));
}

void PartnerSchema::createSuppliers(QSqlDatabase& db) {
    SchemaColumns::exec(db, partnerTable(QStringLiteral("suppliers"), QStringLiteral("supplierNumber")));
}

// One table serves both kinds of partner, so partnerId has to be read together with partnerKind.
// No foreign key is declared, so deleting a partner leaves its entries in place.
void PartnerSchema::createPartnerLedger(QSqlDatabase& db) {
    SchemaColumns::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS partnerLedger ("
                                           "id TEXT PRIMARY KEY, "
                                           "organizationId TEXT NOT NULL, "
                                           "branchId TEXT NOT NULL, "
                                           "partnerKind TEXT NOT NULL, "
                                           "partnerId TEXT NOT NULL, "
                                           "entryType TEXT NOT NULL, "
                                           "referenceType TEXT NOT NULL, "
                                           "referenceId TEXT NOT NULL, "
                                           "amountSigned REAL NOT NULL, "
                                           "notes TEXT, "
                                           "voucherNumber TEXT, "
                                           "entryDate TEXT NOT NULL, "
                                           "createdBy TEXT NOT NULL)"));
}

void PartnerSchema::createCustomerIndexes(QSqlDatabase& db) {
    partnerIndexes(db, QStringLiteral("customers"), QStringLiteral("customerNumber"));
}

void PartnerSchema::createSupplierIndexes(QSqlDatabase& db) {
    partnerIndexes(db, QStringLiteral("suppliers"), QStringLiteral("supplierNumber"));
}

void PartnerSchema::createLedgerIndexes(QSqlDatabase& db) {
    // The columns run from wide to narrow: the index serves a whole branch, one kind of partner in
    // it, or a single partner.
    SchemaColumns::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_partner_ledger_scope "
                                           "ON partnerLedger(organizationId, branchId, partnerKind, partnerId)"));
    SchemaColumns::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_partner_ledger_date "
                                           "ON partnerLedger(organizationId, branchId, entryDate)"));
}

// The columns are nullable and have no default, so rows stored before they were added read NULL
// here.
void PartnerSchema::addPaymentMethodColumns(QSqlDatabase& db) {
    SchemaColumns::addColumnIfMissing(db, QStringLiteral("partnerLedger"), QStringLiteral("paymentMethod"),
                                      QStringLiteral("TEXT"));
    SchemaColumns::addColumnIfMissing(db, QStringLiteral("cashTransactions"), QStringLiteral("paymentMethod"),
                                      QStringLiteral("TEXT"));
    SchemaColumns::addColumnIfMissing(db, QStringLiteral("customerPayments"), QStringLiteral("settlementMethod"),
                                      QStringLiteral("TEXT"));
    SchemaColumns::addColumnIfMissing(db, QStringLiteral("supplierPayments"), QStringLiteral("settlementMethod"),
                                      QStringLiteral("TEXT"));
}

// The primary key is also the conflict target of the upserts in createNumberSequences; change its
// columns and those statements have to change too.
void PartnerSchema::createVoucherSequences(QSqlDatabase& db) {
    SchemaColumns::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS partnerVoucherSequences ("
                                           "organizationId TEXT NOT NULL, "
                                           "branchId TEXT NOT NULL, "
                                           "partnerKind TEXT NOT NULL, "
                                           "lastNumber INTEGER NOT NULL DEFAULT 0, "
                                           "PRIMARY KEY (organizationId, branchId, partnerKind))"));
}

namespace {
// The digits of a voucher number written as "Zorv-<digits>" (spaces around
// it allowed, letter case kept), as an integer; numbers longer than 15
// digits are not counted, as in the program's own reading.
QString partnerSchemaVoucherDigits(const QString& column) {
    // SUBSTR counts from 1 and 'Zorv-' has five characters, so position 6 is the first digit: '
    // Zorv-0042 ' gives 42. CAST turns text without leading digits into 0, so this belongs on rows
    // that pass partnerSchemaVoucherNumbered.
    return QStringLiteral("CAST(SUBSTR(TRIM(%1), 6) AS INTEGER)").arg(column);
}
QString partnerSchemaVoucherNumbered(const QString& column) {
    // The first GLOB asks for the prefix and at least one digit, the second rejects anything but
    // digits after the prefix, so 'Zorv-12a' fails. Leading zeros are stripped before the length
    // is measured: twenty zeros followed by 42 still pass. Fifteen digits fit in SQLite's 64-bit
    // integer, so the CAST cannot overflow.
    return QStringLiteral("(TRIM(%1) GLOB 'Zorv-[0-9]*' AND SUBSTR(TRIM(%1), 6) NOT GLOB '*[^0-9]*' AND "
                          "LENGTH(LTRIM(SUBSTR(TRIM(%1), 6), '0')) <= 15)")
        .arg(column);
}
} // namespace

void PartnerSchema::createNumberSequences(QSqlDatabase& db) {
    createVoucherSequences(db);
    SchemaColumns::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS partnerNumberSequences ("
                                           "organizationId TEXT NOT NULL, "
                                           "branchId TEXT NOT NULL, "
                                           "partnerKind TEXT NOT NULL, "
                                           "lastNumber INTEGER NOT NULL DEFAULT 0, "
                                           "countedRowId INTEGER NOT NULL DEFAULT 0, "
                                           "PRIMARY KEY (organizationId, branchId, partnerKind))"));
    // The ledger names the kind in each row, while a payment table holds one kind and gets it as a
    // quoted literal. Both forms can be pasted into the SELECT below unchanged.
    const struct {
        const char* table;
        const char* kind; // a column or a quoted kind
        const char* trigger;
    } sources[] = {{"partnerLedger", "partnerKind", "trg_partner_ledger_voucher_sequence"},
                   {"customerPayments", "'customer'", "trg_customer_payments_voucher_sequence"},
                   {"supplierPayments", "'supplier'", "trg_supplier_payments_voucher_sequence"}};
    for (const auto& s : sources) {
        const QString table = QString::fromLatin1(s.table);
        // A source without the column gets neither the count nor the triggers, so this has to run
        // again once the column is there.
        if (!SchemaColumns::hasColumn(db, table, QStringLiteral("voucherNumber"))) {
            continue;
        }
        const QString kind = QString::fromLatin1(s.kind);
        // MAX with one argument is the aggregate over the group, MAX with two picks the larger
        // value: a counter at 50 stays at 50 when the stored rows reach 42. That lets the ledger
        // and a payment table feed the same counter in either order, and lets the whole step be
        // repeated.
        SchemaColumns::exec(
            db, QStringLiteral("INSERT INTO partnerVoucherSequences (organizationId, branchId, partnerKind, lastNumber) "
                               "SELECT organizationId, branchId, %1, MAX(%2) FROM %3 WHERE voucherNumber IS NOT NULL "
                               "AND %4 AND organizationId IS NOT NULL AND branchId IS NOT NULL AND %1 IS NOT NULL "
                               "GROUP BY organizationId, branchId, %1 "
                               "ON CONFLICT(organizationId, branchId, partnerKind) "
                               "DO UPDATE SET lastNumber = MAX(lastNumber, excluded.lastNumber)")
                    .arg(kind, partnerSchemaVoucherDigits(QStringLiteral("voucherNumber")), table,
                         partnerSchemaVoucherNumbered(QStringLiteral("voucherNumber"))));
        // Deletes get no trigger, so a counter keeps its value when the row with the highest
        // number goes.
        for (const char* event : {"INSERT", "UPDATE OF voucherNumber"}) {
            const QString name = QString::fromLatin1(s.trigger) +
                                 (QLatin1String(event) == QLatin1String("INSERT") ? QStringLiteral("_insert")
                                                                                  : QStringLiteral("_update"));
            // A trigger that already has this name is kept with its old body, so a changed body
            // needs a DROP TRIGGER first. Inside a trigger the row's columns are reached through
            // NEW, hence partnerKind becomes NEW.partnerKind while the quoted kinds stay as they
            // are.
            SchemaColumns::exec(
                db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3 "
                                   "WHEN NEW.organizationId IS NOT NULL AND NEW.branchId IS NOT NULL AND %5 IS NOT NULL "
                                   "AND NEW.voucherNumber IS NOT NULL AND %4 "
                                   "BEGIN INSERT INTO partnerVoucherSequences (organizationId, branchId, partnerKind, "
                                   "lastNumber) VALUES (NEW.organizationId, NEW.branchId, %5, %6) "
                                   "ON CONFLICT(organizationId, branchId, partnerKind) "
                                   "DO UPDATE SET lastNumber = MAX(lastNumber, excluded.lastNumber); END")
                        .arg(name, QString::fromLatin1(event), table,
                             partnerSchemaVoucherNumbered(QStringLiteral("NEW.voucherNumber")),
                             kind == QLatin1String("partnerKind") ? QStringLiteral("NEW.partnerKind") : kind,
                             partnerSchemaVoucherDigits(QStringLiteral("NEW.voucherNumber"))));
        }
    }
}

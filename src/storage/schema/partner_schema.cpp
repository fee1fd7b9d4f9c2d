#include "storage/schema/partner_schema.h"

#include "storage/schema/schema_columns.h"

namespace {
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
    SchemaColumns::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_%1_scope ON %1(organizationId, branchId)")
                                .arg(table));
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
    SchemaColumns::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_partner_ledger_scope "
                                           "ON partnerLedger(organizationId, branchId, partnerKind, partnerId)"));
    SchemaColumns::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_partner_ledger_date "
                                           "ON partnerLedger(organizationId, branchId, entryDate)"));
}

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

void PartnerSchema::createVoucherSequences(QSqlDatabase& db) {
    SchemaColumns::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS partnerVoucherSequences ("
                                           "organizationId TEXT NOT NULL, "
                                           "branchId TEXT NOT NULL, "
                                           "partnerKind TEXT NOT NULL, "
                                           "lastNumber INTEGER NOT NULL DEFAULT 0, "
                                           "PRIMARY KEY (organizationId, branchId, partnerKind))"));
}

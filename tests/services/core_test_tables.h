/*
 * Builds a small SQLite schema on a connection the caller supplies, by running a fixed list of DDL
 * statements one after another through Sql::exec. Tables come with the unique indexes that make
 * duplicate rows fail, so a test can exercise those conflicts as well as plain reads and writes.
 * No rows are inserted; a test adds its own organizations, branches and so on.
 */
#pragma once

// The tables the domain core reads and writes, with the columns and unique
// indexes of the real schema, for tests that run before the full schema is
// in the build.
#include "services/sql.h"

#include <QSqlDatabase>

// The connection must already be open. Because each statement says IF NOT EXISTS, a repeated call
// keeps existing rows, but a table that is already there under the same name also keeps its old
// columns. No foreign keys are declared, so rows can be inserted in any order and a dangling id is
// not rejected here.
inline void createCoreTestTables(QSqlDatabase& db) {
    // NOCASE folds ASCII letters only, so codes 'main' and 'MAIN' collide within one organization.
    // The partial index on isDefault allows many rows with 0 but one with 1 per organization and
    // branch. Barcodes ' AB1 ' and 'ab1' both reduce to 'ab1' and collide, while NULL or blank
    // ones are left out of the index. An omitted user email becomes '', which counts as a value,
    // so it can occur once per organization. Adjacent literals join into one statement; the comma
    // ends it.
    const char* statements[] = {
        "CREATE TABLE IF NOT EXISTS organizations (id TEXT PRIMARY KEY, name TEXT NOT NULL, createdAt TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS branches (id TEXT PRIMARY KEY, organizationId TEXT NOT NULL, name TEXT NOT NULL, "
        "code TEXT NOT NULL, createdAt TEXT NOT NULL)",
        "CREATE UNIQUE INDEX IF NOT EXISTS uq_branches_org_code_nocase ON branches(organizationId, code COLLATE NOCASE)",
        "CREATE TABLE IF NOT EXISTS users (id TEXT PRIMARY KEY, organizationId TEXT NOT NULL, branchId TEXT NOT NULL, "
        "fullName TEXT NOT NULL, username TEXT NOT NULL, password TEXT NOT NULL, role TEXT NOT NULL, createdAt TEXT NOT NULL, "
        "email TEXT NOT NULL DEFAULT '', phone TEXT NOT NULL DEFAULT '', dialCode TEXT NOT NULL DEFAULT '+970', "
        "accountStatus TEXT NOT NULL DEFAULT 'active', jobTitle TEXT NOT NULL DEFAULT '', teamSubscriptionEmail TEXT, "
        "avatarPath TEXT)",
        "CREATE UNIQUE INDEX IF NOT EXISTS uq_users_org_username_nocase ON users(organizationId, username COLLATE NOCASE)",
        "CREATE UNIQUE INDEX IF NOT EXISTS uq_users_org_email_nocase ON users(organizationId, email COLLATE NOCASE)",
        "CREATE TABLE IF NOT EXISTS warehouses (id TEXT PRIMARY KEY, organizationId TEXT NOT NULL, branchId TEXT NOT NULL, "
        "name TEXT NOT NULL, code TEXT NOT NULL, isDefault INTEGER NOT NULL DEFAULT 0, isActive INTEGER NOT NULL DEFAULT 1, "
        "sortOrder INTEGER NOT NULL DEFAULT 0, createdAt TEXT NOT NULL)",
        "CREATE UNIQUE INDEX IF NOT EXISTS uq_warehouses_scope_code ON warehouses(organizationId, branchId, code COLLATE NOCASE)",
        "CREATE UNIQUE INDEX IF NOT EXISTS uq_warehouses_one_default ON warehouses(organizationId, branchId) WHERE isDefault = 1",
        "CREATE TABLE IF NOT EXISTS product_stock (id TEXT PRIMARY KEY, organizationId TEXT NOT NULL, branchId TEXT NOT NULL, "
        "productId TEXT NOT NULL, warehouseId TEXT NOT NULL, qty REAL NOT NULL DEFAULT 0)",
        "CREATE UNIQUE INDEX IF NOT EXISTS uq_product_stock_product_warehouse ON product_stock(productId, warehouseId)",
        "CREATE TABLE IF NOT EXISTS products (id TEXT PRIMARY KEY, organizationId TEXT NOT NULL, branchId TEXT NOT NULL, "
        "name TEXT NOT NULL, barcode TEXT, stockQty REAL NOT NULL DEFAULT 0, isService INTEGER NOT NULL DEFAULT 0, "
        "createdAt TEXT NOT NULL DEFAULT '')",
        "CREATE UNIQUE INDEX IF NOT EXISTS uq_products_scope_name_nocase ON products(organizationId, branchId, name COLLATE NOCASE)",
        "CREATE UNIQUE INDEX IF NOT EXISTS uq_products_scope_barcode_nocase ON products(organizationId, branchId, "
        "LOWER(TRIM(barcode))) WHERE barcode IS NOT NULL AND TRIM(barcode) != ''",
        "CREATE TABLE IF NOT EXISTS customers (id TEXT PRIMARY KEY, organizationId TEXT NOT NULL, branchId TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS salesInvoices (id TEXT PRIMARY KEY, organizationId TEXT NOT NULL, branchId TEXT NOT NULL, "
        "warehouseId TEXT)",
        "CREATE TABLE IF NOT EXISTS purchaseInvoices (id TEXT PRIMARY KEY, organizationId TEXT NOT NULL, branchId TEXT NOT NULL, "
        "warehouseId TEXT)",
        "CREATE TABLE IF NOT EXISTS openingStocks (id TEXT PRIMARY KEY, organizationId TEXT NOT NULL, branchId TEXT NOT NULL, "
        "warehouseId TEXT)",
        "CREATE TABLE IF NOT EXISTS inventoryAdjustments (id TEXT PRIMARY KEY, organizationId TEXT NOT NULL, "
        "branchId TEXT NOT NULL, warehouseId TEXT)",
        "CREATE TABLE IF NOT EXISTS auditLogs (id TEXT PRIMARY KEY, organizationId TEXT NOT NULL, branchId TEXT NOT NULL, "
        "userId TEXT NOT NULL, action TEXT NOT NULL, entityType TEXT NOT NULL, entityId TEXT, details TEXT, "
        "createdAt TEXT NOT NULL)",
    };
    // Array order matters: an index can only be created once its table exists, so keep each CREATE
    // TABLE ahead of its indexes.
    for (const char* s : statements) {
        // Latin-1 decoding is enough because the statements are pure ASCII; a UTF-8 literal added
        // above would be garbled.
        Sql::exec(db, QString::fromLatin1(s));
    }
}

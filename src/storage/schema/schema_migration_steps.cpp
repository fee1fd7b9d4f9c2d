// The upgrade steps one by one, each with the data repairs only it runs.
#include "storage/schema/schema_migration_chain.h"

#include "storage/schema/schema_data_repairs.h"

#include "foundation/placeholder_email.h"
#include "storage/schema/bank_schema.h"
#include "storage/schema/branch_product_count_schema.h"
#include "storage/schema/branch_totals_schema.h"
#include "storage/schema/partner_totals_schema.h"
#include "storage/schema/payment_daily_totals_schema.h"
#include "storage/schema/stock_figures_schema.h"
#include "storage/schema/payment_kind_sql.h"
#include "storage/schema/customer_product_sales_schema.h"
#include "storage/schema/customer_sales_totals_schema.h"
#include "storage/schema/invoices_without_items_schema.h"
#include "storage/schema/product_sales_totals_schema.h"
#include "storage/schema/database_schema.h"
#include "storage/schema/cash_audit_schema.h"
#include "storage/schema/catalog_schema.h"
#include "storage/schema/cloud_exchange_schema.h"
#include "storage/schema/identity_schema.h"
#include "storage/schema/invoice_schema.h"
#include "storage/schema/lookup_index_schema.h"
#include "storage/schema/partner_report_index_schema.h"
#include "storage/schema/partner_schema.h"
#include "storage/schema/schema_columns.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "storage/schema/warehouse_schema.h"
#include "storage/schema/local_progress_schema.h"
#include "storage/schema/sale_kept_totals_schema.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"

#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QUuid>
#include <cmath>
#include <tuple>

namespace {

void add(QSqlDatabase& db, const char* table, const char* column, const char* decl = "TEXT") {
    SchemaColumns::addColumnIfMissing(db, QString::fromLatin1(table), QString::fromLatin1(column),
                                      QString::fromLatin1(decl));
}

void exec(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {}) { Sql::exec(db, sql, binds); }

void addCloudColumns(QSqlDatabase& db, const char* table) {
    add(db, table, "cloudRowVersion", "INTEGER");
    add(db, table, "cloudCatalogSnapshotJson");
}
} // namespace

void SchemaMigrationChain::runStep(QSqlDatabase& db, int step) {
    switch (step) {
    case 3:
        deduplicateForUniqueConstraints(db);
        // Files that already had barcodes would otherwise refuse the unique
        // barcode index created just below.
        deduplicateProductBarcodes(db);
        createUniqueIndexes(db, true);
        break;
    case 4:
        add(db, "salesInvoices", "invoiceStatus", "TEXT DEFAULT 'posted'");
        add(db, "purchaseInvoices", "invoiceStatus", "TEXT DEFAULT 'posted'");
        createAccountingPrecisionTables(db);
        PartnerSchema::createLedgerIndexes(db);
        backfillPartnerLedgerIfEmpty(db);
        break;
    case 5:
        add(db, "products", "barcode");
        add(db, "products", "isHidden", "INTEGER NOT NULL DEFAULT 0");
        add(db, "products", "isService", "INTEGER NOT NULL DEFAULT 0");
        CatalogSchema::createProductsHiddenIndex(db);
        break;
    case 6:
        exec(db, QStringLiteral("UPDATE users SET role = 'accountant' WHERE role = 'branch_manager'"));
        break;
    case 7:
        add(db, "users", "email", "TEXT NOT NULL DEFAULT ''");
        add(db, "users", "phone", "TEXT NOT NULL DEFAULT ''");
        add(db, "users", "dialCode", "TEXT NOT NULL DEFAULT '+970'");
        add(db, "users", "accountStatus", "TEXT NOT NULL DEFAULT 'active'");
        exec(db, QStringLiteral("UPDATE users SET email = LOWER(TRIM(username)) || ? "
                                "WHERE email IS NULL OR TRIM(email) = ''"),
             {PlaceholderEmail::legacySuffix()});
        IdentitySchema::createUsersEmailIndex(db);
        break;
    case 8:
        IdentitySchema::ensureGuestUserRow(db);
        break;
    case 14:
        deduplicateProductBarcodes(db);
        CatalogSchema::createProductBarcodeIndex(db);
        break;
    case 15:
        CatalogSchema::createProductCategories(db);
        CatalogSchema::createProductCategoryIndexes(db);
        add(db, "products", "categoryId");
        break;
    case 16:
        add(db, "customers", "customerNumber");
        add(db, "customers", "creditLimit", "REAL NOT NULL DEFAULT 0");
        add(db, "customers", "overdueAlertDays", "INTEGER");
        add(db, "suppliers", "supplierNumber");
        add(db, "suppliers", "creditLimit", "REAL NOT NULL DEFAULT 0");
        add(db, "suppliers", "overdueAlertDays", "INTEGER");
        PartnerSchema::createCustomerIndexes(db);
        PartnerSchema::createSupplierIndexes(db);
        break;
    case 17:
        add(db, "products", "description");
        add(db, "products", "unitName");
        add(db, "products", "imagePath");
        break;
    case 18:
        CatalogSchema::createProductUnits(db);
        CatalogSchema::createProductUnitIndexes(db);
        break;
    case 19:
        add(db, "products", "sortOrder", "INTEGER NOT NULL DEFAULT 0");
        CatalogSchema::createProductTrash(db);
        break;
    case 20:
        add(db, "salesReturns", "returnStatus", "TEXT NOT NULL DEFAULT 'posted'");
        add(db, "purchaseReturns", "returnStatus", "TEXT NOT NULL DEFAULT 'posted'");
        break;
    case 24:
        SchemaDataRepairs::renameEmailSuffix(db, PlaceholderEmail::earlierLegacySuffix(), PlaceholderEmail::legacySuffix());
        SchemaDataRepairs::renameEmailSuffix(db, PlaceholderEmail::earlierLocalSuffix(), PlaceholderEmail::localSuffix());
        SchemaDataRepairs::renameEmailSuffix(db, PlaceholderEmail::earlierTeamSuffix(), PlaceholderEmail::teamSuffix());
        break;
    case 25:
        add(db, "products", "isFrozen", "INTEGER NOT NULL DEFAULT 0");
        add(db, "product_trash", "isFrozen", "INTEGER NOT NULL DEFAULT 0");
        break;
    case 26:
        for (const char* t : {"salesInvoices", "purchaseInvoices"}) {
            add(db, t, "notes");
            add(db, t, "discountAmount", "REAL NOT NULL DEFAULT 0");
            add(db, t, "taxPercent", "REAL NOT NULL DEFAULT 0");
            add(db, t, "lineSubtotal", "REAL NOT NULL DEFAULT 0");
            add(db, t, "totalsFormat", "INTEGER NOT NULL DEFAULT 0");
        }
        exec(db, QStringLiteral("UPDATE salesInvoices SET lineSubtotal = total WHERE lineSubtotal = 0"));
        exec(db, QStringLiteral("UPDATE purchaseInvoices SET lineSubtotal = total WHERE lineSubtotal = 0"));
        break;
    case 27:
        add(db, "partnerLedger", "voucherNumber");
        break;
    case 28:
        CatalogSchema::createProductSaleUnits(db);
        break;
    case 29:
        add(db, "products", "expiryDate");
        add(db, "product_trash", "expiryDate");
        break;
    case 30:
        add(db, "salesInvoices", "paidAmount", "REAL NOT NULL DEFAULT 0");
        add(db, "purchaseInvoices", "paidAmount", "REAL NOT NULL DEFAULT 0");
        exec(db, QStringLiteral("UPDATE salesInvoices SET paidAmount = total "
                                "WHERE paidAmount = 0 AND paymentType != 'deferred'"));
        exec(db, QStringLiteral("UPDATE purchaseInvoices SET paidAmount = total "
                                "WHERE paidAmount = 0 AND paymentType != 'deferred'"));
        break;
    case 31:
        add(db, "salesInvoices", "invoiceNumber", "INTEGER");
        add(db, "purchaseInvoices", "invoiceNumber", "INTEGER");
        backfillInvoiceNumbers(db, QStringLiteral("salesInvoices"));
        backfillInvoiceNumbers(db, QStringLiteral("purchaseInvoices"));
        break;
    case 32:
        InvoiceSchema::createInvoicePaymentSplits(db);
        break;
    case 33:
        add(db, "products", "isFavorite", "INTEGER NOT NULL DEFAULT 0");
        break;
    case 34:
        CloudExchangeSchema::createFieldOrders(db);
        break;
    case 35:
        CloudExchangeSchema::createFieldCatalogProducts(db);
        break;
    case 36:
        CloudExchangeSchema::createFieldCatalogCustomers(db);
        add(db, "field_catalog_meta", "customer_count", "INTEGER NOT NULL DEFAULT 0");
        break;
    case 37:
        CloudExchangeSchema::createTeamUsersSyncMeta(db);
        break;
    case 38:
        add(db, "field_catalog_products", "stock_qty", "REAL");
        add(db, "field_orders_outbox", "payment_type", "TEXT NOT NULL DEFAULT 'deferred'");
        add(db, "field_orders_outbox", "paid_amount", "REAL NOT NULL DEFAULT 0");
        add(db, "field_orders_outbox", "discount_amount", "REAL NOT NULL DEFAULT 0");
        add(db, "field_orders_outbox", "tax_percent", "REAL NOT NULL DEFAULT 0");
        add(db, "field_orders_outbox", "grand_total", "REAL");
        add(db, "field_orders_outbox", "payment_splits_json");
        break;
    case 39:
        CloudExchangeSchema::ensureFieldTruckTables(db);
        add(db, "field_orders_outbox", "inventory_source", "TEXT NOT NULL DEFAULT 'main'");
        break;
    case 40:
        CloudExchangeSchema::ensureFieldTruckTables(db);
        break;
    case 41:
        CloudExchangeSchema::createFieldExpenses(db);
        break;
    case 42:
        CloudExchangeSchema::createFieldReturns(db);
        break;
    case 45:
        add(db, "users", "teamSubscriptionEmail");
        SchemaDataRepairs::backfillTeamSubscriptionEmail(db);
        break;
    case 46:
        CloudExchangeSchema::createSyncTables(db);
        break;
    case 47:
        CloudExchangeSchema::createSyncLogs(db);
        break;
    case 48:
        add(db, "product_categories", "sortOrder", "INTEGER NOT NULL DEFAULT 0");
        CatalogSchema::createTaxes(db);
        CatalogSchema::createPriceLists(db);
        CatalogSchema::createPriceListItems(db);
        break;
    case 49:
        CloudExchangeSchema::createSyncDeferredPull(db);
        break;
    case 50:
    case 51: {
        const char* t = step == 50 ? "salesInvoices" : "purchaseInvoices";
        add(db, t, "postedAt");
        add(db, t, "transactionVersion", "INTEGER NOT NULL DEFAULT 0");
        add(db, t, "rowVersion", "INTEGER NOT NULL DEFAULT 1");
        break;
    }
    case 52:
        for (const char* t : {"salesReturns", "purchaseReturns"}) {
            add(db, t, "transactionVersion", "INTEGER NOT NULL DEFAULT 0");
            add(db, t, "rowVersion", "INTEGER NOT NULL DEFAULT 1");
            add(db, t, "postedAt");
            add(db, t, "lineSubtotal", "REAL NOT NULL DEFAULT 0");
            add(db, t, "discountAmount", "REAL NOT NULL DEFAULT 0");
            add(db, t, "taxPercent", "REAL NOT NULL DEFAULT 0");
            add(db, t, "paidAmount", "REAL NOT NULL DEFAULT 0");
        }
        break;
    case 53:
        InvoiceSchema::createCustomerPayments(db);
        InvoiceSchema::createSupplierPayments(db);
        InvoiceSchema::createPaymentIndexes(db);
        break;
    case 54:
        WarehouseSchema::createInventoryAdjustments(db);
        break;
    case 55:
        WarehouseSchema::createOpeningStocks(db);
        break;
    case 56:
        add(db, "product_trash", "isFavorite", "INTEGER NOT NULL DEFAULT 0");
        break;
    case 57:
        add(db, "salesInvoices", "priceListId");
        break;
    case 60:
        addCloudColumns(db, "products");
        break;
    case 61:
        addCloudColumns(db, "customers");
        addCloudColumns(db, "suppliers");
        break;
    case 62:
        addCloudColumns(db, "product_categories");
        break;
    case 63:
        addCloudColumns(db, "product_units");
        break;
    case 64:
        addCloudColumns(db, "taxes");
        break;
    case 65:
        addCloudColumns(db, "price_lists");
        break;
    case 66:
        add(db, "sync_outbox", "last_sync_error_detail");
        break;
    case 67:
        CatalogSchema::ensureProductImageCloudColumns(db);
        break;
    case 68:
        add(db, "salesInvoices", "appliedTaxesJson");
        add(db, "purchaseInvoices", "appliedTaxesJson");
        break;
    case 69:
        SchemaDataRepairs::fixPurchaseSign(db);
        break;
    case 70:
        SchemaDataRepairs::fixSupplierOpeningBalance(db);
        break;
    case 71:
        SchemaDataRepairs::bookPurchaseOverpayments(db);
        break;
    case 72:
        SchemaDataRepairs::dropWalkInSupplierOverpayments(db);
        break;
    case 73:
        SchemaDataRepairs::splitSalesOnAccount(db);
        break;
    case 74:
        CatalogSchema::addUnitTreeColumns(db);
        break;
    case 75:
        InvoiceSchema::ensureInvoiceItemAndBarcodeIndexes(db);
        break;
    case 76:
        add(db, "users", "jobTitle", "TEXT NOT NULL DEFAULT ''");
        break;
    case 77:
        add(db, "salesInvoices", "warehouseId");
        add(db, "purchaseInvoices", "warehouseId");
        WarehouseSchema::ensureMultiWarehouseTables(db);
        WarehouseSchema::backfillDefaultWarehousesAndProductStock(db, true);
        break;
    case 78:
        add(db, "salesInvoices", "warehouseId");
        add(db, "purchaseInvoices", "warehouseId");
        break;
    case 79:
        add(db, "users", "avatarPath");
        break;
    case 81:
        CashAuditSchema::createAuditIndexes(db);
        break;
    case 82:
        CatalogSchema::ensureProductsFts(db);
        break;
    case 83:
    case 84:
        BankSchema::ensureTables(db);
        break;
    case 85:
        LookupIndexSchema::createLookupIndexes(db);
        CatalogSchema::rebuildProductsFts(db);
        // Start-up no longer looks for stocked products without a row in
        // their default warehouse (new products get one when saved): the
        // rows missing from earlier files are added here, once.
        WarehouseSchema::addMissingDefaultStockRows(db);
        break;
    case 86:
        PartnerSchema::addPaymentMethodColumns(db);
        PartnerSchema::createVoucherSequences(db);
        break;
    case 87:
        InvoiceSchema::createReturnIndexes(db);
        break;
    case 88:
        InvoiceSchema::createInvoiceNumberIndexes(db);
        PartnerSchema::createNumberSequences(db);
        break;
    case 89:
        LookupIndexSchema::createPartnerHistoryIndexes(db);
        break;
    case 90:
        IdentitySchema::hashPlainPasswords(db);
        break;
    case 91:
        LookupIndexSchema::createStockQuantityIndex(db);
        break;
    case 93:
        // The expense screen's period figures and the expense reports read a
        // branch's expenses by date, their sums and titles from the index alone.
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_expenses_scope_date "
                                "ON expenses(organizationId, branchId, expenseDate, amount, title)");
        // Cancelling an expense finds its bank, wallet and card movements by
        // reference.
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_bank_movements_reference "
                                "ON bank_movements(referenceType, referenceId)");
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_wallet_movements_reference "
                                "ON wallet_movements(referenceType, referenceId)");
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_card_movements_reference "
                                "ON card_movements(referenceType, referenceId)");
        break;
    case 94:
        // The report queries and the store-movement summary: a period's
        // invoices summed from the index alone, their items read with their
        // product, quantity and amount, the cash box's balance by direction,
        // the expiry report by date and a product's stock movements by date.
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_sales_scope_report ON salesInvoices(organizationId, "
                                "branchId, invoiceDate, invoiceStatus, paymentType, total, discountAmount, customerId, id)");
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_sales_invoice_items_report ON "
                                "salesInvoiceItems(invoiceId, productId, quantity, lineTotal)");
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_cash_scope_type ON cashTransactions(organizationId, "
                                "branchId, transactionType, amount)");
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_products_scope_expiry ON products(organizationId, "
                                "branchId, expiryDate)");
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_stockMovements_product_date ON "
                                "stockMovements(productId, movementDate)");
        // Without statistics of their own the planner keeps to the older
        // narrow indexes and reads every invoice and item row.
        SchemaColumns::exec(db, "ANALYZE idx_sales_scope_report");
        SchemaColumns::exec(db, "ANALYZE idx_sales_invoice_items_report");
        break;
    case 96:
        // The cash screen's period cards and the movement dialog's opening
        // balance sum a branch's cash rows by date from the index alone.
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_cash_scope_date_amounts ON cashTransactions("
                                "organizationId, branchId, transactionDate, transactionType, amount)");
        // The stock value beside the cash balance, from the index alone.
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_products_scope_stock_value ON products("
                                "organizationId, branchId, isFrozen, stockQty, costPrice)");
        SchemaColumns::exec(db, "ANALYZE idx_cash_scope_date_amounts");
        SchemaColumns::exec(db, "ANALYZE idx_products_scope_stock_value");
        break;
    case 100:
        // The home's all-time figures, the cash box's balance and its period
        // cards read kept totals per branch and day instead of summing the
        // whole history on every open.
        BranchTotalsSchema::create(db);
        break;
    case 101:
        // The partner directories read each partner's balance, invoice count
        // and latest invoice from kept figures instead of grouping the whole
        // ledger and every invoice on every open.
        PartnerTotalsSchema::create(db);
        // The inventory browse and the product pick count a branch's
        // products from a kept count instead of reading every product.
        BranchProductCountSchema::create(db);
        break;
    case 102:
        // The store-movement dashboard's customer and supplier payments of a
        // period are summed from the index alone, over that period's
        // payment entries only.
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_partner_ledger_kind_date ON partnerLedger("
                                "organizationId, branchId, partnerKind, entryType, entryDate, amountSigned)");
        // The daily stock chart sums a period's quantities per day from the
        // index alone, without a table row per movement.
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_stock_scope_date_qty ON stockMovements("
                                "organizationId, branchId, movementDate, quantity)");
        SchemaColumns::exec(db, "ANALYZE idx_partner_ledger_kind_date");
        SchemaColumns::exec(db, "ANALYZE idx_stock_scope_date_qty");
        break;
    case 103:
        // The receivables and payables split (deferred invoices against
        // opening amounts) is kept with each partner's figures instead of
        // being read from the whole ledger on every dashboard load.
        PartnerTotalsSchema::create(db);
        // The store-movement summary reads each product sold in a period
        // once for its cost, name and frozen flag, from the index alone.
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_products_id_cost ON products(id, organizationId, "
                                "branchId, isFrozen, costPrice, name)");
        SchemaColumns::exec(db, "ANALYZE idx_products_id_cost");
        break;
    case 104:
        // The stock reports read their figures from kept rows per branch and
        // kind of product, and page their rows in the order of the value at
        // cost from an index, instead of reading every product.
        StockFiguresSchema::create(db);
        SchemaColumns::exec(db, "ANALYZE idx_products_scope_report_value");
        // The damaged-stock report finds its two kinds of movement of a
        // period by the index, not by every movement of the period.
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_stock_scope_reference_date ON stockMovements("
                                "organizationId, branchId, referenceType, movementDate)");
        SchemaColumns::exec(db, "ANALYZE idx_stock_scope_reference_date");
        break;
    case 106: {
        // The invoice browser's payment filter pages newest first through an
        // index on the kind each invoice is listed under, and counts and sums
        // that kind's invoices of a period from the index alone; a split
        // invoice's splits are matched from their index. The partner is in
        // the index for the list's partner join.
        for (const auto& [table, partner] : {std::pair{"salesInvoices", "customerId"},
                                             std::pair{"purchaseInvoices", "supplierId"}}) {
            SchemaColumns::exec(
                db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_%1_payment_kind ON %1(organizationId, branchId, %2, "
                                   "invoiceDate, id, invoiceStatus, paymentType, total, %3)")
                        .arg(QLatin1String(table), PaymentKindSql::of(QStringLiteral("paymentType")),
                             QLatin1String(partner)));
        }
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_invoice_payment_splits_kind ON invoice_payment_splits("
                                "invoiceKind, invoiceId, organizationId, branchId, paymentType)");
        SchemaColumns::exec(db, "ANALYZE idx_salesInvoices_payment_kind");
        SchemaColumns::exec(db, "ANALYZE idx_purchaseInvoices_payment_kind");
        SchemaColumns::exec(db, "ANALYZE idx_invoice_payment_splits_kind");
        // Profit by product reads each product's kept sales of a year or a
        // month instead of grouping every item line of the period; each
        // product's name, cost and frozen flag come from idx_products_id_cost.
        ProductSalesTotalsSchema::create(db);
        break;
    }
    case 107:
        // The estimated tax by customer and a customer's invoice totals read
        // each customer's kept sales of a year or a month instead of every
        // invoice and item line of the period.
        CustomerSalesTotalsSchema::create(db);
        // The customers' opening balances of a period are read from the kept
        // list of sales invoices without item lines instead of probing the
        // items of every invoice of the period.
        InvoicesWithoutItemsSchema::create(db);
        break;
    case 108:
        // The store-movement summary sums a period's split payments from the
        // splits' index alone: the amount beside the kind, invoice and type
        // the invoice browser already matches them by.
        SchemaColumns::exec(db, "DROP INDEX IF EXISTS idx_invoice_payment_splits_kind");
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_invoice_payment_splits_kind_amount ON "
                                "invoice_payment_splits(invoiceKind, invoiceId, organizationId, branchId, paymentType, "
                                "amount)");
        SchemaColumns::exec(db, "ANALYZE idx_invoice_payment_splits_kind_amount");
        break;
    case 110:
        // A partner's invoices give their ids from the index alone (a
        // customer's product totals, the cash receipts and payments of a
        // partner), and a partner's history pages by date then id without
        // the table.
        for (const auto& [index, table, partner] :
             {std::tuple{"idx_salesInvoices_customer_history", "salesInvoices", "customerId"},
              std::tuple{"idx_purchaseInvoices_supplier_history", "purchaseInvoices", "supplierId"}}) {
            SchemaColumns::exec(db, QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(index)));
            SchemaColumns::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3, organizationId, branchId, "
                                                   "invoiceDate, invoiceStatus, id)")
                                        .arg(QLatin1String(index), QLatin1String(table), QLatin1String(partner)));
            SchemaColumns::exec(db, QStringLiteral("ANALYZE %1").arg(QLatin1String(index)));
        }
        // A partner's cash receipts and payments of a period are read from
        // the period's cash rows of invoices alone, their direction and
        // invoice checked in the index before a row is read.
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_cash_scope_reference_date ON cashTransactions("
                                "organizationId, branchId, referenceType, transactionType, transactionDate, "
                                "referenceId)");
        SchemaColumns::exec(db, "ANALYZE idx_cash_scope_reference_date");
        break;
    case 111:
        // The count by category finds each sold product's scope, frozen flag
        // and category from the index alone.
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_products_id_category ON products(id, organizationId, "
                                "branchId, isFrozen, categoryId)");
        SchemaColumns::exec(db, "ANALYZE idx_products_id_category");
        break;
    case 112:
        // Profit by product over many products reads the branch's catalogue
        // once, from the index alone, in the order of its rows (name, then
        // id), so neither the catalogue nor the rows are sorted.
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_products_scope_name_cost ON products(organizationId, "
                                "branchId, name, id, costPrice, isFrozen)");
        SchemaColumns::exec(db, "ANALYZE idx_products_scope_name_cost");
        break;
    case 113:
        // The kept totals hold money as whole cents, so no sequence of rows
        // and cancels can leave them apart from their rows.
        BranchTotalsSchema::recreate(db);
        break;
    case 114:
        // A sale writes its header, items, movements, cash and ledger rows
        // into every index of their tables: the ones whose columns lead a
        // wider index of the same table go, the wider one answers every read
        // they served (from the index alone, as before). A file without the
        // wider one keeps the narrow one.
        for (const auto& [narrow, wide] :
             {std::pair{"idx_sales_scope", "idx_sales_scope_report"},
              std::pair{"idx_sales_invoice_items_invoice", "idx_sales_invoice_items_report"},
              std::pair{"idx_stock_scope", "idx_stock_scope_date_qty"},
              std::pair{"idx_cash_scope", "idx_cash_scope_date_amounts"},
              std::pair{"idx_partner_ledger_scope", "idx_partnerLedger_partner_date"}}) {
            if (Sql::scalar(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"),
                            {QLatin1String(wide)})) {
                SchemaColumns::exec(db, QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(narrow)));
            }
        }
        break;
    case 115:
        // The dashboard's sales and purchases by payment type, and the split
        // payments, read from kept day totals instead of the invoices.
        PaymentDailyTotalsSchema::create(db);
        break;
    case 116:
        // A product that keeps its branch and group writes a stock change once.
        SaleKeptTotalsSchema::upgrade(db);
        break;
    case 117:
        // The sign-in throttles and the imports' progress outlive a restart.
        LocalProgressSchema::create(db);
        break;
    case 118:
        // Every start looks for the drafts an interrupted save left; it read
        // every opening stock and return to find none (22 MB at 200,000
        // sales, the most of what a start read from a cold disk).
        LookupIndexSchema::createDraftIndexes(db);
        break;
    case 119:
        // A customer's totals by product read the customer's kept sales of
        // each whole month instead of every item line of its invoices.
        CustomerProductSalesSchema::create(db);
        break;
    case 120:
        // Profit, tax and category figures over all warehouses read one
        // kept row per product and period instead of one per warehouse.
        ProductSalesTotalsSchema::createOverWarehouses(db);
        break;
    case 121:
        // A partner's cash receipts and payments of a period read the
        // period's cash rows of invoices whole from the index (their amount,
        // description and id after the reference), not each row from the
        // table: the month of the walk-in customer at 200,000 sales touched
        // a page of the table for nearly every receipt. The index it widens
        // goes; every read it served finds its columns leading this one.
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_cash_scope_reference_rows ON cashTransactions("
                                "organizationId, branchId, referenceType, transactionType, transactionDate, "
                                "referenceId, amount, description, id)");
        SchemaColumns::exec(db, "DROP INDEX IF EXISTS idx_cash_scope_reference_date");
        SchemaColumns::exec(db, "ANALYZE idx_cash_scope_reference_rows");
        break;
    case 122:
        // A partner's invoices and items, and a period's purchases, read
        // from their index alone.
        PartnerReportIndexSchema::widen(db);
        break;
    case 123:
        // The opening balances of a period, sales and purchases alike, are
        // read from the kept lists of invoices without item lines alone,
        // with the columns they show: no invoice looked up, no items probed.
        // Each partner's name beside them (and beside every list that names
        // a customer or supplier by id) comes from an index of its own, not
        // the partner's row: on the 200,000-sale store the year's 1,667
        // customer openings took 4 ms to name through the table, 1 ms so.
        InvoicesWithoutItemsSchema::widen(db);
        for (const char* partners : {"customers", "suppliers"}) {
            SchemaColumns::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_%1_id_name ON %1(id, organizationId, "
                                                   "branchId, name)")
                                        .arg(QLatin1String(partners)));
            SchemaColumns::exec(db, QStringLiteral("ANALYZE idx_%1_id_name").arg(QLatin1String(partners)));
        }
        break;
    case 92:
    case 95:
    case 97:
    case 98:
    case 99:
    case 105:
    case 109:
        // spare
        break;
    default:
        break; // steps without effect keep their number
    }
}

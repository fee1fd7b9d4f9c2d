/*
 * Creates the local SQLite tables and indexes behind data exchange with the cloud and behind
 * distributors' field work: orders, expenses, returns, truck stock and a local catalog. Each
 * method sends fixed DDL through SchemaColumns::exec on the caller's connection and keeps no state
 * of its own. No foreign key crosses from one method's tables to another's, so the methods don't
 * depend on each other's order; inside a method a table comes before its indexes, which SQLite
 * requires. Since each statement says IF NOT EXISTS, a repeated call leaves existing tables alone,
 * and a column added to the text here does not reach a table that already exists.
 */
#include "storage/schema/cloud_exchange_schema.h"

#include "storage/schema/schema_columns.h"

namespace {
// Builds the DDL shared by the line tables of orders and returns, so a column changed here changes
// both. SQL can't bind table names as parameters, so the two names are pasted into the text
// unquoted: pass only plain ASCII identifiers from the code, never input.
QString outboxLines(const char* table, const char* parent) {
    // The cascade removes the lines along with their outbox row, but SQLite acts on it only while
    // foreign_keys is on for the connection. line_index carries no unique constraint, so the
    // writer has to number the lines of one document without repeats. unit_price may be NULL,
    // which keeps a missing price apart from a price of 0.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 ("
                          "id TEXT PRIMARY KEY, "
                          "outbox_id TEXT NOT NULL, "
                          "line_index INTEGER NOT NULL, "
                          "product_id TEXT, "
                          "product_name TEXT NOT NULL, "
                          "barcode TEXT, "
                          "quantity REAL NOT NULL, "
                          "unit_price REAL, "
                          "unit_name TEXT, "
                          "FOREIGN KEY (outbox_id) REFERENCES %2(id) ON DELETE CASCADE)")
        .arg(QString::fromLatin1(table), QString::fromLatin1(parent));
}
} // namespace

void CloudExchangeSchema::createSyncTables(QSqlDatabase& db) {
    // payload_json holds the change itself, so the row doesn't rely on the entity still being in
    // its own table. A row inserted without a state starts as 'pending'. There is no CHECK on
    // sync_state or operation, so a misspelt value is stored without an error.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS sync_outbox ("
                            "id TEXT PRIMARY KEY, "
                            "organization_id TEXT NOT NULL, "
                            "branch_id TEXT NOT NULL, "
                            "entity_type TEXT NOT NULL, "
                            "entity_id TEXT NOT NULL, "
                            "operation TEXT NOT NULL, "
                            "sync_state TEXT NOT NULL DEFAULT 'pending', "
                            "payload_json TEXT NOT NULL, "
                            "client_row_version INTEGER NOT NULL DEFAULT 1, "
                            "idempotency_key TEXT NOT NULL, "
                            "cloud_batch_id TEXT, "
                            "installation_id TEXT, "
                            "last_sync_error TEXT, "
                            "last_sync_error_detail TEXT, "
                            "created_at TEXT NOT NULL, "
                            "updated_at TEXT NOT NULL, "
                            "synced_at TEXT)");
    // Finds the rows of one state and yields them oldest first without a sort, so changes can be
    // taken in the order they were made. created_at is text: the order is by time only while all
    // writers use one sortable stamp format.
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_sync_outbox_push ON sync_outbox(sync_state, created_at)");
    // Stops one installation from queuing the same key twice: a second ('A', 'k1') is refused,
    // while ('B', 'k1') is accepted. SQLite treats NULLs as distinct in a unique index, so rows
    // without an installation_id are not held to this.
    SchemaColumns::exec(db, "CREATE UNIQUE INDEX IF NOT EXISTS uq_sync_outbox_idempotency "
                            "ON sync_outbox(installation_id, idempotency_key)");
    // Serves the lookup of queued changes for one entity. It is not unique: several changes of the
    // same entity may stand in the queue together.
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_sync_outbox_entity "
                            "ON sync_outbox(organization_id, branch_id, entity_type, entity_id)");

    // One row of progress for each organization, branch and scope. The pulled and pushed sequences
    // are separate counters starting at 0, so one direction can advance without moving the other.
    // scope_key is NOT NULL because it is part of the key: SQLite would otherwise accept several
    // rows with a NULL scope.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS sync_meta ("
                            "organization_id TEXT NOT NULL, "
                            "branch_id TEXT NOT NULL, "
                            "scope_key TEXT NOT NULL DEFAULT 'all', "
                            "last_pulled_sequence INTEGER NOT NULL DEFAULT 0, "
                            "last_pushed_sequence INTEGER NOT NULL DEFAULT 0, "
                            "last_pulled_at TEXT, "
                            "last_pushed_at TEXT, "
                            "cloud_version_catalog INTEGER NOT NULL DEFAULT 0, "
                            "cloud_version_invoices INTEGER NOT NULL DEFAULT 0, "
                            "cloud_version_users INTEGER NOT NULL DEFAULT 0, "
                            "updated_at TEXT NOT NULL, "
                            "PRIMARY KEY (organization_id, branch_id, scope_key))");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_sync_meta_organization ON sync_meta(organization_id)");

    // A conflict keeps its own copies of the entity's identity and of both payloads, because
    // outbox_id becomes NULL when the outbox row is deleted (with foreign_keys on). The conflict
    // thus outlives the queue entry. It may also have no outbox row from the start, as the column
    // is nullable.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS sync_conflicts ("
                            "id TEXT PRIMARY KEY, "
                            "organization_id TEXT NOT NULL, "
                            "branch_id TEXT NOT NULL, "
                            "entity_type TEXT NOT NULL, "
                            "entity_id TEXT NOT NULL, "
                            "operation TEXT NOT NULL, "
                            "conflict_kind TEXT NOT NULL, "
                            "outbox_id TEXT REFERENCES sync_outbox(id) ON DELETE SET NULL, "
                            "changelog_sequence INTEGER, "
                            "local_payload_json TEXT, "
                            "server_payload_json TEXT, "
                            "resolution TEXT NOT NULL DEFAULT 'pending', "
                            "last_sync_error TEXT, "
                            "created_at TEXT NOT NULL, "
                            "resolved_at TEXT)");
    // The three leading columns are matched by equality, so the open conflicts of one branch come
    // out newest first straight from the index.
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_sync_conflicts_pending "
                            "ON sync_conflicts(organization_id, branch_id, resolution, created_at DESC)");
    // Leaves out branch_id, unlike the entity index of sync_outbox, so an entity's conflicts can
    // be found across the branches of its organization.
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_sync_conflicts_entity "
                            "ON sync_conflicts(organization_id, entity_type, entity_id)");

    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS sync_devices ("
                            "id TEXT PRIMARY KEY, "
                            "organization_id TEXT NOT NULL, "
                            "branch_id TEXT NOT NULL DEFAULT '', "
                            "installation_id TEXT NOT NULL, "
                            "cloud_device_id TEXT, "
                            "device_name TEXT, "
                            "platform TEXT, "
                            "os_name TEXT, "
                            "app_version TEXT, "
                            "status TEXT NOT NULL DEFAULT 'active', "
                            "is_self INTEGER NOT NULL DEFAULT 0, "
                            "registered_at TEXT NOT NULL, "
                            "last_seen_at TEXT, "
                            "last_sync_at TEXT, "
                            "row_version INTEGER NOT NULL DEFAULT 1, "
                            "updated_at TEXT NOT NULL)");
    // Unique over the whole file, not within an organization. If installation X has a row under
    // one organization, inserting X under another fails; the existing row has to be updated or
    // replaced.
    SchemaColumns::exec(db, "CREATE UNIQUE INDEX IF NOT EXISTS uq_sync_devices_installation ON sync_devices(installation_id)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_sync_devices_org ON sync_devices(organization_id, status, last_seen_at DESC)");
    // Speeds up finding the row marked is_self but does not limit how many there are. Whoever sets
    // the mark on one row must clear it on the others.
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_sync_devices_self ON sync_devices(organization_id, is_self)");
}

void CloudExchangeSchema::createSyncLogs(QSqlDatabase& db) {
    // AUTOINCREMENT keeps ids from being reused after old entries are deleted: if the highest id
    // ever given was 10 and rows 8 to 10 are removed, the next is 11. Ids therefore follow the
    // order of insertion even when two entries share a created_at.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS sync_logs ("
                            "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "event_type TEXT NOT NULL, "
                            "message TEXT NOT NULL DEFAULT '', "
                            "details_json TEXT, "
                            "created_at TEXT NOT NULL)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_sync_logs_created ON sync_logs(created_at DESC)");
}

void CloudExchangeSchema::createSyncDeferredPull(QSqlDatabase& db) {
    // Keeps the complete entry together with the reason it was put aside, so it can be tried again
    // from this row. The primary key is the id alone: the schema does not stop the same sequence
    // from being stored twice under different ids.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS sync_deferred_pull ("
                            "id TEXT PRIMARY KEY, "
                            "organization_id TEXT NOT NULL, "
                            "branch_id TEXT NOT NULL, "
                            "scope_key TEXT NOT NULL, "
                            "sequence INTEGER NOT NULL, "
                            "entity_type TEXT NOT NULL, "
                            "entity_id TEXT NOT NULL, "
                            "entry_json TEXT NOT NULL, "
                            "reason TEXT NOT NULL, "
                            "created_at TEXT NOT NULL, "
                            "updated_at TEXT NOT NULL)");
    // Reads one scope's entries in sequence order, which matters when a later entry builds on an
    // earlier one. sequence is an INTEGER, so 9 sorts before 10; as text it would come after.
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_sync_deferred_pull_scope "
                            "ON sync_deferred_pull(organization_id, branch_id, scope_key, sequence)");
}

void CloudExchangeSchema::createTeamUsersSyncMeta(QSqlDatabase& db) {
    // One row per organization, with no branch. version is text, unlike the integer cloud_version
    // columns of sync_meta: compare it for equality, since as text '10' sorts before '9'.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS team_users_sync_meta ("
                            "organization_id TEXT PRIMARY KEY, "
                            "version TEXT NOT NULL, "
                            "updated_at TEXT NOT NULL)");
}

void CloudExchangeSchema::createFieldOrders(QSqlDatabase& db) {
    // New rows start as 'local', not 'pending' as in sync_outbox, so code that selects by state
    // can't share one value for both tables. sync_state and remote_status are separate columns and
    // can change independently. customer_name is required while customer_id is not, which allows
    // an order for a customer without an id. grand_total may be NULL, meaning no total was stored,
    // which differs from a total of 0.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS field_orders_outbox ("
                            "id TEXT PRIMARY KEY, "
                            "server_order_id TEXT, "
                            "organization_id TEXT NOT NULL, "
                            "branch_id TEXT NOT NULL, "
                            "distributor_user_id TEXT NOT NULL, "
                            "distributor_display_name TEXT, "
                            "installation_id TEXT, "
                            "sync_state TEXT NOT NULL DEFAULT 'local', "
                            "remote_status TEXT, "
                            "customer_id TEXT, "
                            "customer_name TEXT NOT NULL, "
                            "customer_phone TEXT, "
                            "customer_address TEXT, "
                            "notes TEXT, "
                            "reject_reason TEXT, "
                            "created_at TEXT NOT NULL, "
                            "updated_at TEXT NOT NULL, "
                            "last_sync_error TEXT, "
                            "payment_type TEXT NOT NULL DEFAULT 'deferred', "
                            "paid_amount REAL NOT NULL DEFAULT 0, "
                            "discount_amount REAL NOT NULL DEFAULT 0, "
                            "tax_percent REAL NOT NULL DEFAULT 0, "
                            "grand_total REAL, "
                            "payment_splits_json TEXT, "
                            "inventory_source TEXT NOT NULL DEFAULT 'main')");
    SchemaColumns::exec(db, outboxLines("field_orders_outbox_lines", "field_orders_outbox"));
    // Lists a distributor's orders newest first. organization_id is not in the index, so a query
    // that also filters on it checks that on the rows found.
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_field_orders_outbox_dist "
                            "ON field_orders_outbox(distributor_user_id, created_at DESC)");
}

void CloudExchangeSchema::createFieldCatalogProducts(QSqlDatabase& db) {
    // The row covers both halves of the catalog: customer_count sits here although the customers'
    // table is made by createFieldCatalogCustomers. Both counts are plain stored numbers with no
    // trigger behind them, so the code that replaces the catalog rows must write them too.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS field_catalog_meta ("
                            "organization_id TEXT PRIMARY KEY, "
                            "version TEXT NOT NULL, "
                            "product_count INTEGER NOT NULL DEFAULT 0, "
                            "synced_at TEXT NOT NULL, "
                            "published_at TEXT, "
                            "customer_count INTEGER NOT NULL DEFAULT 0)");
    // stock_qty and sale_price may be NULL, so readers must tell an unstated quantity or price
    // from 0.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS field_catalog_products ("
                            "id TEXT PRIMARY KEY, "
                            "organization_id TEXT NOT NULL, "
                            "product_id TEXT NOT NULL, "
                            "product_name TEXT NOT NULL, "
                            "barcode TEXT, "
                            "sale_price REAL, "
                            "unit_name TEXT, "
                            "sort_order INTEGER NOT NULL DEFAULT 0, "
                            "stock_qty REAL)");
    // id is the primary key, yet this index is what keeps a product to one row per organization.
    // Refilling the catalog therefore means replacing or updating rows, as plain inserts over old
    // ones would fail.
    SchemaColumns::exec(db, "CREATE UNIQUE INDEX IF NOT EXISTS uq_field_catalog_local_org_product "
                            "ON field_catalog_products(organization_id, product_id)");
    // Rows with the same sort_order, such as the default 0, fall back to the name. The comparison
    // is SQLite's default by bytes, so 'Zinc' comes before 'apple'.
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_field_catalog_local_org_sort "
                            "ON field_catalog_products(organization_id, sort_order, product_name)");
}

void CloudExchangeSchema::createFieldCatalogCustomers(QSqlDatabase& db) {
    // Built like the product catalog, with customer_id unique within its organization by the index
    // below. It has no version or sync stamp of its own; those are in field_catalog_meta.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS field_catalog_customers ("
                            "id TEXT PRIMARY KEY, "
                            "organization_id TEXT NOT NULL, "
                            "customer_id TEXT NOT NULL, "
                            "customer_name TEXT NOT NULL, "
                            "phone TEXT, "
                            "address TEXT, "
                            "customer_number TEXT, "
                            "sort_order INTEGER NOT NULL DEFAULT 0)");
    SchemaColumns::exec(db, "CREATE UNIQUE INDEX IF NOT EXISTS uq_field_catalog_local_org_customer "
                            "ON field_catalog_customers(organization_id, customer_id)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_field_catalog_local_org_customer_sort "
                            "ON field_catalog_customers(organization_id, sort_order, customer_name)");
}

void CloudExchangeSchema::ensureFieldTruckTables(QSqlDatabase& db) {
    // Keyed by organization and distributor, so each distributor's truck has its own version and
    // can be refreshed without touching another's.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS field_truck_stock_meta ("
                            "organization_id TEXT NOT NULL, "
                            "distributor_user_id TEXT NOT NULL, "
                            "version TEXT NOT NULL, "
                            "item_count INTEGER NOT NULL DEFAULT 0, "
                            "synced_at TEXT, "
                            "updated_at TEXT, "
                            "PRIMARY KEY (organization_id, distributor_user_id))");
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS field_truck_stock_items ("
                            "id TEXT PRIMARY KEY, "
                            "organization_id TEXT NOT NULL, "
                            "distributor_user_id TEXT NOT NULL, "
                            "product_id TEXT NOT NULL, "
                            "product_name TEXT NOT NULL, "
                            "barcode TEXT, "
                            "sale_price REAL, "
                            "unit_name TEXT, "
                            "sort_order INTEGER NOT NULL DEFAULT 0, "
                            "qty REAL NOT NULL DEFAULT 0)");
    // Makes an item row a running balance: a distributor has one row per product, and loading 5
    // more onto a qty of 10 means updating it to 15, not adding a second row.
    SchemaColumns::exec(db, "CREATE UNIQUE INDEX IF NOT EXISTS uq_field_truck_stock_local "
                            "ON field_truck_stock_items(organization_id, distributor_user_id, product_id)");
    // Holds the history beside the balances. No trigger or foreign key ties it to
    // field_truck_stock_items, so writing a movement leaves qty unchanged, and code that needs
    // both to agree must write both, best in one transaction. The sign of quantity isn't
    // constrained either: writers and readers must agree on it for each movement_type.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS field_truck_movements ("
                            "id TEXT PRIMARY KEY, "
                            "organization_id TEXT NOT NULL, "
                            "branch_id TEXT NOT NULL, "
                            "distributor_user_id TEXT NOT NULL, "
                            "distributor_display_name TEXT, "
                            "product_id TEXT NOT NULL, "
                            "product_name TEXT NOT NULL, "
                            "movement_type TEXT NOT NULL, "
                            "quantity REAL NOT NULL, "
                            "reference_id TEXT, "
                            "notes TEXT, "
                            "movement_date TEXT NOT NULL, "
                            "created_by TEXT NOT NULL)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_field_truck_mov_org_dist_date "
                            "ON field_truck_movements(organization_id, distributor_user_id, movement_date DESC)");
}

void CloudExchangeSchema::createFieldExpenses(QSqlDatabase& db) {
    // An expense is a single row with one amount and no line table. Without a given payment_type
    // it counts as 'cash', whereas an order defaults to 'deferred'.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS field_expenses_outbox ("
                            "id TEXT PRIMARY KEY, "
                            "server_expense_id TEXT, "
                            "organization_id TEXT NOT NULL, "
                            "branch_id TEXT NOT NULL, "
                            "distributor_user_id TEXT NOT NULL, "
                            "distributor_display_name TEXT, "
                            "installation_id TEXT, "
                            "sync_state TEXT NOT NULL DEFAULT 'local', "
                            "remote_status TEXT, "
                            "title TEXT NOT NULL, "
                            "amount REAL NOT NULL, "
                            "notes TEXT, "
                            "payment_type TEXT NOT NULL DEFAULT 'cash', "
                            "expense_date TEXT NOT NULL, "
                            "reject_reason TEXT, "
                            "created_at TEXT NOT NULL, "
                            "updated_at TEXT NOT NULL, "
                            "last_sync_error TEXT)");
    // Sorted by when the row was created, not by expense_date: an expense entered today for last
    // week is listed among today's. A report by expense_date can use only the distributor part of
    // this index.
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_field_expenses_outbox_dist "
                            "ON field_expenses_outbox(distributor_user_id, created_at DESC)");
}

void CloudExchangeSchema::createFieldReturns(QSqlDatabase& db) {
    // Both order ids are required, so a return can't be stored until each is known. Neither is a
    // foreign key, so deleting an order from field_orders_outbox leaves its returns in place. The
    // header has no amounts; prices are found only in the lines.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS field_returns_outbox ("
                            "id TEXT PRIMARY KEY, "
                            "server_return_id TEXT, "
                            "field_order_id TEXT NOT NULL, "
                            "client_order_id TEXT NOT NULL, "
                            "organization_id TEXT NOT NULL, "
                            "branch_id TEXT NOT NULL, "
                            "distributor_user_id TEXT NOT NULL, "
                            "distributor_display_name TEXT, "
                            "installation_id TEXT, "
                            "customer_name TEXT NOT NULL, "
                            "sync_state TEXT NOT NULL DEFAULT 'local', "
                            "remote_status TEXT, "
                            "notes TEXT, "
                            "reject_reason TEXT, "
                            "created_at TEXT NOT NULL, "
                            "updated_at TEXT NOT NULL, "
                            "last_sync_error TEXT)");
    // Returns get their own line table in the same shape as orders, since outbox_id can reference
    // only one parent table.
    SchemaColumns::exec(db, outboxLines("field_returns_outbox_lines", "field_returns_outbox"));
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_field_returns_outbox_dist "
                            "ON field_returns_outbox(distributor_user_id, created_at DESC)");
}

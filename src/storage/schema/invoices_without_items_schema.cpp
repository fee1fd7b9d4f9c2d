/*
 * Keeps a small table of the sales invoices that have no item line, so that they can be found
 * without testing the items of each invoice. Creation sets up the table and its index, then
 * triggers on invoices and items, then fills it from the stored rows. The triggers are put
 * together from two SQL fragments, one that removes an entry and one that removes it and adds it
 * back if the invoice still qualifies.
 */
#include "storage/schema/invoices_without_items_schema.h"

#include "storage/schema/schema_columns.h"

namespace {
// A missing table is recognised by its empty column list.
bool itemlessTableExists(QSqlDatabase& db, const char* table) {
    return !SchemaColumns::columns(db, QString::fromLatin1(table)).isEmpty();
}

// Lists the invoice `id` names (an expression) afresh when it exists and
// has no item line; its old entry goes first, so nothing can conflict.
QString listWhenItemless(const QString& id) {
    return QStringLiteral("DELETE FROM salesInvoicesWithoutItems WHERE id = %1; INSERT INTO salesInvoicesWithoutItems "
                          "(id, organizationId, branchId, invoiceDate) SELECT i.id, i.organizationId, i.branchId, "
                          "i.invoiceDate FROM salesInvoices i WHERE i.id = %1 AND NOT EXISTS (SELECT 1 FROM "
                          "salesInvoiceItems it WHERE it.invoiceId = i.id);")
        .arg(id);
}

// Enough by itself where the invoice is known to have a line or to be gone, since neither case can
// leave it listed. An id that is not listed deletes nothing.
QString unlist(const QString& id) {
    return QStringLiteral("DELETE FROM salesInvoicesWithoutItems WHERE id = %1;").arg(id);
}

// The body must end each statement with a semicolon, as it is set directly between BEGIN and END.
// An empty condition leaves out the WHEN clause. An existing trigger of the same name is kept, so
// a changed body does not reach files that already have it unless the old trigger is dropped
// first.
void itemlessTrigger(QSqlDatabase& db, const QString& name, const QString& event, const QString& table,
                     const QString& when, const QString& body) {
    SchemaColumns::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3%4 BEGIN %5 END")
                                .arg(name, event, table, when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when,
                                     body));
}
} // namespace

void InvoicesWithoutItemsSchema::create(QSqlDatabase& db) {
    if (!itemlessTableExists(db, "salesInvoices") || !itemlessTableExists(db, "salesInvoiceItems")) {
        return;
    }
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS salesInvoicesWithoutItems (id TEXT PRIMARY KEY NOT NULL, "
                            "organizationId TEXT, branchId TEXT, invoiceDate TEXT)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_sales_without_items_scope ON salesInvoicesWithoutItems("
                            "organizationId, branchId, invoiceDate)");
    const QString items = QStringLiteral("salesInvoiceItems");
    itemlessTrigger(db, QStringLiteral("trg_salesInvoiceItems_without_items_insert"), QStringLiteral("INSERT"), items,
                    {}, unlist(QStringLiteral("NEW.invoiceId")));
    // Runs after the row is gone, so the check sees the remaining lines: deleting one of two lists
    // nothing, deleting the last lists the invoice. If the invoice was deleted before its lines,
    // the SELECT finds no invoice and adds no entry.
    itemlessTrigger(db, QStringLiteral("trg_salesInvoiceItems_without_items_delete"), QStringLiteral("DELETE"), items,
                    {}, listWhenItemless(QStringLiteral("OLD.invoiceId")));
    // Moving a line affects two invoices: the new one now has a line, and the old one may have
    // lost its last.
    itemlessTrigger(db, QStringLiteral("trg_salesInvoiceItems_without_items_update"),
                    QStringLiteral("UPDATE OF invoiceId"), items, QStringLiteral("OLD.invoiceId IS NOT NEW.invoiceId"),
                    unlist(QStringLiteral("NEW.invoiceId")) + QLatin1Char(' ') +
                        listWhenItemless(QStringLiteral("OLD.invoiceId")));
    const QString invoices = QStringLiteral("salesInvoices");
    // Lines may have been written before their invoice, so even a new invoice is checked for them.
    itemlessTrigger(db, QStringLiteral("trg_salesInvoices_without_items_insert"), QStringLiteral("INSERT"), invoices, {},
                    listWhenItemless(QStringLiteral("NEW.id")));
    itemlessTrigger(db, QStringLiteral("trg_salesInvoices_without_items_delete"), QStringLiteral("DELETE"), invoices, {},
                    unlist(QStringLiteral("OLD.id")));
    // Fires for the copied columns alone, so a change of total or status costs nothing. IS NOT
    // also notices a change to or from NULL, which != would miss.
    itemlessTrigger(db, QStringLiteral("trg_salesInvoices_without_items_update"),
                    QStringLiteral("UPDATE OF id, organizationId, branchId, invoiceDate"), invoices,
                    QStringLiteral("OLD.id IS NOT NEW.id OR OLD.organizationId IS NOT NEW.organizationId OR "
                                   "OLD.branchId IS NOT NEW.branchId OR OLD.invoiceDate IS NOT NEW.invoiceDate"),
                    unlist(QStringLiteral("OLD.id")) + QLatin1Char(' ') + listWhenItemless(QStringLiteral("NEW.id")));
    rebuild(db);
}

void InvoicesWithoutItemsSchema::rebuild(QSqlDatabase& db) {
    if (!itemlessTableExists(db, "salesInvoicesWithoutItems")) {
        return; // a file from before the kept list
    }
    // Old entries must go first, or ids still listed would break the primary key on insert.
    SchemaColumns::exec(db, "DELETE FROM salesInvoicesWithoutItems");
    SchemaColumns::exec(db, "INSERT INTO salesInvoicesWithoutItems (id, organizationId, branchId, invoiceDate) SELECT "
                            "i.id, i.organizationId, i.branchId, i.invoiceDate FROM salesInvoices i WHERE NOT EXISTS "
                            "(SELECT 1 FROM salesInvoiceItems it WHERE it.invoiceId = i.id)");
}

bool InvoicesWithoutItemsSchema::isKeptTable(const QString& table) {
    return table == QLatin1String("salesInvoicesWithoutItems");
}

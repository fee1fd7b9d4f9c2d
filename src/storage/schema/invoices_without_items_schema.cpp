/*
 * Builds and maintains, for sales and for purchases, a side table of the invoices that no item row
 * names. Both sides run through the same SQL builders, which take the names of tables and the
 * partner column from kSides. Setup makes a side's table, index and six triggers, then fills the
 * list from the stored rows. From then on the triggers edit single entries, while a rebuild
 * replaces the whole list. Both paths apply the same NOT EXISTS test on the items, so they agree
 * on what is listed.
 */
#include "storage/schema/invoices_without_items_schema.h"

#include "storage/schema/schema_columns.h"

#include <array>

namespace {
// One side's invoices, their items, the kept list and the partner column.
struct Side {
    const char* kept;
    const char* invoices;
    const char* items;
    const char* partner;
};
constexpr std::array<Side, 2> kSides{Side{"salesInvoicesWithoutItems", "salesInvoices", "salesInvoiceItems", "customerId"},
                                     Side{"purchaseInvoicesWithoutItems", "purchaseInvoices", "purchaseInvoiceItems",
                                          "supplierId"}};

// A table counts as present when it reports at least one column.
bool tableExists(QSqlDatabase& db, const char* table) {
    return !SchemaColumns::columns(db, QString::fromLatin1(table)).isEmpty();
}

// The kept columns, as the invoices table names them.
QString keptColumns(const Side& s) {
    // The order and the exact ", " separator matter: the text is used whole as an INSERT list and
    // an UPDATE OF list, and is split on ", " elsewhere. For purchases it ends in "paymentType,
    // supplierId".
    return QStringLiteral("id, organizationId, branchId, invoiceDate, invoiceNumber, invoiceStatus, total, paymentType, "
                          "%1")
        .arg(QLatin1String(s.partner));
}

// Prefixes each kept column with the alias, in the same order, so the SELECT lines up with the
// INSERT list: alias i gives "i.id, i.organizationId, ...".
QString keptColumnsOf(const Side& s, const char* alias) {
    QStringList out;
    for (const QString& c : keptColumns(s).split(QStringLiteral(", "))) {
        out << QLatin1String(alias) + QLatin1Char('.') + c;
    }
    return out.join(QStringLiteral(", "));
}

// Lists the invoice `id` names (an expression) afresh when it exists and
// has no item line; its old entry goes first, so nothing can conflict.
QString listWhenItemless(const Side& s, const QString& id) {
    return QStringLiteral("DELETE FROM %1 WHERE id = %2; INSERT INTO %1 (%3) SELECT %4 FROM %5 i WHERE i.id = %2 AND "
                          "NOT EXISTS (SELECT 1 FROM %6 it WHERE it.invoiceId = i.id);")
        .arg(QLatin1String(s.kept), id, keptColumns(s), keptColumnsOf(s, "i"), QLatin1String(s.invoices),
             QLatin1String(s.items));
}

QString unlist(const Side& s, const QString& id) {
    return QStringLiteral("DELETE FROM %1 WHERE id = %2;").arg(QLatin1String(s.kept), id);
}

QString triggerName(const char* table, const char* event) {
    return QStringLiteral("trg_%1_without_items_%2").arg(QLatin1String(table), QLatin1String(event));
}

// `when` is a bare condition; the WHEN keyword is added here, and an empty one makes the trigger
// fire for every row. An existing trigger of the same name keeps its old body, which is why widen
// drops them first.
void itemlessTrigger(QSqlDatabase& db, const QString& name, const QString& event, const char* table,
                     const QString& when, const QString& body) {
    SchemaColumns::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3%4 BEGIN %5 END")
                                .arg(name, event, QLatin1String(table),
                                     when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when, body));
}

void createSide(QSqlDatabase& db, const Side& s) {
    if (!tableExists(db, s.invoices) || !tableExists(db, s.items)) {
        return;
    }
    // invoiceNumber, total and paymentType have no declared type, so SQLite stores their values
    // without converting them.
    SchemaColumns::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (id TEXT PRIMARY KEY NOT NULL, "
                                           "organizationId TEXT, branchId TEXT, invoiceDate TEXT, invoiceNumber, "
                                           "invoiceStatus TEXT, total, paymentType, %2 TEXT)")
                                .arg(QLatin1String(s.kept), QLatin1String(s.partner)));
    // The period's list in its order, newest first, from the index.
    SchemaColumns::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_%1_scope ON %1(organizationId, branchId, "
                                           "invoiceDate, id)")
                                .arg(QLatin1String(s.kept)));
    itemlessTrigger(db, triggerName(s.items, "insert"), QStringLiteral("INSERT"), s.items, {},
                    unlist(s, QStringLiteral("NEW.invoiceId")));
    // This runs after the row is gone, so the test sees only the remaining lines: deleting one of
    // two lines lists nothing, deleting the second lists the invoice. When the invoice itself is
    // already deleted, the SELECT finds no row and nothing is listed.
    itemlessTrigger(db, triggerName(s.items, "delete"), QStringLiteral("DELETE"), s.items, {},
                    listWhenItemless(s, QStringLiteral("OLD.invoiceId")));
    // A line moved from invoice A to B takes B off the list, and puts A on it if that was A's last
    // line. IS NOT also compares NULLs, where <> would yield NULL and skip the trigger.
    itemlessTrigger(db, triggerName(s.items, "update"), QStringLiteral("UPDATE OF invoiceId"), s.items,
                    QStringLiteral("OLD.invoiceId IS NOT NEW.invoiceId"),
                    unlist(s, QStringLiteral("NEW.invoiceId")) + QLatin1Char(' ') +
                        listWhenItemless(s, QStringLiteral("OLD.invoiceId")));
    // A new invoice is listed at once and leaves the list when its first line is inserted.
    itemlessTrigger(db, triggerName(s.invoices, "insert"), QStringLiteral("INSERT"), s.invoices, {},
                    listWhenItemless(s, QStringLiteral("NEW.id")));
    itemlessTrigger(db, triggerName(s.invoices, "delete"), QStringLiteral("DELETE"), s.invoices, {},
                    unlist(s, QStringLiteral("OLD.id")));
    // UPDATE OF fires when a column is merely named in the SET clause, so the WHEN condition also
    // asks that at least one kept value really differs.
    QStringList changed;
    for (const QString& c : keptColumns(s).split(QStringLiteral(", "))) {
        changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
    }
    // The entry is removed under the old id and made again under the new one, so a changed id
    // leaves no stale entry behind.
    itemlessTrigger(db, triggerName(s.invoices, "update"), QStringLiteral("UPDATE OF ") + keptColumns(s), s.invoices,
                    changed.join(QStringLiteral(" OR ")),
                    unlist(s, QStringLiteral("OLD.id")) + QLatin1Char(' ') + listWhenItemless(s, QStringLiteral("NEW.id")));
}

void rebuildSide(QSqlDatabase& db, const Side& s) {
    if (!tableExists(db, s.kept)) {
        return; // a file from before the kept list
    }
    // Emptying first keeps the refill from colliding with entries already there on the primary
    // key.
    SchemaColumns::exec(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(s.kept)));
    SchemaColumns::exec(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 i WHERE NOT EXISTS (SELECT 1 FROM "
                                           "%5 it WHERE it.invoiceId = i.id)")
                                .arg(QLatin1String(s.kept), keptColumns(s), keptColumnsOf(s, "i"),
                                     QLatin1String(s.invoices), QLatin1String(s.items)));
}
} // namespace

void InvoicesWithoutItemsSchema::create(QSqlDatabase& db) {
    for (const Side& s : kSides) {
        createSide(db, s);
    }
    // Invoices stored before the triggers existed are picked up here; a repeated run ends with the
    // same list.
    rebuild(db);
}

void InvoicesWithoutItemsSchema::widen(QSqlDatabase& db) {
    for (const Side& s : kSides) {
        // These triggers belong to the invoice and item tables, so dropping the kept table would
        // leave them in place, still writing to it.
        for (const char* table : {s.items, s.invoices}) {
            for (const char* event : {"insert", "delete", "update"}) {
                SchemaColumns::exec(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(triggerName(table, event)));
            }
        }
        SchemaColumns::exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(s.kept)));
    }
    // The narrow list's own index went with its table.
    create(db);
}

void InvoicesWithoutItemsSchema::rebuild(QSqlDatabase& db) {
    for (const Side& s : kSides) {
        rebuildSide(db, s);
    }
}

bool InvoicesWithoutItemsSchema::isKeptTable(const QString& table) {
    for (const Side& s : kSides) {
        if (table == QLatin1String(s.kept)) {
            return true;
        }
    }
    return false;
}

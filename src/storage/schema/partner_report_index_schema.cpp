/*
 * Replaces four narrower indexes on the invoice and purchase item tables by wider ones, driven by
 * the kIndexes table. Each entry is handled on its own: the columns are checked, the new index is
 * made, the old one is removed and the planner's statistics are gathered for the new one. An entry
 * whose table or columns are absent is skipped without affecting the others.
 */
#include "storage/schema/partner_report_index_schema.h"

#include "storage/schema/schema_columns.h"
#include "storage/sql.h"

#include <QStringList>

namespace {
// When narrow and wide are the same name, the index is replaced under that name; otherwise both
// exist for a moment.
struct Widened {
    const char* narrow; // dropped once the wide one is there
    const char* wide;
    const char* table;
    // Comma-separated; used as it stands in CREATE INDEX and split by hasColumns.
    const char* columns;
};

// A partner's history keeps its name: its new form leads with the same
// columns as the old one.
const Widened kIndexes[] = {
    {"idx_salesInvoices_customer_history", "idx_salesInvoices_customer_history", "salesInvoices",
     "customerId, organizationId, branchId, invoiceDate, invoiceStatus, id, total, paymentType"},
    {"idx_purchaseInvoices_supplier_history", "idx_purchaseInvoices_supplier_history", "purchaseInvoices",
     "supplierId, organizationId, branchId, invoiceDate, invoiceStatus, id, total, paymentType"},
    {"idx_purchase_invoice_items_invoice", "idx_purchase_invoice_items_report", "purchaseInvoiceItems",
     "invoiceId, productId, quantity, lineTotal"},
    {"idx_purchase_scope", "idx_purchase_scope_report", "purchaseInvoices",
     "organizationId, branchId, invoiceDate, invoiceStatus, paymentType, total, supplierId, id"},
};

// True only when the table exists and has every listed column, compared with regard to case. The
// split leaves a space before each name after the first, hence the trim.
bool hasColumns(QSqlDatabase& db, const QString& table, const QString& columns) {
    if (!Sql::tableExists(db, table)) {
        return false;
    }
    const QStringList present = SchemaColumns::columns(db, table);
    for (const QString& c : columns.split(QLatin1Char(','))) {
        if (!present.contains(c.trimmed())) {
            return false;
        }
    }
    return true;
}
} // namespace

void PartnerReportIndexSchema::widen(QSqlDatabase& db) {
    for (const Widened& w : kIndexes) {
        const QString table = QString::fromLatin1(w.table);
        const QString columns = QString::fromLatin1(w.columns);
        if (!hasColumns(db, table, columns)) {
            continue; // a file without them keeps what it has
        }
        const QString narrow = QString::fromLatin1(w.narrow);
        const QString wide = QString::fromLatin1(w.wide);
        // With a shared name the old index must go first, since IF NOT EXISTS looks only at the
        // name and would keep the narrow form.
        if (narrow == wide) {
            SchemaColumns::exec(db, QStringLiteral("DROP INDEX IF EXISTS ") + narrow);
        }
        SchemaColumns::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)").arg(wide, table, columns));
        // With two names the old index goes only after the new one is made, so a failed creation
        // that throws leaves the narrow one in place.
        if (narrow != wide) {
            SchemaColumns::exec(db, QStringLiteral("DROP INDEX IF EXISTS ") + narrow);
        }
        SchemaColumns::exec(db, QStringLiteral("ANALYZE ") + wide);
    }
}

#include "storage/schema/partner_totals_schema.h"

#include "storage/schema/schema_columns.h"

#include <QStringList>

namespace {
const QString kKey = QStringLiteral("organizationId, branchId, partnerKind, partnerId");

// One invoice table and the partner its rows count for.
struct InvoiceSource {
    const char* table;
    const char* partnerColumn;
    const char* kind;
};

const InvoiceSource kInvoiceSources[] = {{"salesInvoices", "customerId", "customer"},
                                         {"purchaseInvoices", "supplierId", "supplier"}};

bool tableExists(QSqlDatabase& db, const char* table) {
    return !SchemaColumns::columns(db, QString::fromLatin1(table)).isEmpty();
}

QString signedShare(const QString& value, int sign) {
    return (sign < 0 ? QStringLiteral("-(%1)") : QStringLiteral("(%1)")).arg(value);
}

// Adds (sign +1) or takes back (sign -1) one ledger row's share of its
// partner's balance. The shares are written out in the update rather than
// read from excluded.column: SQLite's table rename rewrites "excluded" in a
// trigger into the table's name.
QString ledgerShare(const QString& row, int sign) {
    const QString amount = QStringLiteral("COALESCE(%1.amountSigned, 0)").arg(row);
    const QString due = signedShare(amount, sign);
    const QString debit = signedShare(QStringLiteral("CASE WHEN %1 > 0 THEN %1 ELSE 0 END").arg(amount), sign);
    const QString credit = signedShare(QStringLiteral("CASE WHEN %1 < 0 THEN -%1 ELSE 0 END").arg(amount), sign);
    return QStringLiteral("INSERT INTO partnerTotals (%1, due, debit, credit) SELECT %2.organizationId, %2.branchId, "
                          "%2.partnerKind, %2.partnerId, %3, %4, %5 WHERE %2.organizationId IS NOT NULL AND "
                          "%2.branchId IS NOT NULL AND %2.partnerKind IS NOT NULL AND %2.partnerId IS NOT NULL "
                          "ON CONFLICT(%1) DO UPDATE SET due = due + %3, debit = debit + %4, credit = credit + %5;")
        .arg(kKey, row, due, debit, credit);
}

QString counted(const InvoiceSource& s, const QString& row) {
    return QStringLiteral("%1.organizationId IS NOT NULL AND %1.branchId IS NOT NULL AND %1.%2 >= '' AND "
                          "COALESCE(%1.invoiceStatus, 'posted') <> 'voided'")
        .arg(row, QLatin1String(s.partnerColumn));
}

// A counted invoice added to its partner: one more, and its stamp the
// latest when it sorts after the kept one (MAX skips an empty stamp).
QString invoiceAdded(const InvoiceSource& s, const QString& row) {
    return QStringLiteral("INSERT INTO partnerTotals (%1, invoices, lastInvoiceDate) SELECT %2.organizationId, "
                          "%2.branchId, '%3', %2.%4, 1, %2.invoiceDate WHERE %5 ON CONFLICT(%1) DO UPDATE SET "
                          "invoices = invoices + 1, lastInvoiceDate = CASE WHEN %2.invoiceDate IS NULL THEN "
                          "lastInvoiceDate WHEN lastInvoiceDate IS NULL OR %2.invoiceDate > lastInvoiceDate THEN "
                          "%2.invoiceDate ELSE lastInvoiceDate END;")
        .arg(kKey, row, QLatin1String(s.kind), QLatin1String(s.partnerColumn), counted(s, row));
}

// A counted invoice gone from its partner (deleted, voided, moved): one
// fewer, and the latest read again from the partner's counted invoices
// through the partner index (the row itself is already changed or gone).
QString invoiceRemoved(const InvoiceSource& s, const QString& row) {
    const QString partner = QLatin1String(s.partnerColumn);
    const QString where = QStringLiteral("organizationId = %1.organizationId AND branchId = %1.branchId AND "
                                         "partnerKind = '%2' AND partnerId = %1.%3 AND %4")
                              .arg(row, QLatin1String(s.kind), partner, counted(s, row));
    return QStringLiteral("UPDATE partnerTotals SET invoices = invoices - 1 WHERE %1; "
                          "UPDATE partnerTotals SET lastInvoiceDate = (SELECT MAX(i.invoiceDate) FROM %2 i WHERE "
                          "i.%3 = %4.%3 AND i.organizationId = %4.organizationId AND i.branchId = %4.branchId AND "
                          "COALESCE(i.invoiceStatus, 'posted') <> 'voided') WHERE %1;")
        .arg(where, QLatin1String(s.table), partner, row);
}

void trigger(QSqlDatabase& db, const QString& name, const QString& event, const QString& table, const QString& when,
             const QString& body) {
    SchemaColumns::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3%4 BEGIN %5 END")
                                .arg(name, event, table, when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when,
                                     body));
}

// An update that leaves every watched column as it was writes nothing.
QString anyChanged(const QStringList& columns) {
    QStringList changed;
    for (const QString& c : columns) {
        changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
    }
    return changed.join(QStringLiteral(" OR "));
}

void fill(QSqlDatabase& db) {
    if (tableExists(db, "partnerLedger")) {
        SchemaColumns::exec(db, QStringLiteral(
                                    "INSERT INTO partnerTotals (%1, due, debit, credit) SELECT %1, SUM(amountSigned), "
                                    "SUM(CASE WHEN amountSigned > 0 THEN amountSigned ELSE 0 END), SUM(CASE WHEN "
                                    "amountSigned < 0 THEN -amountSigned ELSE 0 END) FROM partnerLedger WHERE "
                                    "organizationId IS NOT NULL AND branchId IS NOT NULL AND partnerKind IS NOT NULL "
                                    "AND partnerId IS NOT NULL GROUP BY %1")
                                    .arg(kKey));
    }
    for (const InvoiceSource& s : kInvoiceSources) {
        if (!tableExists(db, s.table)) {
            continue;
        }
        SchemaColumns::exec(
            db, QStringLiteral("INSERT INTO partnerTotals (%1, invoices, lastInvoiceDate) SELECT organizationId, "
                               "branchId, '%2', %3, COUNT(*), MAX(invoiceDate) FROM %4 WHERE organizationId IS NOT NULL "
                               "AND branchId IS NOT NULL AND %3 >= '' AND COALESCE(invoiceStatus, 'posted') <> 'voided' "
                               "GROUP BY organizationId, branchId, %3 ON CONFLICT(%1) DO UPDATE SET invoices = "
                               "excluded.invoices, lastInvoiceDate = excluded.lastInvoiceDate")
                    .arg(kKey, QLatin1String(s.kind), QLatin1String(s.partnerColumn), QLatin1String(s.table)));
    }
}
} // namespace

void PartnerTotalsSchema::create(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS partnerTotals ("
                            "organizationId TEXT NOT NULL, branchId TEXT NOT NULL, partnerKind TEXT NOT NULL, "
                            "partnerId TEXT NOT NULL, due REAL NOT NULL DEFAULT 0, debit REAL NOT NULL DEFAULT 0, "
                            "credit REAL NOT NULL DEFAULT 0, invoices INTEGER NOT NULL DEFAULT 0, lastInvoiceDate TEXT, "
                            "PRIMARY KEY (organizationId, branchId, partnerKind, partnerId)) WITHOUT ROWID");
    if (tableExists(db, "partnerLedger")) {
        const QString t = QStringLiteral("partnerLedger");
        trigger(db, QStringLiteral("trg_partnerLedger_partner_totals_insert"), QStringLiteral("INSERT"), t, {},
                ledgerShare(QStringLiteral("NEW"), 1));
        trigger(db, QStringLiteral("trg_partnerLedger_partner_totals_delete"), QStringLiteral("DELETE"), t, {},
                ledgerShare(QStringLiteral("OLD"), -1));
        const QStringList watched{QStringLiteral("organizationId"), QStringLiteral("branchId"),
                                  QStringLiteral("partnerKind"), QStringLiteral("partnerId"),
                                  QStringLiteral("amountSigned")};
        trigger(db, QStringLiteral("trg_partnerLedger_partner_totals_update"),
                QStringLiteral("UPDATE OF ") + watched.join(QStringLiteral(", ")), t, anyChanged(watched),
                ledgerShare(QStringLiteral("OLD"), -1) + QLatin1Char(' ') + ledgerShare(QStringLiteral("NEW"), 1));
    }
    for (const InvoiceSource& s : kInvoiceSources) {
        if (!tableExists(db, s.table)) {
            continue;
        }
        const QString t = QString::fromLatin1(s.table);
        const QString prefix = QStringLiteral("trg_%1_partner_totals_").arg(t);
        trigger(db, prefix + QStringLiteral("insert"), QStringLiteral("INSERT"), t, {},
                invoiceAdded(s, QStringLiteral("NEW")));
        trigger(db, prefix + QStringLiteral("delete"), QStringLiteral("DELETE"), t, {},
                invoiceRemoved(s, QStringLiteral("OLD")));
        // The new share goes in before the old one is taken back, so the
        // latest read again for the old partner sees the row as it is now.
        const QStringList watched{QStringLiteral("organizationId"), QStringLiteral("branchId"),
                                  QString::fromLatin1(s.partnerColumn), QStringLiteral("invoiceDate"),
                                  QStringLiteral("invoiceStatus")};
        trigger(db, prefix + QStringLiteral("update"), QStringLiteral("UPDATE OF ") + watched.join(QStringLiteral(", ")),
                t, anyChanged(watched),
                invoiceAdded(s, QStringLiteral("NEW")) + QLatin1Char(' ') + invoiceRemoved(s, QStringLiteral("OLD")));
    }
    rebuild(db);
}

void PartnerTotalsSchema::rebuild(QSqlDatabase& db) {
    if (!tableExists(db, "partnerTotals")) {
        return; // a file from before the kept figures
    }
    SchemaColumns::exec(db, "DELETE FROM partnerTotals");
    fill(db);
}

bool PartnerTotalsSchema::isKeptTable(const QString& table) { return table == QLatin1String("partnerTotals"); }

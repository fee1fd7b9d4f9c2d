/*
 * Keeps one row of running figures per partner in partnerTotals: balance, debit, credit, invoice
 * count, latest invoice stamp and the split of deferred documents. Small functions return SQL text
 * with NEW or OLD pasted in as the row, and create joins these texts into triggers on the ledger,
 * invoice and item tables, so the database itself carries later writes into the figures. create
 * ends with rebuild, which sums the sources afresh; the sums there and the shares in the triggers
 * have to follow the same rules. Triggers are made just for tables that exist, so the source
 * tables come first.
 */
#include "storage/schema/partner_totals_schema.h"

#include "storage/counted_documents.h"
#include "storage/schema/schema_columns.h"
#include "storage/sql.h"

#include <QStringList>

namespace {
// The same columns as the primary key of partnerTotals, used as insert list and as conflict
// target. Values selected beside it have to keep this order.
const QString kKey = QStringLiteral("organizationId, branchId, partnerKind, partnerId");

// One invoice table and the partner its rows count for.
struct InvoiceSource {
    const char* table;
    const char* partnerColumn;
    const char* kind;
};

// The kind has to equal the partnerKind written to the ledger; otherwise the invoices and the
// balance of one partner would land in two rows.
const InvoiceSource kInvoiceSources[] = {{"salesInvoices", "customerId", "customer"},
                                         {"purchaseInvoices", "supplierId", "supplier"}};

// The brackets make the sign cover the whole expression. For '1 - items' taken back with items =
// 1, -(1 - 1) is 0, while without brackets -1 - 1 would be -2.
QString signedShare(const QString& value, int sign) {
    return (sign < 0 ? QStringLiteral("-(%1)") : QStringLiteral("(%1)")).arg(value);
}

// The deferred documents of one kind of partner. A ledger row pointing at a
// counted deferred document adds its amount to the partner's
// deferredInvoices when the document has item lines, to deferredOpening
// when it has none (an opening amount kept as a document).
struct DeferredSource {
    const char* kind;          // the ledger's partnerKind
    const char* referenceType; // the ledger's referenceType for the document
    const char* table;
    const char* itemsTable;
    QString counted;           // %1 is the document's alias
};

// The placeholder itself is passed as the alias, so the stored condition stays a template.
// deferredCounted fills it with the name the row has in the surrounding SQL: d in a subquery, NEW
// or OLD in a trigger.
const DeferredSource kDeferredSources[] = {
    {"customer", "sale", "salesInvoices", "salesInvoiceItems",
     CountedDocuments::sale(QStringLiteral("%1"))},
    {"supplier", "purchase", "purchaseInvoices", "purchaseInvoiceItems", CountedDocuments::purchase(QStringLiteral("%1"))}};

QString deferredCounted(const DeferredSource& s, const QString& doc) {
    return QStringLiteral("%1.paymentType = 'deferred' AND ").arg(doc) +
           QString(s.counted).arg(doc);
}

// 1 when the document has an item line, 0 when it has none.
QString hasItems(const DeferredSource& s, const QString& docId) {
    // The result serves as a number as well as a condition: documentShare calculates 1 - items
    // from it.
    return QStringLiteral("(EXISTS (SELECT 1 FROM %1 it WHERE it.invoiceId = %2))")
        .arg(QLatin1String(s.itemsTable), docId);
}

// One ledger row's share of the deferred split, added (sign +1) or taken
// back (-1). Runs after the row's partner figures exist.
QString ledgerSplitShare(const DeferredSource& s, const QString& row, int sign) {
    // An amount of 250 on a counted deferred sale with item lines adds 250 to deferredInvoices and
    // 0 to deferredOpening; without lines it is the other way round.
    const QString amount = QStringLiteral("COALESCE(%1.amountSigned, 0)").arg(row);
    const QString items = hasItems(s, row + QStringLiteral(".referenceId"));
    // This is a plain UPDATE, so a partner without a row would be passed over. Kind and reference
    // type are tested in the WHERE, which lets one ledger trigger carry the statements for both
    // sources with at most one taking effect. The document has to exist in the same organization
    // and branch as the ledger row; if it is stored later, its own insert trigger counts the
    // amount.
    return QStringLiteral("UPDATE partnerTotals SET deferredInvoices = deferredInvoices + %1, deferredOpening = "
                          "deferredOpening + %2 WHERE organizationId = %3.organizationId AND branchId = %3.branchId AND "
                          "partnerKind = %3.partnerKind AND partnerId = %3.partnerId AND %3.partnerKind = '%4' AND "
                          "%3.referenceType = '%5' AND EXISTS (SELECT 1 FROM %6 d WHERE d.id = %3.referenceId AND "
                          "d.organizationId = %3.organizationId AND d.branchId = %3.branchId AND %7);")
        .arg(signedShare(QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END").arg(items, amount), sign),
             signedShare(QStringLiteral("CASE WHEN %1 THEN 0 ELSE %2 END").arg(items, amount), sign), row,
             QLatin1String(s.kind), QLatin1String(s.referenceType), QLatin1String(s.table),
             deferredCounted(s, QStringLiteral("d")));
}

// The ledger rows of one document moved within the split of their partners:
// deferredInvoices grows by toInvoices times their amount and
// deferredOpening by toOpening times it, where `when` holds.
QString documentSplitShare(const DeferredSource& s, const QString& docId, const QString& org, const QString& branch,
                           const QString& toInvoices, const QString& toOpening, const QString& when) {
    // The partners are found through the ledger rows that point at the document, not through the
    // partner column of the document.
    const QString ledgerOf = QStringLiteral("l.referenceType = '%1' AND l.referenceId = %2 AND l.partnerKind = '%3'")
                                 .arg(QLatin1String(s.referenceType), docId, QLatin1String(s.kind));
    // Sums per partner, because the subquery is tied to the partnerTotals row being updated.
    // COALESCE keeps a NULL sum out of the NOT NULL columns.
    const QString share = QStringLiteral("(SELECT COALESCE(SUM(l.amountSigned), 0) FROM partnerLedger l WHERE %1 AND "
                                         "l.organizationId = partnerTotals.organizationId AND l.branchId = "
                                         "partnerTotals.branchId AND l.partnerId = partnerTotals.partnerId)")
                              .arg(ledgerOf);
    // With toInvoices 1, toOpening -1 and ledger rows adding up to 250, deferredInvoices grows by
    // 250 and deferredOpening falls by 250. `when` stands last, directly before the closing
    // semicolon, and the item update trigger relies on that to append one more condition. It is
    // joined by AND, so an OR at its top level would need brackets.
    return QStringLiteral("UPDATE partnerTotals SET deferredInvoices = deferredInvoices + (%1) * %2, deferredOpening = "
                          "deferredOpening + (%3) * %2 WHERE organizationId = %4 AND branchId = %5 AND partnerKind = "
                          "'%6' AND partnerId IN (SELECT l.partnerId FROM partnerLedger l WHERE %7) AND %8;")
        .arg(toInvoices, share, toOpening, org, branch, QLatin1String(s.kind), ledgerOf, when);
}

// A document row added (sign +1) to or taken back (-1) from the split.
QString documentShare(const DeferredSource& s, const QString& row, int sign) {
    // The item lines are counted as they are when the trigger runs. A document stored before its
    // lines has items = 0 and goes to deferredOpening; its first line then moves it across. If no
    // ledger row points at it yet, nothing changes here and the ledger trigger adds the amount
    // later. Deleting works in either order too, because whichever goes first takes the amount
    // back and the other finds no match.
    const QString items = hasItems(s, row + QStringLiteral(".id"));
    return documentSplitShare(s, row + QStringLiteral(".id"), row + QStringLiteral(".organizationId"),
                              row + QStringLiteral(".branchId"), signedShare(items, sign),
                              signedShare(QStringLiteral("1 - %1").arg(items), sign), deferredCounted(s, row));
}

// The first item line of a document came (direction +1) or its last one
// went (-1): its ledger rows move between the two sides of the split.
QString itemsShare(const DeferredSource& s, const QString& docId, int direction) {
    // An item line is tied to its document by invoiceId alone, so organization and branch are
    // looked up from the document. If the document is already gone, the EXISTS below fails and
    // nothing moves.
    const QString doc = QStringLiteral("(SELECT d.%1 FROM %2 d WHERE d.id = %3)");
    const QString counted = QStringLiteral("EXISTS (SELECT 1 FROM %1 d WHERE d.id = %2 AND %3)")
                                .arg(QLatin1String(s.table), docId, deferredCounted(s, QStringLiteral("d")));
    return documentSplitShare(s, docId, doc.arg(QStringLiteral("organizationId"), QLatin1String(s.table), docId),
                              doc.arg(QStringLiteral("branchId"), QLatin1String(s.table), docId),
                              QString::number(direction), QString::number(-direction), counted);
}

QString otherItems(const DeferredSource& s, const QString& docId, const QString& except) {
    // `except` is pasted straight after the document id, so it is either empty or begins with '
    // AND '.
    return QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE invoiceId = %2%3)")
        .arg(QLatin1String(s.itemsTable), docId, except);
}


// Adds (sign +1) or takes back (sign -1) one ledger row's share of its
// partner's balance. The shares are written out in the update rather than
// read from excluded.column: SQLite's table rename rewrites "excluded" in a
// trigger into the table's name.
QString ledgerShare(const QString& row, int sign) {
    // An amount of 100 adds 100 to due and to debit; an amount of -30 lowers due by 30 and raises
    // credit by 30. Credit is thus kept as a positive figure, and due equals debit minus credit.
    const QString amount = QStringLiteral("COALESCE(%1.amountSigned, 0)").arg(row);
    const QString due = signedShare(amount, sign);
    const QString debit = signedShare(QStringLiteral("CASE WHEN %1 > 0 THEN %1 ELSE 0 END").arg(amount), sign);
    const QString credit = signedShare(QStringLiteral("CASE WHEN %1 < 0 THEN -%1 ELSE 0 END").arg(amount), sign);
    // A partner seen for the first time gets its row here, with the share as its starting figures.
    // A row whose ledger entries are all taken back stays in the table. Ledger rows with a NULL in
    // the key are skipped, since the key columns do not accept one.
    return QStringLiteral("INSERT INTO partnerTotals (%1, due, debit, credit) SELECT %2.organizationId, %2.branchId, "
                          "%2.partnerKind, %2.partnerId, %3, %4, %5 WHERE %2.organizationId IS NOT NULL AND "
                          "%2.branchId IS NOT NULL AND %2.partnerKind IS NOT NULL AND %2.partnerId IS NOT NULL "
                          "ON CONFLICT(%1) DO UPDATE SET due = due + %3, debit = debit + %4, credit = credit + %5;")
        .arg(kKey, row, due, debit, credit);
}

QString counted(const InvoiceSource& s, const QString& row) {
    // A NULL partner makes the comparison NULL, so an invoice without one is not counted. COALESCE
    // treats a missing status as posted; without it NULL <> 'voided' would be NULL and drop the
    // row. The same test is written out again in invoiceRemoved and fillPartnerTotals, and all
    // three have to agree.
    return QStringLiteral("%1.organizationId IS NOT NULL AND %1.branchId IS NOT NULL AND %1.%2 >= '' AND "
                          "COALESCE(%1.invoiceStatus, 'posted') <> 'voided'")
        .arg(row, QLatin1String(s.partnerColumn));
}

// A counted invoice added to its partner: one more, and its stamp the
// latest when it sorts after the kept one (MAX skips an empty stamp).
QString invoiceAdded(const InvoiceSource& s, const QString& row) {
    // The stamps are compared with a plain >, so 'latest' means the one that sorts last. An
    // invoice with an earlier stamp raises the count by 1 and leaves the kept stamp alone.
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
    // The test on the old row is part of the condition: an invoice that was already voided had no
    // share, so deleting it changes nothing.
    const QString where = QStringLiteral("organizationId = %1.organizationId AND branchId = %1.branchId AND "
                                         "partnerKind = '%2' AND partnerId = %1.%3 AND %4")
                              .arg(row, QLatin1String(s.kind), partner, counted(s, row));
    // A count can be lowered by 1, but a maximum cannot be undone that way, hence the second
    // statement. When no counted invoice is left, MAX gives NULL and lastInvoiceDate becomes
    // empty.
    return QStringLiteral("UPDATE partnerTotals SET invoices = invoices - 1 WHERE %1; "
                          "UPDATE partnerTotals SET lastInvoiceDate = (SELECT MAX(i.invoiceDate) FROM %2 i WHERE "
                          "i.%3 = %4.%3 AND i.organizationId = %4.organizationId AND i.branchId = %4.branchId AND "
                          "COALESCE(i.invoiceStatus, 'posted') <> 'voided') WHERE %1;")
        .arg(where, QLatin1String(s.table), partner, row);
}

// The body has to be whole statements, each closed by a semicolon, because it goes directly
// between BEGIN and END. An existing trigger of the same name is left as it is, so a changed body
// takes effect in old files only after a drop.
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
        // IS NOT compares NULL as a value: NULL to NULL is no change, NULL to 'x' is one. With <>
        // both would give NULL and the second change would be missed.
        changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
    }
    return changed.join(QStringLiteral(" OR "));
}

void fillPartnerTotals(QSqlDatabase& db) {
    if (Sql::tableExists(db, QStringLiteral("partnerLedger"))) {
        // A plain INSERT without a conflict clause, so it needs the table to be empty and has to
        // run before the invoice and deferred steps.
        SchemaColumns::exec(db, QStringLiteral(
                                    "INSERT INTO partnerTotals (%1, due, debit, credit) SELECT %1, SUM(amountSigned), "
                                    "SUM(CASE WHEN amountSigned > 0 THEN amountSigned ELSE 0 END), SUM(CASE WHEN "
                                    "amountSigned < 0 THEN -amountSigned ELSE 0 END) FROM partnerLedger WHERE "
                                    "organizationId IS NOT NULL AND branchId IS NOT NULL AND partnerKind IS NOT NULL "
                                    "AND partnerId IS NOT NULL GROUP BY %1")
                                    .arg(kKey));
    }
    for (const InvoiceSource& s : kInvoiceSources) {
        if (!Sql::tableExists(db, QString::fromLatin1(s.table))) {
            continue;
        }
        // Partners with ledger rows already have their row by now and just get the two invoice
        // columns; a partner with invoices alone gets a new row whose balance stays at the default
        // 0.
        SchemaColumns::exec(
            db, QStringLiteral("INSERT INTO partnerTotals (%1, invoices, lastInvoiceDate) SELECT organizationId, "
                               "branchId, '%2', %3, COUNT(*), MAX(invoiceDate) FROM %4 WHERE organizationId IS NOT NULL "
                               "AND branchId IS NOT NULL AND %3 >= '' AND COALESCE(invoiceStatus, 'posted') <> 'voided' "
                               "GROUP BY organizationId, branchId, %3 ON CONFLICT(%1) DO UPDATE SET invoices = "
                               "excluded.invoices, lastInvoiceDate = excluded.lastInvoiceDate")
                    .arg(kKey, QLatin1String(s.kind), QLatin1String(s.partnerColumn), QLatin1String(s.table)));
    }
    for (const DeferredSource& d : kDeferredSources) {
        if (!Sql::tableExists(db, QStringLiteral("partnerLedger")) || !Sql::tableExists(db, QString::fromLatin1(d.table)) || !Sql::tableExists(db, QString::fromLatin1(d.itemsTable))) {
            continue;
        }
        const QString items = hasItems(d, QStringLiteral("l.referenceId"));
        // Sets the split rather than adding to it, from one grouped sum per partner. It comes last
        // because it updates rows the ledger step has made; partners without a matching document
        // keep the default 0.
        SchemaColumns::exec(
            db, QStringLiteral("UPDATE partnerTotals SET deferredInvoices = x.inv, deferredOpening = x.opening FROM "
                               "(SELECT l.organizationId AS o, l.branchId AS b, l.partnerId AS p, SUM(CASE WHEN %1 THEN "
                               "l.amountSigned ELSE 0 END) AS inv, SUM(CASE WHEN %1 THEN 0 ELSE l.amountSigned END) AS "
                               "opening FROM partnerLedger l JOIN %2 d ON d.id = l.referenceId AND d.organizationId = "
                               "l.organizationId AND d.branchId = l.branchId WHERE l.partnerKind = '%3' AND "
                               "l.referenceType = '%4' AND %5 GROUP BY l.organizationId, l.branchId, l.partnerId) x "
                               "WHERE partnerTotals.organizationId = x.o AND partnerTotals.branchId = x.b AND "
                               "partnerTotals.partnerKind = '%3' AND partnerTotals.partnerId = x.p")
                    .arg(items, QLatin1String(d.table), QLatin1String(d.kind), QLatin1String(d.referenceType),
                         deferredCounted(d, QStringLiteral("d"))));
    }
}
} // namespace

// Table and columns come first, then the triggers that write to them, then the fill. It can be run
// again on an existing file, where it recalculates the figures.
void PartnerTotalsSchema::create(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS partnerTotals ("
                            "organizationId TEXT NOT NULL, branchId TEXT NOT NULL, partnerKind TEXT NOT NULL, "
                            "partnerId TEXT NOT NULL, due REAL NOT NULL DEFAULT 0, debit REAL NOT NULL DEFAULT 0, "
                            "credit REAL NOT NULL DEFAULT 0, invoices INTEGER NOT NULL DEFAULT 0, lastInvoiceDate TEXT, "
                            "deferredInvoices REAL NOT NULL DEFAULT 0, deferredOpening REAL NOT NULL DEFAULT 0, "
                            "PRIMARY KEY (organizationId, branchId, partnerKind, partnerId)) WITHOUT ROWID");
    // A table made before the deferred split.
    SchemaColumns::addColumnIfMissing(db, QStringLiteral("partnerTotals"), QStringLiteral("deferredInvoices"),
                                      QStringLiteral("REAL NOT NULL DEFAULT 0"));
    SchemaColumns::addColumnIfMissing(db, QStringLiteral("partnerTotals"), QStringLiteral("deferredOpening"),
                                      QStringLiteral("REAL NOT NULL DEFAULT 0"));
    if (Sql::tableExists(db, QStringLiteral("partnerLedger"))) {
        const QString t = QStringLiteral("partnerLedger");
        // Puts together the statements for one ledger row. The balance goes first because it makes
        // the partner row that the split then updates. A source is left out while its tables are
        // missing, since a trigger naming a missing table would make the ledger write fail when it
        // fires.
        const auto share = [&db](const QString& row, int sign) {
            QString body = ledgerShare(row, sign);
            for (const DeferredSource& d : kDeferredSources) {
                if (Sql::tableExists(db, QString::fromLatin1(d.table)) && Sql::tableExists(db, QString::fromLatin1(d.itemsTable))) {
                    body += QLatin1Char(' ') + ledgerSplitShare(d, row, sign);
                }
            }
            return body;
        };
        // Made again: a file from before the split has them without it.
        for (const char* name : {"insert", "delete", "update"}) {
            SchemaColumns::exec(db, QStringLiteral("DROP TRIGGER IF EXISTS trg_partnerLedger_partner_totals_%1")
                                        .arg(QLatin1String(name)));
        }
        trigger(db, QStringLiteral("trg_partnerLedger_partner_totals_insert"), QStringLiteral("INSERT"), t, {},
                share(QStringLiteral("NEW"), 1));
        trigger(db, QStringLiteral("trg_partnerLedger_partner_totals_delete"), QStringLiteral("DELETE"), t, {},
                share(QStringLiteral("OLD"), -1));
        // The columns that decide a ledger row's share. If ledgerShare or ledgerSplitShare reads a
        // further column, it belongs here too, or changes to it would not reach the totals.
        const QStringList watched{QStringLiteral("organizationId"), QStringLiteral("branchId"),
                                  QStringLiteral("partnerKind"),    QStringLiteral("partnerId"),
                                  QStringLiteral("amountSigned"),   QStringLiteral("referenceType"),
                                  QStringLiteral("referenceId")};
        // Taking back the old row and adding the new one covers each kind of change alike: an
        // amount going from 100 to 80 gives -100 + 80 = -20, and a changed partner lowers one row
        // and raises another.
        trigger(db, QStringLiteral("trg_partnerLedger_partner_totals_update"),
                QStringLiteral("UPDATE OF ") + watched.join(QStringLiteral(", ")), t, anyChanged(watched),
                share(QStringLiteral("OLD"), -1) + QLatin1Char(' ') + share(QStringLiteral("NEW"), 1));
    }
    for (const DeferredSource& d : kDeferredSources) {
        // The split is found by way of the ledger, so all three tables are needed.
        if (!Sql::tableExists(db, QString::fromLatin1(d.table)) || !Sql::tableExists(db, QString::fromLatin1(d.itemsTable)) || !Sql::tableExists(db, QStringLiteral("partnerLedger"))) {
            continue;
        }
        const QString table = QString::fromLatin1(d.table);
        const QString prefix = QStringLiteral("trg_%1_partner_split_").arg(table);
        trigger(db, prefix + QStringLiteral("insert"), QStringLiteral("INSERT"), table, {},
                documentShare(d, QStringLiteral("NEW"), 1));
        trigger(db, prefix + QStringLiteral("delete"), QStringLiteral("DELETE"), table, {},
                documentShare(d, QStringLiteral("OLD"), -1));
        // These have to cover what deferredCounted depends on, besides the id and scope that tie
        // the document to its ledger rows.
        const QStringList watched{QStringLiteral("id"), QStringLiteral("organizationId"), QStringLiteral("branchId"),
                                  QStringLiteral("paymentType"), QStringLiteral("invoiceStatus")};
        // A deferred document that is voided fails the test as NEW but passes as OLD, so its
        // amount is just taken back.
        trigger(db, prefix + QStringLiteral("update"), QStringLiteral("UPDATE OF ") + watched.join(QStringLiteral(", ")),
                table, anyChanged(watched),
                documentShare(d, QStringLiteral("OLD"), -1) + QLatin1Char(' ') +
                    documentShare(d, QStringLiteral("NEW"), 1));
        // Only the first line that comes and the last that goes move
        // anything.
        const QString items = QString::fromLatin1(d.itemsTable);
        const QString itemsPrefix = QStringLiteral("trg_%1_partner_split_").arg(items);
        // The trigger runs after the insert, so the new line is already in the table and has to be
        // excluded by rowid; otherwise no line would ever count as the first.
        const QString firstNew = QStringLiteral("NOT ") + otherItems(d, QStringLiteral("NEW.invoiceId"),
                                                                     QStringLiteral(" AND rowid <> NEW.rowid"));
        // After a delete or a move the line no longer carries the old invoiceId, so nothing has to
        // be excluded.
        const QString lastOld = QStringLiteral("NOT ") + otherItems(d, QStringLiteral("OLD.invoiceId"), QString());
        trigger(db, itemsPrefix + QStringLiteral("insert"), QStringLiteral("INSERT"), items, firstNew,
                itemsShare(d, QStringLiteral("NEW.invoiceId"), 1));
        trigger(db, itemsPrefix + QStringLiteral("delete"), QStringLiteral("DELETE"), items, lastOld,
                itemsShare(d, QStringLiteral("OLD.invoiceId"), -1));
        // A moved line can be the last of one document, the first of another, both or neither. One
        // WHEN cannot decide that for both, so each statement gets its own condition and the
        // trigger tests just that the id changed.
        const QString move = QStringLiteral("OLD.invoiceId IS NOT NEW.invoiceId");
        QString lastOldMoved = itemsShare(d, QStringLiteral("OLD.invoiceId"), -1);
        // Cuts the closing semicolon so that the condition can be added to the WHERE. This depends
        // on documentSplitShare ending in exactly one semicolon with nothing after it.
        lastOldMoved.chop(1);
        QString firstNewMoved = itemsShare(d, QStringLiteral("NEW.invoiceId"), 1);
        firstNewMoved.chop(1);
        trigger(db, itemsPrefix + QStringLiteral("update"), QStringLiteral("UPDATE OF invoiceId"), items, move,
                lastOldMoved + QStringLiteral(" AND ") + lastOld + QStringLiteral("; ") + firstNewMoved +
                    QStringLiteral(" AND ") + firstNew + QLatin1Char(';'));
    }
    // These triggers need no ledger, so invoices are counted even for a partner without ledger
    // rows.
    for (const InvoiceSource& s : kInvoiceSources) {
        if (!Sql::tableExists(db, QString::fromLatin1(s.table))) {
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
        // When an invoice's stamp is set back, a count of 5 goes to 6 and back to 5, and the
        // second half reads the maximum again, which the first half alone would have left at the
        // old stamp.
        trigger(db, prefix + QStringLiteral("update"), QStringLiteral("UPDATE OF ") + watched.join(QStringLiteral(", ")),
                t, anyChanged(watched),
                invoiceAdded(s, QStringLiteral("NEW")) + QLatin1Char(' ') + invoiceRemoved(s, QStringLiteral("OLD")));
    }
    // Rows stored before the triggers existed are counted here. The fill writes to partnerTotals
    // alone, so it does not set off the triggers on the source tables.
    rebuild(db);
}

void PartnerTotalsSchema::rebuild(QSqlDatabase& db) {
    if (!Sql::tableExists(db, QStringLiteral("partnerTotals"))) {
        return; // a file from before the kept figures
    }
    // The old rows have to go first: the ledger insert would collide with them on the primary key,
    // and partners that no longer have any source rows would otherwise stay.
    SchemaColumns::exec(db, "DELETE FROM partnerTotals");
    fillPartnerTotals(db);
}

// The match is exact, letter case included.
bool PartnerTotalsSchema::isKeptTable(const QString& table) { return table == QLatin1String("partnerTotals"); }

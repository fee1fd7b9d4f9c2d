/*
 * Builds the SQL that keeps paymentDailyTotals in step with the invoices and their payment splits.
 * Trigger bodies share one pattern: the old row's share is taken back with sign -1, the new row's
 * is added with +1, and each half tests for itself whether its row counts. An invoice moves its
 * own share and, when its type reads as split, those of its splits; a split row moves its share
 * from the other side. create makes the table, replaces the triggers and then fills from stored
 * rows. The fill repeats the triggers' conditions and rounding, so the two must change together.
 */
#include "storage/schema/payment_daily_totals_schema.h"

#include "storage/counted_documents.h"
#include "storage/schema/payment_kind_sql.h"
#include "storage/schema/schema_columns.h"
#include "storage/sql.h"

#include <QStringList>
#include <vector>

namespace {
// This list serves both as the insert columns and as the ON CONFLICT target, so it has to name
// exactly the primary key columns that create declares.
const QString kPaymentTotalsKey = QStringLiteral("organizationId, branchId, invoiceKind, day, source, paymentType");
const QString kPaymentSplitsTable = QStringLiteral("invoice_payment_splits");

// One table of invoices: the kind its splits name it by and which of its
// invoices count.
struct PaymentInvoices {
    const char* table;
    // Written into the kept invoiceKind and compared with the splits' own invoiceKind, so both
    // tables must use the same word.
    const char* kind;
    // Takes a row name such as NEW, OLD or i and gives an SQL condition on it. The callers put it
    // in parentheses wherever it stands beside other terms.
    QString (*counted)(const QString&);
};

const std::vector<PaymentInvoices>& paymentInvoiceTables() {
    static const std::vector<PaymentInvoices> list{{"salesInvoices", "sale", &CountedDocuments::sale},
                                            {"purchaseInvoices", "purchase", &CountedDocuments::purchase}};
    return list;
}

// The parentheses let a whole expression or subquery be negated and put after a plus: a share of 1
// taken back becomes "invoices + -(1)".
QString paymentShareSigned(const QString& value, int sign) {
    return (sign < 0 ? QStringLiteral("-(%1)") : QStringLiteral("(%1)")).arg(value);
}

// A stamp of "2026-03-05T14:20:00.000" gives "2026-03-05". A missing stamp gives the empty text,
// because day is NOT NULL in the kept table.
QString paymentDayOf(const QString& row) { return QStringLiteral("substr(COALESCE(%1.invoiceDate, ''), 1, 10)").arg(row); }

// Goes through the payment kind rather than the raw text, so a stored " Split " also counts as
// paid by splits.
QString paidBySplits(const QString& row) {
    return PaymentKindSql::of(row + QStringLiteral(".paymentType")) + QStringLiteral(" = 'split'");
}

// The splits that belong to invoice row R of its kind and scope.
QString splitsOfInvoice(const PaymentInvoices& t, const QString& row) {
    // Scope is compared with plain equality, so an invoice or split with a null organization or
    // branch matches nothing. That is why the split statements need no null test of their own.
    return QStringLiteral("sp.invoiceKind = '%1' AND sp.invoiceId = %2.id AND sp.organizationId = %2.organizationId AND "
                          "sp.branchId = %2.branchId")
        .arg(QLatin1String(t.kind), row);
}

// Adds (sign +1) or takes back (sign -1) one invoice row's own share, under
// its stored payment type. The share itself is written in the update rather
// than read from excluded.column: SQLite's table rename rewrites "excluded"
// in a trigger into the table's name.
QString paymentInvoiceShare(const PaymentInvoices& t, const QString& row, int sign) {
    const QString one = paymentShareSigned(QStringLiteral("1"), sign);
    const QString total = paymentShareSigned(PaymentDailyTotalsSchema::micros(row + QStringLiteral(".total")), sign);
    const QString discount = paymentShareSigned(PaymentDailyTotalsSchema::micros(row + QStringLiteral(".discountAmount")), sign);
    // An invoice without organization or branch is passed over here: those kept columns are NOT
    // NULL, and a failing insert in the trigger would also fail the write of the invoice.
    return QStringLiteral("INSERT INTO paymentDailyTotals (%1, invoices, totalMicros, discountMicros) SELECT "
                          "%2.organizationId, %2.branchId, '%3', %4, 'invoice', COALESCE(%2.paymentType, ''), %5, %6, %7 "
                          "WHERE %2.organizationId IS NOT NULL AND %2.branchId IS NOT NULL AND (%8) ON CONFLICT(%1) DO "
                          "UPDATE SET invoices = invoices + %5, totalMicros = totalMicros + %6, discountMicros = "
                          "discountMicros + %7;")
        .arg(kPaymentTotalsKey, row, QLatin1String(t.kind), paymentDayOf(row), one, total, discount, t.counted(row));
}

// Adds or takes back the share of the splits of one invoice row paid by
// splits (an invoice written after its splits, voided, moved to another
// day, paid another way, deleted): the kept rows they go to are made first,
// then each is changed by the sums of the invoice's splits of that type.
QString paymentSplitsShareOfInvoice(const PaymentInvoices& t, const QString& row, int sign) {
    const QString counts = QStringLiteral("%1 AND (%2)").arg(paidBySplits(row), t.counted(row));
    // Refers to the kept row being updated, so the count and the sum below are worked out
    // separately for each split payment type.
    const QString ofType = QStringLiteral("FROM invoice_payment_splits sp WHERE %1 AND COALESCE(sp.paymentType, '') = "
                                          "paymentDailyTotals.paymentType")
                               .arg(splitsOfInvoice(t, row));
    // With splits of cash 30, cash 20 and card 50, DISTINCT proposes one cash and one card row.
    // The update then adds 2 and 50000000 to cash, and 1 and 50000000 to card. The insert leaves
    // the figures at their default 0, so a row just made and one already there are changed alike.
    // The same condition guards both statements.
    return QStringLiteral("INSERT INTO paymentDailyTotals (%1) SELECT DISTINCT %2.organizationId, %2.branchId, '%3', %4, "
                          "'split', COALESCE(sp.paymentType, '') FROM invoice_payment_splits sp WHERE %5 AND %6 "
                          "ON CONFLICT(%1) DO NOTHING; "
                          "UPDATE paymentDailyTotals SET invoices = invoices + %7, totalMicros = totalMicros + %8 WHERE "
                          "organizationId = %2.organizationId AND branchId = %2.branchId AND invoiceKind = '%3' AND day "
                          "= %4 AND source = 'split' AND paymentType IN (SELECT COALESCE(sp.paymentType, '') FROM "
                          "invoice_payment_splits sp WHERE %5) AND %6;")
        .arg(kPaymentTotalsKey, row, QLatin1String(t.kind), paymentDayOf(row), splitsOfInvoice(t, row), counts,
             paymentShareSigned(QStringLiteral("(SELECT COUNT(*) %1)").arg(ofType), sign),
             paymentShareSigned(QStringLiteral("(SELECT COALESCE(SUM(%1), 0) %2)")
                         .arg(PaymentDailyTotalsSchema::micros(QStringLiteral("sp.amount")), ofType),
                     sign));
}

// Adds or takes back one split row's share, when the invoice it names is
// of that kind and scope, counts and is paid by splits.
QString paymentSplitShare(const PaymentInvoices& t, const QString& row, int sign) {
    const QString one = paymentShareSigned(QStringLiteral("1"), sign);
    const QString amount = paymentShareSigned(PaymentDailyTotalsSchema::micros(row + QStringLiteral(".amount")), sign);
    // The invoice is looked up as it stands now. If it is not stored yet, or is already deleted,
    // the SELECT is empty and nothing moves; the invoice's own trigger accounts for the splits in
    // that case. So each split is counted once whichever of the two is written first, and taken
    // back once whichever is deleted first.
    return QStringLiteral("INSERT INTO paymentDailyTotals (%1, invoices, totalMicros) SELECT i.organizationId, "
                          "i.branchId, '%2', %3, 'split', COALESCE(%4.paymentType, ''), %5, %6 FROM %7 i WHERE "
                          "%4.invoiceKind = '%2' AND i.id = %4.invoiceId AND i.organizationId = %4.organizationId AND "
                          "i.branchId = %4.branchId AND %8 AND (%9) ON CONFLICT(%1) DO UPDATE SET invoices = invoices + "
                          "%5, totalMicros = totalMicros + %6;")
        .arg(kPaymentTotalsKey, QLatin1String(t.kind), paymentDayOf(QStringLiteral("i")), row, one, amount, QLatin1String(t.table),
             paidBySplits(QStringLiteral("i")), t.counted(QStringLiteral("i")));
}

// The split's kind is only known when the trigger runs, so the body holds one statement per
// invoice table, and the invoiceKind test inside lets at most one of them act.
QString paymentSplitShares(const QString& row, int sign) {
    QStringList out;
    for (const PaymentInvoices& t : paymentInvoiceTables()) {
        out << paymentSplitShare(t, row, sign);
    }
    return out.join(QLatin1Char(' '));
}

// IS NOT treats null as a value. With <> a change from null to 'card' would give null, and the
// trigger would not fire.
QString paymentColumnsChanged(const QStringList& columns) {
    QStringList out;
    for (const QString& c : columns) {
        out << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
    }
    return out.join(QStringLiteral(" OR "));
}

// IF NOT EXISTS leaves a trigger of the same name with its old body, so a changed body takes
// effect only because create drops the names first.
void paymentTrigger(QSqlDatabase& db, const QString& name, const QString& event, const QString& table, const QString& when,
             const QString& body) {
    SchemaColumns::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3%4 BEGIN %5 END")
                                .arg(name, event, table, when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when,
                                     body));
}

// Must give the same names as paymentInvoiceTriggers and paymentSplitTriggers build: six per
// invoice table and three for the splits. A name missing here would keep its old body in existing
// files.
QStringList paymentTriggerNames() {
    QStringList out;
    for (const PaymentInvoices& t : paymentInvoiceTables()) {
        for (const char* event : {"insert", "delete", "update"}) {
            out << QStringLiteral("trg_%1_payment_totals_%2").arg(QLatin1String(t.table), QLatin1String(event));
            out << QStringLiteral("trg_%1_payment_splits_%2").arg(QLatin1String(t.table), QLatin1String(event));
        }
    }
    for (const char* event : {"insert", "delete", "update"}) {
        out << QStringLiteral("trg_invoice_payment_splits_totals_%1").arg(QLatin1String(event));
    }
    return out;
}

void paymentInvoiceTriggers(QSqlDatabase& db, const PaymentInvoices& t) {
    const QString table = QString::fromLatin1(t.table);
    const QString name = QStringLiteral("trg_%1_payment_%2_%3");
    const auto named = [&](const char* what, const char* event) {
        return name.arg(table, QLatin1String(what), QLatin1String(event));
    };
    paymentTrigger(db, named("totals", "insert"), QStringLiteral("INSERT"), table, {}, paymentInvoiceShare(t, QStringLiteral("NEW"), 1));
    paymentTrigger(db, named("totals", "delete"), QStringLiteral("DELETE"), table, {}, paymentInvoiceShare(t, QStringLiteral("OLD"), -1));
    // A status change between two counted states (a draft posted) moves
    // nothing; an update that leaves every summed column as it was writes
    // nothing.
    const QString countChanged =
        QStringLiteral("(%1) IS NOT (%2)").arg(t.counted(QStringLiteral("OLD")), t.counted(QStringLiteral("NEW")));
    // The columns that decide which kept row a share goes to; a change in one moves the share from
    // one row to another.
    const QStringList placed{QStringLiteral("organizationId"), QStringLiteral("branchId"), QStringLiteral("invoiceDate"),
                             QStringLiteral("paymentType")};
    const QStringList summed = placed + QStringList{QStringLiteral("total"), QStringLiteral("discountAmount")};
    // Both halves run for any change that passes. A total edited from 10 to 12.5 takes back
    // 10000000 and adds 12500000; a voided sale only takes back, since its new state does not
    // count.
    paymentTrigger(db, named("totals", "update"),
            QStringLiteral("UPDATE OF invoiceStatus, ") + summed.join(QStringLiteral(", ")), table,
            paymentColumnsChanged(summed) + QStringLiteral(" OR ") + countChanged,
            paymentInvoiceShare(t, QStringLiteral("OLD"), -1) + QLatin1Char(' ') + paymentInvoiceShare(t, QStringLiteral("NEW"), 1));
    // SQLite accepts a trigger whose body names an absent table but fails when it fires, which
    // would block every invoice write. A later create adds these triggers once the table is there.
    if (!Sql::tableExists(db, kPaymentSplitsTable)) {
        return;
    }
    // The splits move with their invoice only when it is paid by splits,
    // before or after: the other invoices' triggers do no more.
    const QString split = QStringLiteral("(%1 OR %2)").arg(paidBySplits(QStringLiteral("OLD")), paidBySplits(QStringLiteral("NEW")));
    paymentTrigger(db, named("splits", "insert"), QStringLiteral("INSERT"), table, paidBySplits(QStringLiteral("NEW")),
            paymentSplitsShareOfInvoice(t, QStringLiteral("NEW"), 1));
    paymentTrigger(db, named("splits", "delete"), QStringLiteral("DELETE"), table, paidBySplits(QStringLiteral("OLD")),
            paymentSplitsShareOfInvoice(t, QStringLiteral("OLD"), -1));
    // The id matters here because splits are found by it, while total and discountAmount do not:
    // split shares come from the split amounts.
    const QStringList owned = placed + QStringList{QStringLiteral("id")};
    // The inner parentheses keep the OR terms together under the split test. A change from cash to
    // split passes, and then only the NEW half finds anything to move.
    paymentTrigger(db, named("splits", "update"), QStringLiteral("UPDATE OF invoiceStatus, ") + owned.join(QStringLiteral(", ")),
            table, split + QStringLiteral(" AND (") + paymentColumnsChanged(owned) + QStringLiteral(" OR ") + countChanged + QLatin1Char(')'),
            paymentSplitsShareOfInvoice(t, QStringLiteral("OLD"), -1) + QLatin1Char(' ') +
                paymentSplitsShareOfInvoice(t, QStringLiteral("NEW"), 1));
}

void paymentSplitTriggers(QSqlDatabase& db) {
    const QString name = QStringLiteral("trg_invoice_payment_splits_totals_%1");
    paymentTrigger(db, name.arg(QStringLiteral("insert")), QStringLiteral("INSERT"), kPaymentSplitsTable, {},
            paymentSplitShares(QStringLiteral("NEW"), 1));
    paymentTrigger(db, name.arg(QStringLiteral("delete")), QStringLiteral("DELETE"), kPaymentSplitsTable, {},
            paymentSplitShares(QStringLiteral("OLD"), -1));
    // Every split column that the share reads, whether to find the invoice, to choose the kept row
    // or to sum. A column newly used in paymentSplitShare has to be added here too.
    const QStringList watched{QStringLiteral("invoiceKind"),    QStringLiteral("invoiceId"),
                              QStringLiteral("organizationId"), QStringLiteral("branchId"),
                              QStringLiteral("paymentType"),    QStringLiteral("amount")};
    paymentTrigger(db, name.arg(QStringLiteral("update")), QStringLiteral("UPDATE OF ") + watched.join(QStringLiteral(", ")),
            kPaymentSplitsTable, paymentColumnsChanged(watched),
            paymentSplitShares(QStringLiteral("OLD"), -1) + QLatin1Char(' ') + paymentSplitShares(QStringLiteral("NEW"), 1));
}

// Inserts plainly, without ON CONFLICT, so the kept table must be empty beforehand; rebuild sees
// to that.
void fillPaymentTotals(QSqlDatabase& db) {
    const bool splits = Sql::tableExists(db, kPaymentSplitsTable);
    for (const PaymentInvoices& t : paymentInvoiceTables()) {
        const QString table = QString::fromLatin1(t.table);
        if (!Sql::tableExists(db, table)) {
            continue;
        }
        // Grouping goes by the aliases, not by i.paymentType: null and empty types would otherwise
        // form two groups with the same key, and the insert would fail.
        SchemaColumns::exec(
            db, QStringLiteral("INSERT INTO paymentDailyTotals (%1, invoices, totalMicros, discountMicros) SELECT "
                               "i.organizationId, i.branchId, '%2', %3 AS keptDay, 'invoice', COALESCE(i.paymentType, "
                               "'') AS keptType, COUNT(*), SUM(%4), SUM(%5) FROM %6 i WHERE i.organizationId IS NOT NULL "
                               "AND i.branchId IS NOT NULL AND (%7) GROUP BY i.organizationId, i.branchId, keptDay, "
                               "keptType")
                    .arg(kPaymentTotalsKey, QLatin1String(t.kind), paymentDayOf(QStringLiteral("i")),
                         PaymentDailyTotalsSchema::micros(QStringLiteral("i.total")),
                         PaymentDailyTotalsSchema::micros(QStringLiteral("i.discountAmount")), table,
                         t.counted(QStringLiteral("i"))));
        if (!splits) {
            continue;
        }
        // The join gives one row per split, so COUNT(*) counts splits, not invoices, and
        // discountMicros stays at its default 0.
        SchemaColumns::exec(
            db, QStringLiteral("INSERT INTO paymentDailyTotals (%1, invoices, totalMicros) SELECT i.organizationId, "
                               "i.branchId, '%2', %3 AS keptDay, 'split', COALESCE(sp.paymentType, '') AS keptType, "
                               "COUNT(*), SUM(%4) FROM %5 i JOIN invoice_payment_splits sp ON %6 WHERE %7 AND (%8) "
                               "GROUP BY i.organizationId, i.branchId, keptDay, keptType")
                    .arg(kPaymentTotalsKey, QLatin1String(t.kind), paymentDayOf(QStringLiteral("i")),
                         PaymentDailyTotalsSchema::micros(QStringLiteral("sp.amount")), table,
                         splitsOfInvoice(t, QStringLiteral("i")), paidBySplits(QStringLiteral("i")), t.counted(QStringLiteral("i"))));
    }
}
} // namespace

QString PaymentDailyTotalsSchema::micros(const QString& amount) {
    // Null counts as 0. ROUND comes before CAST because CAST cuts off the fraction, which could
    // lose a millionth to floating point error; 12.345 becomes 12345000.
    return QStringLiteral("CAST(ROUND(COALESCE(%1, 0) * 1000000) AS INTEGER)").arg(amount);
}

void PaymentDailyTotalsSchema::create(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS paymentDailyTotals ("
                            "organizationId TEXT NOT NULL, branchId TEXT NOT NULL, invoiceKind TEXT NOT NULL, "
                            "day TEXT NOT NULL, source TEXT NOT NULL, paymentType TEXT NOT NULL, "
                            "invoices INTEGER NOT NULL DEFAULT 0, totalMicros INTEGER NOT NULL DEFAULT 0, "
                            "discountMicros INTEGER NOT NULL DEFAULT 0, "
                            "PRIMARY KEY (organizationId, branchId, invoiceKind, day, source, paymentType)) WITHOUT ROWID");
    // Dropped even when their table is absent, which does no harm, and before any trigger is made
    // again.
    for (const QString& name : paymentTriggerNames()) {
        SchemaColumns::exec(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name));
    }
    for (const PaymentInvoices& t : paymentInvoiceTables()) {
        if (Sql::tableExists(db, QString::fromLatin1(t.table))) {
            paymentInvoiceTriggers(db, t);
        }
    }
    if (Sql::tableExists(db, kPaymentSplitsTable)) {
        paymentSplitTriggers(db);
    }
    // Runs last, so rows stored before the triggers existed are counted as well.
    rebuild(db);
}

void PaymentDailyTotalsSchema::rebuild(QSqlDatabase& db) {
    if (!Sql::tableExists(db, QStringLiteral("paymentDailyTotals"))) {
        return; // a file from before the kept payment totals
    }
    SchemaColumns::exec(db, "DELETE FROM paymentDailyTotals");
    fillPaymentTotals(db);
}

bool PaymentDailyTotalsSchema::isKeptTable(const QString& table) {
    return table == QLatin1String("paymentDailyTotals");
}

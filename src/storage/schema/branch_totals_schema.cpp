/*
 * Keeps running sums of sales, purchases, expenses, cash and stock value per branch, and of the
 * dated ones per day too, in two tables fed by triggers. One list of sources describes the feeding
 * tables; the trigger bodies, the bulk fill and the check against the stored rows are generated
 * from it, so they follow the same rules. Creating the tables normally ends in a refill, and the
 * check leads to a refill when it finds a difference. A changed source reaches an existing
 * database only once its triggers are dropped and made again.
 */
#include "storage/schema/branch_totals_schema.h"

#include "storage/counted_documents.h"
#include "storage/schema/schema_columns.h"
#include "storage/sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
// One table whose rows feed the kept totals: how its rows are dated, which
// of them count, and what each adds to which total column. The expressions
// name the row as R (replaced by NEW, OLD or the table itself).
struct Source {
    // The pointers here own nothing: they refer to literals or to the static strings of sources(),
    // so a Source must not be built from temporaries.
    const char* table;
    const char* dateColumn; // nullptr: kept for the branch only (the stock value)
    // An SQL condition on the row; "1" counts every row of the table.
    QString counted;
    std::vector<std::pair<const char*, const char*>> adds; // total column, value
    // Must name each column that the date, the condition and the added values read, or a change to
    // it would leave the totals stale. The separator is exactly a comma and a space, as create
    // splits the text there.
    const char* watched;                                   // the columns an update changes the totals by
};

// Money is kept as whole cents (INTEGER), each row's amount rounded to its
// cents as it is added, so the totals are exact sums that no order of adds
// and takes can make drift from their rows.
QString cents(const char* amount) { return QStringLiteral("CAST(ROUND((%1) * 100) AS INTEGER)").arg(QLatin1String(amount)); }

const std::vector<Source>& sources() {
    // Rounding before the cast matters: 19.99 * 100 is slightly below 1999 in floating point, and
    // a bare cast would cut it to 1998. A null total adds 0 rather than null, which the NOT NULL
    // columns would refuse. Purchases share this expression, their amount being in a column named
    // total too.
    static const std::string salesCents = cents("COALESCE(R.total, 0)").toStdString();
    static const std::string expensesCents = cents("COALESCE(R.amount, 0)").toStdString();
    // A cash row adds to both cash columns, the amount to one and 0 to the other: an 'out' of 5
    // adds 0 to cashInCents, 500 to cashOutCents and 1 to cashMoves.
    static const std::string inCents =
        cents("CASE WHEN R.transactionType = 'in' THEN COALESCE(R.amount, 0) ELSE 0 END").toStdString();
    static const std::string outCents =
        cents("CASE WHEN R.transactionType = 'out' THEN COALESCE(R.amount, 0) ELSE 0 END").toStdString();
    // The strings above have to be static and come first, since the list keeps pointers into them.
    // Products have no date and their value stays a real number, not cents; a null isFrozen counts
    // as not frozen.
    static const std::vector<Source> list{
        {"salesInvoices", "invoiceDate",
         CountedDocuments::sale(QStringLiteral("R")),
         {{"salesCents", salesCents.c_str()}},
         "organizationId, branchId, invoiceDate, invoiceStatus, total"},
        {"purchaseInvoices", "invoiceDate", CountedDocuments::purchase(QStringLiteral("R")),
         {{"purchasesCents", salesCents.c_str()}},
         "organizationId, branchId, invoiceDate, invoiceStatus, total"},
        {"expenses", "expenseDate", QStringLiteral("1"), {{"expensesCents", expensesCents.c_str()}},
         "organizationId, branchId, expenseDate, amount"},
        {"cashTransactions", "transactionDate", "R.transactionType IN ('in', 'out')",
         {{"cashInCents", inCents.c_str()}, {"cashOutCents", outCents.c_str()}, {"cashMoves", "1"}},
         "organizationId, branchId, transactionDate, transactionType, amount"},
        {"products", nullptr, "COALESCE(R.isFrozen, 0) = 0",
         {{"stockValue", "COALESCE(R.stockQty, 0) * COALESCE(R.costPrice, 0)"}},
         "organizationId, branchId, isFrozen, stockQty, costPrice"},
    };
    return list;
}

QString named(QString expression, const QString& row) {
    // Replaces each "R." wherever it stands, so an expression must not hold those characters for
    // another purpose. "R.total" becomes "NEW.total" in a trigger and "salesInvoices.total" in a
    // fill.
    return expression.replace(QStringLiteral("R."), row + QLatin1Char('.'));
}

QString named(const char* expression, const QString& row) { return named(QString::fromLatin1(expression), row); }

// Adds (sign +1) or takes back (sign -1) one row's share, to its day and
// to its branch; a row outside any branch or one that does not count leaves
// the totals alone.
QString shareInto(const Source& s, const QString& row, int sign, bool daily) {
    QStringList columns{QStringLiteral("organizationId"), QStringLiteral("branchId")};
    QStringList values{row + QStringLiteral(".organizationId"), row + QStringLiteral(".branchId")};
    if (daily) {
        columns << QStringLiteral("day");
        // The first ten characters are the day, so yyyy-mm-ddThh:mm is kept under yyyy-mm-dd. A
        // null date goes to the empty day, because the key column cannot be null.
        values << QStringLiteral("substr(COALESCE(%1.%2, ''), 1, 10)").arg(row, QLatin1String(s.dateColumn));
    }
    QStringList updates;
    for (const auto& [column, value] : s.adds) {
        // The parentheses make the minus apply to the whole expression, whatever operators it
        // contains.
        const QString share = (sign < 0 ? QStringLiteral("-(%1)") : QStringLiteral("(%1)")).arg(named(value, row));
        columns << QLatin1String(column);
        values << share;
        // The share itself rather than excluded.column: SQLite's table
        // rename rewrites "excluded" in a trigger into the table's name.
        updates << QStringLiteral("%1 = %1 + %2").arg(QLatin1String(column), share);
    }
    // The share is both the first value of a new row and the amount added to an existing one. A
    // sale of 12.50 stores 1250, or turns 3000 into 4250; with sign -1 the same sale brings 4250
    // back to 3000. A row that falls to 0 stays in the table.
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 WHERE %4.organizationId IS NOT NULL AND %4.branchId IS NOT "
                          "NULL AND (%5) ON CONFLICT(%6) DO UPDATE SET %7;")
        .arg(daily ? QStringLiteral("branchDailyTotals") : QStringLiteral("branchTotals"),
             columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), row, named(s.counted, row),
             daily ? QStringLiteral("organizationId, branchId, day") : QStringLiteral("organizationId, branchId"),
             updates.join(QStringLiteral(", ")));
}

QString shareStatement(const Source& s, const QString& row, int sign) {
    // A dated source writes its day and its branch in the same trigger body, so both tables move
    // together with the row.
    return (s.dateColumn ? shareInto(s, row, sign, true) + QLatin1Char(' ') : QString()) +
           shareInto(s, row, sign, false);
}

// An update of a row kept for its branch only (a product's stock value):
// when the row stays in its branch and counts before and after (a sale or a
// purchase moving its quantity), its branch takes the change in one write;
// otherwise the old share goes out and the new one in.
QString changeStatement(const Source& s) {
    // The COALESCE makes the answer 0 or 1. Were it null, both this condition and its NOT would
    // fail, and neither the in-place write nor the move would happen.
    const QString stays = QStringLiteral("COALESCE(OLD.organizationId IS NEW.organizationId AND OLD.branchId IS "
                                         "NEW.branchId AND (%1) AND (%2), 0)")
                              .arg(named(s.counted, QStringLiteral("OLD")), named(s.counted, QStringLiteral("NEW")));
    QStringList columns{QStringLiteral("organizationId"), QStringLiteral("branchId")};
    QStringList values{QStringLiteral("NEW.organizationId"), QStringLiteral("NEW.branchId")};
    QStringList updates;
    for (const auto& [column, value] : s.adds) {
        // For a quantity going from 10 to 8 at a cost of 5, the change is 40 - 50 = -10.
        const QString change =
            QStringLiteral("((%1) - (%2))").arg(named(value, QStringLiteral("NEW")), named(value, QStringLiteral("OLD")));
        columns << QLatin1String(column);
        values << change;
        updates << QStringLiteral("%1 = %1 + %2").arg(QLatin1String(column), change);
    }
    // Counts on the branch's row already holding the old share, as only the difference is written.
    const QString inPlace = QStringLiteral("INSERT INTO branchTotals (%1) SELECT %2 WHERE NEW.organizationId IS NOT NULL "
                                           "AND NEW.branchId IS NOT NULL AND %3 ON CONFLICT(organizationId, branchId) DO "
                                           "UPDATE SET %4;")
                                .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), stays,
                                     updates.join(QStringLiteral(", ")));
    // The share statements end in "DO UPDATE SET ...;": their row is picked
    // by the WHERE before it, which takes the moved case alone.
    const auto moved = [&](const QString& row, int sign) {
        QString statement = shareInto(s, row, sign, false);
        // Relies on the exact text " ON CONFLICT(" that shareInto writes, so the two must change
        // together. If it were not found, the condition would be missing and a change within a
        // branch would be counted twice.
        return statement.replace(QStringLiteral(" ON CONFLICT("), QStringLiteral(" AND NOT %1 ON CONFLICT(").arg(stays));
    };
    // The three statements divide the cases between them. When a product worth 50 becomes frozen,
    // the first writes nothing, the second takes 50 out, and the third adds nothing because the
    // new row does not count.
    return inPlace + QLatin1Char(' ') + moved(QStringLiteral("OLD"), -1) + QLatin1Char(' ') +
           moved(QStringLiteral("NEW"), 1);
}

QString triggerName(const Source& s, const char* event) {
    // Creating and dropping both take the name from here; a different pattern would leave the old
    // triggers in place beside the new ones.
    return QStringLiteral("trg_%1_totals_%2").arg(QLatin1String(s.table), QLatin1String(event));
}

QString updateBody(const Source& s) {
    if (!s.dateColumn) {
        return changeStatement(s);
    }
    // Taking the old share out and putting the new one in covers a changed day, status, amount or
    // branch alike. An invoice moved to another day lowers one day and raises the other, while its
    // branch total ends where it was.
    return shareStatement(s, QStringLiteral("OLD"), -1) + QLatin1Char(' ') + shareStatement(s, QStringLiteral("NEW"), 1);
}

void fillInto(QSqlDatabase& db, const Source& s, bool daily) {
    // A plain SELECT has no NEW or OLD, so the table's own name takes the place of R.
    const QString row = QString::fromLatin1(s.table);
    QStringList columns{QStringLiteral("organizationId"), QStringLiteral("branchId")};
    QStringList values{QStringLiteral("organizationId"), QStringLiteral("branchId")};
    if (daily) {
        columns << QStringLiteral("day");
        // The alias is what the GROUP BY list below refers to, so both have to carry the same
        // name.
        values << QStringLiteral("substr(COALESCE(%1, ''), 1, 10) AS keptDay").arg(QLatin1String(s.dateColumn));
    }
    QStringList updates;
    for (const auto& [column, value] : s.adds) {
        columns << QLatin1String(column);
        values << QStringLiteral("SUM(%1)").arg(named(value, row));
        // Several sources share a row: when expenses are filled after sales, the day may already
        // exist with its sales, and only expensesCents is raised. excluded can be used here
        // because this statement is run at once and not stored in a trigger.
        updates << QStringLiteral("%1 = %1 + excluded.%1").arg(QLatin1String(column));
    }
    const QString key =
        daily ? QStringLiteral("organizationId, branchId, day") : QStringLiteral("organizationId, branchId");
    const QString groups =
        daily ? QStringLiteral("organizationId, branchId, keptDay") : QStringLiteral("organizationId, branchId");
    SchemaColumns::exec(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE organizationId IS NOT NULL AND "
                                           "branchId IS NOT NULL AND (%5) GROUP BY %6 ON CONFLICT(%7) DO UPDATE SET %8")
                                .arg(daily ? QStringLiteral("branchDailyTotals") : QStringLiteral("branchTotals"),
                                     columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), row,
                                     named(s.counted, row), groups, key, updates.join(QStringLiteral(", "))));
}

// Adds to whatever the totals tables hold, so they must be empty beforehand or the sums would
// double. A source whose table is missing is skipped and its columns stay 0.
void fillBranchTotals(QSqlDatabase& db) {
    for (const Source& s : sources()) {
        if (!Sql::tableExists(db, QString::fromLatin1(s.table))) {
            continue;
        }
        if (s.dateColumn) {
            fillInto(db, s, true);
        }
        fillInto(db, s, false);
    }
}
} // namespace

void BranchTotalsSchema::create(QSqlDatabase& db) { create(db, true); }

// Without fill the kept sums are left as they are, which suits putting a trigger back on totals
// that already match.
void BranchTotalsSchema::create(QSqlDatabase& db, bool fill) {
    // The column names have to match those in the source list. stockValue is only in the branch
    // table, since products have no day to be kept under.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS branchDailyTotals ("
                            "organizationId TEXT NOT NULL, branchId TEXT NOT NULL, day TEXT NOT NULL, "
                            "salesCents INTEGER NOT NULL DEFAULT 0, purchasesCents INTEGER NOT NULL DEFAULT 0, "
                            "expensesCents INTEGER NOT NULL DEFAULT 0, cashInCents INTEGER NOT NULL DEFAULT 0, "
                            "cashOutCents INTEGER NOT NULL DEFAULT 0, cashMoves INTEGER NOT NULL DEFAULT 0, "
                            "PRIMARY KEY (organizationId, branchId, day)) WITHOUT ROWID");
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS branchTotals ("
                            "organizationId TEXT NOT NULL, branchId TEXT NOT NULL, "
                            "salesCents INTEGER NOT NULL DEFAULT 0, purchasesCents INTEGER NOT NULL DEFAULT 0, "
                            "expensesCents INTEGER NOT NULL DEFAULT 0, cashInCents INTEGER NOT NULL DEFAULT 0, "
                            "cashOutCents INTEGER NOT NULL DEFAULT 0, cashMoves INTEGER NOT NULL DEFAULT 0, "
                            "stockValue REAL NOT NULL DEFAULT 0, "
                            "PRIMARY KEY (organizationId, branchId)) WITHOUT ROWID");
    for (const Source& s : sources()) {
        if (!Sql::tableExists(db, QString::fromLatin1(s.table))) {
            continue;
        }
        const QString table = QString::fromLatin1(s.table);
        SchemaColumns::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 BEGIN %3 END")
                                    .arg(triggerName(s, "insert"), table, shareStatement(s, QStringLiteral("NEW"), 1)));
        SchemaColumns::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER DELETE ON %2 BEGIN %3 END")
                                    .arg(triggerName(s, "delete"), table, shareStatement(s, QStringLiteral("OLD"), -1)));
        // An update that leaves every summed column as it was (a form saved
        // unchanged) writes nothing.
        QStringList changed;
        for (const QString& c : QString::fromLatin1(s.watched).split(QStringLiteral(", "))) {
            changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
        }
        // UPDATE OF fires when a listed column is merely assigned, so the WHEN tests the values
        // too. IS NOT sees a change from null to 5, where <> would give null and skip it.
        SchemaColumns::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN %5 END")
                                    .arg(triggerName(s, "update"), QLatin1String(s.watched), table,
                                         changed.join(QStringLiteral(" OR ")), updateBody(s)));
    }
    if (fill) {
        rebuild(db);
    }
}

// Renews the update trigger of the undated source only. The drop is needed because create leaves
// an existing trigger with its old body; the triggers still in place are untouched and no sums are
// recomputed.
void BranchTotalsSchema::recreateProductTrigger(QSqlDatabase& db) {
    for (const Source& s : sources()) {
        if (s.dateColumn || !Sql::tableExists(db, QString::fromLatin1(s.table))) {
            continue;
        }
        SchemaColumns::exec(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(triggerName(s, "update")));
    }
    create(db, false);
}

// Triggers go before the tables they write to, since a trigger left behind would make the next
// write to its source fail. Sources without a table need no check, as the drops are conditional.
void BranchTotalsSchema::recreate(QSqlDatabase& db) {
    for (const Source& s : sources()) {
        for (const char* event : {"insert", "delete", "update"}) {
            SchemaColumns::exec(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(triggerName(s, event)));
        }
    }
    SchemaColumns::exec(db, "DROP TABLE IF EXISTS branchDailyTotals");
    SchemaColumns::exec(db, "DROP TABLE IF EXISTS branchTotals");
    create(db);
}

// Gives one text for each sum that differs. An empty list means that the sums agree or that the
// totals tables do not exist. Sums are taken over all branches and days together, not compared row
// by row.
QStringList BranchTotalsSchema::disagreements(QSqlDatabase& db) {
    QStringList out;
    if (!Sql::tableExists(db, QStringLiteral("branchDailyTotals")) || !Sql::tableExists(db, QStringLiteral("branchTotals"))) {
        return out;
    }
    for (const Source& s : sources()) {
        if (!Sql::tableExists(db, QString::fromLatin1(s.table))) {
            continue;
        }
        const QString table = QString::fromLatin1(s.table);
        // One pass over the rows sums every column they add to, beside the
        // kept sums of the same columns; the stock value is a product of
        // quantities and costs, compared to a part in 1e9.
        QStringList fresh, kept, daily;
        for (const auto& [column, value] : s.adds) {
            fresh << QStringLiteral("COALESCE(SUM(%1), 0)").arg(named(value, table));
            kept << QStringLiteral("COALESCE(SUM(%1), 0)").arg(QLatin1String(column));
        }
        const int n = int(fresh.size());
        // Each subselect is an aggregate without grouping and gives exactly one row, so their
        // product is one row too. With n columns added, positions 0 to n-1 hold the fresh sums,
        // the next n the branch sums and the last n the day sums. For cashTransactions n is 3, so
        // cashOutCents is read at 1, 4 and 7.
        QString sql = QStringLiteral("SELECT * FROM (SELECT %1 FROM %2 WHERE organizationId IS NOT NULL AND branchId "
                                     "IS NOT NULL AND (%3)), (SELECT %4 FROM branchTotals)")
                          .arg(fresh.join(QStringLiteral(", ")), table, named(s.counted, table),
                               kept.join(QStringLiteral(", ")));
        if (s.dateColumn) {
            sql += QStringLiteral(", (SELECT %1 FROM branchDailyTotals)").arg(kept.join(QStringLiteral(", ")));
        }
        QSqlQuery q(db);
        // A failed query is reported like a difference, so it also sets off the rebuild in
        // verifyAndRepair.
        if (!q.exec(sql) || !q.next()) {
            out << QStringLiteral("%1: %2").arg(table, q.lastError().text());
            continue;
        }
        const auto differ = [&](const QVariant& a, const QVariant& b) {
            if (s.dateColumn) {
                // Comparing as doubles as well catches a fraction that the whole-number conversion
                // hides, such as 100.25 against 100.
                return a.toLongLong() != b.toLongLong() || a.toDouble() != b.toDouble();
            }
            const double x = a.toDouble();
            const double y = b.toDouble();
            // The tolerance grows with the value: 0.002 for a stock worth 2000000, and 1e-9 for
            // values up to 1. Written as a negated <= so that a NaN difference counts as a
            // disagreement.
            return !(std::fabs(x - y) <= 1e-9 * std::max(1.0, std::fabs(x)));
        };
        int i = 0;
        for (const auto& [column, value] : s.adds) {
            Q_UNUSED(value);
            const QVariant rows = q.value(i);
            if (differ(rows, q.value(n + i))) {
                out << QStringLiteral("%1: kept %2, rows %3").arg(QLatin1String(column), q.value(n + i).toString(),
                                                                   rows.toString());
            }
            // The day sums are selected for dated sources only, so the date test has to come
            // before reading position 2n + i.
            if (s.dateColumn && differ(rows, q.value(2 * n + i))) {
                out << QStringLiteral("%1 by day: kept %2, rows %3")
                           .arg(QLatin1String(column), q.value(2 * n + i).toString(), rows.toString());
            }
            ++i;
        }
    }
    return out;
}

QStringList BranchTotalsSchema::verifyAndRepair(QSqlDatabase& db) {
    const QStringList found = disagreements(db);
    if (!found.isEmpty()) {
        rebuild(db);
    }
    // Describes the state before the rebuild, so a non-empty list tells what was replaced, not
    // what is still wrong.
    return found;
}

void BranchTotalsSchema::rebuild(QSqlDatabase& db) {
    if (!Sql::tableExists(db, QStringLiteral("branchDailyTotals")) || !Sql::tableExists(db, QStringLiteral("branchTotals"))) {
        return; // a file from before the kept totals
    }
    // Both tables are emptied before the fill, which adds to existing rows. No transaction is
    // opened here, so a failure midway leaves partial totals unless the caller's transaction is
    // rolled back.
    SchemaColumns::exec(db, "DELETE FROM branchDailyTotals");
    SchemaColumns::exec(db, "DELETE FROM branchTotals");
    fillBranchTotals(db);
}

bool BranchTotalsSchema::isKeptTable(const QString& table) {
    return table == QLatin1String("branchDailyTotals") || table == QLatin1String("branchTotals");
}

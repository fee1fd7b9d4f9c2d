#include "storage/schema/branch_totals_schema.h"

#include "storage/counted_documents.h"
#include "storage/schema/schema_columns.h"

#include <QStringList>
#include <vector>

namespace {
// One table whose rows feed the kept totals: how its rows are dated, which
// of them count, and what each adds to which total column. The expressions
// name the row as R (replaced by NEW, OLD or the table itself).
struct Source {
    const char* table;
    const char* dateColumn; // nullptr: kept for the branch only (the stock value)
    QString counted;
    std::vector<std::pair<const char*, const char*>> adds; // total column, value
    const char* watched;                                   // the columns an update changes the totals by
};

const std::vector<Source>& sources() {
    static const std::vector<Source> list{
        {"salesInvoices", "invoiceDate",
         CountedDocuments::sale(QStringLiteral("R")),
         {{"sales", "COALESCE(R.total, 0)"}},
         "organizationId, branchId, invoiceDate, invoiceStatus, total"},
        {"purchaseInvoices", "invoiceDate", CountedDocuments::purchase(QStringLiteral("R")),
         {{"purchases", "COALESCE(R.total, 0)"}},
         "organizationId, branchId, invoiceDate, invoiceStatus, total"},
        {"expenses", "expenseDate", QStringLiteral("1"), {{"expenses", "COALESCE(R.amount, 0)"}},
         "organizationId, branchId, expenseDate, amount"},
        {"cashTransactions", "transactionDate", "R.transactionType IN ('in', 'out')",
         {{"cashIn", "CASE WHEN R.transactionType = 'in' THEN COALESCE(R.amount, 0) ELSE 0 END"},
          {"cashOut", "CASE WHEN R.transactionType = 'out' THEN COALESCE(R.amount, 0) ELSE 0 END"},
          {"cashMoves", "1"}},
         "organizationId, branchId, transactionDate, transactionType, amount"},
        {"products", nullptr, "COALESCE(R.isFrozen, 0) = 0",
         {{"stockValue", "COALESCE(R.stockQty, 0) * COALESCE(R.costPrice, 0)"}},
         "organizationId, branchId, isFrozen, stockQty, costPrice"},
    };
    return list;
}

QString named(QString expression, const QString& row) {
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
        values << QStringLiteral("substr(COALESCE(%1.%2, ''), 1, 10)").arg(row, QLatin1String(s.dateColumn));
    }
    QStringList updates;
    for (const auto& [column, value] : s.adds) {
        const QString share = (sign < 0 ? QStringLiteral("-(%1)") : QStringLiteral("(%1)")).arg(named(value, row));
        columns << QLatin1String(column);
        values << share;
        // The share itself rather than excluded.column: SQLite's table
        // rename rewrites "excluded" in a trigger into the table's name.
        updates << QStringLiteral("%1 = %1 + %2").arg(QLatin1String(column), share);
    }
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 WHERE %4.organizationId IS NOT NULL AND %4.branchId IS NOT "
                          "NULL AND (%5) ON CONFLICT(%6) DO UPDATE SET %7;")
        .arg(daily ? QStringLiteral("branchDailyTotals") : QStringLiteral("branchTotals"),
             columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), row, named(s.counted, row),
             daily ? QStringLiteral("organizationId, branchId, day") : QStringLiteral("organizationId, branchId"),
             updates.join(QStringLiteral(", ")));
}

QString shareStatement(const Source& s, const QString& row, int sign) {
    return (s.dateColumn ? shareInto(s, row, sign, true) + QLatin1Char(' ') : QString()) +
           shareInto(s, row, sign, false);
}

QString triggerName(const Source& s, const char* event) {
    return QStringLiteral("trg_%1_totals_%2").arg(QLatin1String(s.table), QLatin1String(event));
}

void fillInto(QSqlDatabase& db, const Source& s, bool daily) {
    const QString row = QString::fromLatin1(s.table);
    QStringList columns{QStringLiteral("organizationId"), QStringLiteral("branchId")};
    QStringList values{QStringLiteral("organizationId"), QStringLiteral("branchId")};
    if (daily) {
        columns << QStringLiteral("day");
        values << QStringLiteral("substr(COALESCE(%1, ''), 1, 10) AS keptDay").arg(QLatin1String(s.dateColumn));
    }
    QStringList updates;
    for (const auto& [column, value] : s.adds) {
        columns << QLatin1String(column);
        values << QStringLiteral("SUM(%1)").arg(named(value, row));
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

void fillBranchTotals(QSqlDatabase& db) {
    for (const Source& s : sources()) {
        if (!SchemaColumns::hasTable(db, s.table)) {
            continue;
        }
        if (s.dateColumn) {
            fillInto(db, s, true);
        }
        fillInto(db, s, false);
    }
}
} // namespace

void BranchTotalsSchema::create(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS branchDailyTotals ("
                            "organizationId TEXT NOT NULL, branchId TEXT NOT NULL, day TEXT NOT NULL, "
                            "sales REAL NOT NULL DEFAULT 0, purchases REAL NOT NULL DEFAULT 0, "
                            "expenses REAL NOT NULL DEFAULT 0, cashIn REAL NOT NULL DEFAULT 0, "
                            "cashOut REAL NOT NULL DEFAULT 0, cashMoves INTEGER NOT NULL DEFAULT 0, "
                            "PRIMARY KEY (organizationId, branchId, day)) WITHOUT ROWID");
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS branchTotals ("
                            "organizationId TEXT NOT NULL, branchId TEXT NOT NULL, "
                            "sales REAL NOT NULL DEFAULT 0, purchases REAL NOT NULL DEFAULT 0, "
                            "expenses REAL NOT NULL DEFAULT 0, cashIn REAL NOT NULL DEFAULT 0, "
                            "cashOut REAL NOT NULL DEFAULT 0, cashMoves INTEGER NOT NULL DEFAULT 0, "
                            "stockValue REAL NOT NULL DEFAULT 0, "
                            "PRIMARY KEY (organizationId, branchId)) WITHOUT ROWID");
    for (const Source& s : sources()) {
        if (!SchemaColumns::hasTable(db, s.table)) {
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
        SchemaColumns::exec(
            db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN %5 %6 END")
                    .arg(triggerName(s, "update"), QLatin1String(s.watched), table,
                         changed.join(QStringLiteral(" OR ")), shareStatement(s, QStringLiteral("OLD"), -1),
                         shareStatement(s, QStringLiteral("NEW"), 1)));
    }
    rebuild(db);
}

void BranchTotalsSchema::rebuild(QSqlDatabase& db) {
    if (!SchemaColumns::hasTable(db, "branchDailyTotals") || !SchemaColumns::hasTable(db, "branchTotals")) {
        return; // a file from before the kept totals
    }
    SchemaColumns::exec(db, "DELETE FROM branchDailyTotals");
    SchemaColumns::exec(db, "DELETE FROM branchTotals");
    fillBranchTotals(db);
}

bool BranchTotalsSchema::isKeptTable(const QString& table) {
    return table == QLatin1String("branchDailyTotals") || table == QLatin1String("branchTotals");
}

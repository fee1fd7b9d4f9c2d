// The indexes a sale writes into: a new file and a file of the version
// before hold none of the narrow ones that only repeat the leading columns
// of a wider index on the same table (a file without the wider one keeps
// its narrow one), and every read they served is answered from the wider
// index, without a scan of the table.
#include "storage/database_runtime_state.h"
#include "storage/database_service.h"
#include "storage/schema/database_schema.h"
#include "storage/sql.h"
#include "support/test_app_data.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
// The version of a file from before the upgrade step that drops them.
constexpr int kBeforeTheirStep = 113;
// Each entry is index name, table and column list, read by position as n[0], n[1] and n[2]. The
// same table serves to check that the indexes are gone and to create them again.
const char* const kNarrow[][3] = {
    {"idx_sales_scope", "salesInvoices", "organizationId, branchId, invoiceDate"},
    {"idx_sales_invoice_items_invoice", "salesInvoiceItems", "invoiceId"},
    {"idx_stock_scope", "stockMovements", "organizationId, branchId, movementDate"},
    {"idx_cash_scope", "cashTransactions", "organizationId, branchId, transactionDate"},
    {"idx_partner_ledger_scope", "partnerLedger", "organizationId, branchId, partnerKind, partnerId"},
};

// Raised for every opened file, so each gets a connection name of its own.
int g_connection = 0;

// Holds one named connection for as long as it lives. Opening goes through the versioned open, so
// constructing it on an older file also upgrades that file.
struct OpenedFile {
    QString name;
    QSqlDatabase db;

    explicit OpenedFile(const QString& path) {
        name = QStringLiteral("sale_indexes_%1").arg(++g_connection);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        const DatabaseOpenReport report = DatabaseService::openVersioned(db, path);
        QVERIFY(!report.blocksWork());
    }
    // The order matters: Qt expects no handle to a connection when it is removed, so the member is
    // replaced by an empty one first. Queries on db must be gone by then as well.
    ~OpenedFile() {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    // No matching row gives an empty result, which means the index does not exist.
    bool hasIndex(const char* index) {
        return Sql::scalar(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"),
                           {QLatin1String(index)})
            .has_value();
    }
};
} // namespace

class TstSaleWriteIndexes : public QObject {
    Q_OBJECT

private slots:
    void narrowIndexesGoOnANewFileAndOnUpgrade() {
        TestAppData app;
        const QString path = app.path(QStringLiteral("store.db"));
        {
            // This block ends before the file is opened again, so the first connection is closed
            // and the second open starts from the file as it was left here.
            OpenedFile f(path);
            for (const auto& n : kNarrow) {
                QVERIFY2(!f.hasIndex(n[0]), n[0]);
            }
            // The file as the version before left it: the narrow indexes
            // beside the wide ones, and one wide index missing.
            for (const auto& n : kNarrow) {
                // SQL takes no bound values for index, table or column names, so they are put into
                // the text from the constants above.
                Sql::exec(f.db, QStringLiteral("CREATE INDEX %1 ON %2(%3)")
                                    .arg(QLatin1String(n[0]), QLatin1String(n[1]), QLatin1String(n[2])));
            }
            // Without this wider index the narrow idx_cash_scope is the only one of the two left,
            // and the upgrade has to keep it.
            Sql::exec(f.db, QStringLiteral("DROP INDEX idx_cash_scope_date_amounts"));
            // Lowers the recorded version so that the next open runs the upgrade step again; left
            // at the current version, the file would need no upgrade.
            Sql::exec(f.db, QStringLiteral("PRAGMA user_version = %1").arg(kBeforeTheirStep));
        }
        OpenedFile f(path);
        for (const auto& n : kNarrow) {
            // True for the cash index alone; the other four still have their wider index and must
            // be dropped.
            const bool kept = QLatin1String(n[0]) == QLatin1String("idx_cash_scope");
            QVERIFY2(f.hasIndex(n[0]) == kept, n[0]);
        }
        QCOMPARE(Sql::scalar(f.db, QStringLiteral("PRAGMA user_version"))->toInt(), DatabaseSchema::kVersion);
    }

    void readsTheyServedUseTheWiderIndex_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("index");
        QTest::newRow("sales of a period")
            << "SELECT SUM(total) FROM salesInvoices WHERE organizationId = ? AND branchId = ? AND invoiceDate >= ? "
               "AND invoiceDate <= ?"
            << "idx_sales_scope_report";
        // With both ids fixed by equality, the index already holds the rows in date order and can
        // be read backwards for the newest ones.
        QTest::newRow("latest sales first")
            << "SELECT id FROM salesInvoices WHERE organizationId = ? AND branchId = ? ORDER BY invoiceDate DESC LIMIT 80"
            << "idx_sales_scope_report";
        QTest::newRow("items of an invoice")
            << "SELECT productId, quantity, lineTotal FROM salesInvoiceItems WHERE invoiceId = ?"
            << "idx_sales_invoice_items_report";
        QTest::newRow("movements of a period")
            << "SELECT movementDate, quantity FROM stockMovements WHERE organizationId = ? AND branchId = ? AND "
               "movementDate >= ? AND movementDate <= ?"
            << "idx_stock_scope_date_qty";
        QTest::newRow("cash rows of a period")
            << "SELECT transactionType, amount FROM cashTransactions WHERE organizationId = ? AND branchId = ? AND "
               "transactionDate >= ? AND transactionDate < ?"
            << "idx_cash_scope_date_amounts";
        QTest::newRow("a partner's ledger")
            << "SELECT SUM(amountSigned) FROM partnerLedger WHERE organizationId = ? AND branchId = ? AND "
               "partnerKind = ? AND partnerId = ?"
            << "idx_partnerLedger_partner_date";
    }
    void readsTheyServedUseTheWiderIndex() {
        QFETCH(QString, sql);
        QFETCH(QString, index);
        TestAppData app;
        OpenedFile f(app.path(QStringLiteral("store.db")));
        // Declared after f, so it is destroyed before f removes the connection.
        QSqlQuery q(f.db);
        QVERIFY(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql));
        // Binds one value per placeholder, four for the sales of a period. Their content does not
        // matter, because only the plan is asked for and the read itself does not run.
        for (int i = 0; i < int(sql.count(QLatin1Char('?'))); ++i) {
            q.addBindValue(QStringLiteral("x"));
        }
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QStringList plan;
        while (q.next()) {
            // The fourth column of EXPLAIN QUERY PLAN holds the readable description of a step.
            plan << q.value(3).toString();
        }
        const QString text = plan.join(QStringLiteral(" | "));
        // Matching from "INDEX " accepts both "USING INDEX" and "USING COVERING INDEX".
        QVERIFY2(text.contains(QStringLiteral("INDEX ") + index), qPrintable(text));
        // SQLite describes a lookup by key as SEARCH and a walk over a whole table or index as
        // SCAN, so neither kind of walk may appear.
        QVERIFY2(!text.contains(QStringLiteral("SCAN ")), qPrintable(text));
    }
};

QTEST_MAIN(TstSaleWriteIndexes)
#include "tst_sale_write_indexes.moc"

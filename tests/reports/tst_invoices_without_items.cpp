// The kept lists of sales and purchase invoices without item lines, on a
// real database file: every write to the invoices and their items (each
// kept column, items added, moved and deleted, invoices deleted) leaves
// each list equal to a fresh read; the opening balances of a period come
// from the list alone, in their order, under the status rule of each side;
// and a file from before the purchase list and the kept columns gets both.
#include "core/domain_context.h"
#include "foundation/uuid_text.h"
#include "reports/reports_service.h"
#include "storage/database_service.h"
#include "storage/schema/database_schema.h"
#include "storage/sql.h"
#include "support/report_test_shop.h"
#include "support/sqlite_work_count.h"
#include "support/test_app_data.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {
using Item = ReportTestShop::Item;

// Both the kept list and the fresh read select these columns in this order, so their rows compare
// cell by cell. The %1 takes the partner column, which is the one name that differs between the
// sides.
const char* const kKeptColumns = "id, organizationId, branchId, invoiceDate, invoiceNumber, invoiceStatus, total, "
                                 "paymentType, %1";

// Table and column names can't be bound as SQL values, so each side carries its own as text to be
// spliced into the statements.
struct Side {
    QString kept, invoices, items, partner;
};
Side sideOf(bool sales) {
    return sales ? Side{QStringLiteral("salesInvoicesWithoutItems"), QStringLiteral("salesInvoices"),
                        QStringLiteral("salesInvoiceItems"), QStringLiteral("customerId")}
                 : Side{QStringLiteral("purchaseInvoicesWithoutItems"), QStringLiteral("purchaseInvoices"),
                        QStringLiteral("purchaseInvoiceItems"), QStringLiteral("supplierId")};
}

// Turns each row into one line of text, cells joined by a bar, so that whole results compare with
// a single QCOMPARE and a failure shows the row that differs.
QStringList rowsOf(QSqlDatabase& db, const QString& sql) {
    QStringList out;
    QSqlQuery q = Sql::exec(db, sql);
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c) {
            // A null gets a mark of its own, since toString() would give the same empty text for a
            // null as for an empty string, and a partner set to NULL would pass for one copied as
            // ''.
            cells << (q.isNull(c) ? QStringLiteral("<null>") : q.value(c).toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
// Sorted by id, as fresh() is: the lists are compared in order, and without the sort equal
// contents could come back in different orders.
QStringList kept(QSqlDatabase& db, const Side& s) {
    return rowsOf(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY id")
                          .arg(QString::fromLatin1(kKeptColumns).arg(s.partner), s.kept));
}
// Works out from the invoices and their items what the list should hold, without touching the kept
// table. This is the measure for kept() after each write.
QStringList fresh(QSqlDatabase& db, const Side& s) {
    return rowsOf(db, QStringLiteral("SELECT %1 FROM %2 i WHERE NOT EXISTS (SELECT 1 FROM %3 it WHERE it.invoiceId = "
                                     "i.id) ORDER BY id")
                          .arg(QString::fromLatin1(kKeptColumns).arg(s.partner), s.invoices, s.items));
}

// March 2026 on both sides: two opening balances, an invoice with a line
// (all written by the program's own inserts, so listed by the triggers).
struct Shop {
    ReportTestShop shop;
    QString customer, supplier, product;
    // The ids of the two invoices without lines on each side, then of the one that has a line. The
    // tests put them into their writes and expected rows.
    QString saleOpening, saleOpening2, sale, purchaseOpening, purchaseOpening2, purchase;
    Shop() {
        customer = shop.customer(QStringLiteral("Ali"));
        supplier = shop.supplier(QStringLiteral("Sami"));
        product = shop.product(QStringLiteral("Tea"), 5, 10);
        saleOpening = shop.sale("2026-03-02T08:00:00.000", 40, "deferred", {}, customer);
        saleOpening2 = shop.sale("2026-03-03T08:00:00.000", 15, "cash", {}, customer);
        // The one line given here keeps this sale out of the list. Deleting or moving that line is
        // enough to bring it in.
        sale = shop.sale("2026-03-05T10:00:00.000", 100, "cash", {}, customer, {Item{product, 2, 100}});
        purchaseOpening = shop.purchase("2026-03-02T09:00:00.000", 70, "deferred", {}, supplier);
        purchaseOpening2 = shop.purchase("2026-03-04T09:00:00.000", 25, "cash", {}, supplier);
        purchase = shop.purchase("2026-03-06T10:00:00.000", 60, "cash", {}, supplier, {Item{product, 3, 60}});
    }
};
} // namespace

class TestInvoicesWithoutItems : public QObject {
    Q_OBJECT
private slots:
    // Fifteen writes for each side. They are kept as text with {opening}, {invoice} and {product}
    // in place of ids, because the ids exist only once the test has built its shop.
    void listsFollowWrites_data() {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QString>("write");
        for (const bool sales : {true, false}) {
            const QString side = sales ? QStringLiteral("sale") : QStringLiteral("purchase");
            const auto row = [&](const char* name, const QString& sql) {
                QTest::addRow("%s: %s", qPrintable(side), name) << sales << sql;
            };
            const QString invoices = sideOf(sales).invoices;
            const QString items = sideOf(sales).items;
            const QString partner = sideOf(sales).partner;
            // The opening balance gains a line and must leave the list, which goes from two rows
            // to one. The price column has another name on each side.
            row("a line added", QStringLiteral("INSERT INTO %1 (id, invoiceId, productId, quantity, %2, lineTotal) "
                                               "VALUES ('new-line', '{opening}', '{product}', 1, 5, 5)")
                                    .arg(items, sales ? QStringLiteral("unitPrice") : QStringLiteral("unitCost")));
            // The reverse case: the invoice is left with no line and must join the list, which
            // then holds three rows.
            row("its only line deleted", QStringLiteral("DELETE FROM %1 WHERE invoiceId = '{invoice}'").arg(items));
            // One update changes both ends: the invoice that loses the line enters the list and
            // the opening balance that gets it leaves. The count stays at two, so only comparing
            // the rows themselves shows whether both happened.
            row("its line moved", QStringLiteral("UPDATE %1 SET invoiceId = '{opening}' WHERE invoiceId = '{invoice}'")
                                      .arg(items));
            // Each column has a row of its own, so a kept column that is not carried over fails
            // under its own name.
            for (const char* column : {"invoiceDate", "invoiceNumber", "invoiceStatus", "total", "paymentType",
                                       "branchId", "organizationId"}) {
                row(column, QStringLiteral("UPDATE %1 SET %2 = 'changed' WHERE id = '{opening}'")
                                .arg(invoices, QLatin1String(column)));
            }
            // The partner has to arrive in the list as a null, which rowsOf() tells apart from
            // empty text.
            row("partner", QStringLiteral("UPDATE %1 SET %2 = NULL WHERE id = '{opening}'").arg(invoices, partner));
            // 41.25 has an exact binary form, so both tables give the same text for it with no
            // rounding in between.
            row("total as a number", QStringLiteral("UPDATE %1 SET total = 41.25 WHERE id = '{opening}'").arg(invoices));
            // The id is what ties a kept row to its invoice: the row under the old id has to go
            // and one under 'renamed' has to stand in its place.
            row("id", QStringLiteral("UPDATE %1 SET id = 'renamed' WHERE id = '{opening}'").arg(invoices));
            // Not among the kept columns, so the list must come out of this write just as it was.
            row("an unrelated column", QStringLiteral("UPDATE %1 SET notes = 'n' WHERE id = '{opening}'").arg(invoices));
            row("the invoice deleted", QStringLiteral("DELETE FROM %1 WHERE id = '{opening}'").arg(invoices));
        }
    }
    void listsFollowWrites() {
        QFETCH(bool, sales);
        QFETCH(QString, write);
        // A new shop for each row of data, so no write sees what an earlier one left behind.
        Shop s;
        QSqlDatabase db = s.shop.db();
        const Side side = sideOf(sales);
        // Both openings must be listed before the write. Otherwise two empty lists would compare
        // equal and the test would prove nothing.
        QCOMPARE(kept(db, side).size(), qsizetype(2));
        QCOMPARE(kept(db, side), fresh(db, side));
        // Each replace does nothing where its placeholder is absent, so the same chain serves all
        // the writes.
        write.replace(QStringLiteral("{opening}"), sales ? s.saleOpening : s.purchaseOpening)
            .replace(QStringLiteral("{invoice}"), sales ? s.sale : s.purchase)
            .replace(QStringLiteral("{product}"), s.product);
        // Caught here so that a write the database refuses fails this row with the error's own
        // text.
        try {
            Sql::exec(db, write);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        QCOMPARE(kept(db, side), fresh(db, side));
        // The other side's list is left as it was.
        QCOMPARE(kept(db, sideOf(!sales)), fresh(db, sideOf(!sales)));
        // The count is checked as well, since equality alone would also hold if both reads of the
        // other side came back empty.
        QCOMPARE(kept(db, sideOf(!sales)).size(), qsizetype(2));
    }

    // The opening balances of March, newest first, from the kept list and
    // the partners alone; a voided one is left out (and a quote on the
    // sales side), a draft purchase is kept.
    void openingsReadTheKeptListAlone_data() {
        QTest::addColumn<bool>("sales");
        QTest::newRow("customers") << true;
        QTest::newRow("suppliers") << false;
    }
    void openingsReadTheKeptListAlone() {
        QFETCH(bool, sales);
        Shop s;
        QSqlDatabase db = s.shop.db();
        const Side side = sideOf(sales);
        // Three more invoices without lines, each testing one edge of the read: a voided one, one
        // whose status counts differently on each side, and one dated at the first instant after
        // the period.
        const QString voided = sales ? s.shop.sale("2026-03-07T08:00:00.000", 5, "cash", "voided", s.customer)
                                     : s.shop.purchase("2026-03-07T08:00:00.000", 5, "cash", "voided", s.supplier);
        const QString other = sales ? s.shop.sale("2026-03-08T08:00:00.000", 6, "card", "quote", s.customer)
                                    : s.shop.purchase("2026-03-08T08:00:00.000", 6, "card", "draft", s.supplier);
        const QString april = sales ? s.shop.sale("2026-04-01T00:00:00.000", 7, "cash", {}, s.customer)
                                    : s.shop.purchase("2026-04-01T00:00:00.000", 7, "cash", {}, s.supplier);
        // These two ids are not needed: the invoices are checked by their absence from the
        // expected rows.
        Q_UNUSED(voided);
        Q_UNUSED(april);
        ReportsService& reports = s.shop.service().reports();
        // Set up after the shop's inserts and just before the read, whose statement is looked up
        // in it further down.
        SqliteWorkCount work(db);
        const QList<InvoiceListRow> rows = sales ? reports.salesOpeningBalancesBetween(QDate(2026, 3, 1), QDate(2026, 3, 31))
                                                 : reports.purchaseOpeningBalancesBetween(QDate(2026, 3, 1), QDate(2026, 3, 31));
        QStringList shown;
        for (const InvoiceListRow& r : rows) {
            // A missing partner id or name becomes empty text here, which can't match the expected
            // row, so the join to the partners is checked too.
            shown << QStringList{r.id, r.invoiceDate, QString::number(r.total), r.partnerId.value_or(QString()),
                                 r.partnerName.value_or(QString())}
                         .join(QLatin1Char('|'));
        }
        const QString name = sales ? QStringLiteral("Ali") : QStringLiteral("Sami");
        const QString partner = sales ? s.customer : s.supplier;
        QStringList expected;
        // Purchases expect three rows, the draft of 8 March first, then 25 and 70. Sales expect
        // two, 15 and then 40, as the quote is left out.
        if (!sales) {
            expected << QStringList{other, QStringLiteral("2026-03-08T08:00:00.000"), QStringLiteral("6"), partner, name}
                            .join(QLatin1Char('|'));
        }
        expected << QStringList{sales ? s.saleOpening2 : s.purchaseOpening2,
                                sales ? QStringLiteral("2026-03-03T08:00:00.000") : QStringLiteral("2026-03-04T09:00:00.000"),
                                sales ? QStringLiteral("15") : QStringLiteral("25"), partner, name}
                        .join(QLatin1Char('|'))
                 << QStringList{sales ? s.saleOpening : s.purchaseOpening,
                                sales ? QStringLiteral("2026-03-02T08:00:00.000") : QStringLiteral("2026-03-02T09:00:00.000"),
                                sales ? QStringLiteral("40") : QStringLiteral("70"), partner, name}
                        .join(QLatin1Char('|'));
        // List equality is ordered, so this checks newest first as well as which invoices are
        // shown.
        QCOMPARE(shown, expected);
        // Each statement's plan searches the kept list by its index and the
        // partners' names by id in their own index, nothing else, and sorts
        // nothing.
        int searched = 0;
        for (const QString& sql : work.statementTexts()) {
            // Statements that don't name the kept list are passed over; the count after the loop
            // makes sure that one was found.
            if (!sql.contains(side.kept)) {
                continue;
            }
            ++searched;
            QSqlQuery plan(db);
            QVERIFY(plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql));
            // The recorded text still has its placeholders, and Qt refuses to run a query with a
            // different number of bound values. EXPLAIN QUERY PLAN doesn't run the statement
            // itself, so a dummy value does for each.
            for (int i = 0; i < int(sql.count(QLatin1Char('?'))); ++i) {
                plan.addBindValue(QStringLiteral("x"));
            }
            QVERIFY2(plan.exec(), qPrintable(plan.lastError().text()));
            while (plan.next()) {
                // Column 3 of the plan holds the description of the step. A full scan begins with
                // SCAN and a sort with USE TEMP B-TREE, so either fails the check below. The names
                // o and pa are aliases in the service's own SQL, and renaming them there means
                // changing them here.
                const QString step = plan.value(3).toString();
                QVERIFY2(step.startsWith(QStringLiteral("SEARCH o USING INDEX idx_%1_scope").arg(side.kept)) ||
                             step.startsWith(QStringLiteral("SEARCH pa USING COVERING INDEX idx_%1_id_name")
                                                 .arg(sales ? QStringLiteral("customers") : QStringLiteral("suppliers"))),
                         qPrintable(step));
            }
        }
        // Without this the loop could pass having checked no plan at all. It also holds the read
        // to a single statement on the kept list.
        QCOMPARE(searched, 1);
    }

    // A file whose sales list kept only the id, scope and stamp (rows of
    // it stale) and that had no purchase list.
    void anUpgradedFileGetsBothLists() {
        TestAppData app;
        const QString path = app.path(QStringLiteral("store.db"));
        // Opens the same file under a connection name of the caller's choosing. The connection
        // stays registered under that name after the lambda returns, and the caller fetches it
        // from there.
        const auto open = [&path](const QString& name) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            const DatabaseOpenReport report = DatabaseService::openVersioned(db, path);
            QVERIFY(!report.blocksWork());
        };
        {
            // The first open creates the file in today's form; the statements that follow take it
            // back to the older one.
            open(QStringLiteral("before"));
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("before"));
            const QString org = UuidText::v4();
            // Three invoices on each side with totals 10, 20 and 30 and no lines at all, so all
            // three belong in the list of their side.
            for (const char* table : {"salesInvoices", "purchaseInvoices"}) {
                for (int i = 0; i < 3; ++i) {
                    Sql::exec(db, QStringLiteral("INSERT INTO %1 (id, organizationId, branchId, invoiceDate, total, "
                                                 "paymentType, invoiceNumber, createdBy) VALUES (?, ?, 'b', ?, ?, "
                                                 "'cash', ?, 'u')")
                                      .arg(QLatin1String(table)),
                              {UuidText::v4(), org, QStringLiteral("2026-03-0%1T10:00:00.000").arg(i + 1), 10.0 * (i + 1),
                               i + 1});
                }
            }
            // The triggers go before the tables they write to. Left in place, they would also hide
            // whether the upgrade makes them itself. IF EXISTS lets the loop run through every
            // pair of table and event without knowing which have a trigger.
            for (const char* table : {"salesInvoiceItems", "purchaseInvoiceItems", "salesInvoices", "purchaseInvoices"}) {
                for (const char* event : {"insert", "delete", "update"}) {
                    Sql::exec(db, QStringLiteral("DROP TRIGGER IF EXISTS trg_%1_without_items_%2")
                                      .arg(QLatin1String(table), QLatin1String(event)));
                }
            }
            Sql::exec(db, QStringLiteral("DROP TABLE salesInvoicesWithoutItems"));
            Sql::exec(db, QStringLiteral("DROP TABLE purchaseInvoicesWithoutItems"));
            Sql::exec(db, QStringLiteral("CREATE TABLE salesInvoicesWithoutItems (id TEXT PRIMARY KEY NOT NULL, "
                                         "organizationId TEXT, branchId TEXT, invoiceDate TEXT)"));
            // No invoice has this id. If the upgrade kept the old rows, the sales list would hold
            // one too many and differ from the fresh read.
            Sql::exec(db, QStringLiteral("INSERT INTO salesInvoicesWithoutItems VALUES ('stale', 'o', 'b', 'd')"));
            Sql::exec(db, QStringLiteral("PRAGMA user_version = %1").arg(DatabaseSchema::kVersion - 1));
            db.close();
        }
        // Qt wants no QSqlDatabase copy of a connection alive when it is removed, which is why the
        // work above sits in a block of its own.
        QSqlDatabase::removeDatabase(QStringLiteral("before"));
        {
            open(QStringLiteral("after"));
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("after"));
            QCOMPARE(Sql::scalar(db, QStringLiteral("PRAGMA user_version"))->toInt(), DatabaseSchema::kVersion);
            for (const bool sales : {true, false}) {
                // Exactly three: fewer would mean the list was not filled from the invoices
                // already in the file, more that old rows stayed.
                QCOMPARE(kept(db, sideOf(sales)).size(), qsizetype(3));
                QCOMPARE(kept(db, sideOf(sales)), fresh(db, sideOf(sales)));
            }
            // The triggers came back with the lists.
            Sql::exec(db, QStringLiteral("UPDATE purchaseInvoices SET total = 99 WHERE invoiceNumber = 2"));
            // Purchase 2 goes from 20 to 99, and the kept row shows 99 only if a trigger carried
            // the update over.
            QCOMPARE(kept(db, sideOf(false)), fresh(db, sideOf(false)));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("after"));
    }
};

// Supplies main() and runs the private slots, pairing each test with the _data slot of the same
// name. The moc file is included below because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestInvoicesWithoutItems)
#include "tst_invoices_without_items.moc"

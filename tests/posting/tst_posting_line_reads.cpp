// What posting an invoice costs per line: every line past the first adds
// the same few statements (its item, its stock row and the product total, its
// movement), never a second read of what the whole document shares (its
// warehouse) or of a product already read for an earlier line. And the
// shared reads keep the books right: repeated products each move their
// stock, a service moves none, a product unknown to the store is refused.
#include "inventory/inventory_service.h"
#include "invoicing/invoicing_service.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/sqlite_work_count.h"

#include <QtTest>

namespace {
// Statements a line may add to a sale: its item, its movement (checked for
// and written), one read of its product for the whole post, and the stock
// writer's reads and writes of the warehouse row and of the product total.
// A purchase also writes the product's new cost price.
constexpr double kMostStatementsPerSaleLine = 9.0;
constexpr double kMostStatementsPerPurchaseLine = 10.0;

InvoiceCreateInput saleOf(const QStringList& products, const QString& warehouseId, bool purchase = false) {
    InvoiceCreateInput in;
    in.invoiceDate = QDateTime(QDate(2025, 3, 1), QTime(10, 0));
    in.paymentKind = PaymentKind::Cash;
    in.warehouseId = warehouseId;
    for (const QString& p : products) {
        InvoiceLineInput line;
        line.productId = p;
        line.quantity = 1;
        line.unitPrice = purchase ? 3 : 5;
        in.lines.push_back(line);
    }
    return in;
}

QString post(CatalogTestScope& s, const InvoiceCreateInput& in, bool purchase) {
    return purchase ? s.service().invoicing().createPurchase(in).invoiceId
                    : s.service().invoicing().createSale(in).invoiceId;
}
} // namespace

class TestPostingLineReads : public QObject {
    Q_OBJECT

private slots:
    void eachLineAddsTheSameFewStatements_data() {
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<bool>("sameProduct");
        QTest::newRow("sale of 20 products") << false << false;
        QTest::newRow("sale of one product on 20 lines") << false << true;
        QTest::newRow("purchase of 20 products") << true << false;
    }

    void eachLineAddsTheSameFewStatements() {
        QFETCH(bool, purchase);
        QFETCH(bool, sameProduct);
        CatalogTestScope s;
        const QString warehouse = s.addWarehouse(QStringLiteral("W2"));
        QStringList products;
        for (int i = 0; i < 20; ++i) {
            products << s.addProduct(QStringLiteral("Item %1").arg(i), {}, 100);
        }
        const QStringList lines = sameProduct ? QStringList(20, products.front()) : products;
        // First use: every product gets its row in the warehouse, statements are kept.
        post(s, saleOf(products, warehouse, purchase), purchase);

        SqliteWorkCount one(s.db());
        post(s, saleOf(lines.mid(0, 1), warehouse, purchase), purchase);
        const qint64 oneLine = one.statements();
        SqliteWorkCount twenty(s.db());
        post(s, saleOf(lines, warehouse, purchase), purchase);
        const qint64 twentyLines = twenty.statements();

        const double perLine = double(twentyLines - oneLine) / 19.0;
        QVERIFY2(perLine <= (purchase ? kMostStatementsPerPurchaseLine : kMostStatementsPerSaleLine),
                 qPrintable(QStringLiteral("1 line: %1 statements, 20 lines: %2 (%3 a line)")
                                .arg(oneLine)
                                .arg(twentyLines)
                                .arg(perLine)));
        // The warehouse the invoice names is read once for all its lines.
        int warehouseReads = 0;
        for (const QString& text : twenty.statementTexts()) {
            if (text.simplified().startsWith(QLatin1String("SELECT warehouseId FROM"))) {
                ++warehouseReads;
            }
        }
        QCOMPARE(warehouseReads, 1);
    }

    void sharedReadsKeepTheBooks() {
        CatalogTestScope s;
        const QString warehouse = s.addWarehouse(QStringLiteral("W2"));
        const QString item = s.addProduct(QStringLiteral("Item"), {}, 0);
        const QString other = s.addProduct(QStringLiteral("Other"), {}, 0);
        const QString service = s.addProduct(QStringLiteral("Delivery"), {}, 0, true);
        post(s, saleOf({item, other, item}, warehouse, true), true); // bought into the warehouse

        const QString sale = post(s, saleOf({item, service, item, other, item, service}, warehouse, false), false);
        QCOMPARE(s.qty(item, warehouse), 2.0 - 3.0);
        QCOMPARE(s.qty(other, warehouse), 0.0);
        QCOMPARE(s.stockQty(item), -1.0);
        QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM stockMovements WHERE referenceId = ?"), {sale}), 4);
        QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM stockMovements WHERE productId = ?"), {service}), 0);
        QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM stockMovements WHERE referenceId = ? AND warehouseId "
                                        "= ?"),
                         {sale, warehouse}),
                 4);

        const QString refused = CatalogTestScope::refusal(
            [&] { post(s, saleOf({item, QStringLiteral("no-such-product")}, warehouse, false), false); });
        QVERIFY2(refused != QLatin1String("<no refusal>"), qPrintable(refused));
        QCOMPARE(s.stockQty(item), -1.0);
    }

    // A sale's lines move their stock together where the product has its
    // row in the sold-from warehouse (line i sells i + 1 pieces); a product
    // first sold from there gets its row, a service moves nothing, and each
    // warehouse row and product total ends where line by line leaves it.
    void stockOfTheLinesMovesTogether_data() {
        QTest::addColumn<QStringList>("lines"); // "a", "b": stocked there; "fresh": stocked elsewhere; "svc"
        QTest::addColumn<bool>("oneWrite");     // the warehouse rows change in one statement
        QTest::newRow("stocked products, repeated") << QStringList{"a", "b", "a", "a"} << true;
        QTest::newRow("one line") << QStringList{"b"} << true;
        QTest::newRow("with a service") << QStringList{"svc", "a", "svc", "b"} << true;
        QTest::newRow("a product new to the warehouse among them") << QStringList{"a", "fresh", "b", "fresh"} << false;
        QTest::newRow("only a product new to the warehouse") << QStringList{"fresh"} << false;
    }
    void stockOfTheLinesMovesTogether() {
        QFETCH(QStringList, lines);
        QFETCH(bool, oneWrite);
        CatalogTestScope s;
        const QString home = s.service().inventory().getDefaultWarehouseId();
        const QString warehouse = s.addWarehouse(QStringLiteral("W2"));
        const QHash<QString, QString> ids{{"a", s.addProduct(QStringLiteral("A"), {}, 7)},
                                          {"b", s.addProduct(QStringLiteral("B"), {}, 0)},
                                          {"fresh", s.addProduct(QStringLiteral("Fresh"), {}, 4)},
                                          {"svc", s.addProduct(QStringLiteral("Delivery"), {}, 0, true)}};
        post(s, saleOf({ids["a"], ids["b"], ids["b"]}, warehouse, true), true); // a: 1, b: 2 in W2

        InvoiceCreateInput in = saleOf({}, warehouse);
        QHash<QString, double> sold;
        for (int i = 0; i < lines.size(); ++i) {
            InvoiceLineInput line;
            line.productId = ids[lines[i]];
            line.quantity = i + 1;
            line.unitPrice = 5;
            in.lines.push_back(line);
            sold[lines[i]] += i + 1;
        }
        SqliteWorkCount work(s.db());
        const QString sale = s.service().invoicing().createSale(in).invoiceId;
        int rowWrites = 0;
        for (const QString& text : work.statementTexts()) {
            const QString t = text.simplified();
            if (t.contains(QLatin1String("UPDATE product_stock")) || t.startsWith(QLatin1String("INSERT INTO product_stock"))) {
                ++rowWrites;
            }
        }
        if (oneWrite) {
            QCOMPARE(rowWrites, 1);
        }
        QCOMPARE(s.qty(ids["a"], warehouse), 1 - sold.value("a"));
        QCOMPARE(s.qty(ids["a"], home), 7.0);
        QCOMPARE(s.stockQty(ids["a"]), 8 - sold.value("a"));
        QCOMPARE(s.qty(ids["b"], warehouse), 2 - sold.value("b"));
        QCOMPARE(s.stockQty(ids["b"]), 2 - sold.value("b"));
        if (sold.contains("fresh")) {
            QCOMPARE(s.qty(ids["fresh"], warehouse), -sold.value("fresh"));
        } else {
            QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM product_stock WHERE productId = ? AND warehouseId = ?"),
                             {ids["fresh"], warehouse}),
                     qint64(0));
        }
        QCOMPARE(s.qty(ids["fresh"], home), 4.0);
        QCOMPARE(s.stockQty(ids["fresh"]), 4 - sold.value("fresh"));
        QCOMPARE(s.stockQty(ids["svc"]), 0.0);
        QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM stockMovements WHERE referenceId = ? AND warehouseId = ?"),
                         {sale, warehouse}),
                 qint64(lines.size() - lines.count(QStringLiteral("svc"))));
        // The kept stock value of the branch is still the products' own.
        QCOMPARE(s.number(QStringLiteral("SELECT ROUND(stockValue, 6) FROM branchTotals")),
                 s.number(QStringLiteral("SELECT ROUND(SUM(stockQty * costPrice), 6) FROM products WHERE isFrozen = 0")));
    }

    // A document longer than one insert's group of rows (its items and its
    // movements go in a few rows to a statement): every line is written,
    // in the lines' order, each movement beside its line's product and
    // quantity, and the stock moves by the whole.
    void longDocumentWritesEveryLineInOrder_data() {
        QTest::addColumn<int>("lines");
        QTest::newRow("one group") << 32;
        QTest::newRow("two groups and a part") << 70;
    }
    void longDocumentWritesEveryLineInOrder() {
        QFETCH(int, lines);
        CatalogTestScope s;
        const QString warehouse = s.service().inventory().getDefaultWarehouseId();
        const QStringList products{s.addProduct(QStringLiteral("P0"), {}, 500), s.addProduct(QStringLiteral("P1"), {}, 500),
                                   s.addProduct(QStringLiteral("P2"), {}, 500)};
        InvoiceCreateInput in = saleOf({}, warehouse);
        QHash<QString, double> sold;
        for (int i = 0; i < lines; ++i) {
            InvoiceLineInput line;
            line.productId = products[i % 3];
            line.quantity = 1 + i % 4;
            line.unitPrice = 2;
            in.lines.push_back(line);
            sold[line.productId] += line.quantity;
        }
        const QString sale = s.service().invoicing().createSale(in).invoiceId;
        QSqlDatabase db = s.db();
        const auto items = Sql::rows(db,
                                     QStringLiteral("SELECT productId, quantity FROM salesInvoiceItems WHERE invoiceId = ? "
                                                    "ORDER BY rowid"),
                                     {sale});
        QCOMPARE(items.size(), qsizetype(lines));
        const auto moves = Sql::rows(db,
                                     QStringLiteral("SELECT productId, quantity FROM stockMovements WHERE referenceId = ? "
                                                    "ORDER BY rowid"),
                                     {sale});
        QCOMPARE(moves.size(), qsizetype(lines));
        for (int i = 0; i < lines; ++i) {
            QCOMPARE(items[i].value(QStringLiteral("productId")).toString(), products[i % 3]);
            QCOMPARE(items[i].value(QStringLiteral("quantity")).toDouble(), double(1 + i % 4));
            QCOMPARE(moves[i].value(QStringLiteral("productId")).toString(), products[i % 3]);
            QCOMPARE(moves[i].value(QStringLiteral("quantity")).toDouble(), double(1 + i % 4));
        }
        for (const QString& p : products) {
            QCOMPARE(s.qty(p, warehouse), 500 - sold.value(p));
            QCOMPARE(s.stockQty(p), 500 - sold.value(p));
        }
    }

    // The lines' products are read together; a line whose product the
    // store does not have is still refused in the lines' order, named as
    // before, and moves no stock.
    void unknownProductRefusedByName_data() {
        QTest::addColumn<QStringList>("lines"); // "item", "service" or an id the store lacks
        QTest::addColumn<QString>("refusal");
        QTest::newRow("on the first line") << QStringList{"ghost-1", "item"} << "Product ghost-1 does not exist";
        QTest::newRow("after known lines") << QStringList{"item", "service", "ghost-2"}
                                           << "Product ghost-2 does not exist";
        QTest::newRow("on two lines") << QStringList{"ghost-3", "item", "ghost-3"} << "Product ghost-3 does not exist";
        QTest::newRow("two unknown, the earlier named") << QStringList{"item", "ghost-5", "service", "ghost-4"}
                                                        << "Product ghost-5 does not exist";
    }
    void unknownProductRefusedByName() {
        QFETCH(QStringList, lines);
        QFETCH(QString, refusal);
        CatalogTestScope s;
        const QString warehouse = s.addWarehouse(QStringLiteral("W2"));
        const QString item = s.addProduct(QStringLiteral("Item"), {}, 0);
        const QString service = s.addProduct(QStringLiteral("Delivery"), {}, 0, true);
        QStringList products;
        for (const QString& line : lines) {
            products << (line == QLatin1String("item") ? item : line == QLatin1String("service") ? service : line);
        }
        // The user reads the program's sentence; the posting's own words,
        // naming the product, go to the log.
        QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("posting refused: product_not_found ") + refusal));
        QCOMPARE(CatalogTestScope::refusal([&] { post(s, saleOf(products, warehouse, false), false); }),
                 QStringLiteral("المنتج غير موجود."));
        QCOMPARE(s.stockQty(item), 0.0);
        QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM stockMovements")), 0);
        // The same lines without the unknown ones are sold.
        products.removeIf([&](const QString& p) { return p != item && p != service; });
        post(s, saleOf(products, warehouse, false), false);
        QCOMPARE(s.stockQty(item), -double(products.count(item)));
    }
};

QTEST_GUILESS_MAIN(TestPostingLineReads)
#include "tst_posting_line_reads.moc"

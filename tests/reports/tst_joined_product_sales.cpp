// A month's (or a few days') sales by product read in ranges of product ids
// at once, each range on a kept connection of its own and the ranges merged
// in name order: the lines equal one grouped read of the item lines, for
// products whose ids sit at the ranges' edges, products of different ranges
// that read under one name (their order then by id), names whose UTF-8 and UTF-16
// orders differ, gone, frozen and other branches' products; and a product
// renamed while the ranges are read, or between two reads, reads under its
// new name.
#include "foundation/local_timestamp.h"
#include "reports/joined_product_sales.h"
#include "reports/product_period_sales.h"
#include "reports/product_profit_reader.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/report_rows_match.h"
#include "support/test_rows.h"

#include <QtTest>
#include <atomic>

namespace {
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

void sale(QSqlDatabase& db, const QString& id, const QString& stamp, const QString& status, const QVariant& warehouse) {
    TestRows::insert(db, "salesInvoices",
                     {{"id", id}, {"organizationId", kOrg}, {"branchId", kBranch}, {"invoiceDate", stamp},
                      {"invoiceStatus", status}, {"warehouseId", warehouse}, {"total", 10}, {"paymentType", "cash"},
                      {"createdBy", "u"}});
}

void line(QSqlDatabase& db, const QString& invoiceId, const QString& productId, double quantity, double lineTotal) {
    TestRows::insert(db, "salesInvoiceItems",
                     {{"id", QStringLiteral("%1/%2").arg(invoiceId, productId)}, {"invoiceId", invoiceId},
                      {"productId", productId}, {"quantity", quantity},
                      {"unitPrice", quantity > 0 ? lineTotal / quantity : 0.0}, {"lineTotal", lineTotal}});
}

QList<ProductProfitRow> profitRows(const std::vector<ProductPeriodSales::Line>& lines) {
    QList<ProductProfitRow> out;
    for (const ProductPeriodSales::Line& l : lines) {
        const double cost = l.quantity * l.costPrice;
        out.append(ProductProfitRow{l.name, l.quantity, l.revenue, cost, l.revenue - cost});
    }
    return out;
}

// Commits on a connection of its own, from whatever thread runs it.
void commitElsewhere(const QString& path, const QString& sql, const QVariantList& binds) {
    const QString name = QStringLiteral("writer elsewhere");
    {
        QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        writer.setDatabaseName(path);
        writer.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (writer.open()) {
            Sql::exec(writer, sql, binds);
        }
        writer.close();
    }
    QSqlDatabase::removeDatabase(name);
}
} // namespace

class TestJoinedProductSales : public QObject {
    Q_OBJECT

    // Products of the branch by id: each a range's edge for 2 to 8 ranges
    // ("4" opens the second of four), the ids just below and above the
    // edges, ids that are not hex at all. Names alike but for their ends lie
    // in every range; gone products, other branches' ones and the one named
    // "?" all read "?", in several ranges, told apart by id; an emoji's name
    // (four bytes, a surrogate pair) sorts after a ligature's by its bytes
    // but before it by its UTF-16 units.
    QStringList _ids;
    std::unique_ptr<CatalogTestScope> _scope;

    void seed() {
        _scope = std::make_unique<CatalogTestScope>();
        _ids.clear();
        QSqlDatabase db = _scope->db();
        QVERIFY(db.transaction());
        const QString digits = QStringLiteral("0123456789abcdef");
        for (const QChar d : digits) {
            _ids << QString(d) << QString(d) + QStringLiteral("fff") << QString(d) + QStringLiteral("-1");
        }
        _ids << QStringLiteral("A-upper") << QStringLiteral("--dash") << QStringLiteral("g-after")
             << QString::fromUtf8("\xC3\xA9-accent") << QStringLiteral("~tilde");
        const QStringList names{QStringLiteral("Tea"), QString::fromUtf8("\xF0\x9F\x8D\x8E apple"),
                                QString::fromUtf8("\xEF\xAC\x81 fig"), QString::fromUtf8("\xD8\xB4\xD8\xA7\xD9\x8A"),
                                QStringLiteral(""), QStringLiteral("?"), QStringLiteral("Olive Oil Colgate 1 L #")};
        for (int i = 0; i < _ids.size(); ++i) {
            TestRows::insert(db, "products",
                             {{"id", _ids[i]}, {"organizationId", kOrg}, {"branchId", i % 11 == 6 ? "br-2" : kBranch},
                              {"name", names[i % names.size()] + (i < names.size() ? QString() : QString::number(i))},
                              {"salePrice", 3}, {"costPrice", 0.25 * (i % 9)},
                              {"isFrozen", i % 13 == 4 ? 1 : 0}, {"createdAt", "2026-01-01T00:00:00.000"}});
        }
        // Every product sells on days of February to April, each its own
        // quantity so that two of one name are told apart by their order.
        int n = 0;
        for (int day = 0; day < 60; ++day) {
            const QString id = QStringLiteral("s-%1").arg(++n);
            sale(db, id, QDate(2026, 2, 15).addDays(day).toString("yyyy-MM-dd") + "T10:00:00.000",
                 day % 9 == 4 ? "voided" : "posted", day % 3 == 0 ? QVariant() : QVariant(QStringLiteral("wh-1")));
            for (int p = day % 3; p < _ids.size(); p += 2) {
                line(db, id, _ids[p], 1 + p, 0.5 * (p + 3 * day % 7));
            }
        }
        QVERIFY(db.commit());
        // Gone since they sold: read as "?" beside the product named so.
        for (const int gone : {5, 22}) {
            Sql::exec(db, "DELETE FROM products WHERE id = ?", {_ids[gone]});
        }
    }

private slots:
    void init() {
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 5, 18), QTime(12, 0)); });
        seed();
    }
    void cleanup() {
        JoinedProductSales::setPartReadForTesting({});
        _scope.reset();
        LocalTimestamp::resetClock();
    }

    void rangesEqualOneGroupedRead_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("oneWarehouse");
        const QList<std::pair<QDate, QDate>> periods{{QDate(2026, 3, 1), QDate(2026, 3, 31)},
                                                     {QDate(2026, 2, 27), QDate(2026, 4, 2)},
                                                     {QDate(2026, 3, 5), QDate(2026, 3, 9)}};
        for (const auto& [from, to] : periods) {
            for (const bool one : {false, true}) {
                QTest::addRow("%s to %s, %s", qPrintable(from.toString(Qt::ISODate)),
                              qPrintable(to.toString(Qt::ISODate)), one ? "one warehouse" : "all warehouses")
                    << from << to << one;
            }
        }
    }
    void rangesEqualOneGroupedRead() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, oneWarehouse);
        QSqlDatabase db = _scope->db();
        const ReportPeriod period(from, to);
        const std::optional<QString> warehouse = oneWarehouse ? std::optional<QString>(QStringLiteral("wh-1"))
                                                              : std::nullopt;
        const QList<ProductProfitRow> grouped = ProductProfitReader::groupedRows(db, kOrg, kBranch, period, warehouse);
        QVERIFY(grouped.size() > 20);
        std::atomic<int> rangesRead{0};
        JoinedProductSales::setPartReadForTesting([&rangesRead](std::size_t) { ++rangesRead; });
        for (const int parts : {1, 2, 3, 4, 8}) {
            rangesRead = 0;
            const QList<ProductProfitRow> read =
                profitRows(ProductPeriodSales::read(db, kOrg, kBranch, period, warehouse, parts));
            QCOMPARE(rangesRead.load(), parts > 1 ? parts : 0);
            QVERIFY2(ReportRowsMatch::same(read, grouped),
                     qPrintable(QStringLiteral("%1 ranges:\n%2\ngrouped:\n%3")
                                    .arg(parts)
                                    .arg(ReportRowsMatch::text(read), ReportRowsMatch::text(grouped))));
        }
    }

    // One range's product renamed once that range is read (and before the
    // others are put together): the ranges saw two states, so the lines are
    // read again and carry the new name; a rename between two reads is seen
    // by the next one on the same kept connections.
    void aRenameDuringOrBetweenReadsShowsTheNewName_data() {
        QTest::addColumn<int>("parts");
        QTest::addColumn<int>("renamedPart");
        QTest::newRow("4 ranges, the second's product") << 4 << 1;
        QTest::newRow("4 ranges, the last's product") << 4 << 3;
        QTest::newRow("2 ranges, the first's product") << 2 << 0;
    }
    void aRenameDuringOrBetweenReadsShowsTheNewName() {
        QFETCH(int, parts);
        QFETCH(int, renamedPart);
        QSqlDatabase db = _scope->db();
        const QString path = db.databaseName();
        const ReportPeriod period(QDate(2026, 3, 1), QDate(2026, 3, 31));
        // The range's edge itself: "4" opens the second of four ranges,
        // "c" the last, "0" the first of two.
        const QString renamed = renamedPart == 1 ? QStringLiteral("4") : renamedPart == 3 ? QStringLiteral("c")
                                                                                          : QStringLiteral("0");
        const auto read = [&] { return profitRows(ProductPeriodSales::read(db, kOrg, kBranch, period, {}, parts)); };
        const auto named = [](const QList<ProductProfitRow>& rows, const QString& name) {
            return std::count_if(rows.cbegin(), rows.cend(),
                                 [&name](const ProductProfitRow& r) { return r.productName == name; });
        };
        QCOMPARE(named(read(), QStringLiteral("Renamed during")), 0);
        std::atomic<bool> done{false};
        JoinedProductSales::setPartReadForTesting([&](std::size_t part) {
            if (int(part) == renamedPart && !done.exchange(true)) {
                commitElsewhere(path, QStringLiteral("UPDATE products SET name = ? WHERE id = ?"),
                                {QStringLiteral("Renamed during"), renamed});
            }
        });
        const QList<ProductProfitRow> during = read();
        JoinedProductSales::setPartReadForTesting({});
        QVERIFY(done.load());
        QCOMPARE(named(during, QStringLiteral("Renamed during")), 1);
        QVERIFY(ReportRowsMatch::same(during, ProductProfitReader::groupedRows(db, kOrg, kBranch, period, {})));
        // Between two reads, on the caller's connection.
        Sql::exec(db, "UPDATE products SET name = ? WHERE id = ?", {QStringLiteral("Renamed between"), renamed});
        const QList<ProductProfitRow> after = read();
        QCOMPARE(named(after, QStringLiteral("Renamed during")), 0);
        QCOMPARE(named(after, QStringLiteral("Renamed between")), 1);
        QVERIFY(ReportRowsMatch::same(after, ProductProfitReader::groupedRows(db, kOrg, kBranch, period, {})));
    }

    // A transaction open on the caller's connection: its rows are not the
    // kept connections' to see, so all is read on it alone, its own
    // uncommitted rename included.
    void anOpenTransactionReadsAlone() {
        QSqlDatabase db = _scope->db();
        const ReportPeriod period(QDate(2026, 3, 1), QDate(2026, 3, 31));
        std::atomic<int> rangesRead{0};
        JoinedProductSales::setPartReadForTesting([&rangesRead](std::size_t) { ++rangesRead; });
        QVERIFY(db.transaction());
        Sql::exec(db, "UPDATE products SET name = ? WHERE id = ?", {QStringLiteral("Not yet committed"), _ids[12]});
        const QList<ProductProfitRow> read = profitRows(ProductPeriodSales::read(db, kOrg, kBranch, period, {}, 4));
        const QList<ProductProfitRow> grouped = ProductProfitReader::groupedRows(db, kOrg, kBranch, period, {});
        QVERIFY(db.rollback());
        QCOMPARE(rangesRead.load(), 0);
        QVERIFY(std::any_of(read.cbegin(), read.cend(),
                            [](const ProductProfitRow& r) { return r.productName == QStringLiteral("Not yet committed"); }));
        QVERIFY(ReportRowsMatch::same(read, grouped));
    }
};

QTEST_GUILESS_MAIN(TestJoinedProductSales)
#include "tst_joined_product_sales.moc"

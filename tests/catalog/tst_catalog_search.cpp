// Product search (full text first, substring second), exact barcode lookup
// through products and sale units, listings and counts, on a real database.
#include "domain/accounting_service.h"
#include "core/domain_context.h"
#include "catalog/catalog_service.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/test_rows.h"

#include <QtTest>
#include <memory>

namespace {
QStringList names(const std::vector<QVariantMap>& rows) {
    QStringList out;
    for (const QVariantMap& r : rows) {
        out << r.value("name").toString();
    }
    return out;
}
} // namespace

class TstCatalogSearch : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<CatalogTestScope> _s;
    AccountingService& svc() { return _s->service(); }

    void rawProduct(const QString& id, const QString& name, const QVariantMap& extra = {}, const QString& branch = "br-1") {
        QVariantMap v{{"id", id}, {"organizationId", CatalogTestScope::kOrg}, {"branchId", branch}, {"name", name},
                      {"createdAt", "2026-01-01T00:00:00.000"}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        QSqlDatabase d = _s->db();
        TestRows::insert(d, "products", v);
    }
    void saleUnit(const QString& productId, const QString& unit, const QString& barcode, int sortOrder = 0) {
        QSqlDatabase d = _s->db();
        TestRows::insert(d, "product_sale_units",
                         {{"id", productId + unit}, {"organizationId", CatalogTestScope::kOrg},
                          {"branchId", CatalogTestScope::kBranch}, {"productId", productId}, {"unitName", unit},
                          {"toBaseFactor", 12.0}, {"barcode", barcode}, {"sortOrder", sortOrder},
                          {"createdAt", "2026-01-01T00:00:00.000"}});
    }

private slots:
    void init() { _s = std::make_unique<CatalogTestScope>(); }
    void cleanup() { _s.reset(); }

    void blankQueryTakesNoSession() {
        svc().context().clearSession();
        QVERIFY(svc().catalog().searchProducts("   ", 50).empty());
        QVERIFY(svc().catalog().findProductsByExactBarcode("  ").empty());
        QVERIFY(!svc().catalog().getProductById(" "));
        QVERIFY(svc().catalog().warehouseStockQtyByProductId(" ").empty());
        QVERIFY(!svc().context().session().has_value());
    }

    void matchExpressionDoublesQuotes_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expression");
        QTest::newRow("plain") << "milk" << "name:\"milk\"* OR barcode:\"milk\"*";
        QTest::newRow("quote") << "12\" pipe" << "name:\"12\"\" pipe\"* OR barcode:\"12\"\" pipe\"*";
        QTest::newRow("empty") << "" << "";
    }
    void matchExpressionDoublesQuotes() {
        QFETCH(QString, query);
        QFETCH(QString, expression);
        QCOMPARE(CatalogService::productsFtsMatchQuery(query), expression);
    }

    void fullTextFirstSubstringOnlyWhenNothingFound() {
        rawProduct("p1", "Apple juice", {{"sortOrder", 2}});
        rawProduct("p2", "pineapple can", {{"sortOrder", 1}});
        rawProduct("p3", "حليب نيدو", {{"barcode", "6281000"}});
        // A token prefix: full text answers alone, the mid-word match stays out.
        QCOMPARE(names(svc().catalog().searchProducts("appl", 20)), QStringList{"Apple juice"});
        // Found only inside a word: the substring query answers.
        QCOMPARE(names(svc().catalog().searchProducts("neapp", 20)), QStringList{"pineapple can"});
        // Percent acts as a wildcard there.
        QCOMPARE(names(svc().catalog().searchProducts("p%e c", 20)), QStringList{"pineapple can"});
        // Arabic name prefix and barcode prefix.
        QCOMPARE(names(svc().catalog().searchProducts("حلي", 20)), QStringList{"حليب نيدو"});
        QCOMPARE(names(svc().catalog().searchProducts("62810", 20)), QStringList{"حليب نيدو"});
        // A quote in the query is escaped and still matches.
        rawProduct("p4", "Pipe 12\" long");
        QCOMPARE(names(svc().catalog().searchProducts("12\" lo", 20)), QStringList{"Pipe 12\" long"});
        // Operator words inside the query are plain words of the phrase.
        QCOMPARE(names(svc().catalog().searchProducts("juice OR", 20)).size(), 0);
    }

    void searchWorksWithoutIndexTable() {
        rawProduct("p1", "Apple juice");
        QSqlDatabase d = _s->db();
        for (const char* t : {"products_fts_ai", "products_fts_au", "products_fts_ad"}) {
            Sql::exec(d, QString("DROP TRIGGER IF EXISTS %1").arg(t));
        }
        Sql::exec(d, "DROP TABLE products_fts");
        QCOMPARE(names(svc().catalog().searchProducts("apple", 20)), QStringList{"Apple juice"});
    }

    void limitIsClamped_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("expected");
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("negative") << -4 << 1;
        QTest::newRow("within") << 37 << 37;
        QTest::newRow("above") << 500 << 200;
    }
    void limitIsClamped() {
        QFETCH(int, limit);
        QFETCH(int, expected);
        QSqlDatabase d = _s->db();
        Sql::exec(d, "BEGIN");
        for (int i = 0; i < 230; ++i) {
            rawProduct(QString("p%1").arg(i), QString("item %1").arg(i, 3, 10, QChar('0')), {{"sortOrder", i}});
        }
        Sql::exec(d, "COMMIT");
        QCOMPARE(int(svc().catalog().searchProducts("item", limit).size()), expected);
        QCOMPARE(int(svc().catalog().listProductsPage(false, limit).size()), expected);
        // A negative offset reads from the start.
        QCOMPARE(svc().catalog().listProductsPage(false, 3, false, -5).front().value("name").toString(), QString("item 000"));
        QCOMPARE(svc().catalog().listProductsPage(false, 3, false, 10).front().value("name").toString(), QString("item 010"));
    }

    void pickerFilterAndCategoryListing() {
        QSqlDatabase d = _s->db();
        Sql::exec(d, "INSERT INTO product_categories (id, organizationId, branchId, name, createdAt) VALUES "
                     "('c1', 'org-1', 'br-1', 'Drinks', 'x')");
        rawProduct("p1", "Cola visible", {{"barcode", "111"}, {"categoryId", "c1"}});
        rawProduct("p2", "Cola hidden", {{"barcode", "222"}, {"isHidden", 1}, {"categoryId", "c1"}});
        rawProduct("p3", "Cola frozen", {{"barcode", "333"}, {"isFrozen", 1}});
        rawProduct("p4", "Cola empty cat", {{"categoryId", ""}});
        rawProduct("p5", "Cola other branch", {}, "br-2");
        QCOMPARE(names(svc().catalog().searchProducts("cola", 20)).size(), 2);
        QCOMPARE(svc().catalog().searchProducts("cola", 20, false).size(), size_t(4));
        QVERIFY(svc().catalog().findProductsByExactBarcode("222").empty());
        QCOMPARE(svc().catalog().findProductsByExactBarcode("222", false).size(), size_t(1));
        QCOMPARE(svc().catalog().countProducts(true), qint64(2));
        QCOMPARE(svc().catalog().countProducts(false), qint64(4));
        QCOMPARE(svc().catalog().listProductsPage(true, 50).size(), size_t(2));
        QCOMPARE(svc().catalog().listProductsByCategory("c1").size(), size_t(2)); // hidden included
        QCOMPARE(names(svc().catalog().listProductsByCategory("__none__")),
                 (QStringList{"Cola empty cat", "Cola frozen"}));
        QVERIFY(svc().catalog().listProductsByCategory("  ").empty());
    }

    void barcodeLookupMergesProductsAndSaleUnits() {
        rawProduct("p1", "Water 1L", {{"barcode", "ABC1"}});
        rawProduct("p2", "Water pack", {{"barcode", "999"}});
        rawProduct("p3", "Stored with blanks", {{"barcode", " X9 "}});
        saleUnit("p1", "Carton", "abc1", 1);
        saleUnit("p2", "Box", "abc1", 1);
        saleUnit("p2", "Crate", "abc1", 2);

        const auto rows = svc().catalog().findProductsByExactBarcode("  abc1 ");
        QCOMPARE(rows.size(), size_t(2));
        // The product match keeps its place and learns the sale unit's name.
        QCOMPARE(rows[0].value("id").toString(), QString("p1"));
        QCOMPARE(rows[0].value("matchedSaleUnit").toString(), QString("Carton"));
        // Found only through sale units: the first row's unit.
        QCOMPARE(rows[1].value("id").toString(), QString("p2"));
        QCOMPARE(rows[1].value("matchedSaleUnit").toString(), QString("Box"));
        QCOMPARE(rows[1].value("saleUnits").toList().size(), 2);
        // A product match alone carries no matched unit but its sale units.
        const auto own = svc().catalog().findProductsByExactBarcode("999");
        QCOMPARE(own.size(), size_t(1));
        QVERIFY(!own[0].contains("matchedSaleUnit") || own[0].value("matchedSaleUnit").isNull());
        QCOMPARE(own[0].value("saleUnits").toList().size(), 2);
        // A stored barcode with blanks is compared as stored.
        QVERIFY(svc().catalog().findProductsByExactBarcode("X9").empty());
    }

    void saleUnitsAttachedInSlices() {
        QSqlDatabase d = _s->db();
        Sql::exec(d, "BEGIN");
        QStringList ids;
        for (int i = 0; i < 1000; ++i) {
            const QString id = QString("p%1").arg(i, 4, 10, QChar('0'));
            rawProduct(id, "bulk " + id);
            ids << id;
            if (i == 0 || i == 450 || i == 999) {
                saleUnit(id, "Box", QString("b%1").arg(i));
            }
        }
        Sql::exec(d, "COMMIT");
        const auto map = CatalogService::productSaleUnitsForIds(d, "org-1", "br-1", ids);
        QCOMPARE(map.size(), 3);
        QVERIFY(map.contains("p0450") && map.contains("p0999") && map.contains("p0000"));
        QVERIFY(CatalogService::productSaleUnitsForIds(d, "org-1", "br-1", {}).isEmpty());
        // Every listed row carries a list, empty when the product has none.
        const auto rows = svc().catalog().searchProducts("bulk", 200);
        for (const QVariantMap& r : rows) {
            QVERIFY(r.contains("saleUnits"));
        }
        QVERIFY(!svc().catalog().searchProducts("bulk", 5, true, false).front().contains("saleUnits"));
    }

    void favouriteOfMissingProductStillAudits() {
        svc().catalog().setProductFavorite("nope", true);
        QCOMPARE(_s->count("SELECT COUNT(*) FROM auditLogs WHERE entityId = 'nope' AND details = 'Set product favorite'"),
                 qint64(1));
        rawProduct("p1", "Fav");
        svc().catalog().setProductFavorite("p1", true);
        QCOMPARE(svc().catalog().listProductsPage(false, 10, true).size(), size_t(1));
        svc().catalog().setProductFavorite("p1", false);
        QVERIFY(svc().catalog().listProductsPage(false, 10, true).empty());
    }

    void productByNameAndId() {
        rawProduct("p1", "Sugar 1kg");
        QCOMPARE(svc().catalog().productIdByName("  sugar 1KG "), std::optional<QString>("p1"));
        QVERIFY(!svc().catalog().productIdByName("salt"));
        QCOMPARE(svc().catalog().getProductById(" p1 ")->value("name").toString(), QString("Sugar 1kg"));
        QVERIFY(!svc().catalog().getProductById("p2"));
    }
};

QTEST_GUILESS_MAIN(TstCatalogSearch)
#include "tst_catalog_search.moc"

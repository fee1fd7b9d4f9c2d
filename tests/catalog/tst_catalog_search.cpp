// Product search (full text first, substring second), exact barcode lookup
// through products and sale units, listings and counts, on a real database.
#include "domain/accounting_service.h"
#include "core/domain_context.h"
#include "catalog/catalog_service.h"
#include "catalog/product_full_text_page.h"
#include "core/catalog_text.h"
#include "storage/sql.h"
#include "storage/sql_like_pattern.h"
#include "support/sqlite_work_count.h"
#include "support/catalog_test_scope.h"
#include "support/test_rows.h"

#include <QRandomGenerator>
#include <QtTest>
#include <memory>

namespace {
QStringList names(const std::vector<ProductRow>& rows) {
    QStringList out;
    for (const ProductRow& r : rows) {
        out << r.name;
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
        // Percent is no wildcard there.
        QVERIFY(svc().catalog().searchProducts("p%e c", 20).empty());
        // Arabic name prefix and barcode prefix.
        QCOMPARE(names(svc().catalog().searchProducts("حلي", 20)), QStringList{"حليب نيدو"});
        QCOMPARE(names(svc().catalog().searchProducts("62810", 20)), QStringList{"حليب نيدو"});
        // A quote in the query is escaped and still matches.
        rawProduct("p4", "Pipe 12\" long");
        QCOMPARE(names(svc().catalog().searchProducts("12\" lo", 20)), QStringList{"Pipe 12\" long"});
        // Operator words inside the query are plain words of the phrase.
        QCOMPARE(names(svc().catalog().searchProducts("juice OR", 20)).size(), 0);
    }

    // "%" and "_" typed in the search are the characters themselves, as
    // everywhere else: they match only names and barcodes that hold them.
    void wildcardCharactersMatchThemselves_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("percent") << "%" << QStringList{"Tea 100% green"};
        QTest::newRow("underscore") << "_" << QStringList{"cable_7"};
        QTest::newRow("percent between letters") << "p%e" << QStringList{};
        QTest::newRow("underscore between letters") << "e_7" << QStringList{"cable_7"};
        QTest::newRow("underscore for a letter") << "c_ble" << QStringList{};
        QTest::newRow("backslash") << "\\" << QStringList{"B\\W print"};
    }
    void wildcardCharactersMatchThemselves() {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        rawProduct("p1", "Apple juice", {{"sortOrder", 1}});
        rawProduct("p2", "pineapple can", {{"sortOrder", 2}});
        rawProduct("p3", "Tea 100% green", {{"sortOrder", 3}});
        rawProduct("p4", "cable_7", {{"sortOrder", 4}});
        rawProduct("p5", "B\\W print", {{"sortOrder", 5}});
        for (const int walkRows : {2000, 1}) {
            svc().catalog().setSearchWalkRows(walkRows);
            QCOMPARE(names(svc().catalog().searchProducts(query, 20)), found);
        }
    }

    // A pasted wall of text is cut before SQL: the engine never answers
    // "LIKE or GLOB pattern too complex", and the first characters still find
    // the product.
    void overlongSearchTextIsCut_data() {
        QTest::addColumn<QString>("query");
        QTest::newRow("wildcards") << QString(100000, QLatin1Char('%'));
        QTest::newRow("letters after a match") << QStringLiteral("apple") + QString(100000, QLatin1Char('x'));
    }
    void overlongSearchTextIsCut() {
        QFETCH(QString, query);
        rawProduct("p1", "Apple juice");
        // The cut text itself is searched: a run of percent signs is
        // literal, and "apple" followed by x's is in no name.
        QCOMPARE(names(svc().catalog().searchProducts(query, 20)).size(), 0);
    }

    // Products whose names and barcodes exercise the token rules: Arabic
    // with and without harakat, alef and hamza forms, ASCII case, accented
    // Latin, punctuation inside barcodes, hidden and frozen rows, equal sort
    // orders ordered by name, and a sale-unit barcode.
    void trickyCatalogue() {
        struct P { const char* id; const char* name; QVariant barcode; int sort; int hidden; int frozen; };
        const P rows[] = {
            {"a1", "حَلِيب المراعي", "6281000000011", 1, 0, 0},
            {"a2", "حليب المراعي كامل الدسم", "6281000000028", 2, 0, 0},
            {"a3", "إبريق شاي", "ABC-123", 3, 0, 0},
            {"a4", "ابريق قهوة", "abc-456", 3, 0, 0},
            {"a5", "أحمد للتمور", "", 4, 0, 0},
            {"e1", "Coffee Nescafe Gold", "7610000000001", 5, 0, 0},
            {"e2", "coffee beans", QVariant(), 5, 0, 0},
            {"e3", "Café Noir", "7610000000002", 6, 0, 0},
            {"e4", "COFFEE-MATE", "7610000000003", 7, 1, 0},
            {"e5", "Nescafé Classic", "7610000000004", 8, 0, 1},
            {"e6", "Tea 100% green", "6281000000035", 9, 0, 0},
            {"e7", "زيت الزيتون", "ZT-99", 10, 0, 0},
        };
        for (const P& r : rows) {
            rawProduct(r.id, QString::fromUtf8(r.name),
                       {{"barcode", r.barcode}, {"sortOrder", r.sort}, {"isHidden", r.hidden}, {"isFrozen", r.frozen}});
        }
        saleUnit("e1", "carton", "9990000000001");
    }
    // The answer of the full-text statement alone, its substring query when
    // it finds nothing.
    QStringList fullTextIds(const QString& query, int limit, bool picker) {
        QSqlDatabase d = _s->db();
        const QString filter = picker ? " AND COALESCE(p.isHidden, 0) = 0 AND COALESCE(p.isFrozen, 0) = 0" : "";
        const QString order = " ORDER BY p.sortOrder ASC, p.name COLLATE NOCASE ASC LIMIT ?";
        const QString q = query.trimmed();
        std::vector<QVariantMap> rows;
        try {
            rows = Sql::rows(d, "SELECT p.id FROM products_fts f JOIN products p ON p.id = f.productId "
                                "WHERE p.organizationId = ? AND p.branchId = ?" + filter +
                                    " AND products_fts MATCH ?" + order,
                             {CatalogTestScope::kOrg, CatalogTestScope::kBranch,
                              CatalogService::productsFtsMatchQuery(q), limit});
        } catch (const std::exception&) {
            rows.clear();
        }
        if (rows.empty()) {
            const QString pattern = SqlLikePattern::contains(q);
            rows = Sql::rows(d, "SELECT p.id FROM products p WHERE p.organizationId = ? AND p.branchId = ?" + filter +
                                    " AND (p.name LIKE ? ESCAPE '\\' OR COALESCE(p.barcode, '') LIKE ? ESCAPE '\\')" +
                                    order,
                             {CatalogTestScope::kOrg, CatalogTestScope::kBranch, pattern, pattern, limit});
        }
        QStringList out;
        for (const QVariantMap& r : rows) out << r.value("id").toString();
        return out;
    }
    static QStringList ids(const std::vector<ProductRow>& rows) {
        QStringList out;
        for (const ProductRow& r : rows) out << r.id;
        return out;
    }

    void catalogueWalkAgreesWithFullText_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("picker");
        const char* queries[] = {
            "حليب", "حل", "ح", "حَلِيب", "حليب الم", "حليب المراعي", "المراعي كا", "ابريق", "إبريق", "أحمد",
            "احمد", "زيت الز", "coffee", "COFFEE", "Coffee N", "coffee nescafe g", "cof", "c", "C", "cafe",
            "café", "nescafe", "mate", "6281", "628100000002", "7", "abc", "ABC-1", "abc 4", "123", "99",
            "9990000000001", "zzz", "ffee", "100%", "%", "\"", "-", "tea 100", "  coffee  ", "gold coffee"};
        for (const char* q : queries) {
            for (const int limit : {80, 2}) {
                for (const bool picker : {true, false}) {
                    QTest::addRow("%s|%d|%s", q, limit, picker ? "picker" : "all")
                        << QString::fromUtf8(q) << limit << picker;
                }
            }
        }
    }
    void catalogueWalkAgreesWithFullText() {
        QFETCH(QString, query);
        QFETCH(int, limit);
        QFETCH(bool, picker);
        trickyCatalogue();
        const QStringList expected = fullTextIds(query, limit, picker);
        // Reading the whole branch in catalogue order, a walk cut short
        // before the page fills, and a walk too short to fill the page (the
        // full-text query answers) all give the full-text answer.
        for (const int walkRows : {2000, 5, 1}) {
            svc().catalog().setSearchWalkRows(walkRows);
            QCOMPARE(ids(svc().catalog().searchProducts(query, limit, picker)), expected);
        }
    }

    // The full-text page read either way (the sort index walked, or the
    // matches read and sorted) is the page of the plain join of the
    // full-text table with the products, in catalogue order.
    void fullTextPageEitherWayIsTheJoinsPage_data() { catalogueWalkAgreesWithFullText_data(); }
    void fullTextPageEitherWayIsTheJoinsPage() {
        QFETCH(QString, query);
        QFETCH(int, limit);
        QFETCH(bool, picker);
        trickyCatalogue();
        rawProduct("o1", "حليب فرع آخر", {{"sortOrder", 0}}, "br-2");
        QSqlDatabase d = _s->db();
        const QString filter = picker ? CatalogText::pickerFilter() : QString();
        const QString match = CatalogService::productsFtsMatchQuery(query.trimmed());
        std::optional<QStringList> expected;
        try {
            QStringList joined;
            for (const QVariantMap& r :
                 Sql::rows(d, "SELECT p.id FROM products_fts f JOIN products p ON p.id = f.productId "
                              "WHERE p.organizationId = ? AND p.branchId = ?" + filter +
                                  " AND products_fts MATCH ? ORDER BY p.sortOrder ASC, p.name COLLATE NOCASE ASC "
                                  "LIMIT ?",
                           {CatalogTestScope::kOrg, CatalogTestScope::kBranch, match, limit})) {
                joined << r.value("id").toString();
            }
            expected = joined;
        } catch (const std::exception&) {
        }
        for (const int walkFrom : {1, 3, 1000}) {
            std::optional<QStringList> got;
            try {
                QStringList read;
                for (const QVariantMap& r : ProductFullTextPage::read(d, CatalogTestScope::kOrg,
                                                                      CatalogTestScope::kBranch, match, filter,
                                                                      limit, walkFrom)) {
                    QCOMPARE(r.value("organizationId").toString(), CatalogTestScope::kOrg);
                    read << r.value("id").toString();
                }
                got = read;
            } catch (const std::exception&) {
            }
            QCOMPARE(got, expected);
        }
    }

    // A random catalogue larger than the walk, so the in-memory index
    // answers: every typed prefix of its names and barcodes, and phrases
    // over them, give what the full-text statement gives.
    void searchIndexAgreesWithFullTextOnRandomCatalogue() {
        const QStringList words{"حليب",   "حلاوة",       "المراعي", "نيدو",  "شاي",   "قهوة",
                                "إبريق",  "ابريق",       "زيت",     "زيتون", "milk",  "Milo",
                                "coffee", "COFFEE-MATE", "nescafe", "tea",   "green", "100%",
                                "oil",    "Café",        "olive",   "x1",    "X10",   "a-b"};
        QRandomGenerator random(7);
        QSqlDatabase d = _s->db();
        Sql::exec(d, "BEGIN");
        QStringList texts;
        for (int i = 0; i < 300; ++i) {
            QStringList name;
            const int n = 1 + int(random.bounded(4));
            for (int w = 0; w < n; ++w) {
                name << words.at(int(random.bounded(words.size())));
            }
            const QString barcode = random.bounded(5) == 0
                                        ? QString()
                                        : QString("62%1").arg(random.bounded(100000), 5, 10, QChar('0'));
            name << QString::number(i);
            rawProduct(QString("r%1").arg(i), name.join(random.bounded(3) == 0 ? "  " : " "),
                       {{"barcode", barcode.isEmpty() ? QVariant() : QVariant(barcode)},
                        {"sortOrder", int(random.bounded(20))},
                        {"isHidden", random.bounded(10) == 0 ? 1 : 0},
                        {"isFrozen", random.bounded(10) == 0 ? 1 : 0}});
            texts << name.join(" ") << barcode;
        }
        Sql::exec(d, "COMMIT");
        svc().catalog().setSearchWalkRows(50);
        QStringList queries;
        for (const QString& t : texts.mid(0, 120)) {
            for (int len = 1; len <= t.size(); len += 1 + int(random.bounded(4))) {
                queries << t.left(len);
            }
        }
        queries << "حليب ا"
                << "coffee mate"
                << "coffee-m"
                << "cafe"
                << "café"
                << "x1"
                << "x"
                << "62"
                << "zz";
        for (const QString& q : queries) {
            for (const bool picker : {true, false}) {
                for (const int limit : {18, 80}) {
                    const QStringList expected = fullTextIds(q, limit, picker);
                    const QStringList got = ids(svc().catalog().searchProducts(q, limit, picker));
                    if (got != expected) {
                        qWarning().noquote() << "query" << q << "limit" << limit << "picker" << picker;
                    }
                    QCOMPARE(got, expected);
                }
            }
        }
    }

    // A text no name or barcode starts a word with is looked for inside
    // them: answered from the index as the database's LIKE answers it
    // (letters of the ASCII range in either case, every other character
    // only itself, "%", "_" and "\\" as themselves), without reading the
    // branch's rows; a barcode stored as a number leaves it to the database.
    void substringSearchAgreesWithTheDatabase_data() {
        QTest::addColumn<bool>("numberBarcode");
        QTest::newRow("texts") << false;
        QTest::newRow("a barcode stored as a number") << true;
    }
    void substringSearchAgreesWithTheDatabase() {
        QFETCH(bool, numberBarcode);
        const QStringList words{"Pineapple", "pineAPPLE", "حليب", "الحليب", "100%", "a_b", "B\\W", "x-ray", "Milo"};
        // Words only the full-text index folds, on few products: with many
        // the key is answered by the full-text table before the index.
        const QStringList folded{"CAFÉ", "café", "Ünïcode"};
        QRandomGenerator random(11);
        QSqlDatabase d = _s->db();
        Sql::exec(d, "BEGIN");
        constexpr int kProducts = 240;
        for (int i = 0; i < kProducts; ++i) {
            QStringList name;
            for (int w = 0, n = 1 + int(random.bounded(3)); w < n; ++w) {
                name << words.at(int(random.bounded(words.size())));
            }
            if (i % 10 == 0) {
                name << folded.at((i / 10) % folded.size());
            }
            name << QString::number(i);
            const int kind = int(random.bounded(4));
            const QVariant barcode = kind == 0   ? QVariant()
                                     : kind == 1 ? QVariant(QString("ab%1CD").arg(i))
                                                 : QVariant(QString("62%1").arg(i * 37, 5, 10, QChar('0')));
            rawProduct(QString("s%1").arg(i), name.join(" "),
                       {{"barcode", barcode}, {"sortOrder", int(random.bounded(20))},
                        {"isHidden", random.bounded(8) == 0 ? 1 : 0}});
        }
        if (numberBarcode) {
            rawProduct("n1", "plain 1", {{"barcode", 4455667}});
        }
        Sql::exec(d, "COMMIT");
        svc().catalog().setSearchWalkRows(50);
        // The index is built at the first key.
        QVERIFY(!svc().catalog().searchProducts("Milo", 5).empty());
        const QStringList queries{"neapp", "NEAPP", "eAPp", "afé", "AFÉ", "afe", "nïco", "NÏCO", "لحلي", "0%",
                                  "_b", "\\w", "B\\", "-ra", "bcd", "BC", "5566", "556", "o 1", "zzq"};
        for (const QString& q : queries) {
            for (const bool picker : {true, false}) {
                for (const int limit : {5, 80}) {
                    SqliteWorkCount work(d);
                    const QStringList got = ids(svc().catalog().searchProducts(q, limit, picker));
                    const bool scanned = work.statementTexts().join('\n').contains(QStringLiteral(" LIKE "));
                    work.reset();
                    if (got != fullTextIds(q, limit, picker)) {
                        qWarning().noquote() << "query" << q << "limit" << limit << "picker" << picker;
                    }
                    QCOMPARE(got, fullTextIds(q, limit, picker));
                    // The branch's rows are not scanned for it, unless a
                    // barcode is no text.
                    if (!numberBarcode) {
                        QVERIFY2(!scanned, qPrintable(q));
                    }
                }
            }
        }
    }

    // The index is kept current whoever changes the products, without
    // being told: rows written by plain statements, a change rolled back
    // after a search saw it, and a commit by another connection.
    void searchIndexFollowsEveryChange_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("query");
        QTest::newRow("insert")
            << "INSERT INTO products (id, organizationId, branchId, name, salePrice, costPrice, "
               "createdAt) VALUES ('new', 'org-1', 'br-1', 'item new', 1, 1, 'x')"
            << "item n";
        QTest::newRow("rename") << "UPDATE products SET name = 'renamed item' WHERE id = 'p7'"
                                << "renamed";
        QTest::newRow("barcode") << "UPDATE products SET barcode = 'ZX-7' WHERE id = 'p7'"
                                 << "zx";
        QTest::newRow("sort order") << "UPDATE products SET sortOrder = -1 WHERE id = 'p7'"
                                    << "item";
        QTest::newRow("hidden") << "UPDATE products SET isHidden = 1 WHERE id = 'p3'"
                                << "item";
        QTest::newRow("frozen") << "UPDATE products SET isFrozen = 1 WHERE id = 'p0'"
                                << "item";
        QTest::newRow("delete") << "DELETE FROM products WHERE id = 'p1'"
                                << "item";
        QTest::newRow("other branch") << "UPDATE products SET branchId = 'br-2' WHERE id = 'p2'"
                                      << "item";
    }
    void searchIndexFollowsEveryChange() {
        QFETCH(QString, change);
        QFETCH(QString, query);
        QSqlDatabase d = _s->db();
        for (int i = 0; i < 12; ++i) {
            rawProduct(QString("p%1").arg(i), QString("item %1").arg(i), {{"sortOrder", i}});
        }
        svc().catalog().setSearchWalkRows(1);
        QCOMPARE(ids(svc().catalog().searchProducts(query, 5)), fullTextIds(query, 5, true));
        Sql::exec(d, change);
        QCOMPARE(ids(svc().catalog().searchProducts(query, 5)), fullTextIds(query, 5, true));
        // Seen inside a transaction, then rolled back: the next search
        // forgets it, also after a different change.
        Sql::exec(d, "BEGIN");
        Sql::exec(d, "UPDATE products SET name = 'item gone' WHERE id = 'p4'");
        QVERIFY(ids(svc().catalog().searchProducts("item gone", 5)).contains("p4"));
        Sql::exec(d, "ROLLBACK");
        Sql::exec(d, "UPDATE products SET name = 'item kept' WHERE id = 'p5'");
        QVERIFY(svc().catalog().searchProducts("item gone", 5).empty());
        QCOMPARE(ids(svc().catalog().searchProducts("item kept", 5)), QStringList{"p5"});
        // Another connection's commit.
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
            other.setDatabaseName(d.databaseName());
            QVERIFY(other.open());
            Sql::exec(other, "UPDATE products SET name = 'item elsewhere' WHERE id = 'p6'");
            other.close();
        }
        QSqlDatabase::removeDatabase("other");
        QCOMPARE(ids(svc().catalog().searchProducts("item elsewhere", 5)), QStringList{"p6"});
    }

    // After a product is added, renamed or moved the next keystroke reads
    // that product again, not the branch: the rows SQLite hands back stay
    // the same for a catalogue of 100 products as for one of 3,000.
    void searchAfterAChangeReadsOnlyTheChange() {
        QSqlDatabase d = _s->db();
        svc().catalog().setSearchWalkRows(1);
        const auto addProducts = [&](int from, int to) {
            Sql::exec(d, "BEGIN");
            for (int i = from; i < to; ++i) {
                rawProduct(QString("p%1").arg(i), QString("item %1").arg(i), {{"sortOrder", i % 7}});
            }
            Sql::exec(d, "COMMIT");
        };
        qint64 rowsRead[2] = {0, 0};
        for (const int round : {0, 1}) {
            addProducts(round == 0 ? 0 : 100, round == 0 ? 100 : 3000);
            QCOMPARE(svc().catalog().searchProducts("item", 5).size(), size_t(5)); // the index is built
            const QStringList changes{
                QString("INSERT INTO products (id, organizationId, branchId, name, salePrice, costPrice, createdAt) "
                        "VALUES ('new%1', 'org-1', 'br-1', 'fresh item %1', 1, 1, 'x')")
                    .arg(round),
                QString("UPDATE products SET name = 'renamed %1' WHERE id = 'p3'").arg(round),
                QString("UPDATE products SET sortOrder = -1 - %1 WHERE id = 'p5'").arg(round)};
            for (const QString& change : changes) {
                Sql::exec(d, change);
                QStringList found;
                {
                    SqliteWorkCount work(d);
                    found = ids(svc().catalog().searchProducts("item", 5));
                    rowsRead[round] = std::max(rowsRead[round], work.rows());
                }
                QCOMPARE(found, fullTextIds("item", 5, true));
            }
            QCOMPARE(ids(svc().catalog().searchProducts(QString("renamed %1").arg(round), 5)), QStringList{"p3"});
        }
        QVERIFY2(rowsRead[1] <= 2 * rowsRead[0],
                 qPrintable(QString("rows read: %1 on the small, %2 on the large").arg(rowsRead[0]).arg(rowsRead[1])));
    }

    // The index built on a worker: until it is in, a key answers from the
    // full-text table; once in, it is taken with the changes this
    // connection made since (read again alone, not the branch); a build
    // another connection wrote under is dropped and the index built here.
    void searchIndexBuiltOnAWorker() {
        QSqlDatabase d = _s->db();
        Sql::exec(d, "BEGIN");
        for (int i = 0; i < 400; ++i) {
            rawProduct(QString("p%1").arg(i), QString("item %1").arg(i), {{"sortOrder", i % 9}});
        }
        Sql::exec(d, "COMMIT");
        svc().catalog().setSearchWalkRows(1);
        CatalogService& catalog = svc().catalog();
        catalog.prepareSearchIndexInBackground();
        Sql::exec(d, "UPDATE products SET name = 'renamed early' WHERE id = 'p3'");
        QCOMPARE(ids(catalog.searchProducts("item", 5)), fullTextIds("item", 5, true));
        QTRY_VERIFY(!catalog.searchIndexBuilding());
        Sql::exec(d, "UPDATE products SET name = 'renamed late', sortOrder = -5 WHERE id = 'p5'");
        const QStringList expected = fullTextIds("item", 5, true);
        {
            SqliteWorkCount work(d);
            QCOMPARE(ids(catalog.searchProducts("item", 5)), expected);
            // A build here would read the 400 products and their 400
            // full-text rows.
            QVERIFY2(work.rows() < 100, qPrintable(QString::number(work.rows())));
        }
        QCOMPARE(ids(catalog.searchProducts("renamed early", 5)), QStringList{"p3"});
        QCOMPARE(ids(catalog.searchProducts("renamed late", 5)), QStringList{"p5"});

        // Another connection writes: once while a build is under way (its
        // marks are older than the write, so it is dropped), once after.
        const auto writeElsewhere = [&](const QString& sql) {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
            other.setDatabaseName(d.databaseName());
            QVERIFY(other.open());
            Sql::exec(other, sql);
            other.close();
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase("other");
        };
        catalog.prepareSearchIndexInBackground();
        writeElsewhere("UPDATE products SET name = 'item elsewhere' WHERE id = 'p6'");
        QTRY_VERIFY(!catalog.searchIndexBuilding());
        for (const QString& query : {QString("item elsewhere"), QString("item")}) {
            // Answered from the full-text table (its matches and their
            // products) while the index is built again on the worker; a
            // whole build here would add the 400 products and their 400
            // full-text rows.
            const QStringList want = fullTextIds(query, 5, true);
            SqliteWorkCount work(d);
            QCOMPARE(ids(catalog.searchProducts(query, 5)), want);
            QVERIFY2(work.rows() < 800, qPrintable(QString::number(work.rows())));
        }
        QTRY_VERIFY(!catalog.searchIndexBuilding());
        writeElsewhere("UPDATE products SET name = 'item far' WHERE id = 'p7'");
        QCOMPARE(ids(catalog.searchProducts("item far", 5)), QStringList{"p7"});
        QTRY_VERIFY(!catalog.searchIndexBuilding());
        const QStringList want = fullTextIds("item", 5, true);
        SqliteWorkCount work(d);
        QCOMPARE(ids(catalog.searchProducts("item", 5)), want);
        QVERIFY2(work.rows() < 100, qPrintable(QString::number(work.rows())));
    }

    // A text that found nothing, typed further, finds nothing without
    // searching again; a product added meanwhile is found.
    void searchThatFoundNothingStaysEmptyUntilProductsChange() {
        for (int i = 0; i < 4; ++i) {
            rawProduct(QString("p%1").arg(i), QString("item %1").arg(i));
        }
        svc().catalog().setSearchWalkRows(1);
        QVERIFY(svc().catalog().searchProducts("qz", 5).empty());
        QVERIFY(svc().catalog().searchProducts("qzx", 5).empty());
        rawProduct("q", "qzxy tool");
        QCOMPARE(names(svc().catalog().searchProducts("qzx", 5)), QStringList{"qzxy tool"});
        QCOMPARE(names(svc().catalog().searchProducts("zxy", 5)), QStringList{"qzxy tool"});
    }

    void catalogueWalkAnswersBeforeFullText() {
        rawProduct("p1", "Apple juice", {{"sortOrder", 1}});
        rawProduct("p2", "pineapple can", {{"sortOrder", 2}});
        QSqlDatabase d = _s->db();
        // With the full-text rows gone the full-text query finds nothing and
        // the substring query answers; the walk does not read them.
        Sql::exec(d, "DELETE FROM products_fts");
        QCOMPARE(names(svc().catalog().searchProducts("appl", 20)), QStringList{"Apple juice"});
        // A walk too short for the branch leaves the answer to them.
        svc().catalog().setSearchWalkRows(1);
        QCOMPARE(names(svc().catalog().searchProducts("appl", 20)), (QStringList{"Apple juice", "pineapple can"}));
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
        QCOMPARE(svc().catalog().listProductsPage(false, 3, false, -5).front().name, QString("item 000"));
        QCOMPARE(svc().catalog().listProductsPage(false, 3, false, 10).front().name, QString("item 010"));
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
        QCOMPARE(rows[0].id, QString("p1"));
        QCOMPARE(rows[0].matchedSaleUnit, std::optional<QString>("Carton"));
        // Found only through sale units: the first row's unit.
        QCOMPARE(rows[1].id, QString("p2"));
        QCOMPARE(rows[1].matchedSaleUnit, std::optional<QString>("Box"));
        QCOMPARE(rows[1].saleUnits->size(), size_t(2));
        // A product match alone carries no matched unit but its sale units.
        const auto own = svc().catalog().findProductsByExactBarcode("999");
        QCOMPARE(own.size(), size_t(1));
        QVERIFY(!own[0].matchedSaleUnit);
        QCOMPARE(own[0].saleUnits->size(), size_t(2));
        QCOMPARE(own[0].saleUnits->front().unitName, QString("Box"));
        QCOMPARE(own[0].saleUnits->back().unitName, QString("Crate"));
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
        QCOMPARE(map.value("p0450").size(), size_t(1));
        QCOMPARE(map.value("p0450").front().barcode, std::optional<QString>("b450"));
        // Every listed row carries a list, empty when the product has none.
        const auto rows = svc().catalog().searchProducts("bulk", 200);
        for (const ProductRow& r : rows) {
            QVERIFY(r.saleUnits.has_value());
        }
        QVERIFY(rows.front().saleUnits->size() == 1 && rows.back().saleUnits->empty());
        QVERIFY(!svc().catalog().searchProducts("bulk", 5, true, false).front().saleUnits);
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
        QCOMPARE(svc().catalog().getProductById(" p1 ")->name, QString("Sugar 1kg"));
        QVERIFY(!svc().catalog().getProductById("p2"));
    }

    // The typed rows keep what is stored: a null text apart from an empty
    // one, 0/1 flags, doubles and integers as written; the same row whatever
    // listing hands it out.
    void rowsCarryTheStoredColumns() {
        rawProduct("p1", "Tea",
                   {{"barcode", ""},
                    {"description", QVariant()},
                    {"unitName", "box"},
                    {"salePrice", 0.1},
                    {"costPrice", 1e-12},
                    {"stockQty", -2.5},
                    {"isService", 1},
                    {"isFavorite", 1},
                    {"sortOrder", 7},
                    {"expiryDate", "2027-01-02"},
                    {"cloudRowVersion", 3}});
        saleUnit("p1", "Box", "B-1", 4);
        const ProductRow p = *svc().catalog().getProductById("p1");
        QCOMPARE(p.organizationId, CatalogTestScope::kOrg);
        QCOMPARE(p.branchId, QString("br-1"));
        QCOMPARE(p.barcode, std::optional<QString>(""));
        QVERIFY(!p.description && !p.categoryId && !p.imagePath && !p.cloudImageUrl);
        QCOMPARE(p.unitName, std::optional<QString>("box"));
        QCOMPARE(p.salePrice, 0.1);
        QCOMPARE(p.costPrice, 1e-12);
        QCOMPARE(p.stockQty, -2.5);
        QVERIFY(p.isService && p.isFavorite && !p.isHidden && !p.isFrozen);
        QCOMPARE(p.sortOrder, qint64(7));
        QCOMPARE(p.expiryDate, std::optional<QString>("2027-01-02"));
        QCOMPARE(p.cloudRowVersion, std::optional<qint64>(3));
        QCOMPARE(p.createdAt, QString("2026-01-01T00:00:00.000"));
        QVERIFY(!p.matchedSaleUnit && !p.saleUnits);

        const auto listed = svc().catalog().listProducts(false, true);
        QCOMPARE(listed.size(), size_t(1));
        QCOMPARE(listed[0].barcode, p.barcode);
        QCOMPARE(listed[0].description, p.description);
        QCOMPARE(listed[0].costPrice, p.costPrice);
        QCOMPARE(listed[0].saleUnits->size(), size_t(1));
        const ProductSaleUnitRow& box = listed[0].saleUnits->front();
        QCOMPARE(box.productId, QString("p1"));
        QCOMPARE(box.toBaseFactor, 12.0);
        QCOMPARE(box.sortOrder, qint64(4));
        QCOMPARE(box.barcode, std::optional<QString>("B-1"));
        QVERIFY(!box.parentUnitName && !box.qtyInParent && !box.salePrice && !box.costPrice);
        QVERIFY(!svc().catalog().listProducts(false, false)[0].saleUnits);
    }
};

QTEST_GUILESS_MAIN(TstCatalogSearch)
#include "tst_catalog_search.moc"

// Which loaded products a text typed in the price-quote desk names: the
// filter field's list and the row Enter adds when it names only one.
#include "invoicing/quote_desk_product_filter.h"

#include <QtTest>

namespace {
// Sets only the id, name and barcode; the other ProductRow fields keep their defaults. A nullopt
// barcode stands for a product without one.
ProductRow quoteDeskFilterRow(const QString& id, const QString& name, std::optional<QString> barcode) {
    ProductRow p;
    p.id = id;
    p.name = name;
    p.barcode = std::move(barcode);
    return p;
}

// Four products in catalogue order; the third has no barcode.
std::vector<ProductRow> quoteDeskFilterCatalogue() {
    return {quoteDeskFilterRow("tea", "Green Tea", QStringLiteral("TEA-1")),
            quoteDeskFilterRow("salt", "Salt", QStringLiteral("SALT-1")),
            quoteDeskFilterRow("red", QStringLiteral("شاي أحمر"), std::nullopt),
            quoteDeskFilterRow("box", "Tea box", QStringLiteral("4006-TB"))};
}

// Keeps row order and duplicates, so comparing the result with an expected list also checks the
// order.
QStringList idsOf(const std::vector<ProductRow>& rows) {
    QStringList ids;
    for (const ProductRow& r : rows) {
        ids << r.id;
    }
    return ids;
}
} // namespace

// Each data row gives a typed text and the ids it should name; one test function runs both shown()
// and matches() against that same expectation, so the two must agree.
class TestQuoteDeskProductFilter : public QObject {
    Q_OBJECT

private slots:
    void namesRowsByNameOrBarcode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("blank names every row") << QString() << QStringList{"tea", "salt", "red", "box"};
        QTest::newRow("spaces only name every row")
            << QString("   ") << QStringList{"tea", "salt", "red", "box"};
        // "Tea box" comes last in the catalogue, so it follows "Green Tea"; the tea row fits by
        // both name and TEA-1 but is listed once.
        QTest::newRow("name, case aside, in catalogue order") << QString("TEA") << QStringList{"tea", "box"};
        QTest::newRow("text is trimmed") << QString("  salt \t") << QStringList{"salt"};
        // Found in the middle of 4006-TB with case ignored.
        QTest::newRow("inside a barcode") << QString("006-t") << QStringList{"box"};
        QTest::newRow("a whole barcode") << QString("salt-1") << QStringList{"salt"};
        QTest::newRow("an Arabic name") << QString("أحمر") << QStringList{"red"};
        // The red row has neither a "t" in its name nor a barcode to look in, so it drops out.
        QTest::newRow("name or barcode, either way") << QString("t") << QStringList{"tea", "salt", "box"};
        QTest::newRow("nothing like it") << QString("coffee") << QStringList{};
    }
    void namesRowsByNameOrBarcode() {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        // Must outlive the matches below, which point into this vector's storage.
        const std::vector<ProductRow> catalogue = quoteDeskFilterCatalogue();
        QCOMPARE(idsOf(QuoteDeskProductFilter::shown(catalogue, text)), ids);
        const std::vector<const ProductRow*> matches = QuoteDeskProductFilter::matches(catalogue, text);
        // A failed QCOMPARE returns from the test, so ids.at() below stays in range.
        QCOMPARE(static_cast<qsizetype>(matches.size()), ids.size());
        for (size_t i = 0; i < matches.size(); ++i) {
            // Enter adds the loaded row itself, not a copy of it.
            QVERIFY(matches[i] >= catalogue.data() && matches[i] < catalogue.data() + catalogue.size());
            QCOMPARE(matches[i]->id, ids.at(static_cast<qsizetype>(i)));
        }
    }
};

QTEST_GUILESS_MAIN(TestQuoteDeskProductFilter)
#include "tst_quote_desk_product_filter.moc"

// The bulk price editor's line rules: the number text its fields start
// with, how an edited text is read, and what counts as a change.
#include "catalog/price_edit_line.h"

#include <QtTest>

// Feeds PriceEditLine tables of input with expected output, following a line from start to edit.
// fromProductRow fixes the starting prices and stock baseline, numberText turns a number into
// field text, readNonNegative turns text back into an optional number, and read compares edited
// texts with the starting values. The tests share no state, so their order does not matter.
class TestPriceEditLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numberText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << "12";
        QTest::newRow("half") << 12.5 << "12.5";
        QTest::newRow("just below whole") << 11.9999999999 << "12";
        // Close to a whole number the value snaps to it: 3.0000000004 is 4e-10 away and gives "3",
        // while 3.00000001 in the next row is 1e-8 away and keeps its digits.
        QTest::newRow("just above whole") << 3.0000000004 << "3";
        QTest::newRow("outside the tolerance") << 3.00000001 << "3.00000001";
        QTest::newRow("zero") << 0.0 << "0";
        // Snapping to zero must lose the sign too: the text is "0", not "-0".
        QTest::newRow("tiny negative") << -1e-12 << "0";
        QTest::newRow("small fraction without exponent") << 1e-7 << "0.0000001";
        QTest::newRow("large whole") << 1e15 << "1000000000000000";
        // 0.1 + 0.2 is not the same double as 0.3, so 17 digits are needed for the text to read
        // back as the same value.
        QTest::newRow("shortest") << 0.1 + 0.2 << "0.30000000000000004";
    }
    void numberText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(PriceEditLine::numberText(value), text);
    }

    void readNonNegative_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << "12" << true << 12.0;
        QTest::newRow("blanks around") << "  7.25 " << true << 7.25;
        QTest::newRow("trailing point") << "5." << true << 5.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("zero") << "0" << true << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("point only") << "." << false << 0.0;
        QTest::newRow("negative") << "-1" << false << 0.0;
        // Spellings that common number parsers take, such as an exponent, "inf" or a hex prefix,
        // must give no value in these rows.
        QTest::newRow("exponent") << "1e3" << false << 0.0;
        QTest::newRow("comma") << "1,5" << false << 0.0;
        QTest::newRow("infinity") << "inf" << false << 0.0;
        QTest::newRow("hex") << "0x10" << false << 0.0;
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("١٢") << false << 0.0;
    }
    void readNonNegative() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const auto v = PriceEditLine::readNonNegative(text);
        QCOMPARE(v.has_value(), ok);
        // A refused text gives an empty optional, which must not be dereferenced; the 0.0 in the
        // refused rows is a filler that is never compared.
        if (ok) {
            QCOMPARE(*v, value);
        }
    }

    void fromRow() {
        // The null name becomes "-", the null cost price becomes 0 and the barcode loses its
        // surrounding blanks.
        const ProductRow row = ProductRow::fromMap({{"id", "p1"},
                                                    {"name", QVariant()},
                                                    {"barcode", " 99 "},
                                                    {"isService", 0},
                                                    {"salePrice", 12.5},
                                                    {"costPrice", QVariant()},
                                                    {"stockQty", 8}});
        PriceEditLine a = PriceEditLine::fromProductRow(row, std::nullopt);
        QCOMPARE(a.productId, QString("p1"));
        QCOMPARE(a.name, QString("-"));
        QCOMPARE(a.barcode, QString("99"));
        QCOMPARE(a.salePriceWhenAdded, 12.5);
        QCOMPARE(a.costPriceWhenAdded, 0.0);
        QCOMPARE(a.stockBaseline, 8.0); // the total when the warehouse is not known
        // A given warehouse quantity wins over the row's total, 3 instead of 8; for a service the
        // baseline is 0 whatever quantity is passed.
        QCOMPARE(PriceEditLine::fromProductRow(row, 3.0).stockBaseline, 3.0);
        ProductRow service = row;
        service.isService = true;
        QCOMPARE(PriceEditLine::fromProductRow(service, 3.0).stockBaseline, 0.0);
        QVERIFY(PriceEditLine::fromProductRow(service, 3.0).isService);
    }

    // Changes are told apart at 1e-9; the quantity is read only when asked
    // and never for a service.
    void reading_data() {
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<bool>("readQty");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("prices");
        QTest::addColumn<bool>("quantity");
        QTest::newRow("unchanged") << "10" << "6" << "4" << true << true << false << false;
        QTest::newRow("below the threshold") << "10.0000000001" << "6" << "4.0000000001" << true << true << false << false;
        QTest::newRow("cost only") << "10" << "6.5" << "4" << true << true << true << false;
        QTest::newRow("quantity only") << "10" << "6" << "9" << true << true << false << true;
        QTest::newRow("quantity not read") << "10" << "6" << "9" << false << true << false << false;
        // "x" is not a number, yet the line stays valid because readQty is false. In the next row
        // readQty is true, and an unreadable quantity makes the whole line invalid.
        QTest::newRow("bad quantity not read") << "10" << "6" << "x" << false << true << false << false;
        QTest::newRow("bad quantity read") << "10" << "6" << "1.2.3" << true << false << false << false;
        QTest::newRow("bad sale") << "1.2.3" << "6" << "4" << true << false << false << false;
        QTest::newRow("empty cost") << "10" << "" << "4" << true << false << false << false;
    }
    void reading() {
        QFETCH(QString, sale);
        QFETCH(QString, cost);
        QFETCH(QString, qty);
        QFETCH(bool, readQty);
        QFETCH(bool, valid);
        QFETCH(bool, prices);
        QFETCH(bool, quantity);
        PriceEditLine line;
        line.productId = "p";
        line.salePriceWhenAdded = 10;
        line.costPriceWhenAdded = 6;
        line.stockBaseline = 4;
        const PriceEditLine::Reading r = line.read(sale, cost, qty, readQty);
        QCOMPARE(r.valid, valid);
        // The change flags of an invalid reading are not compared, so the false values in those
        // rows carry no expectation.
        if (!valid) {
            return;
        }
        QCOMPARE(r.pricesChanged, prices);
        QCOMPARE(r.quantityChanged, quantity);
        QCOMPARE(r.quantity.has_value(), readQty);
        line.isService = true;
        // The same prices are read again for a service, with a quantity text that cannot be parsed
        // and readQty set to true. The reading must still be valid, so the text may not be parsed
        // for a service at all.
        const PriceEditLine::Reading s = line.read(sale, cost, "not a number", true);
        QVERIFY(s.valid);
        QVERIFY(!s.quantity);
        QVERIFY(!s.quantityChanged);
    }
};

// No widget is created here, so a main with only a QCoreApplication is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TestPriceEditLine)
#include "tst_price_edit_line.moc"

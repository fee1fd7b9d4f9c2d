// The arithmetic of the product editor's sub-units panel: rows from a unit
// tree, the cascade of prices and costs from the outer unit, the stock
// values, the tree handed back, and how new editor values are taken in.
#include "catalog/inline_sub_units_cascade.h"
#include "catalog/unit_tree.h"
#include "support/test_rows.h"

#include <QtTest>
#include <cmath>

namespace {

// A one-unit product: the outer unit is the stock unit.
InlineSubUnitsSource oneUnit(const QString& name, double sale, std::optional<double> cost,
                             std::optional<double> qty, const QString& barcode = QStringLiteral("P-1")) {
    return {productUnitChainToTree(barcode, cost, name, {}, sale), barcode, sale, cost, qty};
}

const UnitTreeNode* byName(const UnitTree& tree, const QString& name) {
    for (const UnitTreeNode& n : tree) {
        if (n.name == name) {
            return &n;
        }
    }
    return nullptr;
}

// The carton 120 / 90 / 2 with the rows box (4) and piece (12).
InlineSubUnitsCascade cartonBoxPiece() {
    InlineSubUnitsCascade c(oneUnit("carton", 120, 90.0, 2));
    c.addRow();
    c.setRowName(0, "box");
    c.setRowQtyText(0, "4");
    c.addRow();
    c.setRowName(1, "piece");
    c.setRowQtyText(1, "12");
    return c;
}

// Stored sale units of a piece product packed in boxes of 12 and cartons of
// 4 boxes, as the product form stores them (each naming its parent).
std::vector<ProductSaleUnitRow> storedBoxCarton(bool withPrices) {
    QVariantMap box{{"unitName", "box"}, {"toBaseFactor", 12}, {"parentUnitName", "carton"}, {"qtyInParent", 4},
                    {"barcode", "BX"}, {"sortOrder", 1}};
    QVariantMap carton{{"unitName", "carton"}, {"toBaseFactor", 48}, {"barcode", "CT"}, {"sortOrder", 2}};
    if (withPrices) {
        box.insert("salePrice", 35);
        box.insert("costPrice", 25);
        carton.insert("salePrice", 130);
        carton.insert("costPrice", 95);
    }
    return TestRows::saleUnits({box, carton});
}

} // namespace

class TstInlineSubUnitsCascade : public QObject {
    Q_OBJECT
private slots:
    void readNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "12" << true << 12.0;
        QTest::newRow("comma decimal") << "1,5" << true << 1.5;
        QTest::newRow("comma thousands read as decimal") << "1,000" << true << 1.0;
        QTest::newRow("spaces") << "  2.25 " << true << 2.25;
        QTest::newRow("zero") << "0" << true << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("infinite") << "inf" << false << 0.0;
    }
    void readNumber() {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(double, value);
        const auto v = InlineSubUnitsCascade::readNumber(text);
        QCOMPARE(v.has_value(), reads);
        if (reads) {
            QCOMPARE(*v, value);
        }
        QCOMPARE(InlineSubUnitsCascade::parsePositive(text).has_value(), reads && value > 0);
    }

    void fmtShowsZeroForNothing() {
        QCOMPARE(InlineSubUnitsCascade::fmt(std::nullopt), QString("0"));
        QCOMPARE(InlineSubUnitsCascade::fmt(0.0), QString("0"));
        QCOMPARE(InlineSubUnitsCascade::fmt(-3.0), QString("0"));
        QCOMPARE(InlineSubUnitsCascade::fmt(12.5), QString("12.5"));
        QCOMPARE(InlineSubUnitsCascade::fmt(10.0 / 3.0), QString("3.3333"));
    }

    void cascadeFromTheOuterUnit() {
        InlineSubUnitsCascade c = cartonBoxPiece();
        const auto& rows = c.rows();
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].priceText, QString("30"));
        QCOMPARE(rows[0].costText, QString("22.5"));
        QCOMPARE(rows[1].priceText, QString("2.5"));
        QCOMPARE(rows[1].costText, QString("1.875"));
        QCOMPARE(c.stockFactor(), 48.0);

        const ProductUnitsInlineResult r = c.result();
        QCOMPARE(r.stockSalePrice.value_or(-1), 2.5);
        QCOMPARE(r.stockCostPrice.value_or(-1), 1.875);
        QCOMPARE(r.stockQty.value_or(-1), 96.0);

        // piece inside box (12) inside carton (4); the carton keeps the id of
        // the outer unit it came from.
        QCOMPARE(r.tree.size(), size_t(3));
        const auto chain = productUnitChainFromTree(r.tree);
        QCOMPARE(chain.mainName, QString("piece"));
        QCOMPARE(chain.mainId, rows[1].id);
        QCOMPARE(chain.packings.size(), size_t(2));
        QCOMPARE(chain.packings[0].outer, QString("box"));
        QCOMPARE(chain.packings[0].qty, 12.0);
        QCOMPARE(chain.packings[1].outer, QString("carton"));
        QCOMPARE(chain.packings[1].qty, 4.0);
        QCOMPARE(chain.packings[1].id, QString("__base__"));
        const UnitTreeNode* carton = byName(r.tree, "carton");
        QCOMPARE(carton->salePrice.value_or(-1), 120.0);
        QCOMPARE(carton->costPrice.value_or(-1), 90.0);
        QCOMPARE(carton->barcode, QString("P-1")); // a one-unit outer takes the product's barcode
        const UnitTreeNode* piece = byName(r.tree, "piece");
        QVERIFY(piece->isStock);
        QCOMPARE(piece->salePrice.value_or(-1), 2.5);
        QCOMPARE(productUnitOuterName(r.tree), QString("carton"));

        // The same as the product's stored sale units.
        const auto units = productSaleUnitsFromTree(r.tree);
        QCOMPARE(units.size(), size_t(2));
        QCOMPARE(units[0].unitName, QString("box"));
        QCOMPARE(units[0].toBaseFactor, 12.0);
        QCOMPARE(units[1].unitName, QString("carton"));
        QCOMPARE(units[1].toBaseFactor, 48.0);
    }

    void typedRowPriceFeedsTheRowsBelow() {
        InlineSubUnitsCascade c = cartonBoxPiece();
        QVERIFY(c.setRowPriceText(0, "40"));
        QVERIFY(c.rows()[0].priceManual);
        QCOMPARE(c.rows()[0].priceText, QString("40"));
        QCOMPARE(c.rows()[1].priceText, QString("3.3333"));
        // Full precision behind the rounded text.
        QCOMPARE(*c.rows()[1].price, 40.0 / 12.0);
        QCOMPARE(*c.result().stockSalePrice, 40.0 / 12.0);
        // The cost cascade is untouched.
        QCOMPARE(c.rows()[1].costText, QString("1.875"));

        // A new outer price leaves the typed box price alone.
        c.setOuterPriceText("240");
        QCOMPARE(c.rows()[0].priceText, QString("40"));
        QCOMPARE(c.rows()[1].priceText, QString("3.3333"));

        // Clearing the typed price makes it follow the outer unit again.
        c.setRowPriceText(0, " ");
        QVERIFY(!c.rows()[0].priceManual);
        QCOMPARE(c.rows()[0].priceText, QString("60"));
        QCOMPARE(c.rows()[1].priceText, QString("5"));

        // A typed 0 counts as typed but has no amount: the rows below derive
        // from the outer cost directly.
        c.setRowCostText(0, "0");
        QVERIFY(c.rows()[0].costManual);
        QVERIFY(!c.rows()[0].cost.has_value());
        QCOMPARE(c.rows()[0].costText, QString("0"));
        QCOMPARE(c.rows()[1].costText, QString("7.5"));
    }

    void unnamedRowTakesPartInTheCascade() {
        InlineSubUnitsCascade c(oneUnit("carton", 120, 90.0, 2));
        c.addRow();
        c.setRowQtyText(0, "4"); // no name
        c.addRow();
        c.setRowName(1, "piece");
        c.setRowQtyText(1, "12");
        QCOMPARE(c.rows()[0].priceText, QString("30"));
        QCOMPARE(c.rows()[1].priceText, QString("2.5"));
        // Only named rows count for the stock and the tree.
        QCOMPARE(c.stockFactor(), 12.0);
        const auto r = c.result();
        QCOMPARE(*r.stockQty, 24.0);
        const auto chain = productUnitChainFromTree(r.tree);
        QCOMPARE(chain.mainName, QString("piece"));
        QCOMPARE(chain.packings.size(), size_t(1));
        QCOMPARE(chain.packings[0].outer, QString("carton"));
        QCOMPARE(chain.packings[0].qty, 12.0);
    }

    void namedRowWithoutCountIsSkipped_data() {
        QTest::addColumn<QString>("count");
        QTest::newRow("zero") << "0";
        QTest::newRow("empty") << "";
        QTest::newRow("unreadable") << "1.2.3";
    }
    void namedRowWithoutCountIsSkipped() {
        QFETCH(QString, count);
        InlineSubUnitsCascade c = cartonBoxPiece();
        c.setRowQtyText(1, count);
        QCOMPARE(c.rows()[1].qty(), 0.0);
        QCOMPARE(c.stockFactor(), 0.0);
        const auto r = c.result();
        QCOMPARE(*r.stockQty, 2.0); // the outer quantity, unscaled
        const auto chain = productUnitChainFromTree(r.tree);
        QCOMPARE(chain.mainName, QString("box"));
        QCOMPARE(chain.packings.size(), size_t(1));
        QCOMPARE(chain.packings[0].outer, QString("carton"));
        QCOMPARE(chain.packings[0].qty, 4.0);
        QVERIFY(!byName(r.tree, "piece"));
        // Without a count the row's price is what its field still holds; the
        // stock sale price is that of the lowest named row that has one.
        QCOMPARE(c.rows()[1].priceText, QString("2.5"));
        QCOMPARE(*r.stockSalePrice, 2.5);
        QCOMPARE(byName(r.tree, "box")->salePrice.value_or(-1), 30.0);
    }

    void noValidRowLeavesTheOuterUnitAlone() {
        // From a stored carton / piece tree: the carton has its own id and barcode.
        const UnitTree stored = unitTreeFromProductStored(
            "PC", "piece",
            TestRows::saleUnits({{{"unitName", "carton"}, {"toBaseFactor", 24}, {"barcode", "CT"}}}), 0.5,
            1.0);
        InlineSubUnitsCascade c({stored, "PC", 1.0, 0.5, 48});
        QCOMPARE(c.outerName(), QString("carton"));
        QCOMPARE(c.outerQtyText(), QString("2"));
        QCOMPARE(c.rows().size(), size_t(1));
        QVERIFY(c.removeRow(0));
        QCOMPARE(c.stockFactor(), 1.0);
        const auto r = c.result();
        QCOMPARE(r.tree.size(), size_t(1));
        QCOMPARE(r.tree[0].id, QString("u-0-carton"));
        QCOMPARE(r.tree[0].name, QString("carton"));
        QCOMPARE(r.tree[0].barcode, QString("CT"));
        QVERIFY(r.tree[0].isStock);
        QVERIFY(!r.tree[0].parentId);
        QCOMPARE(*r.stockQty, 2.0);

        // A one-unit product keeps the stock node's id; the outer price falls
        // back to the editor's when the field has none.
        InlineSubUnitsCascade one(oneUnit("carton", 50, std::nullopt, std::nullopt));
        one.setOuterPriceText("");
        const auto alone = one.result();
        QCOMPARE(alone.tree.size(), size_t(1));
        QCOMPARE(alone.tree[0].id, QString("__base__"));
        QCOMPARE(alone.tree[0].salePrice.value_or(-1), 50.0);
        QVERIFY(!alone.stockSalePrice.has_value());
        // A missing quantity shows "0", which reads as a stock of 0.
        QCOMPARE(one.outerQtyText(), QString("0"));
        QCOMPARE(alone.stockQty.value_or(-1), 0.0);
    }

    void newRowStartsAtTwelveWithoutName() {
        InlineSubUnitsCascade c(oneUnit("carton", 120, std::nullopt, 1));
        QVERIFY(!c.addRow()); // no report
        QCOMPARE(c.rows().size(), size_t(1));
        const InlineSubDraft& row = c.rows()[0];
        QCOMPARE(row.qtyText, QString("12"));
        QCOMPARE(row.qty(), 12.0);
        QVERIFY(row.name.isEmpty());
        QVERIFY(row.barcode.isEmpty());
        QVERIFY(!row.priceManual && !row.costManual);
        QVERIFY(row.id.startsWith("local-"));
        QCOMPARE(row.priceText, QString("10")); // the cascade ran
        QVERIFY(row.costText.isEmpty());
        const auto r = c.result();
        QCOMPARE(r.tree.size(), size_t(1));
        QCOMPARE(r.tree[0].name, QString("carton"));
        QCOMPARE(*r.stockSalePrice, 120.0);
        QCOMPARE(*r.stockQty, 1.0);

        // Rows added in one go still get distinct ids.
        for (int i = 0; i < 20; ++i) {
            c.addRow();
        }
        QSet<QString> ids;
        for (const InlineSubDraft& d : c.rows()) {
            ids.insert(d.id);
        }
        QCOMPARE(ids.size(), qsizetype(c.rows().size()));
    }

    void typingTheQuantityChangesNoAmount() {
        InlineSubUnitsCascade c = cartonBoxPiece();
        QVERIFY(c.setOuterQtyText("3"));
        QCOMPARE(c.rows()[0].priceText, QString("30"));
        QCOMPARE(c.rows()[1].costText, QString("1.875"));
        QCOMPARE(*c.result().stockQty, 144.0);
        QVERIFY(!c.outerPriceEdited());
        c.setOuterQtyText("1,5");
        QCOMPARE(*c.result().stockQty, 72.0);
        c.setOuterQtyText("");
        QVERIFY(!c.result().stockQty.has_value());
    }

    void reopenedStoredUnitsKeepTheirPrices() {
        const UnitTree stored = unitTreeFromProductStored("PC", "piece", storedBoxCarton(true), 2.0, 3.0);
        InlineSubUnitsCascade c({stored, "PC", 3.0, 2.0, 96});
        QCOMPARE(c.outerName(), QString("carton"));
        QCOMPARE(c.outerPriceText(), QString("130"));
        QCOMPARE(c.outerCostText(), QString("95"));
        QCOMPARE(c.outerQtyText(), QString("2"));
        const auto& rows = c.rows();
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].name, QString("box"));
        QCOMPARE(rows[0].qtyText, QString("4"));
        QCOMPARE(rows[0].barcode, QString("BX"));
        QVERIFY(rows[0].priceManual && rows[0].costManual);
        QCOMPARE(rows[1].name, QString("piece"));
        QCOMPARE(rows[1].qtyText, QString("12"));
        QCOMPARE(rows[1].barcode, QString("PC"));
        QVERIFY(rows[1].priceManual && rows[1].costManual);
        QCOMPARE(rows[1].priceText, QString("3"));

        c.setOuterPriceText("240");
        QCOMPARE(c.rows()[0].priceText, QString("35"));
        QCOMPARE(c.rows()[1].priceText, QString("3"));
        const auto r = c.result();
        QCOMPARE(*r.stockSalePrice, 3.0);
        // The packings keep their ids and barcodes.
        const auto chain = productUnitChainFromTree(r.tree);
        QCOMPARE(chain.mainId, QString("__base__"));
        QCOMPARE(chain.packings.size(), size_t(2));
        QCOMPARE(chain.packings[0].id, QString("n-box"));
        QCOMPARE(chain.packings[0].barcode, QString("BX"));
        QCOMPARE(chain.packings[1].id, QString("n-carton"));
        QCOMPARE(chain.packings[1].barcode, QString("CT"));
        QCOMPARE(chain.packings[1].salePrice.value_or(-1), 240.0);

        // Without stored prices the packings follow the outer unit; the
        // stock row is typed because it carries the product's sale price.
        const UnitTree plain = unitTreeFromProductStored("PC", "piece", storedBoxCarton(false), std::nullopt, 3.0);
        InlineSubUnitsCascade p({plain, "PC", 3.0, std::nullopt, std::nullopt});
        QCOMPARE(p.outerPriceText(), QString("0"));
        QVERIFY(!p.rows()[0].priceManual);
        QVERIFY(p.rows()[1].priceManual);
        QVERIFY(!p.rows()[1].costManual);
        p.setOuterPriceText("120");
        QCOMPARE(p.rows()[0].priceText, QString("30"));
        QCOMPARE(p.rows()[1].priceText, QString("3"));
    }

    void storedPackingsSurviveAnEdit() {
        // Reopen, change one amount, and the stored units come back the same.
        const auto storedRows = storedBoxCarton(true);
        const UnitTree stored = unitTreeFromProductStored("PC", "piece", storedRows, 2.0, 3.0);
        InlineSubUnitsCascade c({stored, "PC", 3.0, 2.0, 96});
        c.setOuterCostText("100");
        const auto units = productSaleUnitsFromTree(c.result().tree);
        QCOMPARE(units.size(), size_t(2));
        QCOMPARE(units[0].unitName, QString("box"));
        QCOMPARE(units[0].toBaseFactor, 12.0);
        QCOMPARE(units[0].parentUnitName.value_or(""), QString("carton"));
        QCOMPARE(units[0].qtyInParent.value_or(-1), 4.0);
        QCOMPARE(units[0].barcode.value_or(""), QString("BX"));
        QCOMPARE(units[1].unitName, QString("carton"));
        QCOMPARE(units[1].toBaseFactor, 48.0);
        QCOMPARE(units[1].costPrice.value_or(-1), 100.0);
        QCOMPARE(*c.result().stockQty, 96.0);
    }

    void oneUnitProductFollowsTheEditor() {
        InlineSubUnitsCascade c(oneUnit("carton", 12, 8.0, 1));
        // The editor's sale price changed: the outer field takes it.
        auto next = oneUnit("carton", 12.5, 8.0, 1);
        auto change = c.setSource(next);
        QVERIFY(change.report);
        QVERIFY(!change.rebuilt);
        QCOMPARE(c.outerPriceText(), QString("12.5"));
        QCOMPARE(*c.result().stockSalePrice, 12.5);
        // The same values again: nothing to do.
        change = c.setSource(next);
        QVERIFY(!change.report);
        // A sale price of 0 is not taken.
        change = c.setSource(oneUnit("carton", 0, 8.0, 1));
        QVERIFY(!change.report);
        QCOMPARE(c.outerPriceText(), QString("12.5"));
        // A new cost is taken too.
        change = c.setSource(oneUnit("carton", 0, 9.0, 1));
        QVERIFY(change.report);
        QCOMPARE(c.outerCostText(), QString("9"));

        // Once the user typed the outer price, the editor's price stays out.
        c.setOuterPriceText("20");
        change = c.setSource(oneUnit("carton", 30, 9.0, 1));
        QVERIFY(!change.report);
        QCOMPARE(c.outerPriceText(), QString("20"));
        change = c.setSource(oneUnit("carton", 31, 10.0, 1));
        QVERIFY(change.report);
        QCOMPARE(c.outerPriceText(), QString("20"));
        QCOMPARE(c.outerCostText(), QString("10"));
    }

    void packedProductIgnoresEditorPrices() {
        InlineSubUnitsCascade c = cartonBoxPiece();
        const UnitTree packed = c.result().tree;
        const auto change = c.setSource({packed, "P-1", 99, 77.0, 5});
        QVERIFY(!change.report && !change.rebuilt);
        QCOMPARE(c.outerPriceText(), QString("120"));
        QCOMPARE(c.rows().size(), size_t(2));
        // The tree handed back keeps the carton's id from the new tree.
        QCOMPARE(productUnitChainFromTree(c.result().tree).packings.back().id, QString("__base__"));
    }

    void newOuterUnitStartsOver() {
        InlineSubUnitsCascade c = cartonBoxPiece();
        c.setOuterPriceText("200");
        QVERIFY(c.outerPriceEdited());
        const auto change = c.setSource(oneUnit("crate", 60, std::nullopt, 3));
        QVERIFY(change.rebuilt);
        QVERIFY(!change.report);
        QCOMPARE(c.outerName(), QString("crate"));
        QVERIFY(c.rows().empty());
        QVERIFY(!c.outerPriceEdited());
        QCOMPARE(c.outerPriceText(), QString("60"));
        QCOMPARE(c.outerCostText(), QString("0"));
        QCOMPARE(c.outerQtyText(), QString("3"));
    }

    void initialQuantityIsCountedInTheOuterUnit_data() {
        QTest::addColumn<double>("stockQty");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("shown");
        QTest::newRow("96 pieces") << 96.0 << true << "2";
        QTest::newRow("100 pieces") << 100.0 << true << "2.0833";
        QTest::newRow("zero") << 0.0 << true << "0";
        QTest::newRow("missing") << 0.0 << false << "0";
    }
    void initialQuantityIsCountedInTheOuterUnit() {
        QFETCH(double, stockQty);
        QFETCH(bool, present);
        QFETCH(QString, shown);
        const UnitTree stored = unitTreeFromProductStored("PC", "piece", storedBoxCarton(false), std::nullopt, 3.0);
        InlineSubUnitsCascade c({stored, "PC", 3.0, std::nullopt,
                                 present ? std::optional<double>(stockQty) : std::nullopt});
        QCOMPARE(c.outerQtyText(), shown);
    }

    void offeredNames() {
        const QStringList defaults{"Small carton", "Box", "Piece", "Item", "Dozen"};
        const QStringList offered =
            InlineSubUnitsCascade::offeredNames(defaults, {" box ", "Pack", "", "  ", "pack", "CARTON", "Bag"}, "carton");
        QCOMPARE(offered, QStringList({"Small carton", "Box", "Piece", "Item", "Dozen", "Pack", "Bag"}));
        // The outer name is dropped from the defaults as well.
        QCOMPARE(InlineSubUnitsCascade::offeredNames(defaults, {}, " dozen "),
                 QStringList({"Small carton", "Box", "Piece", "Item"}));

        QCOMPARE(InlineSubUnitsCascade::rowNameChoices(" strip ", offered).first(), QString("strip"));
        QCOMPARE(InlineSubUnitsCascade::rowNameChoices("BOX", offered), offered);
        QCOMPARE(InlineSubUnitsCascade::rowNameChoices("", offered), offered);
    }

    void countIsInTheUnitAbove() {
        InlineSubUnitsCascade c(oneUnit("carton", 120, std::nullopt, 1));
        c.addRow();
        c.addRow();
        c.addRow();
        c.setRowName(0, "box");
        QCOMPARE(c.containerNameOfRow(0), QString("carton"));
        QCOMPARE(c.containerNameOfRow(1), QString("box"));
        QCOMPARE(c.containerNameOfRow(2), QString("carton")); // row 1 has no name
        // Out-of-range edits are ignored.
        QVERIFY(!c.setRowName(3, "x"));
        QVERIFY(!c.removeRow(-1));
        QCOMPARE(c.rows().size(), size_t(3));
    }
};

QTEST_GUILESS_MAIN(TstInlineSubUnitsCascade)
#include "tst_inline_sub_units_cascade.moc"

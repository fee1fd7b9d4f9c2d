// A product's stored sale units read back as a unit tree and written again:
// packings that name their parents must come back as one chain under which
// the stock unit sits, so reopening and re-saving a product keeps them.
#include "domain/accounting_service.h"
#include "catalog/catalog_service.h"
#include "cloud/outbox/product_entity.h"
#include "support/catalog_test_scope.h"
#include "support/test_rows.h"
#include "catalog/unit_tree.h"
#include "foundation/uuid_text.h"

#include <QtTest>
#include <memory>

namespace {

// The sale units of a piece product packed in boxes of 12, cartons of 4
// boxes and pallets of 10 cartons, the way the product form stores them.
std::vector<ProductSaleUnitInput> packedUnits() {
    // The factor counts stock units, while the quantity counts this unit inside its parent, so the
    // numbers depend on each other: 12 x 4 = 48 for the carton and 48 x 10 = 480 for the pallet.
    // Change one and the others must follow, or the factors worked out from the tree no longer
    // match these.
    ProductSaleUnitInput box{"box", 12, QString("carton"), 4.0, QString("BX"), 14.0, 10.0, 1};
    ProductSaleUnitInput carton{"carton", 48, QString("pallet"), 10.0, QString("CT"), 55.0, std::nullopt, 2};
    ProductSaleUnitInput pallet{"pallet", 480, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 3};
    return {box, carton, pallet};
}

// A stored row as listProductSaleUnits reads it back.
ProductSaleUnitRow rowOf(const ProductSaleUnitInput& u) {
    // Standing in for the database lets most tests feed the tree without a service. Row fields not
    // named here keep their defaults.
    ProductSaleUnitRow r;
    r.unitName = u.unitName;
    r.toBaseFactor = u.toBaseFactor;
    r.parentUnitName = u.parentUnitName;
    r.qtyInParent = u.qtyInParent;
    r.barcode = u.barcode;
    r.salePrice = u.salePrice;
    r.costPrice = u.costPrice;
    r.sortOrder = u.sortOrder;
    return r;
}

// Compares by position, so the order of the units is part of what is checked. A failed QCOMPARE
// returns from this helper alone: the test is marked as failed, but its caller runs on.
void compareUnits(const std::vector<ProductSaleUnitInput>& got, const std::vector<ProductSaleUnitInput>& want) {
    // Must come first, since the loop indexes got by the length of want.
    QCOMPARE(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        QCOMPARE(got[i].unitName, want[i].unitName);
        QCOMPARE(got[i].toBaseFactor, want[i].toBaseFactor);
        // The dash keeps a missing name apart from an empty one, which a plain value_or("") would
        // treat as equal.
        QCOMPARE(got[i].parentUnitName.value_or("-"), want[i].parentUnitName.value_or("-"));
        QCOMPARE(got[i].barcode.value_or("-"), want[i].barcode.value_or("-"));
        // Minus one stands for "no price"; no price in the test data is negative, so the two
        // cannot be confused.
        QCOMPARE(got[i].salePrice.value_or(-1), want[i].salePrice.value_or(-1));
        QCOMPARE(got[i].costPrice.value_or(-1), want[i].costPrice.value_or(-1));
        QCOMPARE(got[i].sortOrder, want[i].sortOrder);
        // A quantity has a meaning only beside a parent, so for an outermost unit it is left
        // unchecked.
        if (want[i].parentUnitName) {
            QCOMPARE(got[i].qtyInParent.value_or(-1), want[i].qtyInParent.value_or(-1));
        }
    }
}

} // namespace

// Stored rows go through unitTreeFromProductStored into a tree, which is then read as a chain of
// packings or written back as sale units. The expected node ids show which form was read: "n-box"
// when rows name their parents, "u-0-box" when the chain is built from the factors. The tests take
// the stock unit to be the first node of the tree.
class TstUnitTreeStoredRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void namedParentsFormOneChain_data() {
        QTest::addColumn<int>("levels");
        QTest::newRow("box and carton") << 2;
        QTest::newRow("box, carton and pallet") << 3;
    }
    void namedParentsFormOneChain() {
        QFETCH(int, levels);
        std::vector<ProductSaleUnitInput> units = packedUnits();
        // The units run from the inside out, so the cut drops the outermost ones. With two levels
        // the carton would still name the pallet, which is no longer stored; that is why the new
        // last unit loses its parent.
        units.resize(std::size_t(levels));
        units.back().parentUnitName.reset(); // the outermost stored unit has no parent
        units.back().qtyInParent.reset();
        std::vector<ProductSaleUnitRow> rows;
        // Stored rows come back in any order.
        for (auto it = units.rbegin(); it != units.rend(); ++it) {
            rows.push_back(rowOf(*it));
        }

        // The stock unit has no row of its own: its barcode, name, cost price and sale price are
        // passed beside the rows, cost before sale.
        const UnitTree tree = unitTreeFromProductStored("PC", "piece", rows, 0.8, 1.25);
        const ProductUnitChain chain = productUnitChainFromTree(tree);
        QCOMPARE(chain.mainId, QString("__base__"));
        QCOMPARE(chain.mainName, QString("piece"));
        // The packings run from the smallest outwards, and each quantity counts the next smaller
        // unit, not pieces: the carton gives 48 / 12 = 4 and the pallet 480 / 48 = 10.
        QCOMPARE(int(chain.packings.size()), levels);
        QCOMPARE(chain.packings[0].outer, QString("box"));
        QCOMPARE(chain.packings[0].qty, 12.0);
        QCOMPARE(chain.packings[0].barcode, QString("BX"));
        QCOMPARE(chain.packings[1].outer, QString("carton"));
        QCOMPARE(chain.packings[1].qty, 4.0);
        QCOMPARE(chain.packings[1].salePrice.value_or(-1), 55.0);
        if (levels == 3) {
            QCOMPARE(chain.packings[2].outer, QString("pallet"));
            QCOMPARE(chain.packings[2].qty, 10.0);
        }
        QCOMPARE(productUnitOuterName(tree), units.back().unitName);
        // The rows went in outermost first, yet the units must come out from the inside out with
        // their sort order, prices and barcodes.
        compareUnits(productSaleUnitsFromTree(tree), units);
    }

    void unitsInsideTheStockUnitStayThere() {
        // A strip (half a piece) names the stock unit as its parent; the
        // stock unit still goes into the box.
        std::vector<ProductSaleUnitRow> rows =
            TestRows::saleUnits({{{"unitName", "carton"}, {"toBaseFactor", 48}},
                                 {{"unitName", "strip"},
                                  {"toBaseFactor", 0.5},
                                  {"parentUnitName", "Piece"},
                                  {"qtyInParent", 2}}});
        // The box names the carton and holds 12 pieces, which makes it the unit directly around
        // the stock unit. The strip names "Piece" while the stock unit is "piece", so the parent
        // has to be found without regard to case.
        rows.insert(rows.begin(), rowOf(packedUnits()[0]));
        const UnitTree tree = unitTreeFromProductStored("", "piece", rows, std::nullopt, 1);
        QCOMPARE(tree.front().parentId.value_or(""), QString("n-box"));
        // The stock unit has no stored quantity; 12 comes from the factor of the box it was placed
        // in.
        QCOMPARE(tree.front().qtyInParent.value_or(-1), 12.0);
        const auto chain = productUnitChainFromTree(tree);
        // Box and carton only: the strip lies below the stock unit, so it is in the tree but not
        // in the chain.
        QCOMPARE(chain.packings.size(), size_t(2));
        // Factors are worked out from the links in both directions: downwards 1 / 2 = 0.5 for the
        // strip, upwards 12 x 4 = 48 for the carton.
        const auto factors = unitTreeToBaseFactors(tree);
        QCOMPARE(factors.value("n-strip"), 0.5);
        QCOMPARE(factors.value("n-carton"), 48.0);
    }

    // A piece product with boxes of 12 in cartons of 4, and beside that
    // chain a strip (half a piece) and a tray of 24 (2 to a carton). The
    // sub-units panel edits the chain only; what it reports must keep the
    // other two, linked to their parents where those remain.
    void offChainUnitsSurviveTheChainsReport_data() {
        // The first column picks the edit made to the chain. The second is the expected result as
        // sorted "name:factor<parent" entries, with no "<" part for a unit without a parent.
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("units");
        QTest::addRow("unchanged") << "same" << "box:12<carton,carton:48,strip:0.5<piece,tray:24<carton";
        // The tray keeps its link of 2 to a carton, not its old factor: the carton is now 10 x 4 =
        // 40, so the tray becomes 40 / 2 = 20.
        QTest::addRow("box now of 10") << "box10" << "box:10<carton,carton:40,strip:0.5<piece,tray:20<carton";
        // With its parent gone the tray has no link left to count by, so it keeps its stored
        // factor of 24. The strip still hangs on the piece.
        QTest::addRow("carton removed") << "nocarton" << "box:12,strip:0.5<piece,tray:24";
        // The stock unit is now half as big, so each factor doubles: box 12 to 24, carton 48 to
        // 96, tray 24 to 48, strip 0.5 to 1. The old stock unit turns into a packing of 2.
        QTest::addRow("half piece below") << "half"
                                          << "box:24<carton,carton:96,piece:2<box,strip:1<piece,tray:48<carton";
        // The tray is now in the report as well as among the stored off-chain units and must
        // appear once. The box was in the chain and was taken out of it, so it is not brought
        // back.
        QTest::addRow("tray taken into the chain") << "traychain" << "carton:48,strip:0.5<piece,tray:24<carton";
    }
    void offChainUnitsSurviveTheChainsReport() {
        QFETCH(QString, report);
        QFETCH(QString, units);
        const UnitTree stored = unitTreeFromProductStored(
            "", "piece",
            TestRows::saleUnits(
                {{{"unitName", "box"}, {"toBaseFactor", 12}, {"parentUnitName", "carton"}, {"qtyInParent", 4}},
                 {{"unitName", "carton"}, {"toBaseFactor", 48}},
                 {{"unitName", "strip"}, {"toBaseFactor", 0.5}, {"parentUnitName", "piece"}, {"qtyInParent", 2}},
                 {{"unitName", "tray"}, {"toBaseFactor", 24}, {"parentUnitName", "carton"}, {"qtyInParent", 2}}}),
            std::nullopt, 1);
        // Box and tray both name the carton as parent, but a chain has room for one of them; the
        // tray is the one left outside, with the strip.
        QStringList off;
        for (const UnitTreeNode& n : unitTreeOffChain(stored)) {
            off << n.name;
        }
        QCOMPARE(off, QStringList({"strip", "tray"}));

        ProductUnitChain chain = productUnitChainFromTree(stored);
        QCOMPARE(chain.packings.size(), size_t(2));
        // These hold for the edits that leave the stock unit alone; the "half" edit replaces both.
        QString stockName = "piece";
        QString mainId = chain.mainId;
        if (report == "box10") {
            chain.packings[0].qty = 10;
        } else if (report == "nocarton") {
            chain.packings.pop_back();
        } else if (report == "half") {
            ProductPackingDraft piece;
            // The piece keeps its old id as the innermost packing, so the strip's link to it can
            // survive. The new stock unit therefore needs an id of its own.
            piece.id = chain.mainId;
            piece.outer = "piece";
            piece.qty = 2;
            chain.packings.insert(chain.packings.begin(), piece);
            stockName = "half";
            mainId = "local-1";
        } else if (report == "traychain") {
            // The id is new while the name is that of a stored unit, so ids alone cannot show that
            // the two are the same tray.
            chain.packings[0].id = "local-2";
            chain.packings[0].outer = "tray";
            chain.packings[0].qty = 24;
            // Two trays of 24 leave the carton at 48.
            chain.packings[1].qty = 2;
        }
        const UnitTree reported =
            productUnitChainToTree("", std::nullopt, stockName, chain.packings, 1, mainId);
        // The report knows the chain only; the strip and the tray have to come from the stored
        // tree.
        const UnitTree kept = unitTreeKeepingOffChain(reported, stored);
        QStringList got;
        for (const ProductSaleUnitInput& u : productSaleUnitsFromTree(kept)) {
            got << u.unitName + ":" + QString::number(u.toBaseFactor) +
                       (u.parentUnitName ? "<" + *u.parentUnitName : QString());
        }
        // The order of the merged units is not part of this check, so both sides are compared in
        // alphabetical order.
        got.sort();
        QCOMPARE(got.join(","), units);
        // The stock unit is the report's.
        QCOMPARE(unitTreeStock(kept)->name, stockName);
    }

    void packingStoredAsHoldingTheStockUnit() {
        // The smallest packing names the stock unit as its parent although it
        // holds 10 of it: the stock unit goes inside it, counted by the stored
        // quantity, and no loop of links is left.
        const std::vector<ProductSaleUnitRow> rows = TestRows::saleUnits(
            {{{"unitName", "pack"}, {"toBaseFactor", 10}, {"parentUnitName", "piece"}, {"qtyInParent", 10}},
             {{"unitName", "case"}, {"toBaseFactor", 60}, {"parentUnitName", "crate"}, {"qtyInParent", 2}},
             {{"unitName", "crate"}, {"toBaseFactor", 120}}});
        const UnitTree tree = unitTreeFromProductStored("", "piece", rows, std::nullopt, 1);
        QCOMPARE(tree.front().parentId.value_or(""), QString("n-pack"));
        QCOMPARE(tree.front().qtyInParent.value_or(-1), 10.0);
        // The pack comes right after the stock unit. Its own link to the piece must be gone,
        // because the piece now points at the pack.
        const UnitTreeNode& pack = tree[1];
        QCOMPARE(pack.name, QString("pack"));
        QVERIFY(!pack.parentId.has_value());
        const auto chain = productUnitChainFromTree(tree);
        // Case and crate are linked to each other, but no stored link joins them to the pack, so
        // the chain ends after one packing.
        QCOMPARE(chain.packings.size(), size_t(1));
        QCOMPARE(chain.packings[0].outer, QString("pack"));
        QCOMPARE(unitTreeToBaseFactors(tree).value("n-pack"), 10.0);
    }

    void chainFormUnchanged() {
        // Without parent names: the chain by factors, as before.
        const UnitTree tree =
            unitTreeFromProductStored("", "piece",
                                      TestRows::saleUnits({{{"unitName", "carton"}, {"toBaseFactor", 48}},
                                                           {{"unitName", "box"}, {"toBaseFactor", 12}}}),
                                      std::nullopt, 1);
        QCOMPARE(tree.size(), size_t(3));
        // The rows came in with the carton first; the number in the id follows the size, smallest
        // packing first.
        QCOMPARE(tree[0].parentId.value_or(""), QString("u-0-box"));
        QCOMPARE(tree[1].parentId.value_or(""), QString("u-1-carton"));
        // Derived from the factors alone: 48 / 12 = 4.
        QCOMPARE(tree[1].qtyInParent.value_or(-1), 4.0);
        // Written back they name their parents, and read back the same chain.
        const auto units = productSaleUnitsFromTree(tree);
        // The second reading takes the other road, through parent names, and must end in the same
        // chain.
        std::vector<ProductSaleUnitRow> rows;
        for (const auto& u : units) {
            rows.push_back(rowOf(u));
        }
        const auto again = productUnitChainFromTree(unitTreeFromProductStored("", "piece", rows, std::nullopt, 1));
        QCOMPARE(again.packings.size(), size_t(2));
        QCOMPARE(again.packings[0].qty, 12.0);
        QCOMPARE(again.packings[1].qty, 4.0);
    }

    void throughTheDatabase() {
        CatalogTestScope scope;
        AccountingService& svc = scope.service();
        ProductEntity p;
        p.id = UuidText::v4();
        p.organizationId = CatalogTestScope::kOrg;
        p.branchId = CatalogTestScope::kBranch;
        p.name = "Tea";
        p.unitName = QString("piece");
        p.barcode = QString("PC");
        p.salePrice = 1.25;
        p.costPrice = 0.8;
        svc.catalog().addProduct(p);

        const std::vector<ProductSaleUnitInput> units = packedUnits();
        // Written as a whole list, so the parents named in it are stored along with the units that
        // name them.
        svc.catalog().replaceProductSaleUnits(p.id, units);
        const auto stored = svc.catalog().listProductSaleUnits(p.id);
        QCOMPARE(stored.size(), size_t(3));

        // Reopened and saved again without a change: the same rows.
        const UnitTree tree = unitTreeFromProductStored("PC", "piece", stored, 0.8, 1.25);
        QCOMPARE(productUnitChainFromTree(tree).packings.size(), size_t(3));
        const auto resaved = productSaleUnitsFromTree(tree);
        compareUnits(resaved, units);
        svc.catalog().replaceProductSaleUnits(p.id, resaved);
        const auto again = svc.catalog().listProductSaleUnits(p.id);
        // Still three and not six: saving again replaces the rows instead of adding to them.
        QCOMPARE(again.size(), size_t(3));
        // Both lists come from the same query and are compared by position, so the listing must
        // keep its order across a save. Optional values are compared directly here, so a missing
        // value must stay missing.
        for (std::size_t i = 0; i < again.size(); ++i) {
            QCOMPARE(again[i].unitName, stored[i].unitName);
            QCOMPARE(again[i].toBaseFactor, stored[i].toBaseFactor);
            QCOMPARE(again[i].parentUnitName, stored[i].parentUnitName);
            if (stored[i].parentUnitName) {
                QCOMPARE(again[i].qtyInParent, stored[i].qtyInParent);
            }
            QCOMPARE(again[i].barcode, stored[i].barcode);
            QCOMPARE(again[i].salePrice, stored[i].salePrice);
            QCOMPARE(again[i].costPrice, stored[i].costPrice);
        }
    }
};

QTEST_GUILESS_MAIN(TstUnitTreeStoredRoundTrip)
#include "tst_unit_tree_stored_round_trip.moc"

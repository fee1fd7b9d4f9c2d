// The invoice editor's line model without widgets: reading sale unit
// factors, packing units inferred from quantities, adds and merges, the
// 4-decimal rounding, the out-of-stock and below-cost rules, price lists,
// the product rows the editor keeps (browse mode threshold, cache, stock
// visibility, recents), barcode matching and the field texts of lines.
#include "catalog/sale_unit_factor.h"
#include "foundation/latest_request_gate.h"
#include "invoicing/barcode_scan_match.h"
#include "invoicing/editor_product_row_store.h"
#include "invoicing/invoice_editor_load_rules.h"
#include "invoicing/invoice_line_book.h"
#include "invoicing/line_field_text.h"

#include <QtTest>
#include <limits>

namespace {
// An empty barcode or a price of 0 leaves that field of the row untouched, so a test can tell a
// unit without its own price from one that has a price.
ProductSaleUnitRow unit(const QString& name, double factor, const QString& barcode = {}, double salePrice = 0) {
    ProductSaleUnitRow u;
    u.unitName = name;
    u.toBaseFactor = factor;
    if (!barcode.isEmpty()) {
        u.barcode = barcode;
    }
    if (salePrice > 0) {
        u.salePrice = salePrice;
    }
    return u;
}

// The cost comes before the stock in the argument list. The sale unit list is set even when it is
// empty, so a test that needs a row with no list at all has to reset it afterwards.
ProductRow product(const QString& id, double salePrice, std::vector<ProductSaleUnitRow> units = {},
                   double cost = 0, double stock = 0) {
    ProductRow p;
    p.id = id;
    p.name = QStringLiteral("Product ") + id;
    p.salePrice = salePrice;
    p.costPrice = cost;
    p.stockQty = stock;
    p.unitName = QStringLiteral("piece");
    p.saleUnits = std::move(units);
    return p;
}

// A line book over a fixed set of rows.
struct Book {
    QHash<QString, ProductRow> rows;
    InvoiceLineBook book;
    // The lookup captures this and hands out pointers into the rows hash. A Book must therefore
    // stay where it was built, because a copy would still read the rows of the first one. An
    // unknown id gives a null pointer.
    Book() {
        book.setRowLookup([this](const QString& id) -> const ProductRow* {
            auto it = rows.constFind(id);
            return it == rows.constEnd() ? nullptr : &it.value();
        });
    }
    // A second row with the same id replaces the first. Inserting may move the values of the hash,
    // so a pointer obtained from an earlier lookup must not be kept across this call.
    void add(const ProductRow& r) { rows.insert(r.id, r); }
    // Stands for a barcode scan that hit a sale unit. The unit is written to a copy, so the stored
    // row keeps no match and still serves as the plain tap on the product.
    ProductRow scanned(const QString& id, const QString& unitName) const {
        ProductRow r = rows.value(id);
        r.matchedSaleUnit = unitName;
        return r;
    }
};
}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data feeds rows to the slot of
// the same name. Every test builds its own book or store, so no lines or cached rows pass from one
// test to the next.
class TestInvoiceLineBook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A factor of 0 is the answer for a value that cannot be used: text that is no decimal number,
    // zero, a negative or an infinity. A comma is read as the decimal point and blanks around the
    // text are dropped, so " 12,5 " gives 12.5.
    void factorsReadFromNumbersAndTexts_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("factor");
        QTest::newRow("number") << QVariant(12.0) << 12.0;
        QTest::newRow("integer") << QVariant(qint64(12)) << 12.0;
        QTest::newRow("text") << QVariant(QStringLiteral("12")) << 12.0;
        QTest::newRow("comma text with blanks") << QVariant(QStringLiteral(" 12,5 ")) << 12.5;
        QTest::newRow("letters") << QVariant(QStringLiteral("abc")) << 0.0;
        QTest::newRow("zero") << QVariant(0.0) << 0.0;
        QTest::newRow("negative") << QVariant(-3.0) << 0.0;
        QTest::newRow("infinite") << QVariant(std::numeric_limits<double>::infinity()) << 0.0;
        QTest::newRow("inf text") << QVariant(QStringLiteral("inf")) << 0.0;
        QTest::newRow("hex text") << QVariant(QStringLiteral("0x10")) << 0.0;
    }
    // The factor read is put into a product unit and looked up again. A stored -3 reads as 0 and
    // then converts as 1, so a bad factor cannot wipe out a quantity by multiplying it with zero.
    void factorsReadFromNumbersAndTexts() {
        QFETCH(QVariant, stored);
        QFETCH(double, factor);
        QCOMPARE(SaleUnitFactor::read(stored), factor);
        // A unit whose factor does not count converts with factor 1.
        const ProductRow p = product(QStringLiteral("p"), 2, {unit(QStringLiteral("Box"), SaleUnitFactor::read(stored))});
        // The unit is called "Box" but is asked for as "box", so the lookup has to ignore case.
        // Otherwise the rows with a usable factor would fail here.
        QCOMPARE(SaleUnitRules::factorOfChoice(p, QStringLiteral("box")), factor > 0 ? factor : 1.0);
    }

    // The unit has to divide the quantity into whole parts, and the largest such unit wins: 24
    // fits both 6 and 12 and gives Carton, while 18 / 12 = 1.5 leaves Pack. A tiny rounding error
    // is forgiven, but a quantity visibly under one full unit does not count as that unit. So
    // 11.9999995 misses Carton and passes as two packs.
    void packingUnitIsInferredFromTheQuantity_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("unit");
        QTest::newRow("24 fills 12") << 24.0 << QStringLiteral("Carton");
        QTest::newRow("18 fills 6") << 18.0 << QStringLiteral("Pack");
        QTest::newRow("12.0000000005 fills 12") << 12.0000000005 << QStringLiteral("Carton");
        QTest::newRow("11.9999995 is below one carton: two packs") << 11.9999995 << QStringLiteral("Pack");
        QTest::newRow("5 fills nothing") << 5.0 << QString();
    }
    void packingUnitIsInferredFromTheQuantity() {
        QFETCH(double, quantity);
        QFETCH(QString, unit);
        // The leading :: is needed because the fetched column named unit hides the helper function
        // of the same name. Pack is listed before Carton, so taking the first fitting unit would
        // give the wrong answer for 24.
        const ProductRow p = product(QStringLiteral("p"), 1,
                                     {::unit(QStringLiteral("Pack"), 6), ::unit(QStringLiteral("Carton"), 12)});
        const auto inferred = SaleUnitRules::inferPackingUnit(p, quantity);
        // No fitting unit is reported as an empty result, which is turned into an empty name here
        // to match the "5 fills nothing" row.
        QCOMPARE(inferred ? inferred->name : QString(), unit);
    }

    // Lines keep quantity and price in base units, and the entry figures are worked out from the
    // factor. One box of 12 at 2.5 a piece is stored as 12 and 2.5, and is shown as 1 box at 30.
    void boxScansMergeIntoOneLineShownInBoxes() {
        Book b;
        b.add(product(QStringLiteral("milk"), 2.5, {unit(QStringLiteral("Box"), 12, QStringLiteral("BOX-1"))}));
        LineChangeResult r = b.book.quickAdd(b.scanned(QStringLiteral("milk"), QStringLiteral("box")));
        QCOMPARE(r.outcome, LineChangeOutcome::added);
        QCOMPARE(b.book.count(), 1);
        // Taken as a copy, because the scans below change the book's lines.
        const InvoiceLineDraft first = b.book.lines()[0];
        QCOMPARE(first.quantity, 12.0);
        QCOMPARE(first.unitPrice, 2.5);
        // The choice is written as the product's list writes it.
        QCOMPARE(first.entryUnitChoice, QStringLiteral("Box"));
        QCOMPARE(b.book.displayUnit(first), QStringLiteral("Box"));
        QCOMPARE(b.book.entryQuantity(first), 1.0);
        QCOMPARE(b.book.entryPrice(first), 30.0);

        r = b.book.quickAdd(b.scanned(QStringLiteral("milk"), QStringLiteral("Box")));
        // Same product and same unit choice, so the scan raises the existing line: 12 + 12 = 24
        // base units, shown as 24 / 12 = 2 boxes. The different case of the two scanned unit names
        // does not keep them apart.
        QCOMPARE(r.outcome, LineChangeOutcome::merged);
        QCOMPARE(b.book.count(), 1);
        QCOMPARE(b.book.lines()[0].quantity, 24.0);
        QCOMPARE(b.book.entryQuantity(b.book.lines()[0]), 2.0);

        // The product's own barcode is a separate base-unit line.
        r = b.book.quickAdd(b.rows.value(QStringLiteral("milk")));
        // This row has no matched unit, so one piece is added. It gets its own line because the
        // existing line was entered in boxes, and the unit choice is part of what makes two lines
        // the same.
        QCOMPARE(r.outcome, LineChangeOutcome::added);
        QCOMPARE(b.book.count(), 2);
        QCOMPARE(b.book.lines()[1].quantity, 1.0);
        QCOMPARE(b.book.lines()[1].entryUnitChoice, InvoiceLineDraft::kBaseUnit);
        // Footer figures: all base quantities, and the lines.
        QCOMPARE(b.book.totalQuantity(), 25.0);
    }

    // The same two box scans that merge under the default rules. With the preference on, each scan
    // becomes a line of its own.
    void duplicateLinesPreferenceKeepsEveryScan() {
        Book b;
        b.add(product(QStringLiteral("milk"), 2.5, {unit(QStringLiteral("Box"), 12)}));
        InvoiceLineRules rules;
        rules.duplicateProductLines = true;
        b.book.setRules(rules);
        b.book.quickAdd(b.scanned(QStringLiteral("milk"), QStringLiteral("Box")));
        b.book.quickAdd(b.scanned(QStringLiteral("milk"), QStringLiteral("Box")));
        QCOMPARE(b.book.count(), 2);
    }

    // What a line shows and what the user chose are separate. At 24 pieces the display infers Box
    // from the quantity, while the stored choice remains the base unit until the line is
    // normalised.
    void aBaseLineReadsAsBoxesWhileItsChoiceStaysBase() {
        Book b;
        b.add(product(QStringLiteral("p"), 2.5, {unit(QStringLiteral("Box"), 12)}));
        b.book.quickAdd(b.rows.value(QStringLiteral("p")));
        // 24 / 12 is a whole number of boxes, which is what lets the base line read as boxes, at
        // 2.5 x 12 = 30 each.
        QCOMPARE(b.book.applyLineQuantity(0, 24).outcome, LineChangeOutcome::applied);
        const InvoiceLineDraft line = b.book.lines()[0];
        QCOMPARE(line.entryUnitChoice, InvoiceLineDraft::kBaseUnit);
        QCOMPARE(b.book.entryFactor(line), 12.0);
        QCOMPARE(b.book.displayUnit(line), QStringLiteral("Box"));
        QCOMPARE(b.book.entryPrice(line), 30.0);
        // Normalising (saving) turns it into a box line.
        QCOMPARE(b.book.normalize(line).entryUnitChoice, QStringLiteral("Box"));
        // The inputs for saving carry the inferred unit too: factor 12 and the label Box, although
        // the line was entered in pieces.
        QCOMPARE(b.book.toInvoiceLineInputs().front().entryFactor, 12.0);
        QCOMPARE(*b.book.toInvoiceLineInputs().front().unitLabel, QStringLiteral("Box"));
        // At 18 it reads in the base unit.
        b.book.applyLineQuantity(0, 18);
        // 18 / 12 = 1.5 is not a whole number of boxes, so the display falls back to the product's
        // own unit name.
        QCOMPARE(b.book.displayUnit(b.book.lines()[0]), QStringLiteral("piece"));
        // A piece word counts as the base unit when normalising.
        InvoiceLineDraft pcs = b.book.lines()[0].copyWith(24.0, std::nullopt, QStringLiteral("pcs"), QStringLiteral("pcs"));
        QCOMPARE(b.book.normalize(pcs).entryUnitChoice, QStringLiteral("Box"));
    }

    // The rounding comes before the test for removal: 0.00000001 becomes 0 at four decimals and
    // removes the line just as a typed 0 does. The stored column is not compared when the expected
    // line count is 0.
    void quantitiesRoundToFourDecimalsAndTinyOnesRemoveTheLine_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("stored");
        QTest::newRow("1.23456") << 1.23456 << 1 << 1.2346;
        QTest::newRow("0.00000001 removes") << 0.00000001 << 0 << 0.0;
        QTest::newRow("0 removes") << 0.0 << 0 << 0.0;
        QTest::newRow("-1 removes") << -1.0 << 0 << 0.0;
    }
    void quantitiesRoundToFourDecimalsAndTinyOnesRemoveTheLine() {
        QFETCH(double, quantity);
        QFETCH(int, lines);
        QFETCH(double, stored);
        Book b;
        b.add(product(QStringLiteral("p"), 1));
        b.book.quickAdd(b.rows.value(QStringLiteral("p")));
        // Removing the line counts as an accepted change and not as a refusal, so this holds for
        // all the rows, including 0 and -1.
        QVERIFY(b.book.applyLineQuantity(0, quantity).accepted());
        QCOMPARE(b.book.count(), lines);
        if (lines) {
            QCOMPARE(b.book.lines()[0].quantity, stored);
        }
        // An entry quantity is multiplied by the entry factor.
        QCOMPARE(b.book.applyLineEntryQuantity(5, 1).outcome, LineChangeOutcome::outOfRange);
    }

    // Only the plain sale is refused. Each further row changes one condition, and that one alone
    // is enough to lift the rule.
    void stockRuleRefusesRaisesBeyondTheWarehouse_data() {
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<bool>("service");
        QTest::addColumn<bool>("quote");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("refused");
        QTest::newRow("sale") << false << false << false << false << true;
        QTest::newRow("service product") << false << true << false << false << false;
        QTest::newRow("purchase") << true << false << false << false << false;
        QTest::newRow("price quote") << false << false << true << false << false;
        QTest::newRow("saved invoice being edited") << false << false << false << true << false;
    }
    // The stock is compared with the sum of all lines of the product, in base units, and not with
    // the one line being changed.
    void stockRuleRefusesRaisesBeyondTheWarehouse() {
        QFETCH(bool, purchase);
        QFETCH(bool, service);
        QFETCH(bool, quote);
        QFETCH(bool, editing);
        QFETCH(bool, refused);
        Book b;
        ProductRow p = product(QStringLiteral("p"), 10, {unit(QStringLiteral("Pair"), 2)}, 1, 5);
        p.isService = service;
        b.add(p);
        InvoiceLineRules rules;
        rules.mode = purchase ? TransactionMode::purchase : TransactionMode::sale;
        rules.preventSaleWhenOutOfStock = true;
        // Keeps the cost rule out of this test, so that a refusal can come from the stock alone.
        rules.allowSellBelowCost = true;
        rules.priceQuoteFlow = quote;
        rules.editingSavedInvoice = editing;
        b.book.setRules(rules);
        // Two lines of the product, 3 and 2: the warehouse's 5 are used up.
        QVERIFY(b.book.addWithQuantity(p, InvoiceLineDraft::kBaseUnit, 3, 10).accepted());
        QVERIFY(b.book.addWithQuantity(p, QStringLiteral("Pair"), 1, 10).accepted());
        QCOMPARE(b.book.count(), 2);
        // Raising the first line to 4 would make 4 + 2 = 6 against a stock of 5. Looked at alone,
        // the 4 would fit, so this fails if the other line is not counted.
        const LineChangeResult raise = b.book.applyLineQuantity(0, 4);
        QCOMPARE(raise.outcome == LineChangeOutcome::refusedStock, refused);
        // A refused change leaves the line at its old quantity; it is not cut down to what would
        // fit.
        QCOMPARE(b.book.lines()[0].quantity, refused ? 3.0 : 4.0);
        QCOMPARE(b.book.quickAdd(p).outcome == LineChangeOutcome::refusedStock, refused);
        if (refused) {
            // The result reports the whole stock of 5, not the amount still free after the other
            // line.
            QCOMPARE(raise.available, 5.0);
            QCOMPARE(raise.productName, p.name);
        }
        // Lowering is never refused.
        QCOMPARE(b.book.applyLineQuantity(1, 1).outcome, LineChangeOutcome::applied);
    }

    // The comparison with the cost has a small tolerance, so 10 - 1e-10 passes as 10 while 9.99 is
    // refused. A purchase sets what is paid to the supplier, so a price of 1 against a cost of 10
    // goes through.
    void belowCostPricesAreRefusedInSalesOnly_data() {
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("refused");
        QTest::newRow("1e-10 under cost") << false << 10 - 1e-10 << false;
        QTest::newRow("0.01 under cost") << false << 9.99 << true;
        QTest::newRow("purchase at any price") << true << 1.0 << false;
    }
    void belowCostPricesAreRefusedInSalesOnly() {
        QFETCH(bool, purchase);
        QFETCH(double, price);
        QFETCH(bool, refused);
        Book b;
        b.add(product(QStringLiteral("p"), 12, {}, 10));
        // The permission to sell below cost is left at its default, and the refusal of 9.99 shows
        // that this default is off.
        InvoiceLineRules rules;
        rules.mode = purchase ? TransactionMode::purchase : TransactionMode::sale;
        b.book.setRules(rules);
        QVERIFY(b.book.quickAdd(b.rows.value(QStringLiteral("p"))).accepted());
        // Read before the commit, so the check below can prove that a refused price leaves the old
        // one in place.
        const double before = b.book.lines()[0].unitPrice;
        const LineChangeResult r = b.book.commitLineUnitPrice(0, price);
        QCOMPARE(r.outcome == LineChangeOutcome::refusedBelowCost, refused);
        QCOMPARE(b.book.lines()[0].unitPrice, refused ? before : price);
        if (refused) {
            // A refusal carries both figures, the cost and the price that was tried, which is
            // enough to word a message without another lookup.
            QCOMPARE(r.cost, 10.0);
            QCOMPARE(r.price, price);
        }
    }

    // Three cases side by side: a product in the list, one missing from it, and one listed at 0.
    // The box line also has a unit price of its own, which counts when the line is added but gives
    // way to the list.
    void priceListRepricesEveryKnownLine() {
        Book b;
        b.add(product(QStringLiteral("box"), 2.5, {unit(QStringLiteral("Box"), 12, {}, 28)}));
        b.add(product(QStringLiteral("other"), 4));
        b.add(product(QStringLiteral("free"), 7));
        // A new box line uses the box's own price.
        b.book.quickAdd(b.scanned(QStringLiteral("box"), QStringLiteral("Box")));
        // The box's own price of 28 is used here, not 2.5 x 12 = 30.
        QCOMPARE(b.book.entryPrice(b.book.lines()[0]), 28.0);
        b.book.quickAdd(b.rows.value(QStringLiteral("other")));
        b.book.quickAdd(b.rows.value(QStringLiteral("free")));
        // The product "other" is left out on purpose. A missing entry and an entry of 0 have to
        // lead to different prices.
        b.book.setPriceListPrices({{QStringLiteral("box"), 3.0}, {QStringLiteral("free"), 0.0}});
        b.book.reapplyPriceList();
        // The list's base price times 12, even though the box has a price.
        QCOMPARE(b.book.lines()[0].unitPrice, 3.0);
        QCOMPARE(b.book.entryPrice(b.book.lines()[0]), 36.0);
        // Not in the list: the base sale price; listed at 0: 0.
        QCOMPARE(b.book.lines()[1].unitPrice, 4.0);
        // Zero is a real list price. Treating it as "no price" would bring back the sale price of
        // 7.
        QCOMPARE(b.book.lines()[2].unitPrice, 0.0);
        // Repricing touches prices only; the box line keeps its 12 pieces.
        QCOMPARE(b.book.lines()[0].quantity, 12.0);
    }

    // The base quantity is the stored truth, and changing the unit only changes how it is read: 24
    // pieces become 2 boxes, not 24 boxes.
    void changingTheUnitKeepsTheBaseQuantity() {
        Book b;
        b.add(product(QStringLiteral("p"), 2, {unit(QStringLiteral("Box"), 12)}));
        b.book.quickAdd(b.rows.value(QStringLiteral("p")));
        b.book.applyLineQuantity(0, 24);
        QCOMPARE(b.book.changeLineSaleUnit(0, QStringLiteral("Box")).outcome, LineChangeOutcome::applied);
        QCOMPARE(b.book.lines()[0].quantity, 24.0);
        QCOMPARE(b.book.entryQuantity(b.book.lines()[0]), 2.0);
        QCOMPARE(*b.book.lines()[0].unitName, QStringLiteral("Box"));
        // 10 base units in a unit of 3 read as 3.3333.
        b.add(product(QStringLiteral("t"), 1, {unit(QStringLiteral("Three"), 3)}));
        b.book.quickAdd(b.scanned(QStringLiteral("t"), QStringLiteral("Three")));
        // The scan of Three added 3 pieces as the second line, now set to 10. The entry quantity
        // 10 / 3 is rounded to four decimals for reading.
        b.book.applyLineQuantity(1, 10);
        QCOMPARE(b.book.entryQuantity(b.book.lines()[1]), 3.3333);
    }

    // A code is exact when it equals the product's barcode or the barcode of one of its units,
    // ignoring case and outer blanks. It is partial when it is merely contained in the barcode or
    // the name.
    void matchProductsSplitsExactAndPartialMatches() {
        ProductRow byBarcode = product(QStringLiteral("a"), 1);
        byBarcode.barcode = QStringLiteral("ab-12");
        ProductRow byUnit = product(QStringLiteral("b"), 1, {unit(QStringLiteral("Box"), 12, QStringLiteral("AB-12"))});
        // The product's own barcode differs, so the match can come from the Box unit alone, and
        // the result has to name that unit.
        byUnit.barcode = QStringLiteral("999");
        ProductRow longer = product(QStringLiteral("c"), 1);
        longer.barcode = QStringLiteral("XAB-12Y");
        ProductRow named = product(QStringLiteral("d"), 1);
        named.name = QStringLiteral("Tea ab-12 pack");
        ProductRow none = product(QStringLiteral("e"), 1);
        const std::vector<ProductRow> rows{byBarcode, byUnit, longer, named, none};
        const BarcodeScanMatch m = BarcodeScanMatch::matchProducts(rows, QStringLiteral(" AB-12 "));
        QCOMPARE(m.exact.size(), size_t(2));
        QCOMPARE(m.exact[0].id, QStringLiteral("a"));
        // A hit on the product's own barcode names no unit, so adding this row gives a single
        // piece.
        QVERIFY(!m.exact[0].matchedSaleUnit);
        QCOMPARE(m.exact[1].id, QStringLiteral("b"));
        QCOMPARE(*m.exact[1].matchedSaleUnit, QStringLiteral("Box"));
        // The barcode of the first product also contains the code, yet exact matches are not
        // repeated among the partial ones. The last product matches nowhere and appears in neither
        // list.
        QCOMPARE(m.partial.size(), size_t(2));
        QCOMPARE(m.partial[0].id, QStringLiteral("c"));
        QCOMPARE(m.partial[1].id, QStringLiteral("d"));
        // Trimmed, this code is empty, and an empty text is contained in every name. Without a
        // check for it, all five products would come back as partial matches.
        const BarcodeScanMatch blank = BarcodeScanMatch::matchProducts(rows, QStringLiteral("   "));
        QVERIFY(blank.exact.empty() && blank.partial.empty());
    }

    // 300 products is the last count that is kept in full; from 301 on the store browses through
    // queries.
    void rowStoreSwitchesToBrowseModeAbove300() {
        QVERIFY(!EditorProductRowStore::browseModeFor(300));
        QVERIFY(EditorProductRowStore::browseModeFor(301));
        EditorProductRowStore store;
        // The first argument is the total count and is separate from the rows handed over. That is
        // why 301 can come with no rows, and 300 with just one.
        store.applyLoad(301, {});
        QVERIFY(store.sqlBrowseMode());
        store.applyLoad(300, {product(QStringLiteral("p"), 1)});
        QVERIFY(!store.sqlBrowseMode());
        QVERIFY(store.row(QStringLiteral("p")));
    }

    // The matched unit belongs to one scan, while the cached row serves later taps as well. Both
    // ways into the cache have to drop it and keep the list of sale units.
    void theCacheNeverKeepsAScannedUnit() {
        EditorProductRowStore store;
        ProductRow scanned = product(QStringLiteral("p"), 1, {unit(QStringLiteral("Box"), 12)});
        scanned.matchedSaleUnit = QStringLiteral("Box");
        store.rememberRow(scanned);
        QVERIFY(!store.row(QStringLiteral("p"))->matchedSaleUnit);
        QVERIFY(store.row(QStringLiteral("p"))->saleUnits);
        store.cacheRows({scanned});
        QVERIFY(!store.row(QStringLiteral("p"))->matchedSaleUnit);
        // A later row without sale units keeps the cached ones.
        ProductRow plain = product(QStringLiteral("p"), 1);
        // The helper always sets a list, so it is reset to stand for a row loaded without its
        // units. An empty list would be a different statement: a product that has none.
        plain.saleUnits.reset();
        store.cacheRows({plain});
        QVERIFY(store.row(QStringLiteral("p"))->saleUnits);
        // So a tap after a box scan adds one piece, not a box.
        InvoiceLineBook book([&store](const QString& id) { return store.row(id); });
        book.quickAdd(*store.row(QStringLiteral("p")));
        QCOMPARE(book.lines()[0].quantity, 1.0);
    }

    // The limit lies at 0.000000001, which itself still counts as stock; half of that is treated
    // as a leftover of rounding. Services have no stock to run out of and stay visible.
    void zeroStockRowsHideOnlyWhenAsked_data() {
        QTest::addColumn<double>("stock");
        QTest::addColumn<bool>("service");
        QTest::addColumn<bool>("visible");
        QTest::newRow("0.0000000005 is no stock") << 0.0000000005 << false << false;
        QTest::newRow("0.000000001 is stock") << 0.000000001 << false << true;
        QTest::newRow("service without stock") << 0.0 << true << true;
    }
    void zeroStockRowsHideOnlyWhenAsked() {
        QFETCH(double, stock);
        QFETCH(bool, service);
        QFETCH(bool, visible);
        EditorProductRowStore store;
        ProductRow p = product(QStringLiteral("p"), 1, {}, 0, stock);
        p.isService = service;
        // Hiding is off in a new store, so even the row without stock is visible at first.
        QVERIFY(store.visibleInSalePicker(p));
        store.setHideZeroStock(true);
        QCOMPARE(store.visibleInSalePicker(p), visible);
        // The setting stays on, but it has no effect in purchases, where products without stock
        // are the ones to buy.
        store.setMode(TransactionMode::purchase);
        QVERIFY(store.visibleInSalePicker(p));
    }

    // The newest id goes to the front and the list is cut at twelve, so the thirteenth push drops
    // "1".
    void recentListKeepsTwelve() {
        QStringList recent;
        for (int i = 1; i <= 13; ++i) {
            EditorProductRowStore::bumpRecentId(recent, QString::number(i));
        }
        QCOMPARE(recent.size(), 12);
        QCOMPARE(recent.first(), QStringLiteral("13"));
        QVERIFY(!recent.contains(QStringLiteral("1")));
        // "5" is already in the list, so it moves to the front. Inserting it without removing the
        // old entry would push out another id and leave a duplicate.
        EditorProductRowStore::bumpRecentId(recent, QStringLiteral("5"));
        QCOMPARE(recent.size(), 12);
        QCOMPARE(recent.first(), QStringLiteral("5"));
        // An empty id is ignored; the list keeps its first entry.
        EditorProductRowStore::bumpRecentId(recent, QString());
        QCOMPARE(recent.first(), QStringLiteral("5"));
    }

    // The current value is 7 in all rows, so a result of 7 means the text was not readable as a
    // number and the old value was kept. Such a text does not turn into 0, which would remove a
    // line.
    void fieldTextsParseAndCommitOnlyChanges_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("read");
        QTest::newRow("comma") << QStringLiteral("1,5") << 1.5;
        QTest::newRow("two dots keep the value") << QStringLiteral("1.2.3") << 7.0;
        QTest::newRow("letters keep the value") << QStringLiteral("x") << 7.0;
        QTest::newRow("blank keeps the value") << QStringLiteral(" ") << 7.0;
        QTest::newRow("plain") << QStringLiteral(" 2.50 ") << 2.5;
    }
    void fieldTextsParseAndCommitOnlyChanges() {
        QFETCH(QString, text);
        QFETCH(double, read);
        QCOMPARE(LineFieldText::quantityOrCurrent(text, 7), read);
        QCOMPARE(LineFieldText::format(2.5, 2), QStringLiteral("2.50"));
        QCOMPARE(LineFieldText::format(3, 2), QStringLiteral("3.00"));
        // The step is one unit of the last shown decimal: two decimals give 0.01, none gives 1.
        QCOMPARE(LineFieldText::priceStep(2), 0.01);
        QCOMPARE(LineFieldText::priceStep(0), 1.0);
        // A field left without typing hands nothing over, so 3.3333 is not
        // rounded to 3.33.
        QVERIFY(!LineFieldText::userChanged(QStringLiteral("3.33"), QStringLiteral("3.33")));
        QVERIFY(LineFieldText::userChanged(QStringLiteral("3.3"), QStringLiteral("3.33")));
    }

    // Each begin hands out a ticket and makes the earlier ones stale. Slow answers are dropped by
    // comparing tickets, so the order in which the queries finish does not matter.
    void theNewestBrowseQueryWins() {
        LatestRequestGate gate;
        const qint64 older = gate.begin();
        const qint64 newer = gate.begin();
        // The newer one answers first and is applied; the older one, ending
        // later, is dropped.
        QVERIFY(gate.isLatest(newer));
        QVERIFY(!gate.isLatest(older));
        // After this even the newest ticket is stale, so an answer still under way is dropped
        // without a new query being started.
        gate.invalidate();
        QVERIFY(!gate.isLatest(newer));
    }

    // The warehouse is chosen in steps: the wanted one if it is in the list, then the one marked
    // default, then the first. An empty list gives no choice, even when an id was wanted.
    void loadChoosesWarehouseAndPriceList() {
        auto wh = [](const QString& id, bool isDefault) {
            WarehouseRow w;
            w.id = id;
            w.isDefault = isDefault;
            return w;
        };
        const std::vector<WarehouseRow> rows{wh("a", false), wh("b", true), wh("c", false)};
        QCOMPARE(*InvoiceEditorLoadRules::chooseWarehouse(rows, QStringLiteral("c")), QStringLiteral("c"));
        QCOMPARE(*InvoiceEditorLoadRules::chooseWarehouse(rows, QStringLiteral("gone")), QStringLiteral("b"));
        QCOMPARE(*InvoiceEditorLoadRules::chooseWarehouse({wh("a", false), wh("c", false)}, std::nullopt),
                 QStringLiteral("a"));
        QVERIFY(!InvoiceEditorLoadRules::chooseWarehouse({}, QStringLiteral("a")));
        QVERIFY(InvoiceEditorLoadRules::isNonDefaultWarehouse(rows, QStringLiteral("a")));
        QVERIFY(!InvoiceEditorLoadRules::isNonDefaultWarehouse(rows, QStringLiteral("b")));
        // No row is marked as default here, yet the single warehouse does not count as a
        // non-default one.
        QVERIFY(!InvoiceEditorLoadRules::isNonDefaultWarehouse({wh("a", false)}, QStringLiteral("a")));
        PriceListRow p1, p2, p3;
        p1.id = "1";
        p2.id = "2";
        p2.isDefault = true;
        p3.id = "3";
        p3.isDefault = true;
        // Two lists are marked as default and the first of them in list order is taken. With none
        // marked there is no result, unlike the warehouses, which fall back to the first row.
        QCOMPARE(*InvoiceEditorLoadRules::defaultPriceListId({p1, p2, p3}), QStringLiteral("2"));
        QVERIFY(!InvoiceEditorLoadRules::defaultPriceListId({p1}));
    }
};

// Starts the tests with a core application and no GUI, which is enough because no widget is
// created here.
QTEST_GUILESS_MAIN(TestInvoiceLineBook)
#include "tst_invoice_line_book.moc"

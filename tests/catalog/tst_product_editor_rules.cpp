// The product editor's rules without any widget: number fields, filling
// from a stored row, the unit-dependent labels, the units drop-down, the
// main-unit choice, the first warehouse and the result built at submit.
#include "l10n/app_locale_state.h"
#include "catalog/product_editor_rules.h"
#include "catalog/unit_tree.h"

#include <QTest>

using R = ProductEditorRules;
// Lets QVariant carry the optional, which the test data columns need. The macro has to stand at
// global scope, ahead of the addColumn and QFETCH calls that use the type.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {
ProductUnitRow unit(const QString& name) {
    ProductUnitRow u;
    u.name = name;
    return u;
}

WarehouseRow warehouse(const QString& id, bool isDefault = false) {
    WarehouseRow w;
    w.id = id;
    w.isDefault = isDefault;
    return w;
}

// Keeps the order and drops the labels, so a comparison checks both which units are offered and
// where they stand.
QStringList optionValues(const std::vector<R::UnitOption>& options) {
    QStringList out;
    for (const auto& o : options) {
        out << o.value;
    }
    return out;
}

// A box of 12 pieces, the piece being the stock unit.
UnitTree boxOfTwelve() {
    // The piece is the stock unit passed by name; the box is the single packing around it and
    // holds 12 of them.
    ProductPackingDraft box;
    box.outer = QStringLiteral("box");
    box.qty = 12;
    return productUnitChainToTree(QStringLiteral("111"), 1.0, QStringLiteral("piece"), {box}, 2.0);
}

// Valid input that still needs work: the name is padded and the cost uses a decimal comma. The
// unit tree and unit text stay empty, so tests that need a unit set it themselves.
ProductEditorFieldValues baseFields() {
    ProductEditorFieldValues f;
    f.name = QStringLiteral("  Tea  ");
    f.saleText = QStringLiteral("10");
    f.costText = QStringLiteral("7,5");
    f.qtyText = QStringLiteral("3");
    return f;
}
} // namespace

class TstProductEditorRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Expected labels and messages are written in English, so the language is set before each data
    // row as well as before each plain test.
    void init() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::English); }
    void cleanup() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic); }

    void readNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("value");
        QTest::newRow("comma decimal") << "1,5" << std::optional<double>(1.5);
        // A comma is a decimal separator and never groups thousands, so "1,000" is one, not one
        // thousand.
        QTest::newRow("comma thousands reads as decimal") << "1,000" << std::optional<double>(1.0);
        QTest::newRow("point") << "2.25" << std::optional<double>(2.25);
        QTest::newRow("spaces") << "  4 " << std::optional<double>(4.0);
        QTest::newRow("leading point") << ".5" << std::optional<double>(0.5);
        QTest::newRow("two points") << "1.2.3" << std::optional<double>();
        // With the comma read as a point this becomes "1.2.3", which is no number.
        QTest::newRow("point and comma") << "1.2,3" << std::optional<double>();
        QTest::newRow("empty") << "" << std::optional<double>();
        QTest::newRow("blank") << "   " << std::optional<double>();
        QTest::newRow("letters") << "12a" << std::optional<double>();
        QTest::newRow("negative") << "-3" << std::optional<double>(-3.0);
        QTest::newRow("infinite") << "inf" << std::optional<double>();
    }
    // Qt Test calls this once per row of the function with the same name plus _data. The second
    // comparison pins the fallback: unreadable text gives 0.0, so a caller of readNumberOrZero
    // cannot tell "12a" from "0".
    void readNumber() {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, value);
        QCOMPARE(R::readNumber(text), value);
        QCOMPARE(R::readNumberOrZero(text), value.value_or(0.0));
    }

    // Zero is allowed but an empty field is not, so this check cannot be built on
    // readNumberOrZero, which returns 0.0 for both.
    void nonNegativeValidation_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("comma") << "1,5" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("1.2.3") << "1.2.3" << false;
        QTest::newRow("negative") << "-1" << false;
    }
    void nonNegativeValidation() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto error = R::nonNegativeNumberError(text);
        QCOMPARE(!error.has_value(), valid);
        if (error) {
            QCOMPARE(*error, QStringLiteral("Enter a valid non-negative number."));
        }
        // These two checks do not depend on the row. A name is judged after trimming: blanks alone
        // are an error, while " x " passes.
        QCOMPARE(R::nameError(QStringLiteral("  ")).value_or(QString()), QStringLiteral("Enter a product name."));
        QVERIFY(!R::nameError(QStringLiteral(" x ")));
    }

    // Letters, digits, dash, underscore and point stay; the space, the # and the non-ASCII
    // characters go. QChar::isLetterOrNumber would not do as the filter, since it accepts both é
    // and the Arabic digit ٣.
    void barcodeFilter() {
        QCOMPARE(R::filterBarcodeText(QStringLiteral("AB-12_x.9 #é٣")), QStringLiteral("AB-12_x.9"));
    }

    // An invalid QDate in the expected column stands for "no date", which the test turns into a
    // has_value check.
    void expiryFromRow_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QDate>("expected"); // invalid: none
        QTest::newRow("date") << QVariant("2025-03-07") << QDate(2025, 3, 7);
        // The time part is cut off without shifting the day.
        QTest::newRow("date-time keeps the day") << QVariant("2025-03-07T15:20:00") << QDate(2025, 3, 7);
        QTest::newRow("padded") << QVariant("  2025-03-07 ") << QDate(2025, 3, 7);
        QTest::newRow("not iso") << QVariant("07/03/2025") << QDate();
        QTest::newRow("blank") << QVariant("  ") << QDate();
        QTest::newRow("missing") << QVariant() << QDate();
        // A variant that has the string type but holds null, unlike the row above, which has no
        // type at all. Both must give no date.
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString)) << QDate();
        QTest::newRow("QDate value") << QVariant(QDate(2026, 1, 2)) << QDate(2026, 1, 2);
    }
    void expiryFromRow() {
        QFETCH(QVariant, value);
        QFETCH(QDate, expected);
        const auto parsed = R::parseProductExpiryFromRow(value);
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed) {
            QCOMPARE(*parsed, expected);
        }
    }

    // Whole numbers keep one decimal, so 12 becomes "12.0". A missing value reads as zero, and
    // numeric text is formatted like a number.
    void storedNumbers() {
        QCOMPARE(R::storedNumberText(12), QStringLiteral("12.0"));
        QCOMPARE(R::storedNumberText(2.5), QStringLiteral("2.5"));
        QCOMPARE(R::storedNumberText(QVariant()), QStringLiteral("0.0"));
        QCOMPARE(R::storedNumberText(QStringLiteral("7")), QStringLiteral("7.0"));
    }

    // A blank unit counts as no unit, and a padded one is trimmed before it goes between the
    // quotes.
    void labels_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("purchase");
        QTest::addColumn<QString>("qty");
        QTest::newRow("no unit") << "  " << false << "Sale price" << "Cost price" << "Purchase / cost price"
                                 << "Quantity";
        QTest::newRow("unit") << " box " << false << "Sale price per «box»" << "Cost price per «box»"
                              << "Purchase / cost per «box»" << "Quantity (box)";
        // While editing, the quantity label names the warehouse stock and ignores the unit; the
        // three price labels still show it.
        QTest::newRow("editing") << "box" << true << "Sale price per «box»" << "Cost price per «box»"
                                 << "Purchase / cost per «box»" << "Quantity in warehouse";
        QTest::newRow("editing no unit") << "" << true << "Sale price" << "Cost price" << "Purchase / cost price"
                                         << "Quantity in warehouse";
    }
    void labels() {
        QFETCH(QString, unit);
        QFETCH(bool, editing);
        QFETCH(QString, sale);
        QFETCH(QString, cost);
        QFETCH(QString, purchase);
        QFETCH(QString, qty);
        QCOMPARE(R::salePriceLabel(unit), sale);
        QCOMPARE(R::costPriceLabel(unit), cost);
        QCOMPARE(R::purchasePriceLabel(unit), purchase);
        QCOMPARE(R::quantityLabel(unit, editing), qty);
    }

    // The language is switched in the middle of the run, so labels have to look it up on each call
    // and not keep an earlier text.
    void arabicLabels() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QCOMPARE(R::salePriceLabel(QStringLiteral("كرتونة")), QStringLiteral("سعر البيع لكل «كرتونة»"));
        QCOMPARE(R::quantityLabel(QString(), true), QStringLiteral("الكمية في المستودع"));
    }

    // Names are trimmed, and empty and null ones are dropped; the order of the rows is kept.
    void catalogNames() {
        const std::vector<ProductUnitRow> rows = {unit(" kilo "), unit(""), unit(QString()), unit("box")};
        QCOMPARE(R::catalogUnitNames(rows), QStringList({"kilo", "box"}));
    }

    void unitOptions_data() {
        QTest::addColumn<int>("treeKind"); // 0 empty, 1 single "kilo", 2 box of 12 pieces, 3 carton>box>piece
        QTest::addColumn<QStringList>("catalog");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("selected");
        // Holds the awkward cases on purpose: a padded name, the same unit in two spellings and an
        // empty entry.
        const QStringList catalog = {"piece", " Box ", "kilo", "KILO", "", "carton"};
        // "KILO" is folded into "kilo" because names are compared without case and the first
        // spelling wins. The "__none__" entry comes first.
        QTest::newRow("empty tree offers every unit") << 0 << catalog
                                                      << QStringList({"__none__", "piece", "Box", "kilo", "carton"})
                                                      << "__none__";
        QTest::newRow("stand-in stock name stays on offer")
            << 0 << QStringList({QStringLiteral("قطعة")}) << QStringList({"__none__", QStringLiteral("قطعة")})
            << "__none__";
        // The unit of the tree moves up to the place right after "__none__" and is not listed
        // again at its catalog position.
        QTest::newRow("single unit first") << 1 << catalog
                                           << QStringList({"__none__", "kilo", "piece", "Box", "carton"}) << "kilo";
        // The tree's own spelling "box" replaces the catalog's " Box ". The piece is left out
        // because it is already in use inside the chain.
        QTest::newRow("chain hides its stock unit") << 2 << catalog
                                                    << QStringList({"__none__", "box", "kilo", "carton"}) << "box";
        // Only the outermost unit of the chain is offered: carton stays, while box and piece are
        // both hidden.
        QTest::newRow("chain hides middle packings")
            << 3 << catalog << QStringList({"__none__", "carton", "kilo"}) << "carton";
    }
    void unitOptions() {
        QFETCH(int, treeKind);
        QFETCH(QStringList, catalog);
        QFETCH(QStringList, values);
        QFETCH(QString, selected);
        UnitTree tree;
        if (treeKind == 1) {
            // With no packings the result is a tree of one node, the stock unit itself.
            tree = productUnitChainToTree({}, 0.0, QStringLiteral("kilo"), {}, 0);
        } else if (treeKind == 2) {
            tree = boxOfTwelve();
        } else if (treeKind == 3) {
            // Packings are passed from the inside out: 12 pieces make a box and 4 boxes make a
            // carton. The last one becomes the main unit, which is why "carton" is the selected
            // value.
            ProductPackingDraft box{{}, QStringLiteral("box"), 12, {}, {}, {}};
            ProductPackingDraft carton{{}, QStringLiteral("carton"), 4, {}, {}, {}};
            tree = productUnitChainToTree({}, 0.0, QStringLiteral("piece"), {box, carton}, 0);
        }
        const auto options = R::unitDropdownOptions(tree, catalog);
        QCOMPARE(optionValues(options), values);
        // The value "__none__" is an internal marker; users see this label in its place.
        QCOMPARE(options.front().label, QStringLiteral("No unit"));
        QCOMPARE(R::unitDropdownValue(tree), selected);
    }

    // The marker and blank text both mean that no unit was chosen, so neither can end up as a unit
    // name.
    void unitChoice() {
        QVERIFY(!R::unitChoiceName(QStringLiteral("__none__")));
        QVERIFY(!R::unitChoiceName(QStringLiteral("  ")));
        QCOMPARE(R::unitChoiceName(QStringLiteral("kilo")).value_or(QString()), QStringLiteral("kilo"));
    }

    void selectMainUnit() {
        const UnitTree chain = boxOfTwelve();
        // A unit already in the tree, in any case, keeps the tree.
        for (const QString& name : {QStringLiteral("BOX"), QStringLiteral(" Piece ")}) {
            // The name is matched trimmed and without case against the box and the piece alike.
            // Reporting no change matters because replacing the tree would throw away its
            // packings.
            const auto kept = R::selectMainUnit(chain, name, "1", "1", "2");
            QVERIFY(!kept.changed);
        }
        // No unit empties it.
        for (const auto& none : {std::optional<QString>(), std::optional<QString>("__none__"),
                                 std::optional<QString>(" ")}) {
            // A missing value, the marker and blank text are treated alike: tree and unit text are
            // both emptied, and changed is set so that the caller takes over the empty tree.
            const auto cleared = R::selectMainUnit(chain, none, "1", "1", "2");
            QVERIFY(cleared.changed);
            QVERIFY(cleared.tree.empty());
            QVERIFY(cleared.unitText.isEmpty());
        }
        // A new name: one stock node with barcode, cost and sale price.
        const auto fresh = R::selectMainUnit(chain, QStringLiteral(" kilo "), " 99 ", "oops", "2,5");
        // Picking a unit outside the tree discards the whole chain; nothing of the box or the
        // piece is carried over.
        QVERIFY(fresh.changed);
        QCOMPARE(fresh.unitText, QStringLiteral("kilo"));
        QCOMPARE(fresh.tree.size(), std::size_t(1));
        QCOMPARE(fresh.tree[0].name, QStringLiteral("kilo"));
        QCOMPARE(fresh.tree[0].barcode, QStringLiteral("99"));
        // "oops" cannot be read and becomes 0.0. The -1 fallback tells a stored zero apart from a
        // cost that was never set.
        QCOMPARE(fresh.tree[0].costPrice.value_or(-1), 0.0);
        QCOMPARE(fresh.tree[0].salePrice.value_or(-1), 2.5);
        QVERIFY(fresh.tree[0].isStock);
    }

    // The text is the name of the outermost unit, not of the stock unit. An empty tree gives no
    // value, which differs from an empty name.
    void unitTextForTree() {
        QCOMPARE(R::unitTextForTree(boxOfTwelve()).value_or(QString()), QStringLiteral("box"));
        QVERIFY(!R::unitTextForTree({}));
    }

    void panelStockValues() {
        // A cost of zero counts as not given, whereas a quantity of zero below is a real value.
        // Unreadable quantity text gives none.
        QVERIFY(!R::panelStockCost(QStringLiteral("0")));
        QCOMPARE(R::panelStockCost(QStringLiteral("1,5")).value_or(0), 1.5);
        QCOMPARE(R::panelStockQty(QStringLiteral("0")).value_or(-1), 0.0);
        QVERIFY(!R::panelStockQty(QStringLiteral("x")));
    }

    // The order of choice is the trimmed initial id if it is listed, then the default warehouse,
    // then the first row, and none when there are no rows.
    void preferredWarehouse_data() {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("rowsKind"); // 0 none, 1 w1,w2(default),w3, 2 w1,w2 (no default)
        QTest::addColumn<QString>("expected"); // empty: none
        QTest::newRow("listed initial") << " w3 " << 1 << "w3";
        QTest::newRow("unknown initial takes default") << "zz" << 1 << "w2";
        QTest::newRow("blank initial takes default") << "" << 1 << "w2";
        QTest::newRow("no default takes first") << "zz" << 2 << "w1";
        QTest::newRow("no rows") << "w1" << 0 << "";
    }
    void preferredWarehouse() {
        QFETCH(QString, initial);
        QFETCH(int, rowsKind);
        QFETCH(QString, expected);
        std::vector<WarehouseRow> rows;
        if (rowsKind == 1) {
            rows = {warehouse("w1"), warehouse("w2", true), warehouse("w3")};
        } else if (rowsKind == 2) {
            rows = {warehouse("w1"), warehouse("w2")};
        }
        // No warehouse is folded into an empty string here, to match the empty expected value in
        // the last row.
        QCOMPARE(R::preferredWarehouseId(rows, initial).value_or(QString()), expected);
    }

    // With both flags off the picker needs at least two warehouses, as one leaves nothing to
    // choose. Either flag alone hides it, even with three.
    void warehousePickerShown() {
        QVERIFY(R::showsWarehousePicker(false, false, 2));
        QVERIFY(!R::showsWarehousePicker(false, false, 1));
        QVERIFY(!R::showsWarehousePicker(true, false, 3));
        QVERIFY(!R::showsWarehousePicker(false, true, 3));
    }

    void buildResultInventory() {
        ProductEditorFieldValues f = baseFields();
        // A blank barcode has to end up as no barcode, not as an empty string.
        f.barcode = QStringLiteral("  ");
        f.description = QStringLiteral(" nice ");
        f.categoryId = QStringLiteral("c1");
        f.imagePath = QStringLiteral(" product_images/a.jpg ");
        f.expiryDate = QDate(2030, 5, 1);
        f.isFrozen = true;
        f.warehousePickerShown = false;
        f.warehouseId = QStringLiteral("w2");
        const auto r = R::buildResult(f);
        // Must come before the lines below, which dereference the optional.
        QVERIFY(r);
        QCOMPARE(r->name, QStringLiteral("Tea"));
        QCOMPARE(r->salePrice, 10.0);
        QCOMPARE(r->costPrice, 7.5);
        QCOMPARE(r->stockQty, 3.0);
        QVERIFY(!r->barcode);
        QCOMPARE(r->description.value_or(QString()), QStringLiteral("nice"));
        QCOMPARE(r->categoryId.value_or(QString()), QStringLiteral("c1"));
        QCOMPARE(r->imagePath.value_or(QString()), QStringLiteral("product_images/a.jpg"));
        QCOMPARE(r->expiryDate.value_or(QDate()), QDate(2030, 5, 1));
        QVERIFY(r->isFrozen);
        QVERIFY(!r->isHidden);
        // Neither a tree nor a unit text was given, so the result has no unit and no sale units.
        QVERIFY(!r->unitName);
        QVERIFY(r->saleUnits.empty());
        // The picker was not shown: no warehouse, whatever was selected.
        QVERIFY(!r->warehouseId);
        // Only the flag changes; the id set earlier is now taken over.
        f.warehousePickerShown = true;
        QCOMPARE(R::buildResult(f)->warehouseId.value_or(QString()), QStringLiteral("w2"));
    }

    void buildResultVariants_data() {
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("service");
        QTest::addColumn<double>("cost");
        QTest::addColumn<double>("qty");
        QTest::addColumn<bool>("frozen");
        // Each row starts from a frozen product, so false in the last column shows that the
        // variant dropped the flag.
        QTest::newRow("sale invoice drops frozen") << int(AddProductDialogVariant::saleInvoice) << false << 7.5 << 3.0
                                                   << false;
        // The cost comes from the sale field: 10.0 is expected although the cost field says "7,5".
        QTest::newRow("purchase cost is the one price")
            << int(AddProductDialogVariant::purchaseInvoice) << false << 10.0 << 3.0 << false;
        // The typed quantity of 3 is replaced by 0.0, as a service holds no stock. Cost and the
        // frozen flag are kept.
        QTest::newRow("service has no quantity") << int(AddProductDialogVariant::inventory) << true << 7.5 << 0.0
                                                 << true;
    }
    void buildResultVariants() {
        QFETCH(int, variant);
        QFETCH(bool, service);
        QFETCH(double, cost);
        QFETCH(double, qty);
        QFETCH(bool, frozen);
        ProductEditorFieldValues f = baseFields();
        // The variant travels through the data table as an int and is cast back here.
        f.variant = AddProductDialogVariant(variant);
        f.isService = service;
        f.isFrozen = true;
        const auto r = R::buildResult(f);
        QVERIFY(r);
        QCOMPARE(r->costPrice, cost);
        QCOMPARE(r->stockQty, qty);
        QCOMPARE(r->isFrozen, frozen);
        QCOMPARE(r->isService, service);
    }

    // A negative cost yields no result and no message. The purchase variant accepts the same
    // fields because it takes its cost from the sale price and does not use the cost text.
    void negativeCostEndsSilently() {
        ProductEditorFieldValues f = baseFields();
        f.costText = QStringLiteral("-2");
        QVERIFY(!R::buildResult(f));
        f.variant = AddProductDialogVariant::purchaseInvoice;
        QVERIFY(R::buildResult(f));
    }

    // The editor's unit text names the box, but the product is stored in pieces. The box becomes a
    // sale unit with factor 12, so one box takes 12 from stock.
    void resultUnitIsTheStockUnit() {
        ProductEditorFieldValues f = baseFields();
        f.unitTree = boxOfTwelve();
        f.unitText = QStringLiteral("box");
        const auto r = R::buildResult(f);
        QCOMPARE(r->unitName.value_or(QString()), QStringLiteral("piece"));
        QCOMPARE(r->saleUnits.size(), std::size_t(1));
        QCOMPARE(r->saleUnits[0].unitName, QStringLiteral("box"));
        QCOMPARE(r->saleUnits[0].toBaseFactor, 12.0);
        // Without a tree the unit text is the unit.
        f.unitTree.clear();
        // With the tree gone, the unit text decides and is trimmed first.
        f.unitText = QStringLiteral(" kilo ");
        QCOMPARE(R::buildResult(f)->unitName.value_or(QString()), QStringLiteral("kilo"));
    }

    // The range covers whole years around the given day: from 1 January two years before to 31
    // December twenty years after, so 2024 gives 2022 to 2044.
    void expiryRange() {
        const auto [first, last] = R::expiryPickerRange(QDate(2024, 6, 15));
        QCOMPARE(first, QDate(2022, 1, 1));
        QCOMPARE(last, QDate(2044, 12, 31));
    }

    void variantText() {
        QCOMPARE(addProductDialogVariantText(AddProductDialogVariant::purchaseInvoice),
                 QStringLiteral("AddProductDialogVariant.purchaseInvoice"));
    }
};

// Creates a QCoreApplication only. Constructing a widget in these tests would abort the program,
// so the rules have to stay free of widgets.
QTEST_GUILESS_MAIN(TstProductEditorRules)
#include "tst_product_editor_rules.moc"

// The product editor's texts that follow the unit tree: the unit its price
// and quantity fields are in, and the note on the stored units that lie
// beside the chain the sub-units panel edits.
#include "catalog/product_editor_unit_texts.h"
#include "catalog/unit_tree.h"
#include "l10n/app_locale_state.h"
#include "support/test_rows.h"

#include <QTest>

namespace {
// Checks two text helpers of the product editor against data tables: the unit that the editor's
// fields are in, and the note listing units beside the packing chain. The _data() slots hold short
// text specs, and the test slots turn them into a UnitTree, either through productUnitChainToTree
// or from stored rows parsed by storedUnits(). The expected notes are English, so the
// application-wide language is switched around each test. kNone stands for a note that is absent.
const QString kNone = QStringLiteral("(none)");

// "box:12<carton:4" is a box of 12 stock units, 4 to a carton; "carton:48"
// names no parent.
std::vector<ProductSaleUnitRow> storedUnits(const QString& spec) {
    // "box:12<carton:4" becomes unitName "box", toBaseFactor 12, parentUnitName "carton" and
    // qtyInParent 4. Each part must be name:number, since the number is read by index without a
    // check.
    std::vector<QVariantMap> columns;
    for (const QString& unit : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList sides = unit.split(QLatin1Char('<'));
        const QStringList own = sides[0].split(QLatin1Char(':'));
        QVariantMap row{{"unitName", own[0]}, {"toBaseFactor", own[1].toDouble()}};
        // Without "<" the two parent columns stay out of the row altogether, rather than being
        // empty or 0.
        if (sides.size() > 1) {
            const QStringList parent = sides[1].split(QLatin1Char(':'));
            row.insert("parentUnitName", parent[0]);
            row.insert("qtyInParent", parent[1].toDouble());
        }
        columns.push_back(row);
    }
    return TestRows::saleUnits(columns);
}

// A box of 12, the stock unit inside it named `stockName`.
UnitTree boxOfTwelve(const QString& stockName) {
    ProductPackingDraft box;
    box.outer = QStringLiteral("box");
    box.qty = 12;
    UnitTree tree = productUnitChainToTree(QStringLiteral("111"), 1.0, QStringLiteral("piece"), {box}, 2.0);
    // The name is replaced after the tree is built, so padded or blank text reaches the helper
    // exactly as given.
    for (UnitTreeNode& n : tree) {
        if (n.isStock) {
            n.name = stockName;
        }
    }
    return tree;
}
} // namespace

class TstProductEditorUnitTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::English); }
    // The language is shared by the whole process, so Arabic is put back after each test.
    void cleanup() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic); }

    // The "tree" column is only a key that fieldUnit() maps to a real tree; "none" matches no
    // branch there and leaves the tree empty.
    void fieldUnit_data() {
        QTest::addColumn<QString>("unitText");
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QString>("unit");
        QTest::addRow("no units: the unit text, trimmed") << " kg " << "none" << "kg";
        // "kg" and "piece" differ on purpose, so the result shows which of the two sources was
        // used.
        QTest::addRow("one unit: still the unit text") << "kg" << "piece alone" << "kg";
        QTest::addRow("packings: the stock unit") << "box" << "box of 12" << "piece";
        QTest::addRow("packings: the stock unit trimmed") << "box" << "box of 12 padded" << "piece";
        // Three spaces count as no name, so the unit text "box" is used instead.
        QTest::addRow("packings, stock unit without a name") << "box" << "box of 12 blank" << "box";
    }
    void fieldUnit() {
        QFETCH(QString, unitText);
        QFETCH(QString, tree);
        QFETCH(QString, unit);
        UnitTree units;
        if (tree == "piece alone") {
            units = productUnitChainToTree(QString(), 1.0, QStringLiteral("piece"), {}, 2.0);
            // Confirms that a chain without packings is a single unit, as this row needs.
            QCOMPARE(units.size(), size_t(1));
        } else if (tree == "box of 12") {
            units = boxOfTwelve("piece");
        } else if (tree == "box of 12 padded") {
            units = boxOfTwelve("  piece ");
        } else if (tree == "box of 12 blank") {
            units = boxOfTwelve("   ");
        }
        QCOMPARE(ProductEditorUnitTexts::fieldUnit(unitText, units), unit);
    }

    // "blanked" names a unit whose name is wiped once the tree is built, and "|" in "note" stands
    // for a line break.
    void offChainUnitsNote_data() {
        QTest::addColumn<QString>("stockUnit");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("blanked");
        QTest::addColumn<QString>("note");
        // A strip of half a stock unit and a tray of 24 (2 to a carton) lie
        // beside the chain of boxes of 12 in cartons of 4.
        const QString chain = "box:12<carton:4,carton:48";
        // Two strips make a piece, so a strip is 0.5; two trays of 24 fill the same carton of 48
        // that four boxes of 12 fill.
        const QString beside = chain + ",strip:0.5<piece:2,tray:24<carton:2";
        QTest::addRow("a chain alone has no note") << "piece" << chain << "" << kNone;
        QTest::addRow("units beside the chain, in order")
            << "piece" << beside << ""
            << "Other saved units of this product:|1 strip = 0.5 piece|1 tray = 24 piece";
        QTest::addRow("sizes are in the stock unit")
            << "bottle" << chain + ",strip:0.5<bottle:2,tray:24<carton:2" << ""
            << "Other saved units of this product:|1 strip = 0.5 bottle|1 tray = 24 bottle";
        QTest::addRow("a unit without a name is left out")
            << "piece" << beside << "tray" << "Other saved units of this product:|1 strip = 0.5 piece";
        // The tray is the only unit beside the chain, so with its name gone there is no note at
        // all, not a heading by itself.
        QTest::addRow("nothing left to name") << "piece" << chain + ",tray:24<carton:2" << "tray" << kNone;
    }
    void offChainUnitsNote() {
        QFETCH(QString, stockUnit);
        QFETCH(QString, stored);
        QFETCH(QString, blanked);
        QFETCH(QString, note);
        UnitTree tree = unitTreeFromProductStored(QString(), stockUnit, storedUnits(stored), std::nullopt, 1);
        for (UnitTreeNode& n : tree) {
            // The name is wiped only now, so the tree was built with the real one. The isEmpty()
            // check keeps rows with nothing to blank from touching a node whose name is empty.
            if (!blanked.isEmpty() && n.name == blanked) {
                n.name = QStringLiteral("  ");
            }
        }
        const auto got = ProductEditorUnitTexts::offChainUnitsNote(tree);
        // replace() changes the string in place, so it works on a copy of the const note.
        QCOMPARE(got ? QString(*got).replace(QLatin1Char('\n'), QLatin1Char('|')) : kNone, note);
    }
};

// Only texts and trees are tested, so no GUI application is created.
QTEST_GUILESS_MAIN(TstProductEditorUnitTexts)
#include "tst_product_editor_unit_texts.moc"

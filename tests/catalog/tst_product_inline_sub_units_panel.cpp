// The product editor's sub-units panel driven like a user would: choosing
// units from the row dropdowns, typing counts and prices, adding and removing
// rows, and the editor handing new values; each check reads the fields on
// screen and what the panel reported. The catalogue's unit names come from a
// real temporary database.
#include "l10n/app_locale_state.h"
#include "catalog/ui/product_inline_sub_units_panel.h"
#include "domain/accounting_service.h"
#include "catalog/catalog_service.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "support/catalog_test_scope.h"
#include "support/test_rows.h"
#include "catalog/unit_tree.h"
#include "support/queued_events.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

// Drives ProductInlineSubUnitsPanel with key and mouse events and checks both the text in its
// widgets, found by object name, and the ProductUnitsInlineResult carried by its changed signal. A
// test opens a panel, usually from cartonConfig(), watches it with a QSignalSpy, edits rows and
// reads the newest report through lastResult(), which needs at least one report in the spy. Prices
// and costs are divided down the rows by their counts, while the outer quantity is multiplied up
// into stock units. init() and cleanup() renew the catalogue scope and reset the application-wide
// language around each test.
ProductUnitsInlineResult lastResult(const QSignalSpy& spy) {
    return spy.last().at(0).value<ProductUnitsInlineResult>();
}

// The pointer leads into the given tree, so it is valid only while that tree lives unchanged; null
// means no unit has exactly this name.
const UnitTreeNode* byName(const UnitTree& tree, const QString& name) {
    for (const UnitTreeNode& n : tree) {
        if (n.name == name) {
            return &n;
        }
    }
    return nullptr;
}

} // namespace

class TstProductInlineSubUnitsPanel : public QObject {
    Q_OBJECT

private:
    // Declared before the panel, so that the panel is destroyed first, the same order cleanup()
    // uses.
    std::unique_ptr<CatalogTestScope> _s;
    std::unique_ptr<ProductInlineSubUnitsPanel> _panel;

    // Read from the database on each call, so the list includes the "Pack" that init() adds.
    QStringList catalogNames() {
        QStringList names;
        for (const ProductUnitRow& row : _s->service().catalog().listProductUnits()) {
            names << row.name;
        }
        return names;
    }

    // A one-unit product in cartons, as the editor hands it once the main
    // unit is chosen.
    ProductInlineSubUnitsConfig cartonConfig(double sale = 120, std::optional<double> cost = 90.0,
                                             std::optional<double> qty = 2.0) {
        ProductInlineSubUnitsConfig c;
        // With no packings the carton is both the outer unit and the stock unit, so the stock
        // fields below repeat its barcode and prices.
        c.tree = productUnitChainToTree("P-1", cost, "carton", {}, sale);
        c.catalogUnitNames = catalogNames();
        c.stockBarcode = "P-1";
        c.stockSalePrice = sale;
        c.stockCostPrice = cost;
        c.stockQty = qty;
        return c;
    }

    // Opening a second panel destroys the first one, so references and widget pointers taken from
    // the first must not be used afterwards.
    ProductInlineSubUnitsPanel& open(const ProductInlineSubUnitsConfig& config) {
        _panel = std::make_unique<ProductInlineSubUnitsPanel>(config);
        _panel->resize(config.compact ? 380 : 640, 420);
        _panel->show();
        // Typing and dropdowns need a window on screen; if it does not appear, only a warning is
        // logged and the test goes on.
        if (!QTest::qWaitForWindowExposed(_panel.get())) {
            qWarning("panel not exposed");
        }
        return *_panel;
    }

    // Logs the name of a missing widget before returning null, so the failure that follows can be
    // traced to it.
    template <typename T>
    T* child(const QString& name) {
        T* w = _panel->findChild<T*>(name);
        if (!w) {
            qWarning("missing %s", qPrintable(name));
        }
        return w;
    }
    QLineEdit* field(const QString& name) { return child<QLineEdit>(name); }
    QString text(const QString& name) {
        QLineEdit* f = field(name);
        // A text no field would show, so a missing field fails the comparison instead of
        // dereferencing null.
        return f ? f->text() : QStringLiteral("<missing>");
    }

    // Replaces a field's text by typing.
    void type(const QString& name, const QString& value) {
        QLineEdit* f = field(name);
        // A failed check returns from this helper only; the calling test runs on, already marked
        // as failed.
        QVERIFY2(f, qPrintable(name));
        f->setFocus();
        // Selecting everything first makes the next key replace the old text rather than add to
        // it.
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        // keyClicks() with an empty string sends no key and would leave the old text selected but
        // still there.
        if (value.isEmpty()) {
            QTest::keyClick(f, Qt::Key_Backspace);
        } else {
            // The panel sees each key as its own edit: typing "240" passes through 2 and 24 on the
            // way.
            QTest::keyClicks(f, value);
        }
    }

    // Opens a row's dropdown and clicks the entry.
    void choose(int row, const QString& unit) {
        auto* combo = child<QComboBox>(QStringLiteral("subUnitName_%1").arg(row));
        QVERIFY(combo);
        // findText() matches the whole text and its case, so "Box" does not find "box".
        const int index = combo->findText(unit);
        QVERIFY2(index >= 0, qPrintable(unit));
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        // The entry's rectangle is meaningful only once the list is laid out on screen.
        QVERIFY(QTest::qWaitFor([&] { return view->isVisible(); }));
        const QRect rect = view->visualRect(view->model()->index(index, 0));
        // visualRect() is in viewport coordinates, so the click has to go to the viewport and not
        // to the view.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        // An open popup would catch the next clicks, so the helper returns only after it has
        // closed.
        QVERIFY(QTest::qWaitFor([&] { return !view->isVisible(); }));
        QCOMPARE(combo->currentText(), unit);
    }

    void add() {
        auto* b = child<QPushButton>("subUnitsAdd");
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // carton 120 / 90 / 2 broken into Box (4) and Piece (12).
    void buildCartonBoxPiece() {
        // On the default config this gives Box 30 / 22.5 and Piece 2.5 / 1.875, with 2 × 4 × 12 =
        // 96 pieces in stock.
        add();
        choose(0, "Box");
        type("subUnitCount_0", "4");
        add();
        choose(1, "Piece");
        type("subUnitCount_1", "12");
    }

    void useLanguage(AppLocaleState::Language language) {
        AppLocaleState::instance().setLanguage(language);
        // Layout direction belongs to the application and not to the language state, so it is set
        // along with each language change.
        qApp->setLayoutDirection(AppLocaleState::instance().layoutDirection());
    }

private slots:
    void init() {
        _s = std::make_unique<CatalogTestScope>();
        // A name that the tests can tell apart from the default unit names.
        _s->service().catalog().addProductUnit("Pack");
        useLanguage(AppLocaleState::Language::English);
    }
    void cleanup() {
        // The panel goes first, so no widget of it is alive when the scope is dropped and the
        // direction turns back.
        _panel.reset();
        _s.reset();
        useLanguage(AppLocaleState::Language::Arabic);
    }

    void cascadeAcrossTwoRows() {
        ProductInlineSubUnitsPanel& panel = open(cartonConfig());
        // The spy is attached after opening, so it counts only what the edits cause.
        QSignalSpy spy(&panel, &ProductInlineSubUnitsPanel::changed);
        QCOMPARE(text("subUnitsOuterPrice"), QString("120"));
        QCOMPARE(text("subUnitsOuterCost"), QString("90"));
        QCOMPARE(text("subUnitsOuterQty"), QString("2"));
        QCOMPARE(child<QLabel>("subUnitsOuterPriceLabel")->text(), QString("Sale of carton"));
        QVERIFY(child<QLabel>("subUnitsExample")->isVisible());

        add();
        QCOMPARE(spy.count(), 0); // adding reports nothing
        QVERIFY(!child<QLabel>("subUnitsExample")->isVisible());
        // The catalogue's own unit is offered after the default names.
        auto* combo = child<QComboBox>("subUnitName_0");
        QVERIFY(combo->findText("Pack") > combo->findText("Dozen"));
        // Index -1 means nothing is chosen: a new row gets no unit until the user picks one.
        QCOMPARE(combo->currentIndex(), -1);
        choose(0, "Box");
        type("subUnitCount_0", "4");
        add();
        choose(1, "Piece");
        type("subUnitCount_1", "12");
        // Each note names the unit one level up: the carton for the first row, and the first row's
        // unit for the second.
        QCOMPARE(child<QLabel>("subUnitCountNote_0")->text(), QString("in carton"));
        QCOMPARE(child<QLabel>("subUnitCountNote_1")->text(), QString("in Box"));

        // Each level divides the one above: 120 / 4 = 30 and 90 / 4 = 22.5 for the box, then 30 /
        // 12 = 2.5 and 22.5 / 12 = 1.875 for the piece.
        QCOMPARE(text("subUnitPrice_0"), QString("30"));
        QCOMPARE(text("subUnitCost_0"), QString("22.5"));
        QCOMPARE(text("subUnitPrice_1"), QString("2.5"));
        QCOMPARE(text("subUnitCost_1"), QString("1.875"));
        QVERIFY(spy.count() > 0);
        ProductUnitsInlineResult r = lastResult(spy);
        QCOMPARE(r.stockSalePrice.value_or(-1), 2.5);
        QCOMPARE(r.stockCostPrice.value_or(-1), 1.875);
        // Two cartons of 4 boxes of 12 pieces: 2 × 4 × 12 = 96.
        QCOMPARE(r.stockQty.value_or(-1), 96.0);
        const ProductUnitChain chain = productUnitChainFromTree(r.tree);
        // The chain runs from the stock unit outwards, the reverse of the rows on screen: Piece is
        // the main unit, a Box holds 12 of them and a carton holds 4 boxes.
        QCOMPARE(chain.mainName, QString("Piece"));
        QCOMPARE(chain.packings.size(), size_t(2));
        QCOMPARE(chain.packings[0].outer, QString("Box"));
        QCOMPARE(chain.packings[0].qty, 12.0);
        QCOMPARE(chain.packings[1].outer, QString("carton"));
        QCOMPARE(chain.packings[1].qty, 4.0);
        // The carton keeps the id it had as the only unit, although Piece is now the stock unit.
        QCOMPARE(chain.packings[1].id, QString("__base__"));

        // A typed box price feeds the piece.
        type("subUnitPrice_0", "40");
        QCOMPARE(text("subUnitPrice_0"), QString("40"));
        // The field shows 40 / 12 rounded to four decimals, while the report below carries the
        // unrounded quotient.
        QCOMPARE(text("subUnitPrice_1"), QString("3.3333"));
        r = lastResult(spy);
        QCOMPARE(*r.stockSalePrice, 40.0 / 12.0);
        QCOMPARE(byName(r.tree, "Box")->salePrice.value_or(-1), 40.0);

        // A new outer price leaves it alone; the cost still cascades.
        type("subUnitsOuterPrice", "240");
        type("subUnitsOuterCost", "96");
        // A derived price would now be 240 / 4 = 60. Nobody typed the costs in the rows, so they
        // follow: 96 / 4 = 24 and 24 / 12 = 2.
        QCOMPARE(text("subUnitPrice_0"), QString("40"));
        QCOMPARE(text("subUnitCost_0"), QString("24"));
        QCOMPARE(text("subUnitCost_1"), QString("2"));

        // Clearing the typed price makes the box follow the carton again.
        type("subUnitPrice_0", "");
        // An emptied price field counts as not typed and is filled again at once: 240 / 4 = 60,
        // then 60 / 12 = 5.
        QCOMPARE(text("subUnitPrice_0"), QString("60"));
        QCOMPARE(text("subUnitPrice_1"), QString("5"));

        // Typing the quantity only reports.
        const int before = spy.count();
        type("subUnitsOuterQty", "3");
        // "3" is a single key that replaces the selected text, so exactly one report is expected.
        QCOMPARE(spy.count(), before + 1);
        // 3 × 4 × 12 = 144 pieces.
        QCOMPARE(lastResult(spy).stockQty.value_or(-1), 144.0);
        QCOMPARE(text("subUnitPrice_1"), QString("5"));
    }

    void newRowStaysOutUntilNamed() {
        ProductInlineSubUnitsPanel& panel = open(cartonConfig());
        QSignalSpy spy(&panel, &ProductInlineSubUnitsPanel::changed);
        add();
        // A new row starts with a count of 12, so its price is 120 / 12 = 10 at once, even before
        // it has a name; a count of 6 then makes it 20.
        QCOMPARE(text("subUnitCount_0"), QString("12"));
        QCOMPARE(child<QComboBox>("subUnitName_0")->currentText(), QString());
        QCOMPARE(text("subUnitPrice_0"), QString("10"));
        type("subUnitCount_0", "6");
        QCOMPARE(text("subUnitPrice_0"), QString("20"));
        ProductUnitsInlineResult r = lastResult(spy);
        // The report leaves the unnamed row out, so the carton is still the stock unit and its
        // price of 120 and quantity of 2 stay undivided and unmultiplied.
        QCOMPARE(r.tree.size(), size_t(1));
        QCOMPARE(r.tree[0].name, QString("carton"));
        QCOMPARE(r.tree[0].id, QString("__base__"));
        QCOMPARE(*r.stockSalePrice, 120.0);
        QCOMPARE(*r.stockQty, 2.0);
        choose(0, "Pack");
        r = lastResult(spy);
        QCOMPARE(productUnitChainFromTree(r.tree).mainName, QString("Pack"));
        // Once named, the row becomes the stock unit, and 2 cartons of 6 make 12.
        QCOMPARE(*r.stockQty, 12.0);
    }

    void namedRowWithCountZeroIsSkipped() {
        ProductInlineSubUnitsPanel& panel = open(cartonConfig());
        QSignalSpy spy(&panel, &ProductInlineSubUnitsPanel::changed);
        buildCartonBoxPiece();
        // A count of 0 cannot divide a price, so Piece drops out of the tree and Box becomes the
        // stock unit. The reported quantity is then the typed 2, not 2 × 4 = 8.
        type("subUnitCount_1", "0");
        const ProductUnitsInlineResult r = lastResult(spy);
        QVERIFY(!byName(r.tree, "Piece"));
        QCOMPARE(productUnitChainFromTree(r.tree).mainName, QString("Box"));
        QCOMPARE(r.stockQty.value_or(-1), 2.0); // the outer quantity, unscaled
    }

    void removingEveryRowLeavesTheOuterUnit() {
        // A stored product: sachets inside a carton of 24 with its own id.
        ProductInlineSubUnitsConfig config;
        config.tree = unitTreeFromProductStored(
            "PC", "sachet",
            TestRows::saleUnits({{{"unitName", "carton"}, {"toBaseFactor", 24}, {"barcode", "CT"}}}), 0.5,
            1.0);
        config.stockBarcode = "PC";
        config.stockSalePrice = 1.0;
        config.stockCostPrice = 0.5;
        // The config counts stock in sachets and the panel shows it in the outer unit: 48 / 24 = 2
        // cartons.
        config.stockQty = 48;
        ProductInlineSubUnitsPanel& panel = open(config);
        QSignalSpy spy(&panel, &ProductInlineSubUnitsPanel::changed);
        QCOMPARE(text("subUnitsOuterQty"), QString("2"));
        QCOMPARE(child<QComboBox>("subUnitName_0")->currentText(), QString("sachet"));
        QCOMPARE(child<QComboBox>("subUnitName_0")->itemText(0), QString("sachet")); // its own name first
        QCOMPARE(text("subUnitCount_0"), QString("24"));
        QVERIFY(!child<QLabel>("subUnitsExample")->isVisible());

        auto* remove = child<QToolButton>("subUnitRemove_0");
        QCOMPARE(remove->toolTip(), QString("Remove"));
        QTest::mouseClick(remove, Qt::LeftButton);
        // The row may disappear only after the click has returned, so its absence is polled.
        // findChild() is called directly because child() would log a warning on each poll that
        // finds nothing.
        QVERIFY(QTest::qWaitFor([&] { return !_panel->findChild<QComboBox*>("subUnitName_0"); }));
        QVERIFY(child<QLabel>("subUnitsExample")->isVisible());
        // Removing a row reports once, whereas adding one reports nothing.
        QCOMPARE(spy.count(), 1);
        const ProductUnitsInlineResult r = lastResult(spy);
        QCOMPARE(r.tree.size(), size_t(1));
        // The carton is now the only unit but keeps the id and barcode it was loaded with, and the
        // quantity is counted in cartons.
        QCOMPARE(r.tree[0].id, QString("u-0-carton"));
        QCOMPARE(r.tree[0].barcode, QString("CT"));
        QCOMPARE(r.stockQty.value_or(-1), 2.0);
    }

    void reopenedPricesAreKept() {
        ProductInlineSubUnitsConfig config;
        // The stored prices do not follow from each other: 130 / 4 is 32.5 and not 35, and 35 / 12
        // is not 3. A price worked out again on opening would therefore show up below.
        config.tree = unitTreeFromProductStored(
            "PC", "piece",
            TestRows::saleUnits({{{"unitName", "box"},
                                  {"toBaseFactor", 12},
                                  {"parentUnitName", "carton"},
                                  {"qtyInParent", 4},
                                  {"salePrice", 35}},
                                 {{"unitName", "carton"}, {"toBaseFactor", 48}, {"salePrice", 130}}}),
            2.0, 3.0);
        config.stockBarcode = "PC";
        config.stockSalePrice = 3.0;
        config.stockCostPrice = 2.0;
        config.stockQty = 96;
        ProductInlineSubUnitsPanel& panel = open(config);
        QSignalSpy spy(&panel, &ProductInlineSubUnitsPanel::changed);
        QCOMPARE(text("subUnitsOuterPrice"), QString("130"));
        // 96 pieces / 48 per carton = 2.
        QCOMPARE(text("subUnitsOuterQty"), QString("2"));
        QCOMPARE(text("subUnitPrice_0"), QString("35"));
        QCOMPARE(text("subUnitPrice_1"), QString("3"));
        // Shown as the offered entry of the same name.
        QCOMPARE(child<QComboBox>("subUnitName_0")->currentText(), QString("Box"));
        type("subUnitsOuterPrice", "240");
        // Stored prices hold like typed ones: 240 / 4 = 60 does not replace the box's 35.
        QCOMPARE(text("subUnitPrice_0"), QString("35"));
        QCOMPARE(text("subUnitPrice_1"), QString("3"));
        // The piece is the stock unit and gives no row, which leaves the box and then the carton.
        const auto units = productSaleUnitsFromTree(lastResult(spy).tree);
        QCOMPARE(units.size(), size_t(2));
        QCOMPARE(units[0].toBaseFactor, 12.0);
        QCOMPARE(units[1].toBaseFactor, 48.0);
        QCOMPARE(units[1].salePrice.value_or(-1), 240.0);
    }

    void oneUnitProductFollowsTheEditorsPrice() {
        ProductInlineSubUnitsPanel& panel = open(cartonConfig(12, 8.0, 1.0));
        QSignalSpy spy(&panel, &ProductInlineSubUnitsPanel::changed);
        // The editor's sale field now reads 12.50.
        panel.setConfiguration(cartonConfig(12.5, 8.0, 1.0));
        QCOMPARE(text("subUnitsOuterPrice"), QString("12.5"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(lastResult(spy).stockSalePrice.value_or(-1), 12.5);
        // The same values again change nothing.
        panel.setConfiguration(cartonConfig(12.5, 8.0, 1.0));
        QCOMPARE(spy.count(), 1);

        // Once the user typed in the outer price, the editor's stays out.
        type("subUnitsOuterPrice", "20");
        const int before = spy.count();
        panel.setConfiguration(cartonConfig(30, 8.0, 1.0));
        QCOMPARE(text("subUnitsOuterPrice"), QString("20"));
        // The refused price must not be reported either, so the count stays as it was.
        QCOMPARE(spy.count(), before);
    }

    void newMainUnitStartsOver() {
        ProductInlineSubUnitsPanel& panel = open(cartonConfig());
        buildCartonBoxPiece();
        ProductInlineSubUnitsConfig crate = cartonConfig(60, std::nullopt, 3.0);
        // cartonConfig() builds its tree for "carton", so the tree is replaced to change the main
        // unit itself and not just its prices.
        crate.tree = productUnitChainToTree("P-1", std::nullopt, "crate", {}, 60);
        panel.setConfiguration(crate);
        QVERIFY(QTest::qWaitFor([&] { return !_panel->findChild<QComboBox*>("subUnitName_0"); }));
        QCOMPARE(text("subUnitsOuterPrice"), QString("60"));
        // A missing cost appears as 0, and the 90 of the old carton does not linger.
        QCOMPARE(text("subUnitsOuterCost"), QString("0"));
        QCOMPARE(child<QLabel>("subUnitsOuterQtyLabel")->text(), QString("Qty of crate"));
    }

    void emptyMainQuantityReportsNoQuantity() {
        ProductInlineSubUnitsPanel& panel = open(cartonConfig());
        QSignalSpy spy(&panel, &ProductInlineSubUnitsPanel::changed);
        buildCartonBoxPiece();
        type("subUnitsOuterQty", "");
        // An empty field reports no quantity instead of 0, so a receiver can tell "not entered"
        // from "none in stock".
        QVERIFY(!lastResult(spy).stockQty.has_value());
        type("subUnitsOuterQty", "1,5");
        // The comma is read as a decimal separator: 1.5 × 4 × 12 = 72.
        QCOMPARE(lastResult(spy).stockQty.value_or(-1), 72.0);
        // Only digits, "." and "," get into the fields.
        type("subUnitCount_0", "a-4b");
        QCOMPARE(text("subUnitCount_0"), QString("4"));
    }

    void compactCountIsNarrower() {
        open(cartonConfig());
        add();
        // The width is copied as a number because opening the compact panel destroys this field.
        const int wide = field("subUnitCount_0")->width();
        ProductInlineSubUnitsConfig compact = cartonConfig();
        compact.compact = true;
        open(compact);
        add();
        QVERIFY(field("subUnitCount_0")->width() < wide);
    }

    void arabicTexts() {
        useLanguage(AppLocaleState::Language::Arabic);
        ProductInlineSubUnitsConfig config = cartonConfig();
        config.tree = productUnitChainToTree("P-1", 90.0, QString::fromUtf8("كرتونة"), {}, 120);
        open(config);
        QCOMPARE(child<QLabel>("subUnitsOuterPriceLabel")->text(), QString::fromUtf8("سعر بيع «كرتونة»"));
        add();
        auto* combo = child<QComboBox>("subUnitName_0");
        QCOMPARE(combo->itemText(0), QString::fromUtf8("كرتونة صغيرة"));
        // The first entry contains this word, but findText() compares whole texts, so it does not
        // count as a match.
        QVERIFY(combo->findText(QString::fromUtf8("كرتونة")) < 0); // the main unit is not offered
        QCOMPARE(child<QLabel>("subUnitCountNote_0")->text(), QString::fromUtf8("في كرتونة"));
        QCOMPARE(child<QToolButton>("subUnitRemove_0")->toolTip(), QString::fromUtf8("حذف"));
        QCOMPARE(_panel->layoutDirection(), Qt::RightToLeft);
    }

    void screenshots() {
        const QString out = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        // Without the variable the test is skipped, so an ordinary run writes no image files.
        if (out.isEmpty()) {
            QSKIP("set RUZIDOV_SCREENSHOT_DIR to keep screenshots");
        }
        QDir().mkpath(out);
        // In the program's own look (the last test: the style stays on).
        AppDesign::applyTo(*qApp, AppDesign::lightTheme(AppTheme::instance().seedColor()));
        for (const bool english : {false, true}) {
            useLanguage(english ? AppLocaleState::Language::English : AppLocaleState::Language::Arabic);
            for (const bool compact : {false, true}) {
                ProductInlineSubUnitsConfig config = cartonConfig();
                config.compact = compact;
                if (!english) {
                    config.tree = productUnitChainToTree("P-1", 90.0, QString::fromUtf8("كرتونة"), {}, 120);
                }
                // Opened anew for each of the four combinations of language and width, so no row
                // is carried over from the picture before.
                open(config);
                _panel->grab().save(out + QStringLiteral("/subunits_empty_%1_%2.png")
                                              .arg(english ? "en" : "ar", compact ? "compact" : "wide"));
                add();
                choose(0, english ? QStringLiteral("Box") : QString::fromUtf8("علبة"));
                type("subUnitCount_0", "4");
                add();
                choose(1, english ? QStringLiteral("Piece") : QString::fromUtf8("حبة"));
                // The second row keeps its starting count of 12, so the typed 40 gives a piece
                // price of 3.3333 in the picture.
                type("subUnitPrice_0", "40");
                // Grows or shrinks the panel to the height its two rows ask for, in place of the
                // fixed 420 from open().
                _panel->resize(_panel->width(), _panel->sizeHint().height());
                // Layout work after the resize goes through the event queue, so it has to run
                // before the picture is taken.
                QVERIFY(queuedEventsRun());
                _panel->grab().save(out + QStringLiteral("/subunits_%1_%2.png")
                                              .arg(english ? "en" : "ar", compact ? "compact" : "wide"));
            }
        }
    }
};

// Widgets need a full QApplication, so this test uses QTEST_MAIN and not the variant without a
// GUI.
QTEST_MAIN(TstProductInlineSubUnitsPanel)
#include "tst_product_inline_sub_units_panel.moc"

// Writing the product editor's result: a new product with a box of 12
// pieces, its barcode and photo, opening stock and a price-list price, found
// by name and by barcode; then an edit that keeps the packing.
#include "catalog/add_product_dialog_result.h"
#include "domain/accounting_service.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "inventory/inventory_service.h"
#include "catalog/product_editor_save.h"
#include "support/catalog_test_scope.h"
#include "catalog/unit_tree.h"

#include <QtTest>
#include <cmath>
#include <memory>

namespace {

// Drives ProductEditorSave against the database behind CatalogTestScope, then reads the outcome
// back through the catalog and inventory services or with direct SQL counts. boxOfTwelve()
// supplies the shared editor result; a test changes a few fields of its own copy before passing it
// to createProduct or updateProduct. init() builds a new scope before each test and cleanup()
// drops it, which is why the same barcodes can be used again from test to test. svc() dereferences
// that scope, so its reference must not outlive the running test.
AddProductDialogResult boxOfTwelve() {
    AddProductDialogResult r;
    // The spaces around the name are deliberate: createFindAndEdit expects the stored name without
    // them.
    r.name = QStringLiteral("  عصير برتقال  ");
    r.salePrice = 2.5;
    r.costPrice = 1.875;
    // Counted in pieces, not boxes: 96 is 8 boxes of 12, and the tests read 96 back from the
    // warehouse unscaled.
    r.stockQty = 96;
    r.barcode = QStringLiteral("629100000001");
    r.unitName = QStringLiteral("حبة");
    r.imagePath = QStringLiteral("product_images/juice.png");
    r.expiryDate = QDate(2027, 3, 7);
    ProductPackingDraft box;
    box.outer = QStringLiteral("علبة");
    box.qty = 12;
    box.salePrice = 30;
    box.costPrice = 22.5;
    box.barcode = QStringLiteral("629100000002");
    // The barcode is dereferenced here, so it must be set first. Of the two units in the tree only
    // the box comes out as a sale unit row; the piece is the product's own unit.
    r.saleUnits = productSaleUnitsFromTree(
        productUnitChainToTree(*r.barcode, r.costPrice, QStringLiteral("حبة"), {box}, r.salePrice));
    return r;
}

}  // namespace

class TstProductEditorSave : public QObject {
    Q_OBJECT
    std::unique_ptr<CatalogTestScope> _s;
    AccountingService& svc() { return _s->service(); }

private Q_SLOTS:
    void init() { _s = std::make_unique<CatalogTestScope>(); }
    void cleanup() { _s.reset(); }

    // The steps build on one product id, so their order matters; a failed check returns from the
    // slot and skips the rest.
    void createFindAndEdit() {
        const QString id = ProductEditorSave::createProduct(svc().catalog(), svc().context().requireSession(), boxOfTwelve());
        const auto stored = svc().catalog().getProductById(id);
        QVERIFY(stored);
        QCOMPARE(stored->name, QStringLiteral("عصير برتقال"));
        QCOMPARE(stored->unitName.value_or(QString()), QStringLiteral("حبة"));
        QCOMPARE(stored->imagePath.value_or(QString()), QStringLiteral("product_images/juice.png"));
        // Only the first ten characters are compared, so a time part after the ISO date would not
        // matter.
        QCOMPARE(stored->expiryDate.value_or(QString()).left(10), QStringLiteral("2027-03-07"));
        // boxOfTwelve() sets no warehouse, and the opening stock then lands in the default one.
        QCOMPARE(_s->qty(id, svc().inventory().getDefaultWarehouseId()), 96.0);

        const auto units = svc().catalog().listProductSaleUnits(id);
        QCOMPARE(int(units.size()), 1);
        QCOMPARE(units[0].unitName, QStringLiteral("علبة"));
        QCOMPARE(units[0].toBaseFactor, 12.0);
        QCOMPARE(units[0].salePrice, std::optional<double>(30.0));

        // Found by name, by barcode, and by the box's barcode.
        const auto byName = svc().catalog().searchProducts(QStringLiteral("عصير"), 20, false, false);
        QCOMPARE(int(byName.size()), 1);
        QCOMPARE(svc().catalog().findProductsByExactBarcode(QStringLiteral("629100000001"), false).size(), size_t(1));
        const auto byBox = svc().catalog().findProductsByExactBarcode(QStringLiteral("629100000002"), false);
        QCOMPARE(byBox.size(), size_t(1));
        QCOMPARE(byBox[0].id, id);

        // A price-list price.
        svc().catalog().addPriceList(false, QStringLiteral("جملة"));
        const QString listId = svc().catalog().listPriceLists().front().id;
        // 2.25 differs from the product's own price of 2.5, so the value read back can only be the
        // list's.
        svc().catalog().updatePriceList(false, {{id, 2.25}}, QStringLiteral("جملة"), listId);
        const auto items = svc().catalog().listPriceListItems(listId);
        QCOMPARE(int(items.size()), 1);
        QCOMPARE(items[0].salePrice, 2.25);

        // Edit: new name and price, same packing; the box survives.
        AddProductDialogResult edit = boxOfTwelve();
        edit.name = QStringLiteral("عصير برتقال طبيعي");
        edit.salePrice = 2.75;
        // The edit hands over the same box again, and the product must still have one sale unit
        // afterwards, not two.
        ProductEditorSave::updateProduct(svc().catalog(), id, edit);
        const auto after = svc().catalog().getProductById(id);
        QCOMPARE(after->name, QStringLiteral("عصير برتقال طبيعي"));
        QCOMPARE(after->salePrice, 2.75);
        QCOMPARE(int(svc().catalog().listProductSaleUnits(id).size()), 1);
        // The edit also carries stockQty 96; the stock stays at 96 instead of growing to 192, so
        // updating does not book opening stock a second time.
        QCOMPARE(_s->qty(id, svc().inventory().getDefaultWarehouseId()), 96.0);
        // This word occurs only in the new name, so the hit shows that the search follows the
        // rename.
        QCOMPARE(int(svc().catalog().searchProducts(QStringLiteral("طبيعي"), 20, false, false).size()), 1);
    }

    void openingStockGoesToTheChosenWarehouse() {
        const QString w2 = _s->addWarehouse(QStringLiteral("W2"));
        AddProductDialogResult r = boxOfTwelve();
        r.warehouseId = w2;
        const QString id = ProductEditorSave::createProduct(svc().catalog(), svc().context().requireSession(), r);
        QCOMPARE(_s->qty(id, w2), 96.0);
        // Nothing arrived in the default warehouse (no row, or a row of 0).
        const double inMain = _s->qty(id, svc().inventory().getDefaultWarehouseId());
        // NaN compares unequal to everything, 0 included, so it needs its own test.
        QVERIFY(std::isnan(inMain) || inMain == 0.0);
    }

    void serviceKeepsNoStock() {
        AddProductDialogResult r = boxOfTwelve();
        // stockQty is still 96 here, so the service flag alone has to keep the stock out.
        r.isService = true;
        r.saleUnits.clear();
        const QString id = ProductEditorSave::createProduct(svc().catalog(), svc().context().requireSession(), r);
        // A stock row with quantity 0 is tolerated, while an opening stock row is not.
        QCOMPARE(_s->count("SELECT COUNT(*) FROM product_stock WHERE productId = ? AND qty <> 0", {id}), 0);
        QCOMPARE(_s->count("SELECT COUNT(*) FROM openingStocks WHERE productId = ?", {id}), 0);
    }

    void duplicateBarcodeIsRefusedAndNothingIsWritten() {
        ProductEditorSave::createProduct(svc().catalog(), svc().context().requireSession(), boxOfTwelve());
        AddProductDialogResult again = boxOfTwelve();
        again.name = QStringLiteral("منتج آخر");
        // With another name and no box, the only clash left is the main barcode 629100000001.
        again.saleUnits.clear();
        const QString refusal = CatalogTestScope::refusal([&] { ProductEditorSave::createProduct(svc().catalog(), svc().context().requireSession(), again); });
        QVERIFY(refusal != QStringLiteral("<no refusal>"));
        QCOMPARE(_s->count("SELECT COUNT(*) FROM products"), 1);
    }
};

QTEST_GUILESS_MAIN(TstProductEditorSave)
#include "tst_product_editor_save.moc"

// Adding and maintaining products (opening stock, sale units, barcodes,
// the product form's update, prices and stock quantity), units with their
// repair, categories, taxes and price lists, the unit tree and the invoice
// line record.
#include "invoicing/invoice_line_input.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "inventory/inventory_service.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/test_rows.h"
#include "catalog/unit_tree.h"
#include "foundation/uuid_text.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>

namespace {
// The text the refusal helper gives when the call raised nothing. It is compared against where any
// refusal will do and its wording does not matter.
const QString kNoRefusal = QStringLiteral("<no refusal>");

// Fills a product for the catalogue's own addProduct, in the organization and branch of the scope.
// The id is made here, so a test can look for traces of a product even when adding it failed. The
// quantity is a starting quantity that the service turns into opening stock.
ProductEntity entity(const QString& name, double qty = 0) {
    ProductEntity p;
    p.id = UuidText::v4();
    p.organizationId = CatalogTestScope::kOrg;
    p.branchId = CatalogTestScope::kBranch;
    p.name = name;
    p.salePrice = 5;
    p.costPrice = 3;
    p.stockQty = qty;
    return p;
}

// The parent is the unit that contains this one, and q says how many of this unit fill one parent:
// a box with parent carton and q 10 means ten boxes to a carton. An outermost unit has no parent.
UnitTreeNode node(const QString& id, const QString& name, std::optional<QString> parent, std::optional<double> q,
                  qint64 sort = 0, bool stock = false) {
    UnitTreeNode n;
    n.id = id;
    n.name = name;
    n.parentId = parent;
    n.qtyInParent = q;
    n.sortOrder = sort;
    n.isStock = stock;
    return n;
}

// The audit rows and outbox entries a master-data row left, ids read as
// <id> and <uuid>, and whether the row is still stored.
QString masterTrace(CatalogTestScope& scope, const QString& table, const QString& entityType,
                    const QString& id) {
    QSqlDatabase d = scope.db();
    QStringList lines;
    // Sorted by rowid, the entries come in the order they were written, so the expected texts can
    // list create, update and delete in turn.
    for (const QVariantMap& a : Sql::rows(
             d, "SELECT action, details FROM auditLogs WHERE entityType = ? AND entityId = ? ORDER BY rowid",
             {entityType, id})) {
        lines << "audit " + a.value("action").toString() + ": " + a.value("details").toString();
    }
    static const QRegularExpression uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    for (const QVariantMap& o : Sql::rows(d,
                                          "SELECT operation, payload_json FROM sync_outbox WHERE entity_type "
                                          "= ? AND entity_id = ? ORDER BY rowid",
                                          {entityType, id})) {
        // The row's own id has to be replaced first. The general pattern would match it too, and
        // the text could no longer tell the row's id from the ids of its items.
        lines << "outbox " + o.value("operation").toString() + ": " +
                     o.value("payload_json").toString().replace(id, "<id>").replace(uuid, "<uuid>");
    }
    // A table name cannot be bound as a parameter, so it is joined into the statement; the callers
    // pass fixed names. The id is bound.
    lines << "rows left: " +
                 QString::number(scope.count("SELECT COUNT(*) FROM " + table + " WHERE id = ?", {id}));
    return lines.join('\n');
}
} // namespace

// Each test has its own database. Refusals are compared by their full sentence, which also shows
// which check came first when several would apply. Counts of audit and outbox rows taken before
// and after show that a refused call wrote nothing.
class TstCatalogProducts : public QObject {
    Q_OBJECT

private:
    // Holds the database and the service for one test. Signing in as someone else changes the
    // rights of all calls after it, so tests do this late or sign the owner in again.
    std::unique_ptr<CatalogTestScope> _s;
    AccountingService& svc() { return _s->service(); }
    QString refusal(const std::function<void()>& f) { return CatalogTestScope::refusal(f); }
    qint64 count(const QString& sql, const QVariantList& b = {}) { return _s->count(sql, b); }

private slots:
    void init() { _s = std::make_unique<CatalogTestScope>(); }
    void cleanup() { _s.reset(); }

    // ---- Change notices ----

    // Every saved change tells the screens which area changed; a refused one
    // tells nobody.
    void savedChangesAreAnnounced() {
        // The spy has to exist before the first change, as it records just what is emitted while
        // it is connected.
        QSignalSpy spy(&svc().context().changes(), &ChangeNotices::changed);
        const ProductEntity p = entity("Tea", 4);
        svc().catalog().addProduct(p);
        // The opening stock document, then the product itself.
        QCOMPARE(spy.count(), 2);
        // The first index is the notice and the second its argument. The order matters too: the
        // stock notice comes before the product's.
        QCOMPARE(spy.at(0).at(0).value<ChangeArea>(), ChangeNotices::inventory());
        QCOMPARE(spy.at(1).at(0).value<ChangeArea>(), ChangeNotices::catalog());
        spy.clear();
        svc().catalog().addTax(false, QStringLiteral("VAT"), 16);
        _s->addWarehouse(QStringLiteral("W2"));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).value<ChangeArea>(), ChangeNotices::catalog());
        QCOMPARE(spy.at(1).at(0).value<ChangeArea>(), ChangeNotices::inventory());
        spy.clear();
        QVERIFY(!refusal([&] { svc().catalog().addTax(false, QStringLiteral(" "), 16); }).isEmpty());
        // The two refusals differ in kind: a blank name sent by the owner, and a valid price
        // change sent by someone without the right. Neither may add to the count taken after them.
        _s->signInAs(QStringLiteral("cashier"));
        QVERIFY(!refusal([&] { svc().catalog().updateProductPrices(p.id, 1, 2); }).isEmpty());
        QCOMPARE(spy.count(), 0);
    }

    // ---- Adding products ----

    void startingQuantityArrivesAsOpeningStock() {
        const ProductEntity p = entity("Rice 5kg", 10);
        svc().catalog().addProduct(p);
        const QString main = svc().inventory().getDefaultWarehouseId();
        QCOMPARE(count("SELECT COUNT(*) FROM openingStocks WHERE productId = ?", {p.id}), qint64(1));
        // Inserted with 0, raised once by the posted document: 10, not 20.
        QCOMPARE(_s->qty(p.id, main), 10.0);
        // The warehouse row and the product's total are stored separately, and both must show the
        // one posting.
        QCOMPARE(_s->stockQty(p.id), 10.0);
        QCOMPARE(count("SELECT COUNT(*) FROM openingStocks WHERE productId = ? AND openingQuantity = 10 "
                       "AND openingStatus = 'posted' AND warehouseId = ?",
                       {p.id, main}),
                 qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE entityId = ? AND details = 'Created Rice 5kg'", {p.id}),
                 qint64(1));
        // The product's own outbox row, and the document's "create" and "post".
        QCOMPARE(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'product' AND entity_id = ? "
                       "AND operation = 'create'",
                       {p.id}),
                 qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'opening_stock'"), qint64(2));
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE entityType = 'opening_stock' AND "
                       "details = 'Opening stock quantity 10.0'"),
                 qint64(1));
    }

    void serviceAndZeroQuantities() {
        ProductEntity service = entity("Delivery", 10);
        service.isService = true;
        svc().catalog().addProduct(service);
        // A service keeps its quantity on the product row but gets neither a stock row nor a
        // document. The product with zero does get a stock row, holding 0, and no document either.
        // The last count covers both.
        QCOMPARE(_s->stockQty(service.id), 10.0);
        QCOMPARE(count("SELECT COUNT(*) FROM product_stock WHERE productId = ?", {service.id}), qint64(0));
        const ProductEntity zero = entity("Zero");
        svc().catalog().addProduct(zero);
        QCOMPARE(count("SELECT COUNT(*) FROM product_stock WHERE productId = ? AND qty = 0", {zero.id}), qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM openingStocks"), qint64(0));
    }

    // The Arabic sentence says that the quantity cannot be negative. The product row must not have
    // been stored by then.
    void negativeStartingQuantityIsRefused() {
        const ProductEntity p = entity("Minus", -3);
        QCOMPARE(refusal([&] { svc().catalog().addProduct(p); }), QString("الكمية لا يمكن أن تكون سالبة."));
        QCOMPARE(count("SELECT COUNT(*) FROM products"), qint64(0));
    }

    void failedAddLeavesNothingBehind_data() {
        // The two rows fail at different depths: a duplicate name is found by a check, while the
        // posting breaks when part of the work has already been written and has to be undone.
        QTest::addColumn<QString>("failure");
        QTest::newRow("posting rejected") << "posting";
        QTest::newRow("duplicate name") << "name";
    }
    void failedAddLeavesNothingBehind() {
        QFETCH(QString, failure);
        // This product is stored in both cases, so the counts start above zero and have to be
        // taken after it.
        _s->addProduct("Taken");
        const qint64 productsBefore = count("SELECT COUNT(*) FROM products");
        const qint64 stockBefore = count("SELECT COUNT(*) FROM product_stock");
        const qint64 outboxBefore = count("SELECT COUNT(*) FROM sync_outbox");
        // "TAKEN" differs from the stored name in case alone and still counts as the same name.
        // The quantity of 4 makes the other case reach the stock posting.
        ProductEntity p = entity(failure == "name" ? "TAKEN" : "Flour", 4);
        if (failure == "posting") {
            // The posting's stock movement is refused by the database.
            QSqlDatabase d = _s->db();
            // The trigger aborts the insert of a stock movement. The product, its stock row, the
            // opening document and the outbox entries all belong to the same add, so the checks
            // below look for leftovers in each of these tables.
            Sql::exec(d, "CREATE TRIGGER refuse_moves BEFORE INSERT ON stockMovements "
                         "BEGIN SELECT RAISE(ABORT, 'movements refused'); END");
            QVERIFY(refusal([&] { svc().catalog().addProduct(p); }) != kNoRefusal);
        } else {
            QCOMPARE(refusal([&] { svc().catalog().addProduct(p); }), QString("اسم الصنف موجود بالفعل."));
        }
        QCOMPARE(count("SELECT COUNT(*) FROM products"), productsBefore);
        QCOMPARE(count("SELECT COUNT(*) FROM product_stock"), stockBefore);
        QCOMPARE(count("SELECT COUNT(*) FROM openingStocks"), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM sync_outbox"), outboxBefore);
        // This can be asked although the product is not stored, because the id was chosen by the
        // test.
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE entityId = ?", {p.id}), qint64(0));
    }

    void barcodeAndCategoryChecks() {
        _s->addProduct("First", "Ab-12");
        ProductEntity dup = entity("Second");
        // Differs from the stored "Ab-12" in case and in the blanks around it, and is taken for
        // the same barcode.
        dup.barcode = "  aB-12 ";
        QCOMPARE(refusal([&] { svc().catalog().addProduct(dup); }), QString("هذا الباركود مستخدم لصنف آخر في نفس الفرع."));
        QSqlDatabase d = _s->db();
        // The category exists but belongs to branch br-2, so a check for the id alone would accept
        // it. It is written by SQL because the service works in the signed-in branch.
        Sql::exec(d, "INSERT INTO product_categories (id, organizationId, branchId, name, createdAt) VALUES "
                     "('c-other', 'org-1', 'br-2', 'Elsewhere', 'x')");
        ProductEntity wrongCategory = entity("Third");
        wrongCategory.categoryId = "c-other";
        QCOMPARE(refusal([&] { svc().catalog().addProduct(wrongCategory); }), QString("التصنيف غير صالح أو لا يتبع هذا الفرع."));
        QCOMPARE(count("SELECT COUNT(*) FROM products"), qint64(1));
        // Signed in last, since the checks above need the owner's rights to get as far as the
        // barcode and the category.
        _s->signInAs("cashier");
        QCOMPARE(refusal([&] { svc().catalog().addProduct(entity("Fourth")); }), QString("ليس لديك صلاحية إدارة أصناف المخزون."));
    }

    void nextBarcode() {
        QCOMPARE(svc().catalog().generateNextProductBarcode(), QString("100000000001"));
        _s->addProduct("a", "5");
        // Still the same number: asking for a barcode reserves nothing, and a short one such as 5
        // lies below the starting number and does not move it.
        QCOMPARE(svc().catalog().generateNextProductBarcode(), QString("100000000001"));
        _s->addProduct("b", "ABC-123");
        _s->addProduct("c", "99");
        // Counts without its dashes as 100000000050, the highest usable number here, so the next
        // one ends in 51. The 25-digit barcode below is beyond a 64-bit integer and is passed
        // over.
        _s->addProduct("d", "1000-0000-0050");
        _s->addProduct("e", "1234567890123456789012345");
        QCOMPARE(svc().catalog().generateNextProductBarcode(), QString("100000000051"));
    }

    void saleUnitsReplacement() {
        ProductEntity p = entity("Soap");
        p.unitName = "Piece";
        svc().catalog().addProduct(p);
        ProductSaleUnitInput box;
        box.unitName = " Box ";
        box.toBaseFactor = 12;
        box.barcode = " ";
        box.parentUnitName = "Carton";
        ProductSaleUnitInput same;
        // The product's own unit in another spelling. It is not stored as an alternate unit,
        // because its factor of 1 is already given by the base unit.
        same.unitName = "piece";
        same.toBaseFactor = 1;
        svc().catalog().replaceProductSaleUnits(p.id, {box, same});
        auto units = svc().catalog().listProductSaleUnits(p.id);
        QCOMPARE(units.size(), size_t(1));
        QCOMPARE(units[0].unitName, QString("Box"));
        // The blank barcode is stored as none and not as an empty text, and the blanks around the
        // unit's name are cut.
        QVERIFY(!units[0].barcode);
        QCOMPARE(units[0].parentUnitName, std::optional<QString>("Carton"));
        QVERIFY(!units[0].qtyInParent && !units[0].salePrice && !units[0].costPrice);
        // The audit text counts the two units that were handed in, not the one that was stored.
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE details = 'Replaced 2 alternate sale units'"), qint64(1));

        ProductSaleUnitInput bad;
        bad.unitName = "Crate";
        // Infinity is greater than zero, so a plain sign check would accept it. The refusal names
        // the unit concerned.
        bad.toBaseFactor = std::numeric_limits<double>::infinity();
        QCOMPARE(refusal([&] { svc().catalog().replaceProductSaleUnits(p.id, {bad}); }),
                 QString("معامل التحويل يجب أن يكون أكبر من صفر لوحدة: Crate"));
        // The refused list must not have cleared the old one: Box is still there.
        QCOMPARE(svc().catalog().listProductSaleUnits(p.id).size(), size_t(1));
        // Clearing needs no permission.
        _s->signInAs("cashier");
        svc().catalog().replaceProductSaleUnits(p.id, {});
        QVERIFY(svc().catalog().listProductSaleUnits(p.id).empty());
        // An empty list still has to name a product that exists.
        QCOMPARE(refusal([&] { svc().catalog().replaceProductSaleUnits("missing", {}); }), QString("الصنف غير موجود."));
    }

    // ---- Product form update, prices and stock ----

    void quantityEditComparesInOneWarehouse() {
        const QString main = svc().inventory().getDefaultWarehouseId();
        const QString second = _s->addWarehouse("w2");
        const QString id = _s->addProduct("Oil", {}, 5);
        svc().catalog().setProductStockQuantity(id, second, 3);
        // The default warehouse holds 5 and the second one 3. The two differ from each other and
        // from the total of 8, so the steps below show which of them is compared.
        QCOMPARE(_s->stockQty(id), 8.0);
        ProductDetailsChange c;
        c.productId = id;
        c.name = "Oil";
        c.quantity = 5; // what the default warehouse holds: nothing changes
        // No warehouse is given, so the quantity is compared with the 5 of the default one.
        // Compared with the total of 8, the same form would take away 3 pieces that nobody
        // touched.
        svc().catalog().updateProductDetails(c);
        QCOMPARE(_s->qty(id, main), 5.0);
        QCOMPARE(_s->qty(id, second), 3.0);
        c.quantity = 1;
        c.warehouseId = second;
        // With the second warehouse chosen, 3 becomes 1 there and the default warehouse keeps its
        // 5.
        svc().catalog().updateProductDetails(c);
        QCOMPARE(_s->qty(id, main), 5.0);
        QCOMPARE(_s->qty(id, second), 1.0);
        // Turning it into a service writes off what the chosen warehouse holds.
        c.isService = true;
        svc().catalog().updateProductDetails(c);
        QCOMPARE(_s->qty(id, second), 0.0);
        // The second warehouse held 1 at that point, so the write-off is an adjustment of -1. The
        // stock leaves through a document and is not just set to 0.
        QCOMPARE(count("SELECT COUNT(*) FROM inventoryAdjustments WHERE productId = ? AND warehouseId = ? "
                       "AND quantityDelta = -1 AND adjustmentReason = 'correction'",
                       {id, second}),
                 qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE entityId = ? AND "
                       "details = 'Updated product details (service toggled)'",
                       {id}),
                 qint64(1));
        QCOMPARE(count("SELECT isService FROM products WHERE id = ? AND isService = 1", {id}), qint64(1));
    }

    void nameClashIsFoundBeforeAnyWriteOff() {
        _s->addProduct("Milk");
        const QString id = _s->addProduct("Juice", {}, 5);
        ProductDetailsChange c;
        c.productId = id;
        // The same name as "Milk" once blanks and case are ignored.
        c.name = " milk ";
        c.isService = true;
        QCOMPARE(refusal([&] { svc().catalog().updateProductDetails(c); }), QString("اسم الصنف موجود بالفعل."));
        // Turning Juice into a service would write off its 5 pieces. They are still there, so the
        // name was checked before the write-off or the write-off was undone with it.
        QCOMPARE(_s->stockQty(id), 5.0);
        QCOMPARE(count("SELECT COUNT(*) FROM inventoryAdjustments"), qint64(0));
        c.productId = "nope";
        c.name = "Other";
        QCOMPARE(refusal([&] { svc().catalog().updateProductDetails(c); }), QString("الصنف غير موجود."));
    }

    void updateKeepsBarcodeAndClearsHidden() {
        const QString id = _s->addProduct("Tea", "T-1");
        _s->addProduct("Coffee", "C-1");
        QSqlDatabase d = _s->db();
        // Set by SQL because the change record used below is never given a hidden flag here.
        // Saving the form makes the product visible again.
        Sql::exec(d, "UPDATE products SET isHidden = 1 WHERE id = ?", {id});
        ProductDetailsChange c;
        c.productId = id;
        c.name = "Tea";
        // The product's own barcode sent back unchanged is no clash; the search for duplicates
        // must leave out the product being saved.
        c.barcode = "T-1";
        c.expiryDate = QDate(2027, 3, 5);
        svc().catalog().updateProductDetails(c);
        const auto row = svc().catalog().getProductById(id);
        QVERIFY(!row->isHidden);
        // The date is stored as text in year-month-day form.
        QCOMPARE(row->expiryDate, std::optional<QString>("2027-03-05"));
        // Coffee's barcode with a blank and in lower case. It is refused just as it is when a
        // product is added.
        c.barcode = " c-1";
        QCOMPARE(refusal([&] { svc().catalog().updateProductDetails(c); }), QString("هذا الباركود مستخدم لصنف آخر في نفس الفرع."));
        // The barcode comes first and the id second. A blank barcode removes the stored one.
        svc().catalog().setProductBarcode("  ", id);
        QVERIFY(!svc().catalog().getProductById(id)->barcode);
        QCOMPARE(refusal([&] { svc().catalog().setProductBarcode("x", "nope"); }), QString("الصنف غير موجود."));
        svc().catalog().setProductFrozen(true, "nope");
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE entityId = 'nope' AND details = 'Set product frozen'"), qint64(1));
    }

    void stockQuantityBecomesDocuments() {
        const QString main = svc().inventory().getDefaultWarehouseId();
        const QString id = _s->addProduct("Salt", {}, 10);
        // Without a warehouse the default one is meant. Going from 10 to 15 posts the difference
        // of 5 as opening stock, not the new total.
        svc().catalog().setProductStockQuantity(id, std::nullopt, 15);
        QCOMPARE(count("SELECT COUNT(*) FROM openingStocks WHERE productId = ? AND openingQuantity = 5", {id}), qint64(1));
        // A decrease becomes an adjustment instead: from 15 to 7 is -8. Both documents together
        // lead to the 7 checked below.
        svc().catalog().setProductStockQuantity(id, main, 7);
        QCOMPARE(count("SELECT COUNT(*) FROM inventoryAdjustments WHERE productId = ? AND quantityDelta = -8", {id}), qint64(1));
        QCOMPARE(_s->qty(id, main), 7.0);
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE details IN ('Set stock quantity to 15.0', "
                       "'Set stock quantity to 7.0')"),
                 qint64(2));
        const qint64 audits = count("SELECT COUNT(*) FROM auditLogs");
        // The quantity is already 7, so the difference is 0 and not even an audit row is written.
        svc().catalog().setProductStockQuantity(id, main, 7);
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs"), audits);
        QCOMPARE(refusal([&] { svc().catalog().setProductStockQuantity(id, main, -1); }), QString("الكمية لا يمكن أن تكون سالبة."));
        const QString service = _s->addProduct("Repair", {}, 0, true);
        QCOMPARE(refusal([&] { svc().catalog().setProductStockQuantity(service, main, 2); }),
                 QString("أصناف الخدمة لا تحتفظ بكمية في المستودع."));
        // The cost price comes first and the sale price second, which is why 9 is read back as the
        // sale price.
        svc().catalog().updateProductPrices(id, 4, 9);
        QCOMPARE(svc().catalog().getProductById(id)->salePrice, 9.0);
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE entityType = 'product_price'"), qint64(1));
    }

    // A product kept from before the stock rows (no row in any warehouse)
    // holds its total in the default warehouse, as the stock postings read
    // it: the target is reached exactly, and its own total writes nothing.
    void stockQuantityOfAProductWithoutStockRows() {
        const QString main = svc().inventory().getDefaultWarehouseId();
        const QString id = _s->addProduct("Rice");
        QSqlDatabase d = _s->db();
        // These two statements make the old kind of product: a total of 4 on the product and no
        // stock row.
        Sql::exec(d, "UPDATE products SET stockQty = 4 WHERE id = ?", {id});
        Sql::exec(d, "DELETE FROM product_stock WHERE productId = ?", {id});
        const qint64 audits = count("SELECT COUNT(*) FROM auditLogs");
        // If the absent row were read as 0, this would post an opening stock of 4 on top of the
        // total and double it.
        svc().catalog().setProductStockQuantity(id, main, 4);
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs"), audits);
        QCOMPARE(count("SELECT COUNT(*) FROM openingStocks WHERE productId = ?", {id}), qint64(0));
        svc().catalog().setProductStockQuantity(id, main, 6);
        QCOMPARE(count("SELECT COUNT(*) FROM openingStocks WHERE productId = ? AND openingQuantity = 2", {id}), qint64(1));
        // The document brings 2, but the new stock row must show 6: the 4 from the product's total
        // are carried into the warehouse with it.
        QCOMPARE(_s->qty(id, main), 6.0);
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE entityId = ? AND details = 'Set stock quantity to 6.0'", {id}),
                 qint64(1));
        // A product of another branch is not found.
        Sql::exec(d, "UPDATE products SET branchId = 'br-2' WHERE id = ?", {id});
        QCOMPARE(refusal([&] { svc().catalog().setProductStockQuantity(id, main, 1); }), QString("الصنف غير موجود."));
    }

    // Each operation asks for its own permission first.
    void pricesAndStockPermissions() {
        const QString id = _s->addProduct("Sugar", {}, 2);
        _s->signInAs("cashier");
        // The two refusals have different sentences, as prices and stock ask for different rights.
        QCOMPARE(refusal([&] { svc().catalog().updateProductPrices(id, 1, 2); }), QString("ليس لديك صلاحية تعديل أسعار المنتجات."));
        // The quantity of -1 is wrong as well, so the sentence about the permission shows that the
        // right is checked before the value.
        QCOMPARE(refusal([&] { svc().catalog().setProductStockQuantity(id, std::nullopt, -1); }),
                 QString("ليس لديك صلاحية إدارة أصناف المخزون."));
        _s->signInAs("owner");
        // A missing product changes nothing and raises nothing.
        svc().catalog().updateProductPrices("missing", 1, 2);
        // 10 is the sale price the scope's addProduct stores; the entity() helper above uses 5.
        QCOMPARE(svc().catalog().getProductById(id)->salePrice, 10.0);
    }

    void stockDocumentChecks() {
        const QString id = _s->addProduct("Beans");
        // Positive, but so small that it is taken for zero and refused.
        QCOMPARE(refusal([&] { svc().inventory().createOpeningStock(id, 1e-10); }), QString("كمية الرصيد الافتتاحي يجب أن تكون موجبة."));
        // Both the reason and the product are wrong here, and the product is reported. The next
        // two lines go on in that order: first the reason, then the quantity.
        QCOMPARE(refusal([&] { svc().inventory().createInventoryAdjustment("nonsense", "missing", {}, 2); }), QString("الصنف غير موجود."));
        QCOMPARE(refusal([&] { svc().inventory().createInventoryAdjustment("nonsense", id, {}, 2); }), QString("سبب التعديل غير صالح."));
        QCOMPARE(refusal([&] { svc().inventory().createInventoryAdjustment("gain", id, {}, 0); }), QString("كمية التعديل يجب أن تكون غير صفرية."));
        // The reason is trimmed and put in lower case before it is checked and stored, so it can
        // be found as 'gain'.
        svc().inventory().createInventoryAdjustment("  Gain ", id, {}, 4);
        QCOMPARE(count("SELECT COUNT(*) FROM inventoryAdjustments WHERE adjustmentReason = 'gain'"), qint64(1));
        svc().inventory().recordDamagedStock("broken jars", id, {}, 3);
        const auto history = svc().inventory().listDamagedStockHistory();
        QCOMPARE(history.size(), size_t(1));
        QCOMPARE(history[0].quantity, 3.0);
        // The history gives the damage twice, as a plain amount and as the change it made to the
        // stock. With the gain of 4 before it, 4 - 3 leaves the 1 checked at the end.
        QCOMPARE(history[0].signedQuantity, -3.0);
        QCOMPARE(history[0].reason, QString("broken jars"));
        QCOMPARE(history[0].productName, QString("Beans"));
        QCOMPARE(refusal([&] { svc().inventory().recordDamagedStock("x", id, {}, 0); }), QString("كمية التالف يجب أن تكون أكبر من صفر."));
        QCOMPARE(_s->stockQty(id), 1.0);
    }

    // ---- Units, categories, taxes, price lists ----

    void starterUnitsAndGarbledNames() {
        const auto units = svc().catalog().listProductUnits();
        // A new branch comes with these units already; nothing in this test has added one yet.
        QCOMPARE(units.size(), size_t(11));
        QCOMPARE(units.front().sortOrder, qint64(0));

        const QString kilo = QString::fromUtf8("كيلو");
        const QString box = QString::fromUtf8("علبة");
        // The Windows-1252 reading of the UTF-8 bytes of the two names.
        auto garble = [](const QString& s) {
            QString out;
            static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                              0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
            for (char c : s.toUtf8()) {
                // A plain char may be signed, and a byte such as 0x83 would then be negative and
                // miss the range test below.
                const unsigned char b = static_cast<unsigned char>(c);
                // Bytes from 0x80 to 0x9F are looked up and the others keep their value as the
                // character. The first letter of the kilo name is D9 83 in UTF-8: D9 stays U+00D9,
                // and 83 picks entry 3, U+0192.
                out += (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(char16_t(b));
            }
            return out;
        };
        QSqlDatabase d = _s->db();
        // The correct kilo unit is removed while the correct box unit stays, which gives the
        // repair its two cases: a garbled name that can simply be corrected, and one whose correct
        // form is already taken.
        Sql::exec(d, "DELETE FROM product_units WHERE name = ?", {kilo});
        Sql::exec(d, "INSERT INTO product_units (id, organizationId, branchId, name, createdAt) VALUES "
                     "('gk', 'org-1', 'br-1', ?, 'x'), ('gb', 'org-1', 'br-1', ?, 'x'), "
                     "('en', 'org-1', 'br-1', 'Box', 'x'), ('l1', 'org-1', 'br-1', ?, 'x')",
                  {garble(kilo), garble(box), QString::fromLatin1(QString::fromUtf8("متر مربع").toUtf8())});
        ProductEntity p = entity("Sugar");
        // The product refers to its unit by name, so a repair of the unit has to reach this text
        // too, in spite of the blanks around it.
        p.unitName = "  " + garble(kilo) + " ";
        svc().catalog().addProduct(p);
        ProductEntity q = entity("Cheese");
        q.unitName = garble(box);
        svc().catalog().addProduct(q);

        const auto repaired = svc().catalog().listProductUnits();
        QStringList unitNames;
        for (const auto& u : repaired) unitNames << u.name;
        QVERIFY(unitNames.contains(kilo));
        // A plain English name has nothing to repair and must come through unchanged.
        QVERIFY(unitNames.contains("Box"));
        QVERIFY(unitNames.contains(QString::fromUtf8("متر مربع"))); // Latin-1 reading re-decoded
        QVERIFY(!unitNames.contains(garble(box)));                     // merged into the good one
        // A corrected name next to the existing one would make two units of the same name; the
        // garbled row has to disappear instead.
        QCOMPARE(unitNames.count(box), 1);
        QCOMPARE(svc().catalog().getProductById(p.id)->unitName, std::optional<QString>(kilo));
        // The unit this product named is gone after the merge, so the product must point to the
        // name that remains.
        QCOMPARE(svc().catalog().getProductById(q.id)->unitName, std::optional<QString>(box));
        // These characters stand for the bytes D8 FF FF, and FF cannot occur in UTF-8. A text that
        // does not decode gives no repaired name instead of a broken one.
        QCOMPARE(CatalogService::repairedMojibakeUnitName(QString::fromUtf8("Ø\u00FF\u00FF")), std::nullopt);
    }

    void unitRenameAndDelete() {
        const QString kg = svc().catalog().addProductUnit("kg");
        const QString pack = svc().catalog().addProductUnit("pack");
        QSqlDatabase d = _s->db();
        // Places pack inside kg, so that deleting kg later leaves a link to be cleared.
        Sql::exec(d, "UPDATE product_units SET parentId = ? WHERE id = ?", {kg, pack});
        ProductEntity p = entity("Flour");
        // Stored as "KG", with the blanks cut and the case kept. The unit is called "kg" and the
        // sale unit below says "Kg", so the rename has to find its references without regard to
        // case.
        p.unitName = " KG ";
        svc().catalog().addProduct(p);
        ProductSaleUnitInput sack;
        sack.unitName = "sack";
        sack.toBaseFactor = 50;
        sack.parentUnitName = "Kg";
        svc().catalog().replaceProductSaleUnits(p.id, {sack});
        svc().catalog().updateProductUnitDetails("Kg", kg); // case only: references stay
        QCOMPARE(svc().catalog().getProductById(p.id)->unitName, std::optional<QString>("KG"));
        svc().catalog().updateProductUnitDetails("gram", kg);
        // A real change of name is carried over to both kinds of reference: the product's own unit
        // and the parent name of its sale units.
        QCOMPARE(svc().catalog().getProductById(p.id)->unitName, std::optional<QString>("gram"));
        QCOMPARE(svc().catalog().listProductSaleUnits(p.id)[0].parentUnitName,
                 std::optional<QString>("gram"));
        svc().catalog().deleteProductUnit(kg);
        // Products that used the deleted unit are left without one; they neither block the
        // deletion nor go with it.
        QVERIFY(!svc().catalog().getProductById(p.id)->unitName);
        // The pack row itself must still be there, since the value is read from it; its link to
        // the parent alone is empty.
        QVERIFY(Sql::scalar(d, "SELECT parentId FROM product_units WHERE id = ?", {pack})->isNull());
        const qint64 audits = count("SELECT COUNT(*) FROM auditLogs");
        QCOMPARE(refusal([&] { svc().catalog().deleteProductUnit(kg); }), QString("الوحدة غير موجودة."));
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs"), audits);
        // The same name as "pack" apart from case. The sentence says that the branch already has
        // this unit.
        QCOMPARE(refusal([&] { svc().catalog().addProductUnit("PACK"); }), QString("اسم الوحدة موجود بالفعل في هذا الفرع."));
        QCOMPARE(refusal([&] { svc().catalog().addProductUnit("  "); }), QString("اسم الوحدة مطلوب."));
    }

    void categoriesTaxesPriceLists() {
        svc().catalog().addProductCategory("Dairy");
        // The first entry is the new one, because a new branch starts without categories.
        const QString cat = svc().catalog().listProductCategories().front().id;
        ProductEntity p = entity("Yogurt");
        p.categoryId = cat;
        svc().catalog().addProduct(p);
        QCOMPARE(refusal([&] { svc().catalog().addProductCategory("dairy"); }), QString("اسم التصنيف موجود بالفعل في هذا الفرع."));
        svc().catalog().deleteProductCategory(cat);
        // The product survives the deletion of its category and loses just the link. The second
        // deletion is then refused, as the category is no longer there.
        QVERIFY(!svc().catalog().getProductById(p.id)->categoryId);
        QCOMPARE(refusal([&] { svc().catalog().deleteProductCategory(cat); }), QString("التصنيف غير موجود."));

        svc().catalog().addTax(true, "VAT", 15);
        svc().catalog().addTax(true, "City", 2);
        // Two taxes may be the default at the same time; marking City does not take the mark from
        // VAT.
        QCOMPARE(count("SELECT COUNT(*) FROM taxes WHERE isDefault = 1"), qint64(2));
        svc().catalog().addTax(false, "Zero", 0.5);
        const auto taxes = svc().catalog().listTaxes();
        QCOMPARE(taxes.size(), size_t(3));
        QCOMPARE(taxes[0].name, QString("City")); // sortOrder, then name without case
        QCOMPARE(taxes[0].percent, 2.0);
        QVERIFY(taxes[0].isDefault && !taxes[2].isDefault);
        QCOMPARE(taxes[2].percent, 0.5);
        // The new name is trimmed, and the audit text below shows the trimmed form. The tax is
        // found by its id, as its name is what changes.
        svc().catalog().updateTax(false, " Zero rate ", taxes[2].id, 0.25);
        QCOMPARE(svc().catalog().listTaxes()[2].name, QString("Zero rate"));
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE entityType = 'tax' AND action = 'update' "
                       "AND details = 'Updated tax Zero rate'"),
                 qint64(1));
        svc().catalog().deleteTax(taxes[2].id);
        QCOMPARE(refusal([&] { svc().catalog().deleteTax("nope"); }), QString("الضريبة غير موجودة."));

        svc().catalog().addPriceList(false, "Wholesale");
        const QString list = svc().catalog().listPriceLists().front().id;
        // Three items go in and two are stored: the one with a blank product id is dropped, and
        // "other", given without a price, is stored at 0.
        svc().catalog().updatePriceList(true, {{p.id, 4.5}, {"other"}, {""}}, "Wholesale", list);
        auto items = svc().catalog().listPriceListItems(list);
        QCOMPARE(items.size(), size_t(2));
        QCOMPARE(count("SELECT COUNT(*) FROM price_list_items WHERE productId = 'other' AND salePrice = 0"),
                 qint64(1));
        const QString firstItemId = items[0].id;
        // Saving replaces the whole set of items. "other" is gone because it is not in the new
        // list, and the item for the same product at the same price still gets a new id, so item
        // ids must not be kept across a save.
        svc().catalog().updatePriceList(true, {{p.id, 4.5}}, "Wholesale 2", list);
        items = svc().catalog().listPriceListItems(list);
        QCOMPARE(items.size(), size_t(1));
        QVERIFY(items[0].id != firstItemId);
        QCOMPARE(items[0].salePrice, 4.5);
        QVERIFY(svc().catalog().listPriceLists().front().isDefault);
        QCOMPARE(refusal([&] { svc().catalog().updatePriceList(false, {}, "x", "nope"); }), QString("قائمة الأسعار غير موجودة."));
        svc().catalog().deletePriceList(list);
        // Deleting the list takes its items along.
        QCOMPARE(count("SELECT COUNT(*) FROM price_list_items"), qint64(0));
    }

    // Every master-data table leaves the same kinds of traces for an add, a
    // rename and a delete (its audit rows and its outbox entries), and
    // refuses a blank name, an unknown row and a taken name, recording
    // nothing.
    void masterDataTraces_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("blankName");
        QTest::addColumn<QString>("notFound");
        // The program's sentence for a name the branch already has.
        QTest::addColumn<QString>("duplicate");
        // The lines stand in the order in which masterTrace builds them: the audit rows, the
        // outbox entries and then the count of rows left.
        QTest::addColumn<QStringList>("trace");
        QTest::newRow("unit")
            << "unit"
            << "اسم الوحدة مطلوب."
            << "الوحدة غير موجودة."
            << "اسم الوحدة موجود بالفعل في هذا الفرع."
            << QStringList{
                   R"(audit create: Created unit First)",
                   R"(audit update: Updated unit Second)",
                   R"(audit delete: Deleted unit)",
                   R"(outbox create: {"id":"<id>","company_id":"org-1","branch_id":"br-1","name":"First"})",
                   R"(outbox update: {"id":"<id>","company_id":"org-1","branch_id":"br-1","name":"Second"})",
                   R"(outbox delete: {"id":"<id>","company_id":"org-1","branch_id":"br-1","name":"Second","deleted":true})",
                   R"(rows left: 0)"};
        // The delete entry carries an empty name here, while the unit's above still carries
        // "Second". The audit text of the rename is worded differently as well.
        QTest::newRow("category")
            << "category"
            << "اسم التصنيف مطلوب."
            << "التصنيف غير موجود."
            << "اسم التصنيف موجود بالفعل في هذا الفرع."
            << QStringList{
                   R"(audit create: Created category First)",
                   R"(audit update: Renamed category to Second)",
                   R"(audit delete: Deleted category)",
                   R"(outbox create: {"id":"<id>","company_id":"org-1","branch_id":"br-1","name":"First"})",
                   R"(outbox update: {"id":"<id>","company_id":"org-1","branch_id":"br-1","name":"Second"})",
                   R"(outbox delete: {"id":"<id>","company_id":"org-1","branch_id":"br-1","name":"","deleted":true})",
                   R"(rows left: 0)"};
        // The values come from the test's own calls: 15 and default when added, 5.5 and not
        // default when renamed. The delete entry has them back at 0 and false.
        QTest::newRow("tax")
            << "tax"
            << "اسم الضريبة مطلوب."
            << "الضريبة غير موجودة."
            << "اسم الضريبة موجود بالفعل في هذا الفرع."
            << QStringList{
                   R"(audit create: Created tax First)",
                   R"(audit update: Updated tax Second)",
                   R"(audit delete: Deleted tax)",
                   R"(outbox create: {"id":"<id>","company_id":"org-1","branch_id":"br-1","name":"First","percent":15.0,"is_default":true,"sort_order":0})",
                   R"(outbox update: {"id":"<id>","company_id":"org-1","branch_id":"br-1","name":"Second","percent":5.5,"is_default":false,"sort_order":0})",
                   R"(outbox delete: {"id":"<id>","company_id":"org-1","branch_id":"br-1","name":"","percent":0.0,"is_default":false,"sort_order":0,"deleted":true})",
                   R"(rows left: 0)"};
        // The list is added without items, and the rename brings the one for p-x at 2.5. Its id is
        // new on each run and is therefore read as <uuid>.
        QTest::newRow("price list")
            << "price list"
            << "اسم قائمة الأسعار مطلوب."
            << "قائمة الأسعار غير موجودة."
            << "اسم قائمة الأسعار موجود بالفعل في هذا الفرع."
            << QStringList{
                   R"(audit create: Created price list First)",
                   R"(audit update: Updated price list Second)",
                   R"(audit delete: Deleted price list)",
                   R"(outbox create: {"id":"<id>","company_id":"org-1","branch_id":"br-1","name":"First","is_default":true,"sort_order":0,"items":[]})",
                   R"(outbox update: {"id":"<id>","company_id":"org-1","branch_id":"br-1","name":"Second","is_default":false,"sort_order":0,"items":[{"id":"<uuid>","product_id":"p-x","sale_price":2.5}]})",
                   R"(outbox delete: {"id":"<id>","company_id":"org-1","branch_id":"br-1","name":"","is_default":false,"sort_order":0,"items":[],"deleted":true})",
                   R"(rows left: 0)"};
    }
    void masterDataTraces() {
        QFETCH(QString, kind);
        QFETCH(QString, blankName);
        QFETCH(QString, notFound);
        QFETCH(QString, duplicate);
        QFETCH(QStringList, trace);
        QSqlDatabase d = _s->db();
        // Finds the id by name, because the add function shared by all four kinds returns nothing.
        // An empty text means there is no such row.
        auto idOf = [&](const QString& table, const QString& name) {
            return Sql::scalar(d, "SELECT id FROM " + table + " WHERE name = ?", {name})
                .value_or(QVariant())
                .toString();
        };
        QString table, entityType;
        // The service methods take their arguments in different orders: a unit is renamed with the
        // name first, a category with the id first. These three wrappers hide this, so one
        // sequence below serves all kinds.
        std::function<void(const QString&, const QString&)> rename;
        std::function<void(const QString&)> remove;
        std::function<void(const QString&)> add;
        if (kind == "unit") {
            table = "product_units", entityType = "product_unit";
            add = [&](const QString& n) { svc().catalog().addProductUnit(n); };
            rename = [&](const QString& i, const QString& n) {
                svc().catalog().updateProductUnitDetails(n, i);
            };
            remove = [&](const QString& i) { svc().catalog().deleteProductUnit(i); };
        } else if (kind == "category") {
            table = "product_categories", entityType = "product_category";
            add = [&](const QString& n) { svc().catalog().addProductCategory(n); };
            rename = [&](const QString& i, const QString& n) {
                svc().catalog().updateProductCategoryName(i, n);
            };
            remove = [&](const QString& i) { svc().catalog().deleteProductCategory(i); };
        } else if (kind == "tax") {
            table = "taxes", entityType = "tax";
            add = [&](const QString& n) { svc().catalog().addTax(true, n, 15); };
            rename = [&](const QString& i, const QString& n) { svc().catalog().updateTax(false, n, i, 5.5); };
            remove = [&](const QString& i) { svc().catalog().deleteTax(i); };
        } else {
            table = "price_lists", entityType = "price_list";
            add = [&](const QString& n) { svc().catalog().addPriceList(true, n); };
            rename = [&](const QString& i, const QString& n) {
                svc().catalog().updatePriceList(false, {{"p-x", 2.5}}, n, i);
            };
            remove = [&](const QString& i) { svc().catalog().deletePriceList(i); };
        }
        const qint64 audits = count("SELECT COUNT(*) FROM auditLogs");
        QCOMPARE(refusal([&] { add("  "); }), blankName);
        QCOMPARE(refusal([&] { rename("nope", "Name"); }), notFound);
        QCOMPARE(refusal([&] { remove("nope"); }), notFound);
        // None of the three refusals above may leave an audit row, although each came from a call
        // that would normally write one.
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs"), audits);

        // Added with blanks and then looked up without them, so an id is found only if the name
        // was trimmed.
        add(" First ");
        const QString id = idOf(table, "First");
        QVERIFY(!id.isEmpty());
        QCOMPARE(refusal([&] { rename(id, " "); }), blankName);
        // A second row is needed to try renaming onto a taken name. Its own entries do not show up
        // in the final trace, which is limited to the first row's id.
        add("Other");
        const QString other = idOf(table, "Other");
        const qint64 beforeDuplicates = count("SELECT COUNT(*) FROM auditLogs");
        // Both refusals are collected before the loop starts. Adding "FIRST" and renaming to
        // "first" must both be seen as the stored "First".
        for (const QString& refused :
             {refusal([&] { add("FIRST"); }), refusal([&] { rename(other, "first"); })}) {
            QCOMPARE(refused, duplicate);
        }
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs"), beforeDuplicates);
        rename(id, " Second ");
        QCOMPARE(idOf(table, "Second"), id);
        remove(id);
        // The blank rename and the refused duplicates ran on the same table before this, so an
        // entry one of them had left for this row would appear as an extra line.
        QCOMPARE(masterTrace(*_s, table, entityType, id), trace.join('\n'));
    }

    // ---- Unit tree and line input ----

    void formatPlainUnitPrice_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << "12";
        QTest::newRow("half") << 2.5 << "2.5";
        // The sum is 0.30000000000000004 in binary arithmetic. Prices are cut to four decimals at
        // most and zeros at the end are dropped, which leaves "0.3"; a third becomes "0.3333".
        QTest::newRow("sum") << 0.1 + 0.2 << "0.3";
        QTest::newRow("third") << 1.0 / 3.0 << "0.3333";
        QTest::newRow("almost 3") << 2.99999999995 << "3";
        QTest::newRow("negative") << -0.5 << "-0.5";
        QTest::newRow("nan") << std::nan("") << "0";
        // Rounds to zero, and the minus sign has to go with it: the text is "0" and not "-0".
        QTest::newRow("tiny negative") << -1e-12 << "0";
    }
    void formatPlainUnitPrice() {
        QFETCH(double, value);
        QFETCH(QString, text);
        // The leading colons are needed, since the test method has the same name and would hide
        // the function under test.
        QCOMPARE(::formatPlainUnitPrice(value), text);
    }

    void treeFromStoredRows() {
        // Without parent names: a chain outward from the stock unit.
        const auto chain =
            unitTreeFromProductStored("", "piece",
                                      TestRows::saleUnits({{{"unitName", "carton"}, {"toBaseFactor", 48}},
                                                           {{"unitName", "box"}, {"toBaseFactor", 12}},
                                                           {{"unitName", " "}, {"toBaseFactor", 3}},
                                                           {{"unitName", "bad"}, {"toBaseFactor", 0}}}),
                                      std::nullopt, 1.5);
        // Four rows and the stock unit go in, and three nodes come out: the row without a name and
        // the one with factor 0 are dropped.
        QCOMPARE(chain.size(), size_t(3));
        QCOMPARE(chain[0].parentId.value_or(""), QString("u-0-box"));
        QCOMPARE(*chain[0].qtyInParent, 12.0);
        QCOMPARE(chain[1].parentId.value_or(""), QString("u-1-carton"));
        // The chain is sorted by factor although the carton was given first. A carton of 48 pieces
        // around a box of 12 holds 48 / 12 = 4 boxes.
        QCOMPARE(*chain[1].qtyInParent, 4.0);
        // The sort order still follows the rows as they were given, the carton as 1 and the box as
        // 2, and is independent of the place in the chain.
        QCOMPARE(chain[1].sortOrder, qint64(2));
        QCOMPARE(chain[2].sortOrder, qint64(1));

        // With parent names: linked by name, the stock node under the box.
        const auto named = unitTreeFromProductStored(
            "", "Piece",
            TestRows::saleUnits(
                {{{"unitName", "box"},
                  {"toBaseFactor", 12},
                  {"parentUnitName", "carton"},
                  {"qtyInParent", 4}},
                 {{"unitName", "carton"}, {"toBaseFactor", 48}},
                 {{"unitName", "strip"}, {"toBaseFactor", 0.5}, {"parentUnitName", "PIECE"}}}),
            2.0, 3.0);
        QCOMPARE(named[0].parentId.value_or(""), QString("n-box"));
        // The stock unit takes the box's factor as its own amount in the box. Names are matched
        // without regard to case, as the strip's parent "PIECE" finds "Piece".
        QCOMPARE(*named[0].qtyInParent, 12.0);
        QCOMPARE(named[1].parentId.value_or(""), QString("__base__")); // strip, inside the stock unit
        const auto packing = productUnitChainFromTree(named);
        // The packings run outward from the stock unit, box and then carton. The strip lies inside
        // the stock unit and is no packing.
        QCOMPARE(packing.packings.size(), size_t(2));
        QCOMPARE(packing.packings[0].outer, QString("box"));
        QCOMPARE(packing.packings[1].qty, 4.0);
        QCOMPARE(productUnitOuterName(named), QString("carton"));
        QCOMPARE(productUnitOuterName({}), QString());
        // For an empty tree the main unit gets a default name, the Arabic word for piece, while
        // the outer name above stays empty.
        QCOMPARE(productUnitChainFromTree({}).mainName, QString::fromUtf8("قطعة"));
    }

    void chainRoundTripAndClamps() {
        ProductPackingDraft box{"", " box ", 12, "B1", 20.0, std::nullopt};
        ProductPackingDraft blank{"", "  ", 3, "", std::nullopt, std::nullopt};
        ProductPackingDraft carton{"c-id", "carton", 0.00001, "", std::nullopt, std::nullopt};
        const auto tree = productUnitChainToTree("P1", 1.0, " ", {box, blank, carton}, 2.0);
        // Two packings and the main unit remain; the draft with a blank name is left out, and the
        // box is linked to the carton past it.
        QCOMPARE(tree.size(), size_t(3));
        QCOMPARE(tree.back().name, QString::fromUtf8("قطعة"));
        QCOMPARE(tree.back().id, QString("__base__"));
        // A draft without an id is given a local one, while the carton keeps the id it came with,
        // which the next line uses as the box's parent.
        QVERIFY(tree[0].id.startsWith("local-p-"));
        QCOMPARE(tree[0].parentId.value_or(""), QString("c-id"));
        const auto chain = productUnitChainFromTree(tree);
        QCOMPARE(chain.packings.size(), size_t(2));
        QCOMPARE(chain.packings[0].qty, 12.0);
        // The amount of 0.00001 was raised to the smallest one allowed, so that no later division
        // meets an amount of nearly zero.
        QCOMPARE(chain.packings[1].qty, 0.0001);
        QVERIFY(!unitTreeStock({}).has_value());
    }

    void factorsAndSaleUnits() {
        // piece (stock) -> box (12) -> carton (10), listed box, carton, piece.
        const UnitTree tree{node("b", "box", QString("c"), 10, 1), node("c", "carton", std::nullopt, std::nullopt, 2),
                            node("p", "piece", QString("b"), 12, 0, true)};
        const auto f = unitTreeToBaseFactors(tree);
        QCOMPARE(f.value("p"), 1.0);
        QCOMPARE(f.value("b"), 12.0);
        // The factors multiply along the way outward: 12 pieces to a box and 10 boxes to a carton
        // make 120.
        QCOMPARE(f.value("c"), 120.0);
        const auto units = productSaleUnitsFromTree(tree);
        // The stock unit is the product's own unit and is not listed among its sale units.
        QCOMPARE(units.size(), size_t(2));
        QCOMPARE(units[0].unitName, QString("box"));
        QCOMPARE(units[0].parentUnitName.value_or(""), QString("carton"));
        QCOMPARE(*units[0].qtyInParent, 10.0);
        QCOMPARE(units[1].toBaseFactor, 120.0);
        QVERIFY(!units[1].parentUnitName);

        // Off the stock chain: a child listed before its top-level parent,
        // and a unit inside the stock unit.
        const UnitTree loose{node("s", "piece", std::nullopt, std::nullopt, 0, true),
                             node("k", "kid", QString("t"), 10), node("t", "top", std::nullopt, 120),
                             node("q", "quarter", QString("s"), 4)};
        const auto lf = unitTreeToBaseFactors(loose);
        // The top unit has no parent, so its 120 is read as its amount in the stock unit. Ten kids
        // fill it, which makes 120 / 10 = 12 for one kid, even though the kid is listed before its
        // parent.
        QCOMPARE(lf.value("k"), 12.0);
        QCOMPARE(lf.value("t"), 120.0);
        // Four quarters make one piece, so a unit inside the stock unit gets a factor below 1.
        QCOMPARE(lf.value("q"), 0.25);

        // A loop of parent links ends the walk.
        const UnitTree loop{node("a", "a", QString("b"), 2, 0, true), node("b", "b", QString("a"), 3)};
        // Two of a fill one b, so b is 2. The link from b leads back to the stock unit, where the
        // walk stops and does not multiply by 3 again.
        QCOMPARE(unitTreeToBaseFactors(loop).value("b"), 2.0);
        QVERIFY(unitTreeToBaseFactors({}).isEmpty());
    }

    void invoiceLineStoredFields() {
        InvoiceLineInput carton{"p", 24, 5, QString(" Carton "), 12};
        auto fields = carton.entryUnitDbFields();
        QCOMPARE(fields.value("entryUnitName").toString(), QString("Carton"));
        QCOMPARE(fields.value("toBaseFactor").toDouble(), 12.0);
        InvoiceLineInput blank{"p", 1, 1, QString("  "), 0};
        fields = blank.entryUnitDbFields();
        // For a blank name the field is left out altogether and not set to an empty text. The
        // factor of 0 becomes 1, since a line must not be converted with nothing.
        QVERIFY(!fields.contains("entryUnitName"));
        QCOMPARE(fields.value("toBaseFactor").toDouble(), 1.0);
        InvoiceLineInput nan{"p", 1, 1, std::nullopt, std::nan("")};
        // NaN is neither above nor below zero, so it needs care of its own; it is stored as 1 like
        // the zero above.
        QCOMPARE(nan.entryUnitDbFields().value("toBaseFactor").toDouble(), 1.0);
    }
};

QTEST_GUILESS_MAIN(TstCatalogProducts)
#include "tst_catalog_products.moc"

// Warehouses (default, create, rename, delete, default switch), posted
// transfers, the product trash, restore and permanent deletion.
#include "domain/accounting_service.h"
#include "core/domain_context.h"
#include "inventory/inventory_service.h"
#include "catalog/catalog_service.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/test_rows.h"

#include <QtTest>
#include <memory>
#include <stdexcept>


// Covers warehouses, transfers and the product trash through the service, then checks the tables
// directly with SQL. Every refused action is checked by its exact message, so a changed wording or
// a changed order of checks in the service shows up here.
class TstCatalogWarehouses : public QObject {
    Q_OBJECT

private:
    // Rebuilt by init before each test and dropped by cleanup after it, so a test may drop tables
    // or clear the session without affecting the next one.
    std::unique_ptr<CatalogTestScope> _s;
    AccountingService& svc() { return _s->service(); }
    // Runs the action and gives back the text it was refused with, to be compared with the
    // expected message.
    QString refusal(const std::function<void()>& f) { return CatalogTestScope::refusal(f); }
    qint64 count(const QString& sql, const QVariantList& b = {}) { return _s->count(sql, b); }

private slots:
    void init() {
        _s = std::make_unique<CatalogTestScope>();
    }
    void cleanup() { _s.reset(); }

    void defaultWarehouseAndCreation() {
        const QString main = svc().inventory().getDefaultWarehouseId();
        // Asking again must give the same warehouse, not make another; the count below confirms a
        // single MAIN default.
        QCOMPARE(svc().inventory().getDefaultWarehouseId(), main);
        QCOMPARE(count("SELECT COUNT(*) FROM warehouses WHERE code = 'MAIN' AND isDefault = 1"), qint64(1));
        // The code is trimmed and put in upper case, while the name is only trimmed: " store-b "
        // becomes STORE-B and " Back store " keeps its letters.
        const QString second = svc().inventory().createWarehouse(" store-b ", " Back store ");
        const auto rows = svc().inventory().listWarehouses();
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[1].id, second);
        QCOMPARE(rows[1].code, QString("STORE-B"));
        QCOMPARE(rows[1].name, QString("Back store"));
        QCOMPARE(rows[1].sortOrder, qint64(1));
        QVERIFY(!rows[1].isDefault && rows[1].isActive);
        QVERIFY(rows[0].isDefault);
        QSqlDatabase d = _s->db();
        // The change must also be queued for sync, as a create entry under the new warehouse's id.
        const auto row = Sql::row(d, "SELECT operation, payload_json FROM sync_outbox WHERE entity_type = 'warehouse' "
                                     "AND entity_id = ?",
                                  {second});
        QVERIFY(row);
        QCOMPARE(row->value("operation").toString(), QString("create"));
        const QString payload = row->value("payload_json").toString();
        // These are plain substring checks, so they rely on the payload being written as compact
        // JSON without spaces after the colons.
        QVERIFY(payload.contains("\"code\":\"STORE-B\""));
        QVERIFY(payload.contains("\"is_default\":false"));
        QCOMPARE(refusal([&] { svc().inventory().createWarehouse("x", " "); }), QString("اسم المخزن مطلوب."));
        QCOMPARE(refusal([&] { svc().inventory().createWarehouse(" ", "x"); }), QString("رمز المخزن مطلوب."));
        // Store-B becomes STORE-B before it is compared, so it clashes with the warehouse made
        // above even though the letters differ in case.
        QCOMPARE(refusal([&] { svc().inventory().createWarehouse("Store-B", "Dup"); }), QString("القيمة المدخلة مكررة ولا يمكن حفظها."));
        // Own code in another case is fine; another's code is not.
        svc().inventory().updateWarehouse("store-b", "Renamed", second);
        // main is compared as MAIN, the default warehouse's code. An update has its own message
        // for this, different from the duplicate message on create.
        QCOMPARE(refusal([&] { svc().inventory().updateWarehouse("main", "Renamed", second); }),
                 QString("رمز المخزن مستخدم مسبقاً في هذا الفرع."));
        QCOMPARE(refusal([&] { svc().inventory().updateWarehouse("z", "z", "nope"); }), QString("المخزن غير موجود."));
        // A failing outbox never fails the change.
        Sql::exec(d, "DROP TABLE sync_outbox");
        // With the outbox table gone the rename must still be stored. This comes last in the test
        // because nothing after it could check the outbox.
        svc().inventory().updateWarehouse("STORE-C", "Again", second);
        QCOMPARE(count("SELECT COUNT(*) FROM warehouses WHERE code = 'STORE-C'"), qint64(1));
    }

    // Making an inactive warehouse the default must also activate it, since the default has to be
    // usable.
    void defaultSwitchActivates() {
        const QString main = svc().inventory().getDefaultWarehouseId();
        const QString other = svc().inventory().createWarehouse("B", "Other");
        QSqlDatabase d = _s->db();
        // Switched off directly in the table to set up the case; the list with true then gives
        // only active warehouses, and with false both.
        Sql::exec(d, "UPDATE warehouses SET isActive = 0 WHERE id = ?", {other});
        QCOMPARE(svc().inventory().listWarehouses(true).size(), size_t(1));
        QCOMPARE(svc().inventory().listWarehouses(false).size(), size_t(2));
        // Emptied so that the count below sees only what the switch itself queues.
        Sql::exec(d, "DELETE FROM sync_outbox");
        svc().inventory().setDefaultWarehouse(other);
        QCOMPARE(svc().inventory().getDefaultWarehouseId(), other);
        QCOMPARE(count("SELECT COUNT(*) FROM warehouses WHERE id = ? AND isActive = 1", {other}), qint64(1));
        // The switch changes two warehouses, the one that loses the default flag and the one that
        // gains it, so two updates are queued.
        QCOMPARE(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'warehouse' AND operation = 'update'"),
                 qint64(2));
        // The protection follows the flag: the new default is now the one that cannot be deleted.
        QCOMPARE(refusal([&] { svc().inventory().deleteWarehouse(other); }),
                 QString("لا يمكن حذف المخزن الافتراضي — عيّن مخزناً آخر افتراضياً أولاً."));
        Q_UNUSED(main);
    }

    // Walks through the refusals in turn: blank id, default warehouse, stock on hand, transfers on
    // record. In between, it shows that a quantity too small to matter does not block the
    // deletion.
    void deletionRefusalsAndTinyRows() {
        const QString main = svc().inventory().getDefaultWarehouseId();
        QCOMPARE(refusal([&] { svc().inventory().deleteWarehouse(" "); }), QString("معرّف المخزن مطلوب."));
        const QString other = svc().inventory().createWarehouse("B", "Other");
        const QString p = _s->addProduct("Nails");
        QSqlDatabase d = _s->db();
        // Rows left by rounding: 4e-10 in the warehouse being deleted.
        Sql::exec(d, "INSERT INTO product_stock (id, organizationId, branchId, productId, warehouseId, qty) "
                     "VALUES ('tiny', 'org-1', 'br-1', ?, ?, 0.0000000004)",
                  {p, other});
        // Sets the main row to 2 and, on the next line, the product total to 2.0000000004, so the
        // total matches the sum of both rows before the deletion.
        Sql::exec(d, "UPDATE product_stock SET qty = 2 WHERE productId = ? AND warehouseId = ?", {p, main});
        Sql::exec(d, "UPDATE products SET stockQty = 2.0000000004 WHERE id = ?", {p});
        svc().inventory().deleteWarehouse(other);
        QCOMPARE(count("SELECT COUNT(*) FROM product_stock WHERE warehouseId = ?", {other}), qint64(0));
        // QCOMPARE allows doubles a relative difference of about 1e-12, so a total left at
        // 2.0000000004 would fail. The total must really have been worked out again from the main
        // row alone.
        QCOMPARE(_s->stockQty(p), 2.0); // the total follows the rows that remain
        QCOMPARE(refusal([&] { svc().inventory().deleteWarehouse(main); }),
                 QString("لا يمكن حذف المخزن الافتراضي — عيّن مخزناً آخر افتراضياً أولاً."));

        const QString third = svc().inventory().createWarehouse("C", "Third");
        Sql::exec(d, "INSERT INTO product_stock (id, organizationId, branchId, productId, warehouseId, qty) "
                     "VALUES ('half', 'org-1', 'br-1', ?, ?, 0.5)",
                  {p, third});
        // Half a unit is real stock, so unlike the 4e-10 above it blocks the deletion.
        QCOMPARE(refusal([&] { svc().inventory().deleteWarehouse(third); }),
                 QString("لا يمكن حذف مخزن فيه أرصدة — انقل أو صفِّ الكميات أولاً."));
        // The quantity is cleared so that the next attempt gets past the stock check and reaches
        // the one for transfers. The transfer row names this warehouse only as its source, and
        // that is enough to refuse.
        Sql::exec(d, "UPDATE product_stock SET qty = 0 WHERE id = 'half'");
        Sql::exec(d, "INSERT INTO warehouseTransfers (id, organizationId, branchId, fromWarehouseId, toWarehouseId, "
                     "transferDate, createdBy) VALUES ('t', 'org-1', 'br-1', ?, 'elsewhere', 'x', 'u')",
                  {third});
        QCOMPARE(refusal([&] { svc().inventory().deleteWarehouse(third); }), QString("لا يمكن حذف مخزن له تحويلات مخزنية."));
    }

    // Follows one posted transfer through all it writes: header, lines, stock movements,
    // quantities, audit entry and outbox entry.
    void transferMovesStock() {
        const QString main = svc().inventory().getDefaultWarehouseId();
        const QString other = svc().inventory().createWarehouse("B", "Other");
        const QString a = _s->addProduct("A", {}, 10);
        const QString b = _s->addProduct("B", {}, 5);
        const QString c = _s->addProduct("C", {}, 2);
        // Of the five lines given, the one with a blank product and the one with quantity 0 are
        // left out without an error, so three are stored.
        const QString id = svc().inventory().createWarehouseTransfer(
            main, {{a, 4}, {b, 5}, {c, 1.5}, {" ", 3}, {a, 0}}, "  shelf move ", other);
        QCOMPARE(count("SELECT COUNT(*) FROM warehouseTransfers WHERE id = ? AND transferStatus = 'posted' "
                       "AND notes = 'shelf move' AND postedAt = transferDate",
                       {id}),
                 qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM warehouseTransferLines WHERE transferId = ?", {id}), qint64(3));
        // Each line makes two movements, one out of the source and one into the destination: 3
        // lines give 6, of which 3 are out of main.
        QCOMPARE(count("SELECT COUNT(*) FROM stockMovements WHERE referenceId = ? AND referenceType = 'warehouse_transfer'", {id}),
                 qint64(6));
        QCOMPARE(count("SELECT COUNT(*) FROM stockMovements WHERE referenceId = ? AND movementType = 'out' "
                       "AND warehouseId = ?",
                       {id, main}),
                 qint64(3));
        QCOMPARE(_s->qty(a, main), 6.0);
        QCOMPARE(_s->qty(a, other), 4.0);
        // Moving the full 5 out is allowed and leaves a quantity of exactly 0 in the source.
        QCOMPARE(_s->qty(b, main), 0.0);
        // A transfer only moves stock between warehouses: 6 in main and 4 in the other still add
        // up to 10.
        QCOMPARE(_s->stockQty(a), 10.0);
        // The audit text counts the 3 stored lines, not the 5 given.
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE entityId = ? AND details = ?",
                       {id, "Transfer from " + main + " to " + other + " (3 lines)"}),
                 qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'warehouse_transfer' AND entity_id = ? "
                       "AND operation = 'post'",
                       {id}),
                 qint64(1));
        const auto list = svc().inventory().listWarehouseTransfers();
        QCOMPARE(list.front().lineCount, qint64(3));
        QCOMPARE(list.front().toWarehouseId, other);
        QCOMPARE(list.front().toWarehouseName, std::optional<QString>(QStringLiteral("Other")));
        QCOMPARE(svc().inventory().listWarehouseTransferLines(id).size(), size_t(3));
        svc().catalog().deleteProduct(c);
        // Once product C is in the trash, its line no longer appears in the list, so a transfer
        // can show fewer lines than were posted.
        QCOMPARE(svc().inventory().listWarehouseTransferLines(id).size(), size_t(2));
    }

    // A transfer is all or nothing. A has enough stock (4 of 10) but B has not (2 of 1), so
    // neither may move and no header, line or movement may remain.
    void overQuantityTransferWritesNothing() {
        const QString main = svc().inventory().getDefaultWarehouseId();
        const QString other = svc().inventory().createWarehouse("B", "Other");
        const QString a = _s->addProduct("A", {}, 10);
        const QString b = _s->addProduct("B", {}, 1);
        QCOMPARE(refusal([&] { svc().inventory().createWarehouseTransfer(main, {{a, 4}, {b, 2}}, "", other); }),
                 QString("الكمية غير كافية في المخزن المصدر."));
        QCOMPARE(count("SELECT COUNT(*) FROM warehouseTransfers"), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM warehouseTransferLines"), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM stockMovements WHERE referenceType = 'warehouse_transfer'"), qint64(0));
        QCOMPARE(_s->qty(a, main), 10.0);
        // qty gives NaN when a product has no stock row in that warehouse, which is not the same
        // as a row holding 0. So the refused transfer has not even created the destination row.
        // NaN equals nothing, hence isnan rather than QCOMPARE.
        QVERIFY(std::isnan(_s->qty(a, other)));
        // The only line has quantity 0 and is dropped, which leaves a transfer without lines, and
        // that is refused.
        QCOMPARE(refusal([&] { svc().inventory().createWarehouseTransfer(main, {{a, 0}}, "", other); }),
                 QString("أضف صنفاً واحداً على الأقل بكمية موجبة."));
        QCOMPARE(refusal([&] { svc().inventory().createWarehouseTransfer(main, {{a, 1}}, "", main); }),
                 QString("المخزن المصدر والوجهة يجب أن يكونا مختلفين."));
        QCOMPARE(refusal([&] { svc().inventory().createWarehouseTransfer("", {{a, 1}}, "", main); }), QString("المصدر والوجهة مطلوبان."));
        const QString service = _s->addProduct("Fitting", {}, 0, true);
        // The last argument of addProduct above makes this a service item, which has no stock to
        // move and is refused for that reason rather than for a lack of quantity.
        QCOMPARE(refusal([&] { svc().inventory().createWarehouseTransfer(main, {{service, 1}}, "", other); }),
                 QString("أصناف الخدمة لا تُحوَّل بين المخازن."));
        QSqlDatabase d = _s->db();
        Sql::exec(d, "UPDATE warehouses SET isActive = 0 WHERE id = ?", {other});
        // A warehouse switched off after it was created can no longer receive stock; A has enough,
        // so only the inactive destination can be the reason.
        QCOMPARE(refusal([&] { svc().inventory().createWarehouseTransfer(main, {{a, 1}}, "", other); }),
                 QString("المخزن المعطّل لا يمكن استخدامه في التحويل."));
    }

    // Takes one product through its whole life: to the trash, back again, and then deleted for
    // good while other rows still refer to it.
    void trashRestoreAndPurge() {
        QSqlDatabase d = _s->db();
        const QString p = _s->addProduct("Lamp", "L-1", 3);
        ProductSaleUnitInput box;
        box.unitName = "Box";
        box.toBaseFactor = 6;
        svc().catalog().replaceProductSaleUnits(p, {box});
        // deleteProduct returns the trash row it made. Its deletedAt must match the one in the
        // trash list below, so a caller can rely on the returned row without reading the list
        // again.
        const TrashedProductRow kept = svc().catalog().deleteProduct(p);
        QCOMPARE(kept.id, p);
        QCOMPARE(kept.name, QString("Lamp"));
        QCOMPARE(kept.barcode, QString("L-1"));
        QCOMPARE(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'product' AND entity_id = ? "
                       "AND operation = 'delete'",
                       {p}),
                 qint64(1));
        // Moving to the trash removes the sale units but leaves the stock row in place.
        QCOMPARE(count("SELECT COUNT(*) FROM product_sale_units WHERE productId = ?", {p}), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM product_stock WHERE productId = ?", {p}), qint64(1));
        // A product already in the trash counts as not found, so it cannot be trashed twice.
        QCOMPARE(refusal([&] { svc().catalog().deleteProduct(p); }), QString("الصنف غير موجود."));
        auto trash = svc().catalog().listTrashedProducts();
        QCOMPARE(trash.size(), size_t(1));
        QCOMPARE(trash[0].deletedAt, kept.deletedAt);
        QVERIFY(!trash[0].deletedAt.isEmpty());

        // Restoring with a barcode taken meanwhile is refused; the trash row stays.
        const QString taker = _s->addProduct("Other lamp", "l-1");
        // Barcodes are compared without regard to case: the l-1 of the new lamp blocks the L-1 of
        // the trashed one.
        QCOMPARE(refusal([&] { svc().catalog().restoreProduct(trash[0].id); }),
                 QString("هذا الباركود مستخدم لصنف آخر في نفس الفرع."));
        QCOMPARE(svc().catalog().listTrashedProducts().size(), size_t(1));
        // Frees the barcode, so that the refusals that follow come from the id and the branch
        // alone, and the last restore can succeed.
        svc().catalog().setProductBarcode("", taker);
        // The row comes back only from the working branch's own trash: the
        // same id kept for another branch is not found there.
        QCOMPARE(refusal([&] { svc().catalog().restoreProduct("  "); }),
                 QString("بيانات الاسترجاع غير صالحة."));
        Sql::exec(d, "UPDATE product_trash SET branchId = 'br-other' WHERE id = ?", {p});
        QCOMPARE(refusal([&] { svc().catalog().restoreProduct(p); }), QString("الصنف غير موجود."));
        // The refused restore must not have put the product back.
        QVERIFY(!svc().catalog().getProductById(p));
        Sql::exec(d, "UPDATE product_trash SET branchId = 'br-1' WHERE id = ?", {p});
        svc().catalog().restoreProduct(trash[0].id);
        // A restored product goes to the end of the order, one place after the product added while
        // it was in the trash, and does not return to its old place.
        QCOMPARE(svc().catalog().getProductById(p)->sortOrder,
                 svc().catalog().getProductById(taker)->sortOrder + 1);
        QVERIFY(svc().catalog().listTrashedProducts().empty());

        // Referenced products need the force flag.
        TestRows::insert(d, "stockMovements", {{"id", "m1"}, {"organizationId", "org-1"}, {"branchId", "br-1"},
                                               {"productId", p}, {"referenceType", "x"}});
        const qint64 refs = svc().catalog().productTransactionalReferenceCount(p);
        QVERIFY(refs >= 2); // the opening stock movement and this one
        // Without the flag the deletion is refused, and the message carries the number of
        // references, so it is built with the same count.
        QCOMPARE(refusal([&] { svc().catalog().permanentlyDeleteProduct(p); }),
                 CatalogService::productPermanentDeleteBlockedMessage(refs));
        Sql::exec(d, "INSERT INTO price_lists (id, organizationId, branchId, name, createdAt) VALUES ('pl', 'org-1', 'br-1', 'L', 'x')");
        Sql::exec(d, "INSERT INTO price_list_items (id, organizationId, branchId, priceListId, productId, salePrice, createdAt) "
                     "VALUES ('pi', 'org-1', 'br-1', 'pl', ?, 1, 'x')",
                  {p});
        // The second argument forces the deletion despite the references; stock and price list
        // rows must go with the product, as the counts below check.
        svc().catalog().permanentlyDeleteProduct(p, true);
        QCOMPARE(count("SELECT COUNT(*) FROM products WHERE id = ?", {p}), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM product_stock WHERE productId = ?", {p}), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM price_list_items WHERE productId = ?", {p}), qint64(0));
        // refs was read before the price list item was added, and the audit text still has that
        // number, so price list items do not count as transactional references.
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE action = 'purge' AND details = ?",
                       {QString("Force purged product with %1 references").arg(refs)}),
                 qint64(1));
    }

    void purgeFromTrashAndPermissions() {
        const QString p = _s->addProduct("Cup");
        svc().catalog().deleteProduct(p);
        // The product is already in the trash, so this removes it from there. No force flag is
        // needed, and the audit text is the plain one without a reference count.
        svc().catalog().permanentlyDeleteProduct(p);
        QVERIFY(svc().catalog().listTrashedProducts().empty());
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE details = 'Permanently deleted product'"), qint64(1));
        // The product is now neither in the catalog nor in the trash, so a second attempt finds
        // nothing.
        QCOMPARE(refusal([&] { svc().catalog().permanentlyDeleteProduct(p); }), QString("الصنف غير موجود."));

        const QString q = _s->addProduct("Plate");
        _s->signInAs("accountant"); // may manage products, may not delete them
        svc().catalog().deleteProduct(q);
        // Two separate rights: this role could move the plate to the trash just above, but may not
        // delete it for good.
        QCOMPARE(refusal([&] { svc().catalog().permanentlyDeleteProduct(q); }), QString("ليس لديك صلاحية حذف المنتجات."));
        svc().context().clearSession();
        // The plate is already in the trash, yet the answer is about signing in and not about a
        // missing product, so the session is checked before the lookup.
        QCOMPARE(refusal([&] { svc().catalog().deleteProduct(q); }), QString("يجب تسجيل الدخول أولاً."));
        QVariantMap noFavourite{{"id", "x"}, {"name", "n"}};
        // A static conversion that works on the given map alone, so it can be called here with the
        // session already cleared. A product map without the favourite field must yield 0.
        QCOMPARE(CatalogService::productTrashRowFromProduct(noFavourite).value("isFavorite").toInt(), 0);
    }
};

// No widgets are used here, so the guiless main is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TstCatalogWarehouses)
#include "tst_catalog_warehouses.moc"

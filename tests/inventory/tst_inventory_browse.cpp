// The inventory browse logic on a real database: whole and paged mode with
// their limits, paging, the warehouse quantities and visibility, the search
// narrowing and the return of the catalogue after an exact barcode hit, the
// table sort, bulk deletion counts, the module menus.
#include "catalog/catalog_service.h"
#include "catalog/product_editor_save.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "foundation/service_exception.h"
#include "inventory/browse/inventory_module_menus.h"
#include "inventory/browse/product_browse_session.h"
#include "inventory/browse/product_browse_sort.h"
#include "inventory/browse/product_bulk_deletion.h"
#include "inventory/inventory_service.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/sqlite_work_count.h"
#include "support/test_rows.h"

#include <QtTest>
#include <memory>

using L = AppLocalizations;

// Checks the browse logic against a real database without building a screen. Most tests take one
// path: put products into the scope's database, take a ProductBrowseSession from session(), call
// fullLoad(), then read products(), visibleRows() or filteredRows(). After a warehouse switch or a
// restore from the trash they call fullLoad() again before they look at the rows. Sorting,
// deletion, menu and editor tests need no session and call those helpers directly.
class TstInventoryBrowse : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<CatalogTestScope> _s;
    AccountingService& svc() { return _s->service(); }

    // Products "P0001".. inserted in one transaction, in catalogue order.
    void insertProducts(int n, int firstSort = 0) {
        QSqlDatabase d = _s->db();
        // SQLite would otherwise commit after each insert, which is slow for the thousands of rows
        // that firstPageReadsOnlyItsRows() needs.
        QVERIFY(d.transaction());
        for (int i = 0; i < n; ++i) {
            // One number drives id, name, barcode and sort order, so a product's index in the
            // catalogue tells its name: 7 gives "id-00007", "P0007" and "BC00007". Counting starts
            // at 0, and firstSort lets a second call continue where the first ended.
            const int k = firstSort + i;
            // The rows go straight into the table, past the catalogue service, with a stock of 0.
            // A test that needs warehouse quantities adds them itself.
            TestRows::insert(d, "products",
                             {{"id", QString("id-%1").arg(k, 5, 10, QChar('0'))},
                              {"organizationId", CatalogTestScope::kOrg},
                              {"branchId", CatalogTestScope::kBranch},
                              {"name", QString("P%1").arg(k, 4, 10, QChar('0'))},
                              {"barcode", QString("BC%1").arg(k, 5, 10, QChar('0'))},
                              {"sortOrder", k},
                              {"salePrice", 10.0},
                              {"costPrice", 5.0},
                              {"stockQty", 0.0},
                              {"createdAt", "2026-01-01T00:00:00.000"}});
        }
        QVERIFY(d.commit());
    }
    ProductBrowseSession session() { return ProductBrowseSession(svc().catalog(), svc().inventory()); }

    // The id is the same as the name. An empty description or category leaves the field unset
    // instead of storing a blank, which is how sortOrder() gets products without a category.
    static ProductRow row(const QString& name, double price = 0, double qty = 0, const QString& description = {},
                          const QString& category = {}) {
        ProductRow r;
        r.id = name;
        r.name = name;
        r.salePrice = price;
        r.stockQty = qty;
        if (!description.isEmpty()) {
            r.description = description;
        }
        if (!category.isEmpty()) {
            r.categoryId = category;
        }
        return r;
    }

private slots:
    // Qt Test calls this before every data row as well, so each row starts on a new database and
    // insertProducts() can use the same ids again.
    void init() { _s = std::make_unique<CatalogTestScope>(); }
    void cleanup() { _s.reset(); }

    // Up to 400 products are held whole (all of them, past the 200-row
    // listing limit) and searched in memory; from 401 the first page of 80.
    void modeByCatalogueSize_data() {
        QTest::addColumn<int>("products");
        QTest::addColumn<bool>("paged");
        QTest::addColumn<int>("loaded");
        QTest::addColumn<bool>("more");
        QTest::newRow("empty") << 0 << false << 0 << false;
        // 201 is the first size past the listing limit; 400 and 401 stand on either side of the
        // change of mode.
        QTest::newRow("201 whole") << 201 << false << 201 << false;
        QTest::newRow("400 whole") << 400 << false << 400 << false;
        QTest::newRow("401 paged") << 401 << true << 80 << true;
    }
    void modeByCatalogueSize() {
        QFETCH(int, products);
        QFETCH(bool, paged);
        QFETCH(int, loaded);
        QFETCH(bool, more);
        insertProducts(products);
        ProductBrowseSession s = session();
        s.fullLoad();
        QCOMPARE(s.pagedMode(), paged);
        QCOMPARE(s.totalProductCount(), qint64(products));
        QCOMPARE(int(s.products().size()), loaded);
        QCOMPARE(s.loadedProductCount(), loaded);
        QCOMPARE(s.hasMoreProducts(), more);
        if (!paged && products > 0) {
            // The last product is held and the in-memory search finds it.
            const QString last = QString("P%1").arg(products - 1, 4, 10, QChar('0'));
            // Lower case and outer blanks test that the search ignores both. For 400 products the
            // text is " p0399 ", which just one name contains and no barcode does.
            const auto hits = s.filteredRows(" " + last.toLower() + " ");
            QCOMPARE(int(hits.size()), 1);
            QCOMPARE(hits.front().name, last);
        }
        if (paged) {
            // The caption's 80 and 401 are written out, so this check fits the one paged row;
            // another paged size in the data would need its own text.
            QCOMPARE(L::invBrowsePagingCaption(s.loadedProductCount(), s.totalProductCount()),
                     QString("عرض 80 / 401 — مرّر للمزيد"));
        }
    }

    // Pages of 80 follow one another; a short page ends paging; nothing is
    // read while a text is searched (blanks count as no text).
    void pagingReadsNextEighty_data() {
        QTest::addColumn<int>("products");
        QTest::addColumn<QList<int>>("pages");
        // 80 from the full load and six pages of 80 make 560, so the next page holds the one
        // product left. The final 0 shows that a read after the end stays empty.
        QTest::newRow("561: 80 then 80 ...") << 561 << QList<int>{80, 80, 80, 80, 80, 80, 1, 0};
        // 80 + 5 * 80 = 480, so the last page is full and does not show that it is the last; the
        // read after it returns 0 and ends the paging.
        QTest::newRow("480: exact pages end empty") << 480 << QList<int>{80, 80, 80, 80, 80, 0, 0};
    }
    void pagingReadsNextEighty() {
        QFETCH(int, products);
        QFETCH(QList<int>, pages);
        insertProducts(products);
        ProductBrowseSession s = session();
        s.fullLoad();
        // A refused read must not use up a page: the loop below still gets the second eighty.
        QCOMPARE(s.loadNextPage("abc"), 0);
        QVERIFY(!s.canLoadNextPage("x"));
        // Starts at the 80 products that fullLoad() has already read.
        int total = 80;
        for (int expected : pages) {
            QCOMPARE(s.loadNextPage("   "), expected);
            total += expected;
            QCOMPARE(s.loadedProductCount(), total);
            QCOMPARE(int(s.products().size()), total);
        }
        QVERIFY(!s.hasMoreProducts());
        // Index 80 is the first row of the second page. Finding P0080 there shows that nothing is
        // repeated or skipped where two pages meet.
        QCOMPARE(s.products()[80].name, QString("P0080"));
        QCOMPARE(s.products().back().name, QString("P%1").arg(products - 1, 4, 10, QChar('0')));
    }

    // The first page of a large catalogue reads its 80 products and their
    // quantities, not every stock row of the warehouse: the rows SQLite
    // hands back stay the same for 500 products as for 4,000. Later pages
    // carry their own quantities.
    void firstPageReadsOnlyItsRows() {
        const QString warehouse = svc().inventory().getDefaultWarehouseId();
        QSqlDatabase d = _s->db();
        // Writes one stock row for each product, with quantity k % 9. The products themselves
        // carry 0, so a quantity other than 0 in the session must come from these rows.
        const auto stock = [&](int from, int to) {
            QVERIFY(d.transaction());
            for (int k = from; k < to; ++k) {
                TestRows::insert(d, "product_stock",
                                 {{"id", QString("st-%1").arg(k)},
                                  {"organizationId", CatalogTestScope::kOrg},
                                  {"branchId", CatalogTestScope::kBranch},
                                  {"productId", QString("id-%1").arg(k, 5, 10, QChar('0'))},
                                  {"warehouseId", warehouse},
                                  {"qty", double(k % 9)}});
            }
            QVERIFY(d.commit());
        };
        qint64 rowsRead[2] = {0, 0};
        for (const int round : {0, 1}) {
            // The second round adds products 500 to 3999 to the first 500 in the same database,
            // which makes 4000.
            const int from = round == 0 ? 0 : 500;
            const int to = round == 0 ? 500 : 4000;
            insertProducts(to - from, from);
            stock(from, to);
            ProductBrowseSession s = session();
            // The counter is created after the inserts, just before fullLoad(), and read before
            // loadNextPage(), so it covers the first page alone.
            SqliteWorkCount work(d);
            s.fullLoad();
            rowsRead[round] = work.rows();
            QVERIFY(s.pagedMode());
            QCOMPARE(s.products().size(), size_t(80));
            // 13 % 9 is 4, the quantity stored for product 13.
            QCOMPARE(s.products()[13].stockQty, 13.0 - 9.0);
            QCOMPARE(s.loadNextPage(""), 80);
            QCOMPARE(s.products()[85].name, QString("P0085"));
            // Product 85 comes with the second page; its quantity is 85 % 9 = 4.
            QCOMPARE(s.products()[85].stockQty, double(85 % 9));
        }
        // Twice the first count leaves room for small differences. Reading every stock row would
        // grow about eightfold, 4000 against 500, and fail.
        QVERIFY2(rowsRead[1] <= 2 * rowsRead[0],
                 qPrintable(QString("rows read: %1 for 500 products, %2 for 4000").arg(rowsRead[0]).arg(rowsRead[1])));
    }

    void pagedSearchAndClear() {
        // 450 is above the 400 that are held whole, so the session is paged and the search has to
        // reach products outside the first page.
        insertProducts(450);
        ProductBrowseSession s = session();
        s.fullLoad();
        // Ten names begin with P042, P0420 to P0429, and all of them lie far behind the 80 rows
        // loaded first. Barcodes contain no P and cannot match.
        s.refreshSearch(" P042 ");
        QVERIFY(!s.hasMoreProducts());
        QVERIFY(s.products().size() >= 10 && s.products().size() <= 100);
        for (const ProductRow& r : s.products()) {
            QVERIFY2(r.name.startsWith("P042"), qPrintable(r.name));
        }
        // An empty text goes back to the first page and to paging, not to the search result.
        s.refreshSearch("");
        QCOMPARE(int(s.products().size()), 80);
        QVERIFY(s.hasMoreProducts());
    }

    // Switching warehouses shows each warehouse's own quantities; in a
    // non-default warehouse only products with stock there, unless all are
    // asked for, and each switch asks again.
    void warehouseSwitchShowsItsQuantities() {
        const QString main = svc().inventory().getDefaultWarehouseId();
        const QString apples = _s->addProduct("Apples", "A1", 7);
        const QString pears = _s->addProduct("Pears", "P1", 3);
        _s->addProduct("Plums", "U1", 0);
        const QString back = _s->addWarehouse("BACK");
        svc().inventory().createOpeningStock(apples, 2.5, back);
        ProductBrowseSession s = session();
        s.fullLoad();
        QCOMPARE(s.selectedWarehouseId(), main);
        QVERIFY(s.hasMultipleWarehouses());
        QVERIFY(!s.selectedIsNonDefaultWarehouse());
        // Returns -1 for a product that is not loaded, so a missing row cannot pass for a quantity
        // of 0, which the test expects for the pears later.
        const auto qtyOf = [&](const QString& id) {
            for (const ProductRow& r : s.products()) {
                if (r.id == id) {
                    return r.stockQty;
                }
            }
            return -1.0;
        };
        QCOMPARE(qtyOf(apples), 7.0);
        QCOMPARE(qtyOf(pears), 3.0);
        // In the default warehouse the plums are shown although their stock is 0.
        QCOMPARE(int(s.visibleRows().size()), 3);

        // The result tells whether the selection changed: false for the warehouse already chosen,
        // true for a new one, after which the test loads again.
        QVERIFY(!s.selectWarehouse(main));
        QVERIFY(s.selectWarehouse(back));
        s.fullLoad();
        QCOMPARE(s.selectedWarehouseId(), back);
        QCOMPARE(s.selectedWarehouseLabel(), QString("W BACK"));
        QVERIFY(s.selectedIsNonDefaultWarehouse());
        QCOMPARE(qtyOf(apples), 2.5);
        // The pears are loaded with 0 but left out of visibleRows(), so the loaded and the visible
        // rows are different sets here.
        QCOMPARE(qtyOf(pears), 0.0);
        QCOMPARE(int(s.visibleRows().size()), 1);
        // No reload is needed: the option works on rows that are already loaded, and the count
        // goes from 1 to 3.
        s.setShowAllInWarehouse(true);
        QCOMPARE(int(s.visibleRows().size()), 3);
        QVERIFY(s.selectWarehouse(main));
        // Choosing another warehouse drops the option at once, before the next load.
        QVERIFY(!s.showAllInWarehouse());
        s.fullLoad();
        QCOMPARE(qtyOf(apples), 7.0);
    }

    // Hidden products never show, frozen ones on request.
    void visibility() {
        const QString a = _s->addProduct("A");
        const QString b = _s->addProduct("B");
        _s->addProduct("C");
        svc().catalog().setProductFrozen(true, a);
        QSqlDatabase d = _s->db();
        // Sets the flag in the table directly, before the session loads.
        Sql::run(d, "UPDATE products SET isHidden = 1 WHERE id = ?", {b});
        ProductBrowseSession s = session();
        s.fullLoad();
        // Only C is left, as A is frozen and B hidden. Asking for frozen products adds A and makes
        // 2; B stays out.
        QCOMPARE(int(s.visibleRows().size()), 1);
        s.setShowFrozenProducts(true);
        QCOMPARE(int(s.visibleRows().size()), 2);
    }

    // An exact barcode hit replaces the list; clearing the text brings the
    // whole catalogue back, with changes made to the hit kept.
    void clearingAfterExactHitRestoresCatalogue() {
        insertProducts(30);
        ProductBrowseSession s = session();
        s.fullLoad();
        // Case and outer blanks do not matter for the barcode. The return value is the number of
        // matches, 1 here.
        QCOMPARE(s.applyExactBarcode(" bc00007 "), 1);
        QCOMPARE(int(s.products().size()), 1);
        // Made while the list holds only the hit; the same product must carry the mark when the
        // whole catalogue is back, at index 7.
        s.updateRow("id-00007", [](ProductRow& r) { r.isFavorite = true; });
        // More typing keeps the hit in place. Only a blank text restores the catalogue.
        s.queryChanged("BC0000");
        QCOMPARE(int(s.products().size()), 1);
        s.queryChanged("  ");
        QCOMPARE(int(s.products().size()), 30);
        QVERIFY(s.products()[7].isFavorite);
        // A barcode without a match returns 0 and leaves the list as it was, instead of emptying
        // it.
        QCOMPARE(s.applyExactBarcode("nothing"), 0);
        QCOMPARE(int(s.products().size()), 30);
    }

    // Exact barcode matches win over partial ones in the in-memory search.
    void searchNarrowing_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("exact wins") << "bc00002" << QStringList{"P0002"};
        // The text is found in the four names only, since barcodes such as "BC00001" contain no P.
        // The hits come in catalogue order.
        QTest::newRow("partial name") << "p000" << QStringList{"P0000", "P0001", "P0002", "P0003"};
        QTest::newRow("nothing") << "zz" << QStringList{};
    }
    void searchNarrowing() {
        QFETCH(QString, query);
        QFETCH(QStringList, names);
        insertProducts(4);
        ProductBrowseSession s = session();
        s.fullLoad();
        QStringList got;
        for (const ProductRow& r : s.filteredRows(query)) {
            got << r.name;
        }
        QCOMPARE(got, names);
    }

    void sortOrder_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<bool>("showCost");
        QTest::addColumn<QStringList>("order");
        // Prices: a 5, B 9, c 5, D 1; quantities: a 4, B 1, c 2, D 3.
        QTest::newRow("name asc") << 0 << true << false << QStringList{"a", "B", "c", "D"};
        // Case is ignored, so B stands between a and c; comparing character codes would put both
        // capitals before the small letters.
        QTest::newRow("name desc") << 0 << false << false << QStringList{"D", "c", "B", "a"};
        // a and c both cost 5. The tie is settled by ascending name even though the prices run
        // downwards.
        QTest::newRow("price desc, ties by name") << 4 << false << false << QStringList{"B", "a", "c", "D"};
        // Column numbers follow the visible table. With the cost shown, the quantity moves from 5
        // to 6, which the row with showCost set checks.
        QTest::newRow("col 5 is quantity without cost") << 5 << true << false << QStringList{"B", "c", "D", "a"};
        // Without the cost column, 6 sorts by name and still keeps the descending direction.
        QTest::newRow("col 6 is name without cost") << 6 << false << false << QStringList{"D", "c", "B", "a"};
        QTest::newRow("col 6 is quantity with cost") << 6 << true << true << QStringList{"B", "c", "D", "a"};
        // Categories sort by their names, not their ids: a has k2 "alpha" and comes before B with
        // k1 "Beta". c and D have none, so they come first, in name order.
        QTest::newRow("no category first") << 2 << true << false << QStringList{"c", "D", "a", "B"};
        // D has no description and leads. Then x, Yak and zeta follow with case ignored.
        QTest::newRow("description") << 1 << true << false << QStringList{"D", "c", "B", "a"};
    }
    void sortOrder() {
        QFETCH(int, column);
        QFETCH(bool, ascending);
        QFETCH(bool, showCost);
        QFETCH(QStringList, order);
        std::vector<ProductRow> rows{row("a", 5, 4, "zeta", "k2"), row("B", 9, 1, "Yak", "k1"), row("c", 5, 2, "x"),
                                     row("D", 1, 3, "")};
        ProductBrowseSort sort;
        sort.column = column;
        sort.ascending = ascending;
        QStringList got;
        for (const ProductRow& r : sort.sorted(rows, {{"k1", "Beta"}, {"k2", "alpha"}}, showCost)) {
            got << r.name;
        }
        QCOMPARE(got, order);
    }

    void sortChoice() {
        ProductBrowseSort sort;
        sort.choose(4);
        QCOMPARE(sort.column, 4);
        QVERIFY(sort.ascending);
        // Choosing the same column again turns the direction round; a different column starts
        // ascending, whatever the direction was before.
        sort.choose(4);
        QVERIFY(!sort.ascending);
        sort.choose(1);
        QCOMPARE(sort.column, 1);
        QVERIFY(sort.ascending);
    }

    // Three picked, one referenced by a stock movement: two deleted, one
    // skipped, and the messages say so.
    void permanentDeletionSkipsReferenced() {
        const QString a = _s->addProduct("A");
        const QString b = _s->addProduct("B", {}, 5); // opening stock: referenced
        const QString c = _s->addProduct("C");
        std::vector<ProductRow> picked;
        // The referenced product is in the middle, so the deletion of C shows that the run goes on
        // after a skip.
        for (const QString& id : {a, b, c}) {
            picked.push_back(*svc().catalog().getProductById(id));
        }
        const auto outcome = ProductBulkDeletion::deletePermanently(svc().catalog(), picked);
        QCOMPARE(outcome.deleted, 2);
        QCOMPARE(outcome.skipped, 1);
        // A skipped product is not a failure, so no error text is kept for it.
        QVERIFY(!outcome.lastFailure);
        QVERIFY(svc().catalog().getProductById(b));
        QVERIFY(!svc().catalog().getProductById(a));
        QVERIFY(!svc().catalog().getProductById(c));
        // The expected sentences are in English. The language is process-wide and not part of the
        // scope, so it is set back by hand at the end of this test.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        QCOMPARE(ProductBulkDeletion::deleteMessages(outcome),
                 (QStringList{"2 products permanently deleted.",
                              "1 products skipped because they are linked to invoices or stock."}));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }

    void moveToTrashCountsAndFailures() {
        const QString a = _s->addProduct("A");
        ProductRow gone;
        // No product is stored under this id, so moving it fails and supplies the failure text,
        // while the move of A still counts.
        gone.id = "missing-id";
        gone.name = "Gone";
        std::vector<ProductRow> picked{*svc().catalog().getProductById(a), gone};
        const auto outcome = ProductBulkDeletion::moveToTrash(svc().catalog(), picked);
        QCOMPARE(outcome.moved, 1);
        QVERIFY(outcome.lastFailure);
        const QStringList messages = ProductBulkDeletion::moveMessages(outcome);
        // The message about the moved products comes first and the failure text second, with its
        // "Exception" prefix removed.
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0], L::invDeletedToCart());
        QCOMPARE(messages[1], *outcome.lastFailure);
        QVERIFY(!messages[1].startsWith("Exception"));
        QCOMPARE(int(svc().catalog().listTrashedProducts().size()), 1);
    }

    // A failure without any text reads as the general sentence, never as a
    // permission refusal.
    void actionErrorText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // A message with its own text is passed on unchanged; the next row shows that a leading
        // "Exception: " is cut off.
        QTest::newRow("refusal") << "الصنف غير موجود." << "الصنف غير موجود.";
        QTest::newRow("prefixed") << "Exception: x" << "x";
        QTest::newRow("blank") << "  " << L::invActionFailed();
    }
    void actionErrorText() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ProductBulkDeletion::actionErrorMessage(ServiceException(message)), shown);
        // An empty message is checked separately from the blank row above: it must not turn into
        // the text about a missing delete permission.
        QVERIFY(ProductBulkDeletion::actionErrorMessage(ServiceException("")) != L::invNoDeleteProductPerm());
    }

    // A product moved to the trash comes back from it.
    void restoreFromTrash() {
        const QString a = _s->addProduct("Restored", "RB-1");
        // This deletion is the reversible one. The product leaves the session's list but stays in
        // the trash, unlike with deletePermanently().
        svc().catalog().deleteProduct(a);
        ProductBrowseSession s = session();
        s.fullLoad();
        QCOMPARE(int(s.products().size()), 0);
        const auto trash = svc().catalog().listTrashedProducts();
        QCOMPARE(int(trash.size()), 1);
        svc().catalog().restoreProduct(trash.front().id);
        // The session was loaded while the product was in the trash, so it is loaded again to pick
        // up the restored one.
        s.fullLoad();
        QCOMPARE(int(s.products().size()), 1);
        QCOMPARE(s.products().front().name, QString("Restored"));
        QVERIFY(svc().catalog().listTrashedProducts().empty());
    }

    void menus_data() {
        QTest::addColumn<bool>("trash");
        QTest::addColumn<bool>("deletes");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        // Eight entries are always there. Each flag adds one at the front, giving 9 or 10, and
        // with both set "delete_product" comes before "permanent_delete". "edit_prices" stays
        // last.
        QTest::newRow("neither") << false << false << 8 << "damaged_products";
        QTest::newRow("trash only") << true << false << 9 << "delete_product";
        QTest::newRow("delete only") << false << true << 9 << "permanent_delete";
        QTest::newRow("both") << true << true << 10 << "delete_product";
    }
    void menus() {
        QFETCH(bool, trash);
        QFETCH(bool, deletes);
        QFETCH(int, count);
        QFETCH(QString, first);
        const auto entries = InventoryModuleMenus::productManagementMenu(trash, deletes);
        QCOMPARE(int(entries.size()), count);
        QCOMPARE(entries.front().value, first);
        QCOMPARE(entries.back().value, QString("edit_prices"));
        const auto reports = InventoryModuleMenus::reportsMenu();
        QCOMPARE(int(reports.size()), 8);
        QCOMPARE(reports.front().value, QString("warehouse_report"));
        // "warehouse_report" takes the first place in the menu, so the query report at index 1
        // stands at index 2 here.
        QCOMPARE(reports[2].value, InventoryModuleMenus::reportValue(ReportId::StockCountByCategory));
        QCOMPARE(reports[2].label, InventoryModuleMenus::queryReports()[1].label);
        QCOMPARE(reports.back().value, QString("trash"));
    }
    // The listed copy after a full edit reads as the stored product does:
    // blanks are none, a service holds no quantity, the day is written out.
    void editedRowMatchesStored() {
        const QString id = _s->addProduct("Old", "OLD-1", 3);
        // One edit result is used twice: updateProduct() writes it to the database and
        // applyToRow() puts it on the listed copy. The comparisons below hold only while both
        // clean the values the same way.
        AddProductDialogResult r;
        r.name = "  New name ";
        r.salePrice = 12.5;
        r.costPrice = 7;
        r.stockQty = 9;
        // A barcode of blanks must end up as no barcode on both sides, in place of the old
        // "OLD-1".
        r.barcode = "  ";
        r.description = " fresh ";
        r.expiryDate = QDate(2027, 3, 5);
        ProductEditorSave::updateProduct(svc().catalog(), id, r, svc().inventory().getDefaultWarehouseId());
        ProductRow listed = *svc().catalog().getProductById(id);
        // Set on the listed copy alone, so the value checked at the end must have been cleared by
        // applyToRow().
        listed.isHidden = true;
        ProductEditorSave::applyToRow(listed, r);
        const ProductRow stored = *svc().catalog().getProductById(id);
        QCOMPARE(listed.name, stored.name);
        QCOMPARE(listed.barcode, stored.barcode);
        QCOMPARE(listed.description, stored.description);
        QCOMPARE(listed.stockQty, stored.stockQty);
        // Only the first ten characters of the stored text are compared, the length of a day such
        // as 2027-03-05. A missing value on either side counts as blank.
        QCOMPARE(listed.expiryDate.value_or(""), stored.expiryDate.value_or("").left(10));
        QVERIFY(!listed.isHidden);
        // Only the listed copy is changed this time. The result still asks for a quantity of 9,
        // but a service is shown with 0.
        r.isService = true;
        ProductEditorSave::applyToRow(listed, r);
        QCOMPARE(listed.stockQty, 0.0);
    }
};

QTEST_MAIN(TstInventoryBrowse)
#include "tst_inventory_browse.moc"

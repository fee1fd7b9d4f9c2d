// The bulk price and stock editor driven like a user would, on a real
// database: gathering products by search, Enter, scan and category, editing
// their numbers, and what one save writes (prices, opening stock,
// "correction" adjustments, audit rows) or refuses.
#include "l10n/app_locale_state.h"
#include "catalog/ui/inventory_price_edit_page.h"
#include "core/security_preferences.h"
#include "domain/accounting_service.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "inventory/inventory_service.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "ui_kit/hardware_barcode_scanner.h"
#include "ui_kit/snack_bar.h"
#include "support/queued_events.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// A message the page itself does not produce. Tests put it in the snack bar before an action and
// compare afterwards: if it is still the last message, the action said nothing.
const QString kSentinel = QStringLiteral("<sentinel>");

// A window of the given size holding the page.
struct PageWindow {
    QWidget window;
    // Created with the window as its parent, so the window's destructor frees it; the struct must
    // not delete it.
    InventoryPriceEditPage* page = nullptr;
    // Counts calls of the close callback handed to the page. The callback does nothing else, so
    // the page stays alive and usable after it asks to be closed, and a test can save a second
    // time.
    int closes = 0;

    PageWindow(AccountingService& service, int width, bool scanner = false) {
        window.resize(width, 760);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The callback captures this struct's address, so a PageWindow has to stay where it was
        // built for as long as its page lives.
        page = new InventoryPriceEditPage(service, [this]() { ++closes; }, scanner, &window);
        layout->addWidget(page);
        window.show();
        window.activateWindow();
        // Keyboard focus is given only to widgets of the active window, so the hasFocus checks in
        // the tests would fail if this did not wait for activation.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    QLineEdit* search() const { return page->findChild<QLineEdit*>("priceEditSearch"); }
    QComboBox* category() const { return page->findChild<QComboBox*>("priceEditCategory"); }
    QComboBox* warehouse() const { return page->findChild<QComboBox*>("priceEditWarehouse"); }
    QListWidget* results() const { return page->findChild<QListWidget*>("priceEditResults"); }
    QPushButton* saveAll() const { return page->findChild<QPushButton*>("priceEditSaveAll"); }

    // The shown line views (table rows or cards), in list order.
    QList<QWidget*> lineViews() const {
        QList<QWidget*> out;
        // The layout also holds the table header and may hold items without a widget. Both are
        // skipped, so index 0 is the first product line in the table layout and in the card layout
        // alike.
        QLayout* layout = page->findChild<QWidget*>("priceEditLines")->layout();
        for (int i = 0; i < layout->count(); ++i) {
            QWidget* w = layout->itemAt(i)->widget();
            if (w && w->objectName() != QLatin1String("priceEditTableHeader") && !w->isHidden()) {
                out << w;
            }
        }
        return out;
    }
    QLineEdit* field(int line, const char* name) const {
        const QList<QWidget*> views = lineViews();
        // Null stands both for a line that does not exist and for a line without such a field. A
        // test that expects a field to be absent should therefore also check that the line itself
        // is there.
        return line < views.size() ? views[line]->findChild<QLineEdit*>(name) : nullptr;
    }
    QString label(int line, const char* name) const {
        const QList<QWidget*> views = lineViews();
        const QLabel* l = line < views.size() ? views[line]->findChild<QLabel*>(name) : nullptr;
        // A missing label gives a visible marker instead of an empty string, so that "no such
        // label" and "label with empty text" cannot be mistaken for each other.
        return l ? l->text() : QStringLiteral("<none>");
    }
    // Reads the page's own list of lines, not the widgets. Comparing it with lineViews shows
    // whether the display has caught up with the data.
    QStringList names() const {
        QStringList out;
        for (int i = 0; i < page->lineCount(); ++i) {
            out << page->lineAt(i).name;
        }
        return out;
    }

    // Types the text into the search field and lets the debounce run.
    void typeSearch(const QString& text) {
        search()->setFocus();
        QTest::keyClicks(search(), text);
        // The span reaches 60 ms past the debounce, so the search timer started by the last key
        // falls inside it.
        QVERIFY(timersDueWithin(InventoryPriceEditPage::kSearchDebounceMs + 60));
    }
    void choose(QComboBox* combo, const QVariant& value) {
        const int index = combo->findData(value);
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
        // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex,
        // so it is sent by hand. It also goes out when the index did not change, which lets a test
        // choose the same category twice.
        Q_EMIT combo->activated(index);
    }
    void setText(int line, const char* name, const QString& text) {
        QLineEdit* f = field(line, name);
        // Reports the name of the missing field and leaves before the null pointer would be used.
        QVERIFY2(f, name);
        // With the old text selected, the first typed key replaces it. Typing key by key also
        // sends the text through the field's input filter, which QLineEdit::setText would not do
        // with a validator: "-7,x5" ends up as "75".
        f->selectAll();
        QTest::keyClicks(f, text);
    }
};

// The tests read the snack bar, the close count and the tables straight after this call, so they
// rely on the whole save being done within the click.
void save(PageWindow& w) { QTest::mouseClick(w.saveAll(), Qt::LeftButton); }

} // namespace

// Every test runs on its own CatalogTestScope, made in init and dropped in cleanup. Pages are
// locals of the test functions, so they are gone before the scope and the services they refer to
// are destroyed; a page kept in a member would break that order.
class TestInventoryPriceEditPage : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogTestScope> _s;
    // Valid only between init and cleanup, while the scope exists.
    AccountingService& svc() { return _s->service(); }
    qint64 count(const QString& sql, const QVariantList& binds = {}) { return _s->count(sql, binds); }
    // Reads the price anew through the catalog service, so it shows what was stored and not what
    // the page displays. The id must belong to an existing product, because the result is
    // dereferenced directly.
    double salePrice(const QString& id) { return svc().catalog().getProductById(id)->salePrice; }
    double costPrice(const QString& id) { return svc().catalog().getProductById(id)->costPrice; }
    // Adds the category and then looks its id up by name in the full list. The first match wins,
    // so a test should use each name once; an empty string comes back if the name is not listed.
    QString categoryId(const QString& name) {
        svc().catalog().addProductCategory(name);
        for (const ProductCategoryRow& c : svc().catalog().listProductCategories()) {
            if (c.name == name) {
                return c.id;
            }
        }
        return {};
    }
    void putInCategory(const QString& productId, const QString& category) {
        QSqlDatabase d = _s->db();
        // Sets the column directly in the table instead of going through the catalog service, so a
        // test can group products without a product edit of its own.
        Sql::exec(d, "UPDATE products SET categoryId = ? WHERE id = ?", {category, productId});
    }
    // A cashier allowed to edit prices but not to manage products.
    void signInAsPriceClerk() {
        svc().context().setSecurity(SecurityPreferences::fromJson(
            OrderedJson::parse(R"({"rolePermissions": {"cashier": {"editPrices": true}}})")));
        _s->signInAs("cashier");
        // These two checks pin the exact mix the clerk test needs: prices may be edited, products
        // may not. If the default role rights change, the failure shows up here and not in a later
        // check of the missing quantity field.
        QVERIFY(svc().context().permissions().canEditProductPrices());
        QVERIFY(!svc().context().permissions().canManageProductsBasic());
    }

private Q_SLOTS:
    void init() {
        _s = std::make_unique<CatalogTestScope>();
        // The language is shared by the whole process and the expected messages are Arabic, so it
        // is set before any page is built.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        // The last message outlives a test. Overwriting it keeps a message from the test before
        // from satisfying a comparison in this one.
        SnackBar::show(nullptr, kSentinel);
    }
    void cleanup() {
        // The screenshots test may leave the language on English.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        _s.reset();
    }

    // The default warehouse is preselected, the category list starts with
    // its two fixed entries, and the search field takes the focus 250 ms
    // after opening.
    void openingState() {
        const QString second = _s->addWarehouse("w2");
        // The category has to exist before the page opens, as the combo is expected to list it
        // right away: two fixed entries plus Drinks make the three counted below.
        categoryId("Drinks");
        PageWindow w(svc(), 1200);
        QCOMPARE(w.page->selectedWarehouseId(), svc().inventory().getDefaultWarehouseId());
        QCOMPARE(w.warehouse()->count(), 2);
        QCOMPARE(w.warehouse()->currentData().toString(), svc().inventory().getDefaultWarehouseId());
        QCOMPARE(w.category()->count(), 3);
        QCOMPARE(w.category()->itemText(0), QString("اختر التصنيف"));
        // The second fixed entry carries this marker instead of a category id. Choosing it gathers
        // the products that have no category, as categoryAddedTwice shows.
        QCOMPARE(w.category()->itemData(1).toString(), QString("__none__"));
        QCOMPARE(w.category()->itemText(2), QString("Drinks"));
        QVERIFY(!w.saveAll()->isEnabled());
        QVERIFY(w.page->findChild<QLabel*>("priceEditEmpty")->isVisible());
        // The focus comes from a delayed step of the page, so the check polls instead of testing
        // once.
        QTRY_VERIFY(w.search()->hasFocus());
        Q_UNUSED(second);
    }

    // A typed barcode that matches one product exactly (any case, blanks
    // around) adds it at once and empties the field; the same code again
    // says the item is listed.
    void exactBarcodeAddsAtOnce() {
        _s->addProduct("Cola", "AB-12", 5);
        // This code begins with the one that is typed. A prefix match would find both products, so
        // only a comparison of the whole barcode can single out Cola.
        _s->addProduct("Cola light", "AB-123", 2);
        PageWindow w(svc(), 1200);
        w.typeSearch(" ab-12 ");
        QCOMPARE(w.names(), QStringList{"Cola"});
        QVERIFY(w.search()->text().isEmpty());
        QVERIFY(!w.results()->isVisible());
        QCOMPARE(w.label(0, "linePosition"), QString("1"));
        QCOMPARE(w.label(0, "lineBarcode"), QString("AB-12"));
        // Sale price 10 and cost 6 are what the test scope's addProduct gives a product when no
        // prices are passed; many later checks start from these two numbers. The quantity 5 is the
        // one passed above.
        QCOMPARE(w.field(0, "lineSale")->text(), QString("10"));
        QCOMPARE(w.field(0, "lineCost")->text(), QString("6"));
        QCOMPARE(w.field(0, "lineQty")->text(), QString("5"));
        QVERIFY(w.saveAll()->isEnabled());

        // Enter before the debounce: searched at once, found listed.
        QTest::keyClicks(w.search(), "AB-12");
        QTest::keyClick(w.search(), Qt::Key_Return);
        QCOMPARE(SnackBar::lastMessage(), QString("الصنف موجود في القائمة."));
        QVERIFY(w.search()->text().isEmpty());
        QVERIFY(w.search()->hasFocus());
        QCOMPARE(w.page->lineCount(), 1);
        // The pending debounce answers for a text the field no longer holds.
        QVERIFY(timersDueWithin(InventoryPriceEditPage::kSearchDebounceMs + 60));
        QVERIFY(!w.results()->isVisible());
        QCOMPARE(w.page->lineCount(), 1);
    }

    // Several results are listed; Enter then adds nothing unless exactly one
    // remains; a click on a result adds it.
    void resultsAndEnter() {
        _s->addProduct("Green tea", "111");
        _s->addProduct("Black tea", "222");
        _s->addProduct("Coffee", "333");
        PageWindow w(svc(), 1200);
        // Matches two names and no barcode, so nothing is added at once and the list stays open
        // with two rows.
        w.typeSearch("tea");
        QVERIFY(w.results()->isVisible());
        QCOMPARE(w.results()->count(), 2);
        QTest::keyClick(w.search(), Qt::Key_Return);
        QCOMPARE(w.page->lineCount(), 0);
        QCOMPARE(w.results()->count(), 2);

        QListWidgetItem* second = w.results()->item(1);
        // The name is read from the row itself, so the test does not depend on the order in which
        // the two teas are listed.
        const QString clicked = w.results()->itemWidget(second)->findChild<QLabel*>("resultName")->text();
        // An item view takes its mouse events on the viewport, and visualItemRect is in viewport
        // coordinates, so the click has to be sent there and not to the list widget.
        QTest::mouseClick(w.results()->viewport(), Qt::LeftButton, {},
                          w.results()->visualItemRect(second).center());
        QCOMPARE(w.names(), QStringList{clicked});
        QVERIFY(!w.results()->isVisible());

        // One result by name: Enter adds it.
        QTest::keyClicks(w.search(), "coff");
        // Enter comes before the debounce has run, so the page has to search at this moment;
        // results left from an earlier text would not contain Coffee.
        QTest::keyClick(w.search(), Qt::Key_Return);
        QCOMPARE(w.names(), (QStringList{clicked, "Coffee"}));

        // Clearing empties the field and the list, and a late answer to the
        // cleared text does not bring the list back.
        w.search()->setFocus();
        QTest::keyClicks(w.search(), "tea");
        auto* clear = w.search()->findChild<QAction*>("priceEditClearSearch");
        QVERIFY(clear && clear->isVisible());
        clear->trigger();
        QVERIFY(w.search()->text().isEmpty());
        QVERIFY(!clear->isVisible());
        QVERIFY(timersDueWithin(InventoryPriceEditPage::kSearchDebounceMs + 60));
        QVERIFY(!w.results()->isVisible());
    }

    // A scan with the focus outside any text field goes into the search
    // field and adds the exact match.
    void scannedBarcodeAddsProduct() {
        _s->addProduct("Juice", "4001", 3);
        HardwareBarcodeScanner& scanner = HardwareBarcodeScanner::instance();
        qint64 now = 100'000'000;
        // With a clock of its own the test sets the gaps between the keys, so a slow machine
        // cannot stretch a scan into ordinary typing. The clock reads a local variable by
        // reference and must be taken out before this function ends.
        scanner.setClockForTesting([&now]() { return now; });
        scanner.setEnabled(true);
        PageWindow w(svc(), 1200, true);
        // The page moves the focus to the search field some time after opening. Without waiting
        // for that, it could take the focus back from the category box in the middle of the scan.
        QTRY_VERIFY(w.search()->hasFocus());
        w.category()->setFocus();
        // The clock starts at 100,000,000 and jumps to 102,000,000 before the first key. Each
        // digit then adds 20,000, so Return arrives at 102,080,000.
        now += 2'000'000;
        for (const char c : QByteArray("4001")) {
            QTest::keyClick(w.category(), c);
            now += 20'000;
        }
        QTest::keyClick(w.category(), Qt::Key_Return);
        QTRY_COMPARE(w.names(), QStringList{"Juice"});
        QVERIFY(w.search()->text().isEmpty());
        QVERIFY(w.search()->hasFocus());
        // Drops the lambda that refers to the local clock value before the value goes out of
        // scope.
        scanner.setClockForTesting({});
        // Without the flag the page registers no scan target.
        const int hosts = scanner.hostCount();
        PageWindow plain(svc(), 1200, false);
        QCOMPARE(scanner.hostCount(), hosts);
    }

    // A whole category at once, with the selected warehouse's quantities; a
    // second time adds nothing and says nothing.
    void categoryAddedTwice() {
        const QString drinks = categoryId("Drinks");
        const QString empty = categoryId("Empty");
        const QString cola = _s->addProduct("Cola", "c1", 7);
        // A service without a barcode; it must come in with its category all the same, but without
        // a quantity field.
        const QString repair = _s->addProduct("Delivery", {}, 0, true);
        const QString water = _s->addProduct("Water", "w1");
        const QString loose = _s->addProduct("Loose item", "l1", 2);
        putInCategory(cola, drinks);
        putInCategory(repair, drinks);
        putInCategory(water, drinks);
        PageWindow w(svc(), 1200);
        // Opens the result list first, so that the check below can show that choosing a category
        // closes it.
        w.typeSearch("water");
        QVERIFY(w.results()->isVisible());
        w.choose(w.category(), drinks);
        QCOMPARE(w.page->lineCount(), 3);
        QCOMPARE(SnackBar::lastMessage(), QString("تمت إضافة 3 صنف من التصنيف."));
        QVERIFY(!w.results()->isVisible()); // the results are cleared
        QCOMPARE(w.names(), (QStringList{"Cola", "Delivery", "Water"}));
        QCOMPARE(w.lineViews().size(), 3);
        QVERIFY(w.field(0, "lineQty") && w.field(2, "lineQty"));
        QCOMPARE(w.field(0, "lineQty")->text(), QString("7"));
        QCOMPARE(w.field(2, "lineQty")->text(), QString("0"));
        QCOMPARE(w.label(1, "lineServiceNoQty"), QString("الخدمات لا تحتفظ بكمية في المستودع."));
        QVERIFY(!w.field(1, "lineQty"));

        // Choosing a category whose products are all listed must stay silent. The marker makes
        // that visible, since the message of the first time would otherwise still be there.
        SnackBar::show(nullptr, kSentinel);
        w.choose(w.category(), drinks);
        QCOMPARE(w.page->lineCount(), 3);
        QCOMPARE(SnackBar::lastMessage(), kSentinel);

        w.choose(w.category(), empty);
        // A category with no products does get a message, unlike one whose products are all listed
        // already.
        QCOMPARE(SnackBar::lastMessage(), QString("لا توجد منتجات في هذا التصنيف."));
        w.choose(w.category(), QString("__none__"));
        // Loose item is the only product not put into a category, so it is the only one added, and
        // the count in the message is 1 and not the 4 lines now listed.
        QCOMPARE(w.names(), (QStringList{"Cola", "Delivery", "Water", "Loose item"}));
        QCOMPARE(SnackBar::lastMessage(), QString("تمت إضافة 1 صنف من التصنيف."));
        Q_UNUSED(loose);
    }

    // One save: a raised quantity becomes an opening stock, a lowered one a
    // "correction" adjustment, a changed cost one price update; each with
    // its audit row; the page reports the count and closes.
    void saveWritesDocumentsAndAudit() {
        const QString main = svc().inventory().getDefaultWarehouseId();
        const QString up = _s->addProduct("Up", "u", 10);
        const QString down = _s->addProduct("Down", "d", 10);
        const QString cost = _s->addProduct("Cost", "c", 1);
        const QString same = _s->addProduct("Same", "s", 1);
        PageWindow w(svc(), 1200);
        // The letters are whole barcodes. "s" also occurs in the names Same and Cost, yet each
        // code adds just one product, because an exact barcode goes before a match by name.
        for (const char* code : {"u", "d", "c", "s"}) {
            w.search()->setFocus();
            QTest::keyClicks(w.search(), code);
            QTest::keyClick(w.search(), Qt::Key_Return);
        }
        QCOMPARE(w.names(), (QStringList{"Up", "Down", "Cost", "Same"}));
        // Both stock lines start at 10. 15 is 5 more and gives an opening stock of 5; 7 is 3 less
        // and gives an adjustment of -3. The documents hold the difference, not the typed
        // quantity.
        w.setText(0, "lineQty", "15");
        w.setText(1, "lineQty", "7");
        w.setText(2, "lineCost", "6.5");
        const QString productAudits =
            "SELECT COUNT(*) FROM auditLogs WHERE entityType IN ('product', 'product_price') AND action = 'update'";
        // Taken after the products are added and before the save, so rows written by the setup do
        // not count towards the three expected below.
        const qint64 auditsBefore = count(productAudits);
        save(w);
        QCOMPARE(SnackBar::lastMessage(), QString("تم حفظ تعديلات 3 صنف."));
        // The callback only counts, so the page is still there for the second save at the end.
        QCOMPARE(w.closes, 1);

        QCOMPARE(count("SELECT COUNT(*) FROM openingStocks WHERE productId = ? AND openingQuantity = 5 "
                       "AND warehouseId = ?",
                       {up, main}),
                 qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM inventoryAdjustments WHERE productId = ? AND quantityDelta = -3 "
                       "AND adjustmentReason = 'correction' AND warehouseId = ?",
                       {down, main}),
                 qint64(1));
        QCOMPARE(_s->qty(up, main), 15.0);
        QCOMPARE(_s->qty(down, main), 7.0);
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE entityId = ? AND details = 'Set stock quantity to 15.0'",
                       {up}),
                 qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE entityId = ? AND details = 'Set stock quantity to 7.0'",
                       {down}),
                 qint64(1));
        QCOMPARE(costPrice(cost), 6.5);
        QCOMPARE(salePrice(cost), 10.0);
        // The first count has no product filter and the second names the cost line. Both being 1
        // proves that the one price row belongs to that line and that the stock lines wrote none.
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE entityType = 'product_price'"), qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE entityType = 'product_price' AND entityId = ?", {cost}),
                 qint64(1));
        // Nothing for the unchanged line.
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE entityId = ? AND action = 'update'", {same}), qint64(0));
        QCOMPARE(count(productAudits) - auditsBefore, qint64(3));
        // The saved quantities are the new baselines: saving again finds nothing.
        QCOMPARE(w.page->lineAt(0).stockBaseline, 15.0);
        save(w);
        QCOMPARE(SnackBar::lastMessage(), QString("تم حفظ تعديلات 1 صنف.")); // the cost line's added price is kept
    }

    // 1.2.3 in a price stops the save at that line: the lines before it are
    // saved, the ones after are not, and the page stays open.
    void invalidNumberStopsAtItsLine() {
        const QString a = _s->addProduct("A", "a");
        const QString b = _s->addProduct("B", "b");
        const QString c = _s->addProduct("C", "c");
        PageWindow w(svc(), 1200);
        for (const char* code : {"a", "b", "c"}) {
            QTest::keyClicks(w.search(), code);
            QTest::keyClick(w.search(), Qt::Key_Return);
        }
        // All three products start at sale price 10. After the save A has 12, B is refused at
        // 1.2.3, and C keeps 10 although 14 was typed, because the save goes down the list and
        // stops at B.
        w.setText(0, "lineSale", "12");
        w.setText(1, "lineSale", "1.2.3");
        w.setText(2, "lineSale", "14");
        // The input filter lets several dots through, so such a text can be typed and is turned
        // down only when saving.
        QCOMPARE(w.field(1, "lineSale")->text(), QString("1.2.3"));
        // The filter keeps signs, commas and letters out.
        w.setText(2, "lineCost", "-7,x5");
        QCOMPARE(w.field(2, "lineCost")->text(), QString("75"));
        save(w);
        QCOMPARE(SnackBar::lastMessage(), QString("أدخل رقماً صحيحاً غير سالب."));
        QCOMPARE(SnackBar::lastKind(), SnackBar::Kind::Error);
        QCOMPARE(w.closes, 0);
        QCOMPARE(salePrice(a), 12.0);
        QCOMPARE(salePrice(b), 10.0);
        QCOMPARE(salePrice(c), 10.0);
        // No line leaves the list after a refused save, not even the one already written, so the
        // user can correct the number and save again.
        QCOMPARE(w.page->lineCount(), 3);
        QVERIFY(w.saveAll()->isEnabled());
    }

    // A save without changes writes no audit row, says so and does not ask to close the page.
    void nothingChanged() {
        _s->addProduct("A", "a", 3);
        PageWindow w(svc(), 1200);
        QTest::keyClicks(w.search(), "a");
        QTest::keyClick(w.search(), Qt::Key_Return);
        // 10.0 differs from the stored 10 as text but not as a number, so the line does not count
        // as changed.
        w.setText(0, "lineSale", "10.0");
        const qint64 audits = count("SELECT COUNT(*) FROM auditLogs");
        save(w);
        QCOMPARE(SnackBar::lastMessage(), QString("لا توجد تعديلات للحفظ."));
        QCOMPARE(w.closes, 0);
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs"), audits);
    }

    // A service line shows the note instead of a quantity and saves its
    // prices only.
    void serviceLineHasNoQuantity() {
        const QString id = _s->addProduct("Delivery", "dl", 0, true);
        PageWindow w(svc(), 1200);
        QTest::keyClicks(w.search(), "dl");
        QTest::keyClick(w.search(), Qt::Key_Return);
        QCOMPARE(w.label(0, "lineServiceNoQty"), QString("الخدمات لا تحتفظ بكمية في المستودع."));
        QVERIFY(!w.field(0, "lineQty"));
        // The stored price is 10, so this is a real change and the save has something to write for
        // the service.
        w.setText(0, "lineSale", "25");
        save(w);
        QCOMPARE(SnackBar::lastMessage(), QString("تم حفظ تعديلات 1 صنف."));
        QCOMPARE(salePrice(id), 25.0);
        QCOMPARE(count("SELECT COUNT(*) FROM openingStocks WHERE productId = ?", {id}), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM inventoryAdjustments WHERE productId = ?", {id}), qint64(0));
    }

    // Without the manage-products permission there is no quantity column and
    // no quantity field; prices are saved.
    void priceClerkSeesNoQuantity() {
        const QString id = _s->addProduct("Oil", "o", 4);
        // The sign-in comes before the page is built, because the quantity column is expected to
        // be missing from the first moment.
        signInAsPriceClerk();
        PageWindow w(svc(), 1200);
        QTest::keyClicks(w.search(), "o");
        QTest::keyClick(w.search(), Qt::Key_Return);
        QCOMPARE(w.page->lineCount(), 1);
        QVERIFY(!w.page->findChild<QLabel*>("priceEditQuantityHeader"));
        QVERIFY(!w.field(0, "lineQty"));
        // Oil is a product and not a service, so the note about services must not take the place
        // of the hidden quantity field.
        QCOMPARE(w.label(0, "lineServiceNoQty"), QString("<none>"));
        w.setText(0, "lineSale", "11");
        save(w);
        QCOMPARE(SnackBar::lastMessage(), QString("تم حفظ تعديلات 1 صنف."));
        QCOMPARE(salePrice(id), 11.0);
        // The stock of 4 from the setup is unchanged, so saving the price did not touch a quantity
        // the clerk cannot see.
        QCOMPARE(_s->qty(id, svc().inventory().getDefaultWarehouseId()), 4.0);
    }

    // Changing the warehouse reloads every product line's quantity from it
    // (0 without a stock row there) and keeps the price texts; the next save
    // sets the quantity in that warehouse.
    void warehouseChangeReloadsQuantities() {
        const QString main = svc().inventory().getDefaultWarehouseId();
        const QString second = _s->addWarehouse("w2");
        const QString third = _s->addWarehouse("w3");
        const QString a = _s->addProduct("A", "a", 4);
        _s->addProduct("B", "b", 1);
        // A gets 9 pieces in w2, while B gets no stock there and w3 holds nothing for either. That
        // covers a warehouse with a stock row and one without.
        svc().catalog().setProductStockQuantity(a, second, 9);
        PageWindow w(svc(), 1200);
        for (const char* code : {"a", "b"}) {
            QTest::keyClicks(w.search(), code);
            QTest::keyClick(w.search(), Qt::Key_Return);
        }
        QCOMPARE(w.field(0, "lineQty")->text(), QString("4"));
        w.setText(0, "lineSale", "13");
        // A typed quantity belongs to the warehouse shown when it was typed. The change below
        // replaces 99 with the 9 held in w2, whereas the typed price 13 stays.
        w.setText(0, "lineQty", "99");
        w.choose(w.warehouse(), second);
        QCOMPARE(w.page->selectedWarehouseId(), second);
        QCOMPARE(w.field(0, "lineQty")->text(), QString("9"));
        QCOMPARE(w.field(1, "lineQty")->text(), QString("0"));
        QCOMPARE(w.field(0, "lineSale")->text(), QString("13"));
        w.choose(w.warehouse(), third);
        QCOMPARE(w.field(0, "lineQty")->text(), QString("0"));
        w.choose(w.warehouse(), second);
        // Compared with the 9 reloaded for w2, this is a rise of 3. The main warehouse must still
        // hold 4 afterwards, so neither the 99 nor the 12 may reach it.
        w.setText(0, "lineQty", "12");
        save(w);
        // A has a new price and a new quantity but counts as one item: the message counts lines,
        // not changes.
        QCOMPARE(SnackBar::lastMessage(), QString("تم حفظ تعديلات 1 صنف."));
        QCOMPARE(_s->qty(a, second), 12.0);
        QCOMPARE(_s->qty(a, main), 4.0);
        QCOMPARE(salePrice(a), 13.0);
    }

    // Removing a line renumbers the rest; a removed line is not saved.
    void removeLine() {
        const QString b = _s->addProduct("B", "b");
        _s->addProduct("A", "a");
        _s->addProduct("C", "c");
        PageWindow w(svc(), 1200);
        for (const char* code : {"a", "b", "c"}) {
            QTest::keyClicks(w.search(), code);
            QTest::keyClick(w.search(), Qt::Key_Return);
        }
        // Edits the line that is about to go. The save then finds nothing to write, and B's price
        // stays 10.
        w.setText(1, "lineSale", "50");
        QTest::mouseClick(w.lineViews()[1]->findChild<QPushButton*>("lineRemove"), Qt::LeftButton);
        QCOMPARE(w.names(), (QStringList{"A", "C"}));
        // The page's list is shorter at once, but the widget of the removed line may go a little
        // later, so the number of views is polled.
        QTRY_COMPARE(w.lineViews().size(), 2);
        QCOMPARE(w.label(1, "linePosition"), QString("2"));
        save(w);
        QCOMPARE(SnackBar::lastMessage(), QString("لا توجد تعديلات للحفظ."));
        QCOMPARE(salePrice(b), 10.0);
        for (int i = 0; i < 2; ++i) {
            // The line below moves up after each removal, so the first one is clicked both times.
            // The queued events run in between so that the next click meets the updated views.
            QTest::mouseClick(w.lineViews()[0]->findChild<QPushButton*>("lineRemove"), Qt::LeftButton);
            QVERIFY(queuedEventsRun());
        }
        QCOMPARE(w.page->lineCount(), 0);
        // With the last line gone the page is back in its opening state: save disabled, the empty
        // hint visible and no table header.
        QVERIFY(!w.saveAll()->isEnabled());
        QTRY_VERIFY(w.page->findChild<QLabel*>("priceEditEmpty")->isVisible());
        QTRY_VERIFY(!w.page->findChild<QWidget*>("priceEditTableHeader"));
    }

    // Below 900 pixels each line is a card; a service card shows neither a
    // quantity nor the note. The edits survive the switch of layout.
    void compactCards() {
        _s->addProduct("Tea", "t", 2);
        _s->addProduct("Delivery", "dl", 0, true);
        // 700 is under the limit of 900, so the page starts with cards.
        PageWindow w(svc(), 700);
        QVERIFY(w.page->isCompact());
        for (const char* code : {"t", "dl"}) {
            QTest::keyClicks(w.search(), code);
            QTest::keyClick(w.search(), Qt::Key_Return);
        }
        QCOMPARE(w.page->findChildren<QWidget*>("priceEditCard").size(), 2);
        QVERIFY(!w.page->findChild<QWidget*>("priceEditTableHeader"));
        QVERIFY(w.field(0, "lineQty"));
        QVERIFY(!w.field(1, "lineQty"));
        QCOMPARE(w.label(1, "lineServiceNoQty"), QString("<none>"));
        w.setText(0, "lineSale", "17");
        // Crosses the limit with an unsaved price in the first line. The new layout must show 17,
        // not the stored 10, so typed texts have to be carried over when the views are rebuilt.
        w.window.resize(1200, 760);
        QTRY_VERIFY(!w.page->isCompact());
        QVERIFY(w.page->findChild<QWidget*>("priceEditTableHeader"));
        QCOMPARE(w.field(0, "lineSale")->text(), QString("17"));
        // The note that the service card leaves out appears once the same line is shown as a table
        // row.
        QCOMPARE(w.label(1, "lineServiceNoQty"), QString("الخدمات لا تحتفظ بكمية في المستودع."));
    }

    // The opener refuses without the edit-prices permission and otherwise
    // shows the page in a dialog whose close button closes it.
    void opener() {
        QWidget screen;
        screen.resize(1100, 760);
        screen.show();
        _s->signInAs("cashier");
        showInventoryPriceEditDialog(svc(), &screen, false);
        QCOMPARE(SnackBar::lastMessage(), QString("ليس لديك صلاحية تعديل الأسعار."));

        _s->signInAs("owner");
        QString seenTitle;
        bool seenPage = false;
        // Started before the opener is called, so the dialog is dealt with whether the opener
        // returns at once or runs an event loop of its own.
        QTimer poll;
        connect(&poll, &QTimer::timeout, &screen, [&]() {
            QWidget* modal = QApplication::activeModalWidget();
            // Ticks before the dialog is up, or while some other modal window is active, do
            // nothing and leave the timer running for the next try.
            if (!modal || modal->objectName() != QLatin1String("inventoryPriceEditDialog")) {
                return;
            }
            // Stopped before anything else, so that a later tick cannot click the close button a
            // second time.
            poll.stop();
            seenTitle = modal->findChild<QLabel*>("priceEditDialogTitle")->text();
            seenPage = modal->findChild<InventoryPriceEditPage*>() != nullptr;
            QDir().mkpath("/tmp/shots-scanner");
            modal->grab().save("/tmp/shots-scanner/price-edit-dialog.png");
            QTest::mouseClick(modal->findChild<QPushButton*>("priceEditDialogClose"), Qt::LeftButton);
        });
        poll.start(10);
        showInventoryPriceEditDialog(svc(), &screen, false);
        // Waiting here also runs the event loop, which lets the timer fire and fill in the title.
        QTRY_COMPARE(seenTitle, QString("تعديل أسعار المنتجات"));
        QVERIFY(seenPage);
        // Looks for the dialog among the screen's children, so it must be destroyed after closing
        // and not merely hidden.
        QTRY_VERIFY(!screen.findChild<QDialog*>("inventoryPriceEditDialog"));
    }

    // The opener returns with its dialog open over the screen; closing the
    // screen under it takes the dialog and its page along.
    void openerReturnsWithItsDialogOpen() {
        // On the heap, because the test itself deletes the screen while the dialog is open.
        auto* screen = new QWidget;
        screen->resize(1100, 760);
        screen->show();
        _s->signInAs("owner");
        showInventoryPriceEditDialog(svc(), screen, false);
        // A QPointer turns null when its object is destroyed, so the checks after the delete can
        // ask about the dialog and the page without touching freed memory.
        QPointer<QDialog> dialog = screen->findChild<QDialog*>("inventoryPriceEditDialog");
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QPointer<InventoryPriceEditPage> page = dialog->findChild<InventoryPriceEditPage*>();
        QVERIFY(page);
        // A parent destroys its children inside its own destructor, so both pointers are null
        // right away, with no event loop in between.
        delete screen;
        QVERIFY(!dialog);
        QVERIFY(!page);
    }

    // Pictures of the page in both languages and both layouts.
    void screenshots_data() {
        // Four rows: each language at 1200, above the limit of 900, and at 640, below it. The row
        // names also become part of the picture file names, so they have to stay distinct.
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("width");
        QTest::newRow("ar-wide") << false << 1200;
        QTest::newRow("en-wide") << true << 1200;
        QTest::newRow("ar-compact") << false << 640;
        QTest::newRow("en-compact") << true << 640;
    }
    void screenshots() {
        QFETCH(bool, english);
        QFETCH(int, width);
        // Set before the page is built, so that its texts are made in the chosen language.
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        const QString drinks = categoryId(english ? "Drinks" : "مشروبات");
        const QString cola = _s->addProduct(english ? "Cola 330 ml can" : "كولا علبة 330 مل", "6281000000017", 24);
        // A fractional quantity, so the pictures also show how a number with decimals fits its
        // field.
        const QString water = _s->addProduct(english ? "Mineral water 1.5 l" : "مياه معدنية 1.5 لتر", "6281000000024", 12.5);
        const QString del = _s->addProduct(english ? "Home delivery" : "توصيل للمنزل", {}, 0, true);
        for (const QString& id : {cola, water, del}) {
            putInCategory(id, drinks);
        }
        // Left out of the category on purpose of the search below: it is not among the lines, yet
        // it matches the same word as the listed cola.
        _s->addProduct(english ? "Cola zero" : "كولا زيرو", "6281000000031");
        PageWindow w(svc(), width);
        w.choose(w.category(), drinks);
        w.search()->setFocus();
        // Puts the word in as one edit, so the Arabic text needs no key events. The debounce then
        // opens the result list, and the picture shows it together with the lines.
        w.search()->insert(english ? QStringLiteral("cola") : QStringLiteral("كولا"));
        QVERIFY(timersDueWithin(InventoryPriceEditPage::kSearchDebounceMs + 60));
        const QString dir = QStringLiteral("/tmp/shots-scanner");
        QDir().mkpath(dir);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // Only the writing of the file is checked. The pictures are not compared with anything, so
        // a change in appearance does not fail the test.
        QVERIFY(w.window.grab().save(dir + "/price-edit-" + tag + ".png"));
    }
};

// Supplies main with a QApplication, which the widgets need. The class is declared in a .cpp file,
// so its moc output has to be included after it.
QTEST_MAIN(TestInventoryPriceEditPage)
#include "tst_inventory_price_edit_page.moc"

// The inventory module's screens on a real database: the sized dialog rule,
// the toolbar chips and the permission-gated menus, the browse page's paged
// mode with its caption and scrolling, the warehouse switch, the persisted
// display switches, a failed load with its retry, the trash dialog's
// restore and its refusal, the multi-pick order.
#include "catalog/catalog_service.h"
#include "catalog/product_image_storage.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "inventory/inventory_service.h"
#include "inventory/ui/inventory_product_multi_pick_dialog.h"
#include "inventory/ui/inventory_products_browse_page.h"
#include "inventory/ui/inventory_screen.h"
#include "inventory/ui/inventory_sized_dialog.h"
#include "inventory/ui/product_browse_item_delegate.h"
#include "inventory/ui/product_browse_table_model.h"
#include "inventory/ui/product_deletion_flow.h"
#include "inventory/ui/product_photo_dialog.h"
#include "inventory/ui/product_trash_dialog.h"
#include "inventory/ui/warehouse_picker_chip.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "settings/held_store_settings.h"
#include "settings/store_settings_store.h"
#include "support/catalog_test_scope.h"
#include "support/modal_script.h"
#include "support/queued_events.h"
#include "support/test_rows.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/vibrant_picker_shell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include "ui_kit/bidi_text.h"
#include <QtTest>
#include <memory>
#include <optional>

using L = AppLocalizations;

// Test object whose slots each get a fresh database scope from init() and lose it in cleanup().
// The settings folder lives as long as the object, so init() clears the settings file between
// tests. Language is held in a process-wide singleton: the expected texts are Arabic unless a test
// switches to English, and such a test has to switch back.
class TstInventoryScreens : public QObject {
    Q_OBJECT

private:
    // Owns the database and the services for one test. Pages and dialogs receive a reference to
    // the service, so they have to be gone before cleanup() resets this; local variables in the
    // slots see to that.
    std::unique_ptr<CatalogTestScope> _s;
    // One folder for the whole run, deleted with the object. Its own path also serves as a
    // settings path that cannot be written.
    QTemporaryDir _dir;
    // The reference is good only until cleanup(); init() builds another scope with another
    // service.
    AccountingService& svc() { return _s->service(); }
    QString settingsPath() const { return _dir.filePath("store_settings.json"); }
    // The settings the program holds, kept in that file.
    void holdSettingsAt(const QString& path) {
        // Replaces the settings object of the current context, so it needs a live scope and has to
        // be repeated for each new one.
        DomainContext& context = svc().context();
        context.setStoreSettings(std::make_shared<HeldStoreSettings>(context.changes(), path));
    }

    // Writes the rows straight into the table, in one transaction, so hundreds of inserts cost a
    // single commit. Numbers are padded with zeros to keep text order equal to number order: k = 7
    // gives "id-00007" and "P0007". A failed QVERIFY leaves only this helper, not the slot that
    // called it.
    void insertProducts(int n) {
        QSqlDatabase d = _s->db();
        QVERIFY(d.transaction());
        for (int k = 0; k < n; ++k) {
            TestRows::insert(d, "products",
                             {{"id", QString("id-%1").arg(k, 5, 10, QChar('0'))},
                              {"organizationId", CatalogTestScope::kOrg},
                              {"branchId", CatalogTestScope::kBranch},
                              {"name", QString("P%1").arg(k, 4, 10, QChar('0'))},
                              {"sortOrder", k},
                              {"salePrice", 10.0},
                              {"stockQty", 0.0},
                              {"createdAt", "2026-01-01T00:00:00.000"}});
        }
        QVERIFY(d.commit());
    }

    // Builds and shows the browse page as a window of its own. The default width is well above the
    // 900 pixels at which the table replaces the cards, so a test that wants cards has to pass a
    // smaller size.
    std::unique_ptr<InventoryProductsBrowsePage> page(QSize size = QSize(1500, 900)) {
        InventoryProductsBrowsePage::Inputs in;
        in.currencyCode = "USD";
        auto p = std::make_unique<InventoryProductsBrowsePage>(svc(), in);
        p->resize(size);
        p->show();
        // Delivers the events posted by show(), layout among them, so that callers can read sizes
        // and scroll ranges at once.
        QCoreApplication::processEvents();
        return p;
    }

    // Same as page() for the whole module screen, with its toolbar and menus around the browse
    // page.
    std::unique_ptr<InventoryScreen> screen() {
        InventoryScreen::Inputs in;
        in.currencyCode = "USD";
        auto s = std::make_unique<InventoryScreen>(svc(), in);
        s->resize(1500, 900);
        s->show();
        QCoreApplication::processEvents();
        return s;
    }

private slots:
    // The order matters: holdSettingsAt() reaches the context through the new scope, and the old
    // file has to be gone before the settings are opened on it, or a switch stored by one test
    // would show up in the next.
    void init() {
        _s = std::make_unique<CatalogTestScope>();
        QFile::remove(settingsPath());
        holdSettingsAt(settingsPath());
    }
    void cleanup() { _s.reset(); }

    // The expected sizes fit 88 percent of the window up to 1040x820: 1000x700 gives 880x616,
    // while 1400x1000 would give 1232x880 and is capped. At 800 wide the panel is the window less
    // 20 instead, and 500x400 leaves 480x372, which is 20 and 28 less.
    void sizedDialogGeometry_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("panel");
        QTest::newRow("1000x700") << QSize(1000, 700) << QSize(880, 616);
        QTest::newRow("1400x1000") << QSize(1400, 1000) << QSize(1040, 820);
        QTest::newRow("800x700 compact") << QSize(800, 700) << QSize(780, 616);
        QTest::newRow("tiny: margins win") << QSize(500, 400) << QSize(480, 372);
    }
    void sizedDialogGeometry() {
        QFETCH(QSize, window);
        QFETCH(QSize, panel);
        const QRect r = InventorySizedDialog::panelGeometry(window, InventorySizedDialog::subPageRule());
        QCOMPARE(r.size(), panel);
        // Both centres come from QRect::center(), which rounds in whole pixels, so they round
        // alike: for 1000 and 880 wide both are 499.
        QCOMPARE(r.center().x(), QRect(QPoint(0, 0), window).center().x());
    }

    // 401 products: the first 80 with the caption; a scroll to the end
    // reads the next 80; a search text hides the caption.
    void pagedBrowseScrollsInPages() {
        // One more than the 400 that wholeBrowseHoldsAll() still gets in a single load, so this is
        // the smallest count that pages.
        insertProducts(401);
        auto p = page();
        QVERIFY(p->session().pagedMode());
        QCOMPARE(p->model().rowCount(), 80);
        QCOMPARE(p->pagingCaption(), QString("عرض 80 / 401 — مرّر للمزيد"));
        QScrollBar* bar = p->table()->verticalScrollBar();
        // Without a scroll range the next setValue() would change nothing and no further page
        // would be asked for.
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QCOMPARE(p->model().rowCount(), 160);
        QCOMPARE(p->pagingCaption(), QString("عرض 160 / 401 — مرّر للمزيد"));
        // P0300 to P0399 match this text, so the caption does not vanish merely because the result
        // is empty. It is checked without running events: the caption has to follow the text at
        // once.
        p->searchField()->setText("P03");
        QCOMPARE(p->pagingCaption(), QString());
    }

    // 400 products are all in the table at once.
    void wholeBrowseHoldsAll() {
        // The largest count that is not paged; the caption stays empty because there is nothing
        // more to scroll to.
        insertProducts(400);
        auto p = page();
        QVERIFY(!p->session().pagedMode());
        QCOMPARE(p->model().rowCount(), 400);
        QCOMPARE(p->pagingCaption(), QString());
        // Lower case on purpose: the stored name is "P0399", so the search has to ignore case to
        // find its one row.
        p->searchField()->setText("p0399");
        QCOMPARE(p->model().rowCount(), 1);
    }

    // Apples have stock in both warehouses and Pears only in the main one, so the switch has to
    // change a quantity and also drop a row.
    void warehouseSwitchShowsItsQuantities() {
        const QString apples = _s->addProduct("Apples", "A1", 7);
        _s->addProduct("Pears", "P1", 3);
        const QString back = _s->addWarehouse("BACK");
        svc().inventory().createOpeningStock(apples, 2.5, back);
        auto p = page();
        QCOMPARE(p->model().rowCount(), 2);
        QCOMPARE(p->warehouseCaption(), QString("الكميات المعروضة لمخزن: المستودع الرئيسي"));
        p->onWarehouseSelected(back);
        QCOMPARE(p->selectedWarehouseId(), back);
        QCOMPARE(p->model().rowCount(), 1);
        // The quantity of the chosen warehouse alone, neither the 7 of the main one nor the sum of
        // 9.5.
        QCOMPARE(p->model().rowAt(0)->stockQty, 2.5);
        // Read through the model's quantity column, which checks the text on screen as well as the
        // number in the row.
        QCOMPARE(p->model().data(p->model().index(0, p->model().quantityColumn())).toString(), QString("2.5"));
        QCOMPARE(p->warehouseCaption(), QString("الكميات المعروضة لمخزن: W BACK"));
        // Brings Pears back into the list although the chosen warehouse holds none of them.
        p->setShowAllInWarehouse(true);
        QCOMPARE(p->model().rowCount(), 2);
    }

    // Table and card differ in precision: 2.456 stays as it is in the table and is rounded to 2.46
    // on a card. Whole numbers carry no decimal point in either, negative ones included.
    void quantityTexts_data() {
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("card");
        QTest::newRow("whole") << 3.0 << "3" << "3";
        QTest::newRow("fraction") << 2.456 << "2.456" << "2.46";
        QTest::newRow("zero") << 0.0 << "0" << "0";
        QTest::newRow("negative whole") << -4.0 << "-4" << "-4";
    }
    void quantityTexts() {
        QFETCH(double, qty);
        QFETCH(QString, table);
        QFETCH(QString, card);
        ProductRow r;
        r.stockQty = qty;
        QCOMPARE(ProductBrowseTableModel::tableQuantityText(r), table);
        QCOMPARE(ProductBrowseTableModel::cardQuantityText(qty), card);
        // The quantity is still set from above, so the empty text comes from the service flag and
        // not from a missing number.
        r.isService = true;
        QCOMPARE(ProductBrowseTableModel::tableQuantityText(r), QString());
    }

    // The two widths on either side of the limit: 899 still shows cards, 900 already shows the
    // table.
    void compactWindowShowsCards_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cards");
        QTest::newRow("899") << 899 << true;
        QTest::newRow("900") << 900 << false;
    }
    void compactWindowShowsCards() {
        QFETCH(int, width);
        QFETCH(bool, cards);
        _s->addProduct("One");
        auto p = page(QSize(width, 700));
        QCOMPARE(p->showsCards(), cards);
    }

    // A switch is written to the settings file; a failed write puts it back.
    void displaySwitchesPersist() {
        _s->addProduct("One");
        auto p = page();
        QVERIFY(!p->showBarcodeInTable());
        p->toggleShowBarcodeInTable();
        QVERIFY(p->showBarcodeInTable());
        // A new store object reads the file itself, so this proves the write and not just the
        // page's own state.
        QVERIFY(StoreSettingsStore(settingsPath()).loadStoreUiPreferences().inventoryShowBarcodeInBrowseTable());
        p->toggleShowImagesInTable();
        // The image choice is stored as two flags, one to hide and one to show. Images are shown
        // at first, so one toggle has to set the first flag and leave the second unset; checking
        // both catches a pair that contradicts itself.
        const StoreUiPreferences stored = StoreSettingsStore(settingsPath()).loadStoreUiPreferences();
        QVERIFY(stored.inventoryHideImagesInBrowseTable());
        QVERIFY(!stored.inventoryShowImagesInBrowseTable());

        holdSettingsAt(_dir.path()); // a folder: the write fails
        // A new page on the replaced settings. It starts with the barcode off although the earlier
        // file has it on, because that file is no longer the one in use.
        InventoryProductsBrowsePage broken(svc(), {});
        broken.show();
        QVERIFY(!broken.showBarcodeInTable());
        broken.toggleShowBarcodeInTable();
        // The toggle was undone after the failed write, so the page does not show a choice that
        // was never stored.
        QVERIFY(!broken.showBarcodeInTable());
    }

    // A failed load stops the spinner, shows why and offers a retry that
    // loads once the cause is gone.
    void failedLoadOffersRetry() {
        _s->addProduct("One");
        // A copy, not a reference: the next line clears the session, and this value is needed to
        // sign in again before the retry.
        const AppUserSession session = *svc().context().session();
        svc().context().clearSession();
        auto p = page();
        QVERIFY(!p->loadFailure().isEmpty());
        auto* retry = p->findChild<QPushButton*>("browseRetry");
        // The pointer is tested first, so a missing button fails the check instead of crashing it.
        QVERIFY(retry && retry->isVisible());
        auto* label = p->findChild<QLabel*>("browseLoadingLabel");
        QCOMPARE(label->text(), p->loadFailure());
        svc().context().setSession(session);
        retry->click();
        // Checked right after the click with no events run in between: the retry loads before
        // click() returns.
        QVERIFY(p->loadFailure().isEmpty());
        QVERIFY(!p->isLoading());
        QCOMPARE(p->model().rowCount(), 1);
    }

    // The number is the count of management entries: ten for an owner, eight for a cashier. The
    // reports menu has eight for both.
    void toolbarAndMenusFollowRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("management");
        QTest::newRow("owner") << "owner" << 10;
        QTest::newRow("cashier") << "cashier" << 8;
    }
    void toolbarAndMenusFollowRole() {
        QFETCH(QString, role);
        QFETCH(int, management);
        // Has to come before screen(), so that the screen is built for this role from the start.
        _s->signInAs(role);
        auto s = screen();
        QCOMPARE(int(s->productManagementMenuEntries().size()), management);
        QCOMPARE(int(s->reportsMenuEntries().size()), 8);
        // There is no warehouse chip in this list, as no second warehouse was added;
        // warehouseChipWithTwoWarehouses() shows it in first place once there is one. The
        // comparison covers the order too.
        QCOMPARE(s->toolbarChipNames(),
                 (QStringList{"add", "frozen", "barcode", "images", "management", "reports"}));
    }

    void warehouseChipWithTwoWarehouses() {
        _s->addWarehouse("BACK");
        auto s = screen();
        QCOMPARE(s->toolbarChipNames().value(0), QString("warehouse"));
        s->browsePage()->toggleShowFrozenProducts();
        QCoreApplication::processEvents();
        auto* frame = s->findChild<QWidget*>("inventoryChip_frozenFrame");
        QVERIFY(frame);
        bool framed = false;
        // More than one widget may bear this name once the toolbar has been updated, so
        // findChild() alone could return a hidden one. Only a chip that is not hidden counts for
        // the frame.
        for (QWidget* w : s->findChildren<QWidget*>("inventoryChip_frozenFrame")) {
            if (!w->isHidden()) {
                framed = w->property("framed").toBool();
            }
        }
        QVERIFY(framed);
    }

    // Restoring from the trash dialog brings the product back and leaves the
    // empty text.
    void trashDialogRestores() {
        const QString id = _s->addProduct("Boxed", "B-9");
        svc().catalog().deleteProduct(id);
        ProductTrashDialog dialog(svc(), {});
        dialog.resize(700, 500);
        dialog.show();
        QCOMPARE(int(dialog.rows().size()), 1);
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        // Reloads after the language switch, so that the texts compared below are made in English.
        dialog.reload();
        QCOMPARE(dialog.countLabel()->text(), QString("1 of 1"));
        dialog.searchField()->setText("  zz ");
        // The first number counts the matches and the second everything in the trash, so a search
        // that finds nothing reads "0 of 1".
        QCOMPARE(dialog.countLabel()->text(), QString("0 of 1"));
        // A search without a match and an empty trash have different texts; the other one is
        // checked after the restore.
        QCOMPARE(dialog.statusText(), QString("No matching products."));
        dialog.searchField()->clear();
        dialog.restore(dialog.rows().front());
        QVERIFY(svc().catalog().getProductById(id));
        QCOMPARE(int(dialog.rows().size()), 0);
        QCOMPARE(dialog.statusText(), QString("Trash is empty."));
        // The singleton outlives this test, and later ones compare Arabic texts.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }

    // Covers the static helpers without a database. The first row can be found only by its
    // description and the second by its barcode, each with a search text in another case, one of
    // them also with spaces around it.
    void trashMatchingAndDetails() {
        std::vector<TrashedProductRow> rows(2);
        rows[0].name = "Milk";
        rows[0].description = "FRESH cow";
        rows[1].name = "Tea";
        rows[1].barcode = "T-1";
        rows[1].unitName = "box";
        rows[1].deletedAt = "2026-03-05T14:07:09.123";
        QCOMPARE(int(ProductTrashDialog::matching(rows, "  Fresh ").size()), 1);
        QCOMPARE(ProductTrashDialog::matching(rows, "t-1").front().name, QString("Tea"));
        // The first row has no barcode, unit or deletion time, so its line is empty; the name and
        // the description are no part of it.
        QCOMPARE(ProductTrashDialog::detailLine(rows[0]), QString());
        // The parts are joined by a middle dot, and the time is cut to minutes: 14:07:09.123
        // becomes 14:07.
        QCOMPARE(ProductTrashDialog::detailLine(rows[1]),
                 QString("T-1  ·  box  ·  ") + L::invTrashDeletedAt() + ": " + BidiText::unit("2026/03/05 14:07"));
        // A text that is not a date comes back unchanged, so a strange stored value is still
        // shown.
        QCOMPARE(ProductTrashDialog::formatDeletedAt("yesterday"), QString("yesterday"));
    }

    // The trash dialog with a deleted product at both window sizes in both
    // languages, as a picture when RUZIDOV_SCREENSHOT_DIR is set: the
    // deletion time is one unit of its line.
    void trashDialogPictures_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ar 1600") << false << QSize(1600, 1000);
        QTest::newRow("ar 1024") << false << QSize(1024, 700);
        QTest::newRow("en 1600") << true << QSize(1600, 1000);
        QTest::newRow("en 1024") << true << QSize(1024, 700);
    }
    void trashDialogPictures() {
        QFETCH(bool, english);
        QFETCH(QSize, size);
        // Set before the dialog is built, so that its texts and direction are those of the wanted
        // language.
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        svc().catalog().deleteProduct(_s->addProduct(QStringLiteral("شاي أخضر"), QStringLiteral("T-100")));
        ProductTrashDialog dialog(svc(), {});
        dialog.resize(size);
        dialog.show();
        // Waits until the window system shows the window, so that the picture is taken of a dialog
        // that is laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(int(dialog.rows().size()), 1);
        // Taken while the test's language is still set, since the label in front of the time
        // depends on it.
        const QString line = ProductTrashDialog::detailLine(dialog.rows().front());
        if (const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR"); !dir.isEmpty()) {
            dialog.grab().save(QStringLiteral("%1/product_trash_%2_%3.png")
                                   .arg(dir, english ? "en" : "ar")
                                   .arg(size.width()));
        }
        // Put back before the remaining checks: a failing one leaves the function at once and
        // would carry English into the next test.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        // The time is wrapped in an isolate so that digits and slashes keep their order within an
        // Arabic line. The mark cannot be at position 0, as the barcode and the label come before
        // it.
        const qsizetype at = line.indexOf(BidiText::kLeftToRightIsolate);
        QVERIFY2(at > 0 && line.endsWith(BidiText::kPopDirectionalIsolate), qPrintable(line));
        // Skips the mark and takes the 16 characters of "yyyy/MM/dd HH:mm"; that they parse as a
        // date shows nothing else slipped into the unit.
        QCOMPARE(QDateTime::fromString(line.mid(at + 1, 16), QStringLiteral("yyyy/MM/dd HH:mm")).isValid(), true);
    }

    // A role without trash access: the reading fails, the message shows with
    // a retry, and the dialog stays closable.
    void trashDialogRefusalIsShown() {
        _s->addProduct("One");
        _s->signInAs("cashier");
        bool closed = false;
        // The callback is the dialog's way to tell its owner that it was closed; it has to work
        // even though no list was ever loaded.
        ProductTrashDialog dialog(svc(), [&closed] { closed = true; });
        dialog.show();
        QVERIFY(!dialog.statusText().isEmpty());
        QVERIFY(dialog.statusText() != "…");
        auto* retry = dialog.findChild<QPushButton*>("trashRetry");
        QVERIFY(retry && retry->isVisible());
        dialog.findChild<QAbstractButton*>("trashClose")->click();
        QVERIFY(closed);
    }

    // Choosing A, B and C, then unticking and ticking A again, returns B, C, A.
    void multiPickKeepsChoiceOrder() {
        const QString a = _s->addProduct("A");
        const QString b = _s->addProduct("B");
        const QString c = _s->addProduct("C");
        std::optional<std::vector<ProductRow>> result;
        // The optional lets the receiver tell a confirmed choice from none; the check for a value
        // further down would fail if confirm() gave no list.
        InventoryProductMultiPickDialog dialog(svc(), "Pick", false,
                                               [&result](std::optional<std::vector<ProductRow>> r) { result = r; });
        dialog.show();
        QCOMPARE(int(dialog.listedRows().size()), 3);
        QVERIFY(!dialog.continueButton()->isEnabled());
        // Meaningful only after show(), because children of a hidden dialog are never visible.
        QVERIFY(!dialog.countLabel()->isVisible());
        // Finds a row by id and returns a copy, or an empty row when the id is not listed.
        const auto rowOf = [&](const QString& id) {
            for (const ProductRow& r : dialog.listedRows()) {
                if (r.id == id) {
                    return r;
                }
            }
            return ProductRow{};
        };
        // Traced: the first three calls give A, B, C; the fourth takes A out and leaves B, C; the
        // fifth appends it, giving B, C, A. A list kept in display order would end as A, B, C.
        dialog.toggle(rowOf(a));
        dialog.toggle(rowOf(b));
        dialog.toggle(rowOf(c));
        dialog.toggle(rowOf(a));
        dialog.toggle(rowOf(a));
        QVERIFY(dialog.continueButton()->isEnabled());
        dialog.confirm();
        QVERIFY(result);
        QStringList names;
        for (const ProductRow& r : *result) {
            names << r.name;
        }
        QCOMPARE(names, (QStringList{"B", "C", "A"}));
        // A scan of a chosen product keeps it chosen.
        dialog.toggle(rowOf(b), true);
        // With the second argument set a chosen row stays chosen; a plain toggle would have taken
        // B out and left two.
        QCOMPARE(int(dialog.selection().size()), 3);
    }

    // The ids are compared as a list, so both the set allowed to the role and its order count. A
    // cashier keeps only printing and favourite, with nothing that edits or removes the product.
    void rowActionsByRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("owner") << "owner" << QStringList{"printBc", "edit", "favorite", "freeze", "cancel", "purge"};
        QTest::newRow("cashier") << "cashier" << QStringList{"printBc", "favorite"};
    }
    void rowActionsByRole() {
        QFETCH(QString, role);
        QFETCH(QStringList, ids);
        _s->addProduct("One");
        _s->signInAs(role);
        auto p = page();
        QCOMPARE(p->rowActionIds(*p->model().rowAt(0)), ids);
    }

    // Favourite and freeze change the row on screen without a reload; a
    // product frozen while frozen ones are hidden leaves the list.
    void rowActionsChangeRowsInPlace() {
        const QString id = _s->addProduct("Kept");
        _s->addProduct("Other");
        auto p = page();
        QCOMPARE(p->model().rowCount(), 2);
        // The row is fetched from the model anew for each action, since the one before has changed
        // it.
        p->runRowAction("favorite", *p->model().rowAt(0));
        QVERIFY(p->model().rowAt(0)->isFavorite);
        // Read from the service as well, to show that the change was stored and not only painted.
        QVERIFY(svc().catalog().getProductById(id)->isFavorite);
        p->runRowAction("freeze", *p->model().rowAt(0));
        // Frozen products are hidden by default, so the row leaves the list; the toggle below
        // brings it back, which shows that it was hidden and not deleted.
        QCOMPARE(p->model().rowCount(), 1);
        QVERIFY(svc().catalog().getProductById(id)->isFrozen);
        p->toggleShowFrozenProducts();
        QCOMPARE(p->model().rowCount(), 2);
    }

    // Three picked from the toolbar, one of them with stock movements: two
    // deleted, one skipped, and the list reloads.
    void toolbarPermanentDeleteOfThree() {
        const QString a = _s->addProduct("A");
        // The last argument gives B a stock of 4, and the movement behind it is what forbids the
        // permanent deletion.
        const QString b = _s->addProduct("B", {}, 4);
        const QString c = _s->addProduct("C");
        auto s = screen();
        // Answers dialogs by object name in the order given. It is set up before the flow starts,
        // because the steps run later from the event loop.
        ModalScript script;
        script.then("inventoryMultiPickDialog", [](QWidget* w) {
            auto* pick = w->findChild<InventoryProductMultiPickDialog*>();
            // A copy of the list, so the loop does not depend on what toggle() does to the dialog.
            const auto rows = pick->listedRows();
            for (const ProductRow& r : rows) {
                pick->toggle(r);
            }
            pick->confirm();
        });
        script.then("inventoryPermanentDeleteManyConfirm", [](QWidget* w) {
            w->findChild<QPushButton*>("inventoryConfirmYes")->click();
        });
        int reloads = 0;
        // The flow words its messages in the current language, and the texts expected below are
        // English.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        QStringList messages;
        ProductDeletionFlow::deletePermanentlyFromToolbar(svc(), s.get(), false, [&reloads] { ++reloads; },
                                                          [&messages](const QStringList& told) { messages = told; });
        // The picker is open and the call has returned.
        QVERIFY(messages.isEmpty());
        // Runs the event loop until both dialogs were answered; the next line waits for the
        // messages, which follow after that.
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(!messages.isEmpty());
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        // A and C make the two deleted and B the one skipped. A product that cannot go does not
        // stop the others.
        QCOMPARE(messages, (QStringList{"2 products permanently deleted.",
                                        "1 products skipped because they are linked to invoices or stock."}));
        // One reload for the whole batch, not one per product.
        QCOMPARE(reloads, 1);
        QVERIFY(!svc().catalog().getProductById(a));
        QVERIFY(svc().catalog().getProductById(b));
        QVERIFY(!svc().catalog().getProductById(c));
    }

    // One referenced product from the row: the blocked notice and nothing
    // deleted; from the trash: the force question, and "anyway" deletes
    // without a second question.
    void referencedProductBlockedOrForced() {
        const QString b = _s->addProduct("Stocked", {}, 4);
        auto p = page();
        ModalScript blocked;
        // The button in this notice has the same object name as the one in a question, yet
        // pressing it only closes the notice: the checks below find the product still there and
        // the completion callback not run.
        blocked.then("inventoryPermanentDeleteBlocked", [](QWidget* w) {
            w->findChild<QPushButton*>("inventoryConfirmYes")->click();
        });
        bool completed = false;
        ProductDeletionFlow::runPermanentProductDelete(svc(), p.get(), [&completed] { completed = true; }, b, "Stocked");
        QTRY_VERIFY(blocked.finished());
        QVERIFY(!completed);
        QVERIFY(svc().catalog().getProductById(b));

        // Moving to the trash is allowed despite the stock; only the permanent deletion looks at
        // references.
        svc().catalog().deleteProduct(b);
        ModalScript forced;
        forced.then("inventoryPermanentDeleteForce", [](QWidget* w) {
            w->findChild<QPushButton*>("inventoryConfirmYes")->click();
        });
        QStringList messages;
        // The same flag and the same product as above; the added argument marks the call as coming
        // from the trash, which turns the notice into a question that can be answered with a
        // deletion.
        ProductDeletionFlow::runPermanentProductDelete(svc(), p.get(), [&completed] { completed = true; }, b, "Stocked",
                                                       true, [&messages](const QStringList& told) { messages = told; });
        QTRY_VERIFY(forced.finished());
        QTRY_VERIFY(completed);
        QCOMPARE(messages, QStringList{L::invPermanentDeleted()});
        QVERIFY(svc().catalog().listTrashedProducts().empty());
    }

    // The icons a row paints say what a click on them does: the point is
    // found by the delegate's own hit areas, so a tooltip over the wrong
    // icon fails. Elsewhere a cell shows its text.
    void rowIconTooltips_data() {
        // The hit area travels as an int so that the enum needs no registration as a test data
        // type.
        QTest::addColumn<bool>("cards");
        QTest::addColumn<int>("hit");
        QTest::addColumn<QString>("tip");
        using Hit = ProductBrowseItemDelegate::Hit;
        QTest::newRow("table trash") << false << int(Hit::Trash) << QStringLiteral("إلغاء المنتج");
        QTest::newRow("table more") << false << int(Hit::More) << QStringLiteral("إجراءات");
        QTest::newRow("table name") << false << int(Hit::Row) << QStringLiteral("Labelled tea");
        QTest::newRow("card more") << true << int(Hit::More) << QStringLiteral("إجراءات");
    }
    void rowIconTooltips() {
        QFETCH(bool, cards);
        QFETCH(int, hit);
        QFETCH(QString, tip);
        _s->addProduct("Labelled tea");
        auto p = page(cards ? QSize(700, 700) : QSize(1500, 900));
        QCOMPARE(p->showsCards(), cards);
        // The cast gives both branches one type, as the two views are different classes.
        QAbstractItemView* view = cards ? static_cast<QAbstractItemView*>(p->cards()) : p->table();
        auto* delegate = qobject_cast<ProductBrowseItemDelegate*>(view->itemDelegate());
        QVERIFY(delegate);
        // The icons of a table row sit in the actions column. The name and the whole card belong
        // to column 0.
        const QModelIndex index =
            p->model().index(0, cards || hit == int(ProductBrowseItemDelegate::Hit::Row) ? 0 : p->model().actionsColumn());
        // The delegate works out its areas from the rectangle and the direction, so both have to
        // be those the view paints with; with the wrong direction the icons would be looked for on
        // the other side.
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.rect = view->visualRect(index);
        option.direction = view->layoutDirection();
        std::optional<QPoint> at;
        // Tries every second pixel in both directions, fine enough for an icon, and stops both
        // loops at the first hit because each condition also tests the point.
        for (int y = option.rect.top(); y <= option.rect.bottom() && !at; y += 2) {
            for (int x = option.rect.left(); x <= option.rect.right() && !at; x += 2) {
                if (int(delegate->hitAt(option, index, QPoint(x, y))) == hit) at = QPoint(x, y);
            }
        }
        QVERIFY(at);
        // Item views take tooltip events on their viewport and in its coordinates, so the event is
        // built and sent there and not to the view.
        QHelpEvent help(QEvent::ToolTip, *at, view->viewport()->mapToGlobal(*at));
        QCoreApplication::sendEvent(view->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), tip);
        // The tooltip text is shared by the whole program; hiding it keeps one data row from
        // passing on the text of the one before.
        QToolTip::hideText();
    }

    // The move to the trash from a row asks first and removes the row.
    void rowMoveToTrash() {
        _s->addProduct("Going");
        auto p = page();
        ModalScript script;
        script.then("inventoryMoveToTrashConfirm", [](QWidget* w) {
            w->findChild<QPushButton*>("inventoryConfirmYes")->click();
        });
        p->runRowAction("cancel", *p->model().rowAt(0));
        QTRY_VERIFY(script.finished());
        // The model drops the row once the question was answered, without a reload asked for here.
        QCOMPARE(p->model().rowCount(), 0);
        QCOMPARE(int(svc().catalog().listTrashedProducts().size()), 1);
        QCOMPARE(p->emptyText(), L::invBrowseNoProducts());
    }
    // Enter or a scan: one exact barcode hit says so; a code that matches
    // nothing says that; clearing the field brings every product back.
    void scanMessages() {
        _s->addProduct("Alpha", "A-100");
        _s->addProduct("Beta", "B-200");
        auto p = page();
        // Neither the spaces nor the lower case may matter: this has to hit "A-100" exactly.
        p->applyInventorySearch(" a-100 ");
        QCOMPARE(SnackBar::lastMessage(), L::invBarcodeFoundByScan());
        QCOMPARE(p->model().rowCount(), 1);
        p->searchField()->clear();
        QCOMPARE(p->model().rowCount(), 2);
        p->applyInventorySearch("zzz-999");
        QCOMPARE(SnackBar::lastMessage(), L::invBarcodeNotFound());
        // The code stays in effect as a search after the message, so the list is empty and not
        // left as it was.
        QCOMPARE(p->model().rowCount(), 0);
    }

    void warehouseChipAndSheetStyles() {
        std::vector<WarehouseRow> rows(2);
        rows[0].id = "w1";
        rows[0].name = "  Main  ";
        rows[1].id = "w2";
        rows[1].name = " ";
        QCOMPARE(WarehousePickerChip::selectedLabel(rows, "w1", "المخزن"), QString("Main"));
        // A name of blanks only counts as no name, and an unknown id as no choice; both give the
        // fallback text.
        QCOMPARE(WarehousePickerChip::selectedLabel(rows, "w2", "المخزن"), QString("المخزن"));
        QCOMPARE(WarehousePickerChip::selectedLabel(rows, "nope", "المخزن"), QString("المخزن"));
        QVERIFY(WarehousePickerChip::shouldShow(rows));
        // With a single warehouse there is nothing to choose, so the chip shows only from two on.
        QVERIFY(!WarehousePickerChip::shouldShow({rows[0]}));
        // The styles repeat after five: tile 5 looks like tile 0 and tile 6 like tile 1, so any
        // number of warehouses gets a style.
        QCOMPARE(WarehousePickerChip::tileStyle(5).icon, WarehousePickerChip::tileStyle(0).icon);
        QCOMPARE(WarehousePickerChip::tileStyle(6).background, WarehousePickerChip::tileStyle(1).background);
        QVERIFY(WarehousePickerChip::tileStyle(2).background != WarehousePickerChip::tileStyle(3).background);
    }

    // The sheet opens over its host and the call returns at once; the answer
    // comes once a tile closed it, never when it was dismissed or its host
    // went first.
    void warehouseSheetAnswersAfterItClosed_data() {
        // An empty answer means that the callback must not run at all, not that it runs with an
        // empty id.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("answer");
        QTest::newRow("a tile chosen") << "tile" << "w2";
        QTest::newRow("dismissed") << "dismiss" << "";
        QTest::newRow("host closed first") << "host" << "";
    }
    void warehouseSheetAnswersAfterItClosed() {
        QFETCH(QString, how);
        QFETCH(QString, answer);
        std::vector<WarehouseRow> rows(2);
        rows[0].id = "w1";
        rows[0].name = "Main";
        rows[1].id = "w2";
        rows[1].name = "Back";
        // On the heap, since one case deletes the host while the sheet is open.
        auto* host = new QWidget;
        host->resize(900, 700);
        host->show();
        QStringList answers;
        WarehousePickerChip::showWarehouseSelectionSheet(host, "w1", rows,
                                                         [&answers](const QString& id) { answers << id; });
        // Read with no events run in between, so the sheet has to be up already when the call
        // returns.
        QWidget* sheet = QApplication::activeModalWidget();
        QVERIFY(sheet);
        QCOMPARE(sheet->objectName(), QStringLiteral("warehouseSelectionSheet"));
        QVERIFY(answers.isEmpty());
        // Turns null when the sheet is destroyed, which makes the wait below possible without
        // touching a dead pointer.
        QPointer<QWidget> sheetGuard(sheet);
        if (how == "tile") {
            for (VibrantOptionTile* tile : sheet->findChildren<VibrantOptionTile*>()) {
                if (tile->property("warehouseId").toString() == answer)
                    QTest::mouseClick(tile, Qt::LeftButton);
            }
        } else if (how == "dismiss") {
            static_cast<QDialog*>(sheet)->reject();
        } else {
            delete host;
            // Keeps the delete at the end from running on the same object twice; deleting null
            // does nothing.
            host = nullptr;
        }
        QTRY_VERIFY(!sheetGuard);
        // Comparing the whole list also catches a callback that ran twice.
        QCOMPARE(answers, answer.isEmpty() ? QStringList() : QStringList{answer});
        delete host;
    }

    // A photo whose stored name is gone is found under another picture
    // extension; it zooms between 0.5 and 4 times; an unreadable file says so.
    void photoFoundAndZoomed() {
        ProductImageStorage::ensureDirectory();
        QImage image(64, 32, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(QDir(ProductImageStorage::imagesDirectoryPath()).filePath("shelf.png")));
        // The name asks for "shelf.jpg" while only "shelf.png" was saved, so the search has to go
        // on to another extension.
        const QString found = ProductPhotoDialog::resolvePhotoFile("product_images/shelf.jpg");
        QVERIFY2(found.endsWith("shelf.png"), qPrintable(found));
        ProductPhotoDialog dialog(found, "Shelf");
        QVERIFY(dialog.showsPicture());
        // Values outside the range are clamped and not refused: 10 becomes 4 and 0.1 becomes 0.5.
        dialog.setZoom(10);
        QCOMPARE(dialog.zoom(), 4.0);
        dialog.setZoom(0.1);
        QCOMPARE(dialog.zoom(), 0.5);
        ProductPhotoDialog broken(_dir.filePath("missing.png"), "Gone");
        QVERIFY(!broken.showsPicture());
        QVERIFY(broken.findChild<QLabel*>("productPhotoFailed"));
    }
    // F3 puts the focus into the product search while the scanner
    // preference is on; without it F3 does nothing here.
    void f3FocusesSearch_data() {
        QTest::addColumn<bool>("scanner");
        QTest::newRow("scanner on") << true;
        QTest::newRow("scanner off") << false;
    }
    void f3FocusesSearch() {
        QFETCH(bool, scanner);
        _s->addProduct("One");
        InventoryScreen::Inputs in;
        StoreUiPreferences::Changes prefs;
        prefs.hardwareBarcodeScannerEnabled = scanner;
        in.uiPreferences = StoreUiPreferences(prefs);
        InventoryScreen s(svc(), in);
        // Takes the focus before the key is pressed, so a focused search field can only be the
        // work of F3.
        auto* other = new QLineEdit(&s);
        s.resize(1200, 800);
        s.show();
        QApplication::setActiveWindow(&s);
        // A widget has the keyboard focus only within the active window, so without this wait the
        // final check could fail for the wrong reason.
        QVERIFY(QTest::qWaitForWindowActive(&s));
        other->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClick(&s, Qt::Key_F3);
        QCoreApplication::processEvents();
        // One comparison serves both rows: the field has to have the focus with the scanner
        // preference on and must not have it with it off.
        QCOMPARE(s.browsePage()->searchField()->hasFocus(), scanner);
    }

    // The module opens as a window of its own and closes from its back button.
    void moduleWindowOpensAndCloses() {
        QWidget host;
        host.resize(1600, 1000);
        host.show();
        ModalScript script;
        bool sawScreen = false;
        script.then("inventoryScreenWindow", [&sawScreen](QWidget* w) {
            auto* screen = w->findChild<InventoryScreen*>();
            sawScreen = screen && screen->browsePage();
            w->findChild<QAbstractButton*>("inventoryBack")->click();
        });
        bool closed = false;
        // A guarded pointer, as the window deletes itself after closing and is waited for below.
        QPointer<QDialog> window = showInventoryScreen(svc(), &host, {}, [&closed] { closed = true; });
        // Returned at once, with the module on screen over its host.
        QVERIFY(window && window->isVisible());
        // Blocks the host window only and leaves other windows of the program usable.
        QCOMPARE(window->windowModality(), Qt::WindowModal);
        // Over its host and on the screen, not beside or behind it; with
        // RUZIDOV_SCREENSHOT_DIR set it is saved as a picture.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->frameGeometry().intersects(host.frameGeometry()));
        if (const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR"); !dir.isEmpty()) {
            window->grab().save(dir + QStringLiteral("/inventory_window.png"));
        }
        QVERIFY(!closed);
        QTRY_VERIFY(script.finished());
        QVERIFY(sawScreen);
        QTRY_VERIFY(!window);
        // By the time the window is destroyed the owner must have been told that it closed.
        QVERIFY(closed);
    }

    // The module's sub-pages and questions open over it without a loop of
    // their own: the press returns with the dialog shown; closing the module
    // then takes the dialog with it and runs none of its answer.
    void subPagesOpenWithoutALoopOfTheirOwn_data() {
        // Pairs an action with the object name of the dialog it has to open. The last row starts
        // from a product row instead of a menu.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("trash") << "trash" << "inventoryTrashDialog";
        QTest::newRow("transfer") << "transfer" << "inventoryTransferDialog";
        QTest::newRow("damaged") << "damaged" << "inventoryDamagedDialog";
        QTest::newRow("add product") << "add" << "addProductDialog";
        QTest::newRow("move to trash") << "delete_product" << "inventoryMultiPickDialog";
        QTest::newRow("row: cancel question") << "row_cancel" << "inventoryMoveToTrashConfirm";
    }
    void subPagesOpenWithoutALoopOfTheirOwn() {
        QFETCH(QString, action);
        QFETCH(QString, dialog);
        const QString kept = _s->addProduct("Kept");
        QWidget host;
        host.resize(1200, 800);
        host.show();
        QPointer<QDialog> window = showInventoryScreen(svc(), &host);
        QVERIFY(window);
        auto* screen = window->findChild<InventoryScreen*>();
        QVERIFY(screen);
        QTRY_VERIFY(screen->browsePage() && screen->browsePage()->model().rowCount() == 1);
        // A way out should a press start a loop of its own: that call would never return, but the
        // timer fires inside such a loop and closes the dialog after 15 seconds, so the test fails
        // instead of hanging.
        QTimer rescue;
        rescue.setSingleShot(true);
        connect(&rescue, &QTimer::timeout, &host, [] {
            if (QWidget* held = QApplication::activeModalWidget()) {
                held->close();
            }
        });
        rescue.start(15000);
        // Sends each data row to the entry point its menu uses. "delete_product" is passed on
        // unchanged in the last branch, while transfer and damaged have longer action names.
        if (action == "row_cancel") {
            screen->browsePage()->confirmMoveToTrash(*screen->browsePage()->model().rowAt(0));
        } else if (action == "add") {
            screen->addProduct();
        } else if (action == "trash") {
            screen->onInventoryReportsAction("trash");
        } else if (action == "transfer" || action == "damaged") {
            screen->onProductManagementAction(action == "transfer" ? "warehouse_transfer" : "damaged_products");
        } else {
            screen->onProductManagementAction(action);
        }
        rescue.stop();
        // Taken before any events run: the dialog has to be open at the moment the press returns.
        QPointer<QWidget> shown = QApplication::activeModalWidget();
        QVERIFY(shown);
        QVERIFY2(shown->objectName() == dialog, qPrintable(shown->objectName()));
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->windowModality(), Qt::WindowModal);
        // The dialog has to belong to the module's window and not to the host, or closing the
        // module would leave it behind.
        QCOMPARE(shown->parentWidget()->window(), static_cast<QWidget*>(window.data()));
        // Destroys the window with its children while the question is still unanswered.
        delete window;
        QTRY_VERIFY(!shown);
        // Lets everything still queued run first, so that an answer arriving late would have
        // changed the data before the checks below.
        QVERIFY(queuedEventsRun());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(svc().catalog().getProductById(kept));
        QVERIFY(svc().catalog().listTrashedProducts().empty());
    }
};

// Creates the QApplication that widgets need and runs the slots. As the class is declared in this
// source file, its moc output has to be included after it.
QTEST_MAIN(TstInventoryScreens)
#include "tst_inventory_screens.moc"

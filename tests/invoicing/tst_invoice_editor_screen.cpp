// The invoice editor on a real database, offscreen: it opens in sale,
// purchase and quote mode; 300 products load whole and 301 switch to
// browse mode; a box barcode through the keyboard-wedge scanner adds one
// box of 12 and a second scan makes two; taps, shortcuts, the leave
// question, layout by width, and the faults it mends (start-up actions
// once, tax choice kept on reload, focus loss without typing, a held save
// key, a tap after a scan, an edit still pending when the editor closes).
#include "catalog/catalog_service.h"
#include "catalog/product_sale_unit_input.h"
#include "core/domain_context.h"
#include "core/security_preferences.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/invoice_pdf_request.h"
#include "invoicing/ui/invoice_editor_screen.h"
#include "invoicing/ui/invoice_saved_result_dialog.h"
#include "settings/store_settings_bundle.h"
#include "invoicing/ui/invoice_editor_footer_bar.h"
#include "invoicing/ui/invoice_editor_toolbar.h"
#include "invoicing/ui/invoice_editor_top_bar.h"
#include "invoicing/ui/invoice_footer_summary.h"
#include "invoicing/ui/invoice_leave_dialog.h"
#include "invoicing/ui/invoice_line_cards_area.h"
#include "invoicing/ui/invoice_lines_panel.h"
#include "invoicing/ui/invoice_lines_delegate.h"
#include "invoicing/ui/invoice_lines_table_model.h"
#include "invoicing/ui/product_browse_list_row.h"
#include "invoicing/ui/product_browse_panel.h"
#include "invoicing/ui/product_catalog_grid.h"
#include "invoicing/ui/product_catalog_grid_tile.h"
#include "l10n/app_localizations.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/invoice_editor_test_window.h"
#include "support/modal_script.h"
#include "ui_kit/hardware_barcode_scanner.h"
#include "support/queued_events.h"

#include "support/side_of.h"
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>

#include <QtTest>
#include <memory>

using L = AppLocalizations;

namespace {
// The test slots drive a live InvoiceEditorScreen through its public calls, synthesized keys and
// mouse events, or signals emitted on its controls, then read the outcome from the line book,
// labels, notices or database. Each data row gets a fresh CatalogTestScope from init(), seeded
// with Milk and its box unit, and scans share the fake clock _now with the scanner singleton.
// Products, taxes and warehouses go into the database before the screen opens or are followed by
// reload(), since the page works from what it loaded. Effects that come through the event loop are
// awaited with QTRY_ macros or queuedEventsRun(). The screen is a local of its test, so it is gone
// before cleanup() drops the scope it works on.
InvoiceEditorConfig configFor(InvoiceEditorMode mode, StoreUiPreferences::Changes changes = {}) {
    return editorTestConfig(mode, changes);
}

// Adds products bulk-0 to bulk-(count - 1) next to what the scope already holds. It has to return
// void, because QVERIFY leaves the enclosing function with a plain return when a check fails.
void insertProducts(CatalogTestScope& scope, int count) {
    QSqlDatabase db = scope.db();
    // One transaction around the whole batch spares a commit for each of up to 300 rows.
    QVERIFY(db.transaction());
    QSqlQuery q(db);
    // The bind positions below count the question marks, not the columns. Both prices and the
    // stock are literals between the name and the barcode, so position 4 is the barcode and
    // position 5 the sort order.
    q.prepare(QStringLiteral("INSERT INTO products (id, organizationId, branchId, name, salePrice, costPrice, stockQty, "
                             "barcode, unitName, sortOrder, createdAt) VALUES (?, ?, ?, ?, 5, 3, 0, ?, 'piece', ?, ?)"));
    for (int i = 0; i < count; ++i) {
        q.bindValue(0, QStringLiteral("bulk-%1").arg(i));
        q.bindValue(1, CatalogTestScope::kOrg);
        q.bindValue(2, CatalogTestScope::kBranch);
        q.bindValue(3, QStringLiteral("Bulk item %1").arg(i));
        // The index is padded with zeros to six digits, so row 42 gets the barcode 77000042, which
        // threeHundredLoadWholeAndMoreBrowse() types in later.
        q.bindValue(4, QStringLiteral("77%1").arg(i, 6, 10, QLatin1Char('0')));
        q.bindValue(5, i);
        q.bindValue(6, LocalTimestamp::now());
        QVERIFY(q.exec());
    }
    QVERIFY(db.commit());
}
}  // namespace

// QtTest runs init() and cleanup() around every data row, but there is one object of this class
// for the whole run. So _now keeps growing from test to test while the scope is built anew; the
// scanner's clock never steps back. It counts microseconds: 10'000 is the 10 ms between two
// scanned keys.
class TestInvoiceEditorScreen : public QObject {
    Q_OBJECT

    qint64 _now = 50'000'000;
    // Holds the database and services of the current row. Screens keep working on what service()
    // returns, so a screen must be destroyed before this is reset.
    std::unique_ptr<CatalogTestScope> _scope;
    // Id of the Milk product, set again by init() because each row has its own database.
    QString _milk;

    // Good only between init() and cleanup(). Do not keep the reference across rows.
    AccountingService& service() { return _scope->service(); }

    // The default size gives the wide layout with the lines table and the toolbar. Tests of the
    // compact layout pass a width of 899 or resize the screen afterwards.
    std::unique_ptr<InvoiceEditorScreen> open(InvoiceEditorConfig config, QSize size = QSize(1400, 860)) {
        return openEditorForTest(service(), std::move(config), size);
    }

    // A keyboard-wedge burst 10 ms a key, at whatever has the focus.
    void scan(const QString& code) {
        // Two seconds on the fake clock. Without this jump a scan right after typed text or
        // another scan would look like a continuation of it.
        _now += 2'000'000; // past the typing grace of the last text field
        for (const QChar c : code) {
            _now += 10'000;
            // The focus widget is asked for again with each key, because the focus may move in the
            // middle of the burst. Callers give the focus to something first, and the code must be
            // plain Latin-1, as toLatin1() turns other characters into 0.
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        }
        // The closing Return keeps the pace of the burst, so it counts as the end of the code and
        // not as a key pressed by hand.
        _now += 10'000;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // A key through the window system, as a held key repeats it.
    static void windowKey(QWidget* w, int key, Qt::KeyboardModifiers mods, bool repeat) {
        // QTest::keyClick() has no way to mark an event as auto-repeat, hence this lower call. The
        // widget's window must have been shown already, since windowHandle() is null until the
        // native window exists. No release is sent, which is how a key that stays down looks.
        qt_handleKeyEvent(w->window()->windowHandle(), QEvent::KeyPress, key, mods, QString(), repeat);
    }

private Q_SLOTS:
    // Seeds Milk with 100 pieces selling at 2.5 each and one further unit, a Box of 12 with its
    // own barcode. A box therefore sells for 12 x 2.5 = 30.00, a figure the tests below rely on.
    void init() {
        _scope = std::make_unique<CatalogTestScope>();
        // The scanner is a singleton that outlives each test, so the clock set here stays in force
        // until cleanup() takes it away again.
        HardwareBarcodeScanner::instance().setClockForTesting([this]() { return _now; });
        HardwareBarcodeScanner::instance().setEnabled(true);
        _milk = _scope->addProduct(QStringLiteral("Milk"), QStringLiteral("MILK-1"), 100);
        service().catalog().updateProductPrices(_milk, 1.0, 2.5);
        ProductSaleUnitInput box;
        box.unitName = QStringLiteral("Box");
        box.toBaseFactor = 12;
        box.barcode = QStringLiteral("BOX-777");
        service().catalog().replaceProductSaleUnits(_milk, {box});
    }
    void cleanup() {
        // Removes the lambda that captured this object, so that the singleton does not keep
        // calling into it.
        HardwareBarcodeScanner::instance().setClockForTesting({});
        // The test's own screen is already destroyed at this point, also after a failed check,
        // because it lived in a local unique_ptr.
        _scope.reset();
    }

    // The mode travels through the table as an int and is cast back to InvoiceEditorMode in the
    // test. The last column says whether that mode reads price lists.
    void opensInEveryMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("priceLists");
        QTest::newRow("sale") << int(InvoiceEditorMode::sale) << L::txSalesManagementTitle() << true;
        QTest::newRow("purchase") << int(InvoiceEditorMode::purchase) << L::txPurchasesManagementTitle() << false;
        QTest::newRow("quote") << int(InvoiceEditorMode::quote) << L::txPriceQuoteMode() << true;
    }
    void opensInEveryMode() {
        QFETCH(int, mode);
        QFETCH(QString, title);
        QFETCH(bool, priceLists);
        service().catalog().addPriceList(true, QStringLiteral("VIP"));
        StoreUiPreferences::Changes prefs;
        // Quotes are allowed in all three rows, so that the rows differ in the mode alone.
        prefs.allowPriceQuotes = true;
        auto screen = open(configFor(InvoiceEditorMode(mode), prefs));
        QCOMPARE(screen->screenTitle(), title);
        QCOMPARE(screen->side(),
                 mode == int(InvoiceEditorMode::purchase) ? DocumentSide::Purchase : DocumentSide::Sale);
        QCOMPARE(screen->isPriceQuoteFlow(), mode == int(InvoiceEditorMode::quote));
        // Purchases read no price list, even when one exists.
        QCOMPARE(screen->priceLists().size(), size_t(priceLists ? 1 : 0));
        QCOMPARE(screen->selectedPriceListId().has_value(), priceLists);
        QVERIFY(screen->selectedWarehouseId().has_value());
        // Milk from init() is the whole catalogue here, far below the size at which the store
        // switches to browse mode.
        QCOMPARE(screen->rowStore().products().size(), size_t(1));
        QVERIFY(!screen->rowStore().sqlBrowseMode());
        // In the right-to-left layout the browse panel stands right of the lines.
        QVERIFY(screen->browsePanel()->isVisible());
        // The two widgets need not share a parent, so their own x values cannot be compared. Both
        // are mapped to the screen's coordinates first.
        QVERIFY(screen->browsePanel()->mapTo(screen.get(), QPoint(0, 0)).x() >
                screen->linesTable()->mapTo(screen.get(), QPoint(0, 0)).x());
    }

    void threeHundredLoadWholeAndMoreBrowse_data() {
        QTest::addColumn<int>("extra");
        QTest::addColumn<bool>("browse");
        // The column holds the products added on top of Milk: 299 + 1 makes 300, and 300 + 1 makes
        // 301.
        QTest::newRow("300") << 299 << false;
        QTest::newRow("301") << 300 << true;
    }
    void threeHundredLoadWholeAndMoreBrowse() {
        QFETCH(int, extra);
        QFETCH(bool, browse);
        insertProducts(*_scope, extra);
        auto screen = open(configFor(InvoiceEditorMode::sale));
        QCOMPARE(screen->rowStore().catalogProductCount(), qint64(extra + 1));
        QCOMPARE(screen->rowStore().sqlBrowseMode(), browse);
        // In browse mode the in-memory list stays empty and the rows come from sqlBrowseRows()
        // instead, while catalogProductCount() gives the full number in both modes.
        QCOMPARE(screen->rowStore().products().size(), size_t(browse ? 0 : extra + 1));
        if (browse) {
            // The first page of the browse query, at most 100 rows.
            QCOMPARE(screen->rowStore().sqlBrowseRows().size(), size_t(100));
            // The label reads rows shown, then products in the catalogue.
            QCOMPARE(screen->browsePanel()->countLabel()->text(), QStringLiteral("100 / 301"));
            // Typing queries the database after the pause.
            QTest::keyClicks(screen->searchField(), QStringLiteral("Bulk item 25"));
            QTRY_VERIFY(screen->rowStore().sqlBrowseRows().size() < 100);
        } else {
            QCOMPARE(screen->browsePanel()->countLabel()->text(), QStringLiteral("300 / 300"));
        }
        // A typed barcode adds its product in either mode.
        screen->searchField()->setFocus();
        // Text left from the browse branch would otherwise stand in front of the barcode typed
        // next, and nothing would match.
        screen->searchField()->clear();
        QTest::keyClicks(screen->searchField(), QStringLiteral("77000042"));
        QTest::keyClick(screen->searchField(), Qt::Key_Return);
        QCOMPARE(screen->lineBook().count(), 1);
        QCOMPARE(screen->lineBook().lines()[0].productId, QStringLiteral("bulk-42"));
        QVERIFY(screen->searchField()->text().isEmpty());
    }

    // The line book counts in pieces at the price of one piece, while the table shows the unit the
    // line was entered in. One scanned box is stored as 12 at 2.5 and shown as 1.00 Box at 30.00.
    // The second scan joins the same line, which then holds 24 and shows 2.00.
    void boxBarcodeThroughTheScannerAddsBoxes() {
        auto screen = open(configFor(InvoiceEditorMode::sale));
        // The focus rests on the page and not on a text field, so the scan starts as it would
        // while the cashier is typing nowhere.
        screen->setFocus();
        scan(QStringLiteral("BOX-777"));
        QTRY_COMPARE(screen->lineBook().count(), 1);
        const InvoiceLineDraft line = screen->lineBook().lines()[0];
        QCOMPARE(line.quantity, 12.0);
        QCOMPARE(line.unitPrice, 2.5);
        InvoiceLinesTableModel* model = screen->linesModel();
        QCOMPARE(model->index(0, InvoiceLinesTableModel::ColUnit).data().toString(), QStringLiteral("Box"));
        QCOMPARE(model->index(0, InvoiceLinesTableModel::ColQty).data().toString(), QStringLiteral("1.00"));
        QCOMPARE(model->index(0, InvoiceLinesTableModel::ColPrice).data().toString(), QStringLiteral("30.00"));
        QCOMPARE(screen->highlightedLineIndex(), 0);
        // The field the scan landed in is cleared again.
        QVERIFY(screen->searchField()->text().isEmpty());

        screen->setFocus();
        scan(QStringLiteral("BOX-777"));
        QTRY_COMPARE(screen->lineBook().lines()[0].quantity, 24.0);
        QCOMPARE(screen->lineBook().count(), 1);
        QCOMPARE(model->index(0, InvoiceLinesTableModel::ColQty).data().toString(), QStringLiteral("2.00"));
        // The footer counts pieces, not units: two boxes of 12 read as 24.0.
        QCOMPARE(screen->footer()->piecesValue()->text(), QStringLiteral("24.0"));

        // A tap on the product afterwards adds one piece: the scanned unit is
        // not remembered with the product.
        QListView* list = screen->browsePanel()->listView();
        QTRY_VERIFY(list->isVisible());
        const QRect first = list->visualRect(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
        // The same product entered in pieces gets a line of its own instead of raising the box
        // line, because the entry units differ.
        QCOMPARE(screen->lineBook().count(), 2);
        QCOMPARE(screen->lineBook().lines()[1].quantity, 1.0);
        QCOMPARE(screen->lineBook().lines()[1].entryUnitChoice, InvoiceLineDraft::kBaseUnit);
        // Both lines hold Milk and the label still reads 2, so it counts lines and not different
        // products.
        QCOMPARE(screen->footer()->productsValue()->text(), QStringLiteral("2"));
    }

    void anUnknownScanAddsNothing() {
        auto screen = open(configFor(InvoiceEditorMode::sale));
        screen->setFocus();
        // "MILK" is only part of a barcode: a scan wants exact matches.
        scan(QStringLiteral("MILK"));
        QTRY_COMPARE(screen->lastNotice(), L::txQuickAddNoMatch());
        QCOMPARE(screen->lineBook().count(), 0);
        // The notice may stand as a modal dialog over the editor. It is closed here so that it
        // does not outlast the check it belongs to.
        if (QWidget* notice = QApplication::activeModalWidget()) {
            notice->close();
        }
    }

    void shortcutsActOnThePage() {
        auto screen = open(configFor(InvoiceEditorMode::sale));
        int saves = 0;
        // The hook only counts, so the save keys can be tried on a draft without lines and without
        // a confirmation dialog.
        screen->setSaveHook([&saves](InvoiceEditorScreen&) {
            ++saves;
            return false;
        });
        screen->setFocus();
        QTest::keyClick(screen.get(), Qt::Key_F3);
        // The cast is needed because QCOMPARE wants the same type on both sides.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(screen->searchField()));
        // F4 held down: one press and its repeats save once.
        windowKey(screen.get(), Qt::Key_F4, Qt::NoModifier, false);
        for (int i = 0; i < 5; ++i) {
            windowKey(screen.get(), Qt::Key_F4, Qt::NoModifier, true);
        }
        QCOMPARE(saves, 1);
        // Return on the main block and Enter on the number pad are different key codes in Qt, and
        // the pad also sets KeypadModifier. Both must save, which takes the count from 1 to 3.
        windowKey(screen.get(), Qt::Key_Return, Qt::ControlModifier, false);
        windowKey(screen.get(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, false);
        QCOMPARE(saves, 3);
        // F5 and Ctrl+N open new drafts.
        QTest::keyClick(screen.get(), Qt::Key_F5);
        // The new draft goes behind the existing one and becomes active at once, so the index
        // moves from 0 to 1.
        QCOMPARE(screen->openDraftCount(), 2);
        QCOMPARE(screen->activeDraftIndex(), 1);
        QTest::keyClick(screen.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(screen->openDraftCount(), 3);
    }

    void f8SettlesOnlyInSaleMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("answers");
        QTest::newRow("sale") << int(InvoiceEditorMode::sale) << true << true;
        QTest::newRow("sale, preference off") << int(InvoiceEditorMode::sale) << false << false;
        // The preference is on in this row, so it is the purchase mode alone that keeps F8 silent.
        QTest::newRow("purchase") << int(InvoiceEditorMode::purchase) << true << false;
    }
    void f8SettlesOnlyInSaleMode() {
        QFETCH(int, mode);
        QFETCH(bool, allowed);
        QFETCH(bool, answers);
        StoreUiPreferences::Changes prefs;
        prefs.allowAddBalanceFromTransaction = allowed;
        auto screen = open(configFor(InvoiceEditorMode(mode), prefs));
        screen->setFocus();
        QTest::keyClick(screen.get(), Qt::Key_F8);
        // A notice of whatever wording counts as an answer; an empty one means the key was passed
        // over. Both sides are bool, so the row's expectation can be compared directly.
        QCOMPARE(!screen->lastNotice().isEmpty(), answers);
        if (QWidget* notice = QApplication::activeModalWidget()) {
            notice->close();
        }
    }

    void leavingAsksWhileAnyDraftHoldsLines_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("leaves");
        QTest::addColumn<int>("saves");
        QTest::newRow("cancel") << QStringLiteral("leaveCancel") << false << 0;
        QTest::newRow("exit without saving") << QStringLiteral("leaveDiscard") << true << 0;
        // Saving from the question calls the hook once and the page stays open, although the hook
        // returns true.
        QTest::newRow("save invoice") << QStringLiteral("leaveSave") << false << 1;
    }
    void leavingAsksWhileAnyDraftHoldsLines() {
        QFETCH(QString, button);
        QFETCH(bool, leaves);
        QFETCH(int, saves);
        auto screen = open(configFor(InvoiceEditorMode::sale));
        int saved = 0;
        screen->setSaveHook([&saved](InvoiceEditorScreen&) {
            ++saved;
            return true;
        });
        // Nothing open holds work: the page may close at once.
        QVERIFY(screen->requestLeave());
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        QCOMPARE(screen->lineBook().count(), 1);
        // Lines in an inactive draft count too.
        screen->addNewOpenDraft();
        // lineBook() belongs to the active draft. Its count of 0 shows that the Milk line now sits
        // in the draft left behind, which is the case the question has to catch.
        QCOMPARE(screen->lineBook().count(), 0);
        // The spy is set up before the question appears, so a signal sent too early is counted as
        // well.
        QSignalSpy closing(screen.get(), &InvoiceEditorScreen::closeRequested);
        // The question opens over the editor and the call returns: the page
        // stays until it is answered.
        QVERIFY(!screen->requestLeave());
        QTRY_VERIFY(qobject_cast<InvoiceLeaveDialog*>(QApplication::activeModalWidget()));
        // The dialog is deleted once it is answered. The QPointer then turns null, which the test
        // waits for below; a plain pointer would dangle.
        QPointer<InvoiceLeaveDialog> dialog(qobject_cast<InvoiceLeaveDialog*>(QApplication::activeModalWidget()));
        QCOMPARE(dialog->windowTitle(), L::txLeaveInvoiceTitle());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        // Asked again while it is open (the window's close button): no second question.
        QVERIFY(!screen->requestLeave());
        QCOMPARE(screen->findChildren<InvoiceLeaveDialog*>().size(), 1);
        QCOMPARE(closing.count(), 0);
        // The data row holds the object name of the button, which does not change with the
        // language of its label.
        dialog->findChild<QPushButton*>(button)->click();
        QTRY_VERIFY(!dialog);
        // The request to close may arrive after the dialog is gone. Running the queue lets it come
        // in, and for the rows that expect none it makes sure that none was merely late.
        QVERIFY(queuedEventsRun());
        QCOMPARE(closing.count(), leaves ? 1 : 0);
        QCOMPARE(saved, saves);
        // Whatever was typed stays unless the cashier chose to drop it.
        QCOMPARE(screen->anyOpenDraftHasContent(), !leaves);
    }

    // One screen goes through the widths 1400, 899, 1400 and 1000, because the way back matters as
    // much as the layouts themselves: the toolbar returns with the width, the ribbon does not.
    void narrowWindowsDropTheToolbarAndTheRibbon() {
        auto screen = open(configFor(InvoiceEditorMode::sale));
        QVERIFY(screen->toolbar()->isVisible());
        QVERIFY(screen->showRecentInvoicesRibbon());
        screen->resize(899, 700);
        // The layout may switch only after the resize has been processed, so the first check waits
        // and those after it can read the state directly.
        QTRY_VERIFY(screen->isCompactLayout());
        QVERIFY(!screen->toolbar()->isVisible());
        QVERIFY(!screen->showRecentInvoicesRibbon());
        QVERIFY(screen->linesCardsArea()->isVisible());
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        // A card exists only for a line, hence the product added just before. Finding its quantity
        // field shows that the cards are built from the same line book as the table.
        QVERIFY(screen->linesCardsArea()->findChild<QLineEdit*>(QStringLiteral("lineCardQty")));
        screen->resize(1400, 800);
        QTRY_VERIFY(!screen->isCompactLayout());
        QVERIFY(screen->toolbar()->isVisible());
        // The ribbon stays hidden until it is switched on again.
        QVERIFY(!screen->showRecentInvoicesRibbon());
        // 1000 wide with the panel: the table keeps 760 and scrolls sideways.
        screen->resize(1000, 700);
        QTRY_VERIFY(screen->isDenseLayout());
        // The header's length is the sum of the column widths, not the visible width, so it can
        // exceed the table's viewport. That excess is what makes it scroll.
        QTRY_VERIFY(screen->linesTable()->horizontalHeader()->length() >= InvoiceEditorScreen::kMinTableWidth);
    }

    // On a narrow window a tap on a card's product name asks for the unit,
    // as the chip does, only for a line whose product has sale units.
    void aCardsProductNameOpensItsUnits_data() {
        QTest::addColumn<QString>("product");
        QTest::addColumn<bool>("asksForTheUnit");
        QTest::newRow("with a box unit") << QStringLiteral("MILK-1") << true;
        QTest::newRow("without sale units") << QStringLiteral("BREAD-1") << false;
    }
    void aCardsProductNameOpensItsUnits() {
        QFETCH(QString, product);
        QFETCH(bool, asksForTheUnit);
        // Added before the screen opens, so that it is part of the loaded catalogue, and given no
        // sale units, unlike Milk.
        _scope->addProduct(QStringLiteral("Bread"), QStringLiteral("BREAD-1"), 50);
        auto screen = open(configFor(InvoiceEditorMode::sale), QSize(899, 700));
        QTRY_VERIFY(screen->isCompactLayout());
        screen->quickAddBySearch(product, false);
        QCOMPARE(screen->lineBook().count(), 1);
        InvoiceLineCardsArea* cards = screen->linesArea().cards();
        QLabel* name = nullptr;
        // QTRY_VERIFY evaluates its expression again until it holds, so the assignment inside it
        // repeats the search until the card has been built and leaves the label in name.
        QTRY_VERIFY((name = cards->findChild<QLabel*>(QStringLiteral("lineCardName"))) != nullptr);
        // The cursor is the only sign that a name can be tapped, so it must agree with what the
        // tap does.
        QCOMPARE(name->cursor().shape(), asksForTheUnit ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QSignalSpy asked(cards, &InvoiceLineCardsArea::unitRequested);
        ModalScript script;
        if (asksForTheUnit) {
            // The step is given before the tap, because the dialog can open while
            // queuedEventsRun() is still at work and must find its answer ready.
            script.then(QStringLiteral("lineSaleUnitDialog"), [](QWidget* w) {
                // The second segment is the Box, as the check of the line's entry unit below
                // confirms.
                w->findChild<QToolButton*>(QStringLiteral("unitSegment1"))->click();
                w->findChild<QPushButton*>(QStringLiteral("unitApply"))->click();
            });
        }
        QTest::mouseClick(name, Qt::LeftButton);
        QVERIFY(queuedEventsRun());
        QCOMPARE(asked.count(), asksForTheUnit ? 1 : 0);
        if (asksForTheUnit) {
            QTRY_VERIFY(script.finished());
            QTRY_COMPARE(screen->lineBook().lines()[0].entryUnitChoice, QStringLiteral("Box"));
        } else {
            QVERIFY(!script.closedStuckDialog());
        }
    }

    // Opening an invoice for editing is a start-up action. The test changes the loaded line from 3
    // to 5 without saving; if the reload ran the action again, the stored 3 would come back.
    void startupActionsRunOnTheFirstLoadOnly() {
        // A saved sale opened for editing.
        InvoiceCreateInput input;
        input.invoiceDate = QDateTime::currentDateTime();
        input.paymentKind = PaymentKind::Cash;
        InvoiceLineInput line;
        line.productId = _milk;
        line.quantity = 3;
        line.unitPrice = 2.5;
        input.lines = {line};
        const QString invoiceId = service().invoicing().createSale(input).invoiceId;
        InvoiceEditorConfig config = configFor(InvoiceEditorMode::sale);
        config.editSaleInvoiceId = invoiceId;
        auto screen = open(config);
        QCOMPARE(screen->editingInvoiceId(), std::optional<QString>(invoiceId));
        QCOMPARE(screen->lineBook().count(), 1);
        QCOMPARE(screen->lineBook().lines()[0].quantity, 3.0);
        screen->applyLineEntryQuantityText(0, QStringLiteral("5"));
        QCOMPARE(screen->lineBook().lines()[0].quantity, 5.0);
        // A reload (after a product or partner was added) keeps the edits.
        screen->reload();
        // Opening the page was the first run and reload() the second. Without this check the
        // quantity below would also hold if the reload had done nothing.
        QCOMPARE(screen->loadRuns(), 2);
        QCOMPARE(screen->lineBook().lines()[0].quantity, 5.0);
    }

    void anInvoiceOfTheOtherModeIsIgnored() {
        InvoiceEditorConfig config = configFor(InvoiceEditorMode::sale);
        // The id belongs to no invoice. The empty notice below shows that the sale editor passes
        // over a purchase id instead of looking for it and reporting it as not found.
        config.editPurchaseInvoiceId = QStringLiteral("some-purchase");
        auto screen = open(config);
        QVERIFY(!screen->editingInvoiceId());
        QVERIFY(screen->lastNotice().isEmpty());
    }

    // An invoice asked for at start that cannot be edited leaves a new
    // document with a notice, and the archive asked for with it stays shut.
    void anEditThatCannotRunSkipsTheArchive_data() {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("archives");
        QTest::newRow("no right to modify") << "right" << L::txEditorNoModifyPermission() << 0;
        QTest::newRow("no such invoice") << "missing" << L::txEditorInvoiceNotFound() << 0;
        // An id of the other mode is no refusal: the editor ignores it without a notice, so the
        // archive still opens.
        QTest::newRow("an invoice of the other mode") << "otherMode" << QString() << 1;
        // An empty refusal is the plain case, in which the sale is loaded for editing and the
        // archive opens as well.
        QTest::newRow("may edit") << "" << L::txLoadedForEdit() << 1;
    }
    void anEditThatCannotRunSkipsTheArchive() {
        QFETCH(QString, refusal);
        InvoiceCreateInput input;
        input.invoiceDate = QDateTime::currentDateTime();
        input.paymentKind = PaymentKind::Cash;
        InvoiceLineInput line;
        line.productId = _milk;
        line.quantity = 2;
        line.unitPrice = 2.5;
        input.lines = {line};
        const QString invoiceId = service().invoicing().createSale(input).invoiceId;
        // The sale above was created before this change of user, so taking the right away affects
        // only the attempt to edit it.
        if (refusal == QStringLiteral("right")) {
            _scope->signInAs(QStringLiteral("cashier"));
            DomainContext& context = service().context();
            SecurityPreferences::Changes rights;
            // The override switches off a single right of the cashier role. copyWith() then
            // changes just this part of the security preferences before the whole is set back.
            rights.roleOverrides = SecurityPreferences::RoleOverrides{
                {QStringLiteral("cashier"), {{QStringLiteral("modifyInvoices"), false}}}};
            context.setSecurity(context.security().copyWith(rights));
            // Checks the setup itself. Were the right still there, the row would fail further down
            // with a far less telling message.
            QVERIFY(!context.permissions().canModifyInvoices());
        }
        InvoiceEditorConfig config = configFor(InvoiceEditorMode::sale);
        config.openArchiveOnStart = true;
        if (refusal == QStringLiteral("otherMode")) {
            // The id of a real sale is handed over as a purchase, so the row does not depend on
            // the id being unknown.
            config.editPurchaseInvoiceId = invoiceId;
        } else {
            config.editSaleInvoiceId = refusal == QStringLiteral("missing") ? QStringLiteral("gone-1") : invoiceId;
        }
        // Built by hand instead of through open(), because the opener that counts has to be in
        // place before the page loads and asks for the archive.
        auto screen = std::make_unique<InvoiceEditorScreen>(service(), std::move(config));
        int opened = 0;
        InvoiceEditorOpeners openers;
        openers.openInvoiceArchive = [&opened](InvoiceEditorScreen&) { ++opened; };
        screen->setOpeners(openers);
        screen->resize(1400, 860);
        screen->show();
        QTRY_VERIFY(!screen->isLoading());
        QFETCH(int, archives);
        if (archives) {
            QTRY_COMPARE(opened, 1);
        } else {
            // The archive would open on the next turn of the event loop.
            QCoreApplication::processEvents();
            QCOMPARE(opened, 0);
        }
        // QTEST compares with the data column of that name, which is why the notice is never
        // fetched.
        QTEST(screen->lastNotice(), "notice");
        // The row without a refusal is the only one that ends in editing, with the sale's single
        // line. The others leave a new document without lines.
        const bool edited = refusal.isEmpty();
        QCOMPARE(screen->editingInvoiceId().has_value(), edited);
        QCOMPARE(screen->lineBook().count(), edited ? 1 : 0);
        if (QWidget* w = QApplication::activeModalWidget()) {
            w->close();
        }
    }

    void theUsersTaxChoiceSurvivesReloads() {
        // VAT is added as a tax that is selected from the start, City as one that is only offered.
        // The combined rate therefore begins at 15 and not at 17.
        service().catalog().addTax(true, QStringLiteral("VAT"), 15);
        service().catalog().addTax(false, QStringLiteral("City"), 2);
        auto screen = open(configFor(InvoiceEditorMode::sale));
        QCOMPARE(screen->taxes().size(), size_t(2));
        QCOMPARE(screen->selectedTaxIds().size(), 1);
        QCOMPARE(screen->combinedTaxPercent(), 15.0);
        // Exactly one tax is selected here, as checked above, so the first element of the
        // unordered set is VAT.
        const QString vat = *screen->selectedTaxIds().begin();
        screen->setTaxSelected(vat, false);
        // Reading the taxes again must not bring back the default: the empty selection is a choice
        // of the user and not a missing one.
        screen->reload();
        QVERIFY(screen->selectedTaxIds().isEmpty());
        QCOMPARE(screen->combinedTaxPercent(), 0.0);
        // A new draft starts from the catalogue's defaults.
        screen->addNewOpenDraft();
        QCOMPARE(screen->selectedTaxIds(), QSet<QString>{vat});
    }

    // The cells show rounded text, so writing it back untouched would alter the line. The quantity
    // is 10 pieces in units of three, shown as 3.33, and 3.33 x 3 is only 9.99. The price of
    // 8.3333 shows as 25.00 for three, and a third of that is not 8.3333 either.
    void leavingAFieldWithoutTypingChangesNothing() {
        auto screen = open(configFor(InvoiceEditorMode::sale));
        ProductSaleUnitInput three;
        three.unitName = QStringLiteral("Three");
        three.toBaseFactor = 3;
        three.barcode = QStringLiteral("THREE-3");
        const QString tea = _scope->addProduct(QStringLiteral("Tea"), QStringLiteral("TEA-1"), 100);
        service().catalog().updateProductPrices(tea, 1.0, 8.3333);
        service().catalog().replaceProductSaleUnits(tea, {three});
        // Tea was added after the screen had opened, so the page has to load again before the
        // product can be found.
        screen->reload();
        screen->quickAddBySearch(QStringLiteral("THREE-3"), false);
        QCOMPARE(screen->lineBook().count(), 1);
        // 3.3333333 x 3 is 9.9999999, which the line book keeps as 10.0. QCOMPARE would not accept
        // the raw product, since its tolerance for doubles is much finer than that.
        screen->applyLineEntryQuantityText(0, QStringLiteral("3.3333333"));
        QCOMPARE(screen->lineBook().lines()[0].quantity, 10.0);
        QTableView* table = screen->linesTable();
        for (int column : {int(InvoiceLinesTableModel::ColQty), int(InvoiceLinesTableModel::ColPrice)}) {
            const QModelIndex cell = screen->linesModel()->index(0, column);
            table->edit(cell);
            QLineEdit* editor = table->findChild<QLineEdit*>(column == InvoiceLinesTableModel::ColQty
                                                                 ? QStringLiteral("lineQtyEditor")
                                                                 : QStringLiteral("linePriceEditor"));
            QVERIFY(editor);
            QCOMPARE(editor->text(), column == InvoiceLinesTableModel::ColQty ? QStringLiteral("3.33")
                                                                            : QStringLiteral("25.00"));
            // The focus goes elsewhere without a key typed.
            screen->searchField()->setFocus();
            // Lets the editor finish closing, and any edit it might have queued run, before the
            // line is compared.
            QVERIFY(queuedEventsRun());
            QCOMPARE(screen->lineBook().lines()[0].quantity, 10.0);
            QCOMPARE(screen->lineBook().lines()[0].unitPrice, 8.3333);
        }
        // Typed text is handed over: "1,5" is one and a half units of three.
        table->edit(screen->linesModel()->index(0, InvoiceLinesTableModel::ColQty));
        QLineEdit* editor = table->findChild<QLineEdit*>(QStringLiteral("lineQtyEditor"));
        QVERIFY(editor);
        // The editor opens with 3.33 in it. Selecting it all makes the typed text replace that
        // instead of joining it.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("1,5"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(screen->lineBook().lines()[0].quantity, 4.5);
    }

    // The second argument of stepLine() chooses the field: false steps the quantity by one, true
    // steps the price by 0.01. With 2 pieces in stock the step from 1 to 2 passes and the step to
    // 3 is refused with a notice, leaving the line as it was.
    void stepButtonsAndTheStockRule() {
        StoreUiPreferences::Changes prefs;
        prefs.preventSaleWhenOutOfStock = true;
        const QString few = _scope->addProduct(QStringLiteral("Few"), QStringLiteral("FEW-1"), 2);
        service().catalog().updateProductPrices(few, 1.0, 4.0);
        auto screen = open(configFor(InvoiceEditorMode::sale, prefs));
        screen->quickAddBySearch(QStringLiteral("FEW-1"), false);
        screen->stepLine(0, false, +1);
        QCOMPARE(screen->lineBook().lines()[0].quantity, 2.0);
        screen->stepLine(0, false, +1);
        QCOMPARE(screen->lineBook().lines()[0].quantity, 2.0);
        QCOMPARE(screen->lastNotice(), L::txStockShortage(QStringLiteral("Few"), 2));
        if (QWidget* notice = QApplication::activeModalWidget()) {
            notice->close();
        }
        screen->stepLine(0, true, +1);
        QCOMPARE(screen->lineBook().lines()[0].unitPrice, 4.01);
        screen->stepLine(0, false, -1);
        // The first step down goes from 2 to 1. This one would reach 0, and the line is removed
        // instead of staying with no quantity.
        screen->stepLine(0, false, -1);
        QCOMPARE(screen->lineBook().count(), 0);
    }

    // A pointer resting on a button of the lines or of the product list
    // says what the button does, through the views' own tooltip events.
    void buttonTooltips_data() {
        // A column of 0 or more is a column of the lines table, with zone -1 for the minus button,
        // +1 for plus and 0 for the value between them. Column -1 stands for the product list's
        // add button. Column -2 stands for the grid, where zone 0 is the star and 1 a spot beside
        // it.
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("zone");
        QTest::addColumn<QString>("tip");
        QTest::newRow("quantity minus") << int(InvoiceLinesTableModel::ColQty) << -1 << L::txLineQtyDecrease();
        QTest::newRow("quantity plus") << int(InvoiceLinesTableModel::ColQty) << +1 << L::txLineQtyIncrease();
        QTest::newRow("price minus") << int(InvoiceLinesTableModel::ColPrice) << -1 << L::txLinePriceDecrease();
        QTest::newRow("price plus") << int(InvoiceLinesTableModel::ColPrice) << +1 << L::txLinePriceIncrease();
        QTest::newRow("quantity value") << int(InvoiceLinesTableModel::ColQty) << 0 << QString();
        QTest::newRow("list add button") << -1 << 0 << L::txFavoriteProductAddTooltip();
        QTest::newRow("grid star") << -2 << 0 << L::txFavoriteProductToggleTooltip();
        QTest::newRow("grid tile off the star") << -2 << 1 << QString();
    }
    void buttonTooltips() {
        QFETCH(int, column);
        QFETCH(int, zone);
        QFETCH(QString, tip);
        auto screen = open(configFor(InvoiceEditorMode::sale));
        // There is one tooltip for the whole application, so what an earlier row left has to be
        // hidden first.
        QToolTip::hideText();
        QWidget* viewport = nullptr;
        QPoint at;
        if (column == -2) {
            auto* toggle = screen->browsePanel()->findChild<QToolButton*>(QStringLiteral("browseViewToggle"));
            QVERIFY(toggle);
            // The button toggles, so a click while the grid is already shown would switch back to
            // the list.
            if (!screen->browsePanel()->gridShown()) {
                toggle->click();
            }
            ProductCatalogGrid* grid = screen->browsePanel()->grid();
            QTRY_VERIFY(grid->isVisible() && grid->model()->rowCount() > 0);
            const QRect tile = grid->visualRect(grid->model()->index(0, 0));
            // The rectangle comes from the tile's own helper, which takes the layout direction
            // into account, so the test does not repeat the star's geometry.
            const QRect star = grid->tile()->badgeRect(tile.adjusted(1, 1, -1, -1), grid->layoutDirection() == Qt::RightToLeft);
            at = zone == 0 ? star.center() : QPoint(tile.center().x(), tile.bottom() - 6);
            viewport = grid->viewport();
        } else if (column < 0) {
            QListView* list = screen->browsePanel()->listView();
            QTRY_VERIFY(list->isVisible() && list->model()->rowCount() > 0);
            const QRect row = list->visualRect(list->model()->index(0, 0));
            at = ProductBrowseListRow::addButtonRect(row, list->layoutDirection() == Qt::RightToLeft).center();
            viewport = list->viewport();
        } else {
            screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
            QTableView* table = screen->linesTable();
            QTRY_VERIFY(table->isVisible());
            const QRect cell = table->visualRect(screen->linesModel()->index(0, column));
            const bool rtl = table->layoutDirection() == Qt::RightToLeft;
            // The step buttons stand at the two ends of the cell inside this margin. Half a
            // button's width in from either end is the middle of a button.
            const QRect inner = cell.adjusted(4, 6, -4, -6);
            const int edge = InvoiceLinesDelegate::kStepButtonWidth / 2;
            // Minus is at the leading end and plus at the trailing end, so in a right-to-left
            // table minus is on the right.
            const QPoint start = rtl ? QPoint(inner.right() - edge, inner.center().y())
                                     : QPoint(inner.left() + edge, inner.center().y());
            const QPoint end = rtl ? QPoint(inner.left() + edge, inner.center().y())
                                   : QPoint(inner.right() - edge, inner.center().y());
            at = zone < 0 ? start : zone > 0 ? end : inner.center();
            viewport = table->viewport();
        }
        // Item views get their tooltip events through the viewport, so the position is given in
        // viewport coordinates and the event is sent there and not to the view.
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport, &help);
        if (tip.isEmpty()) {
            QVERIFY(!QToolTip::isVisible() || QToolTip::text().isEmpty());
        } else {
            QTRY_COMPARE(QToolTip::text(), tip);
        }
        QToolTip::hideText();
    }

    void anotherWarehouseCountsItsOwnStock() {
        StoreUiPreferences::Changes prefs;
        prefs.preventSaleWhenOutOfStock = true;
        // The new warehouse holds nothing; Milk's 100 pieces are in the default one. It is added
        // before open() so that the page can offer it.
        const QString second = _scope->addWarehouse(QStringLiteral("W2"));
        auto screen = open(configFor(InvoiceEditorMode::sale, prefs));
        QCOMPARE(screen->browsePanel()->model()->rowCount(), 1);
        // isHidden() asks whether the button itself was hidden. isVisible() would also be false
        // just because some parent is not shown.
        QVERIFY(screen->browsePanel()->zeroStockButton()->isHidden());
        screen->selectWarehouse(second);
        // Selling from a warehouse that is not the default hides what it
        // does not hold, until all are asked for.
        QCOMPARE(screen->browsePanel()->model()->rowCount(), 0);
        QCOMPARE(screen->browsePanel()->zeroStockButton()->text(), L::txBrowseShowAll());
        screen->browsePanel()->zeroStockButton()->click();
        QCOMPARE(screen->browsePanel()->model()->rowCount(), 1);
        QCOMPARE(screen->browsePanel()->zeroStockButton()->text(), L::txBrowseHideZeroStock());
        // The scanned product's 100 pieces are in the other warehouse.
        screen->quickAddBySearch(QStringLiteral("BOX-777"), true);
        QCOMPARE(screen->lineBook().count(), 0);
        QCOMPARE(screen->lastNotice(), L::txQuickAddStockShortage(QStringLiteral("Milk"), 0));
        if (QWidget* notice = QApplication::activeModalWidget()) {
            notice->close();
        }
        // Picking the default warehouse again hides nothing.
        screen->selectWarehouse(screen->warehouses().front().id);
        screen->quickAddBySearch(QStringLiteral("BOX-777"), true);
        QCOMPARE(screen->lineBook().count(), 1);
        // The zero-stock button had turned this on for the second warehouse. Going back to the
        // default one switches it off again.
        QVERIFY(!screen->showZeroStockProducts());
    }

    void builtInSaveCreatesTheInvoice() {
        auto screen = open(configFor(InvoiceEditorMode::sale));
        screen->quickAddBySearch(QStringLiteral("BOX-777"), true);
        QCOMPARE(screen->lineBook().count(), 1);
        QSignalSpy saved(screen.get(), &InvoiceEditorScreen::invoiceSaved);
        // The confirmation dialog, continued as the cashier would.
        ModalScript script;
        // The step is in place before saveInvoice(), so that the dialog finds its answer whether
        // it opens within the call or later from the event loop.
        script.then(QStringLiteral("saveInvoiceConfirmDialog"), [](QWidget* w) {
            w->findChild<QPushButton*>(QStringLiteral("confirmContinue"))->click();
        });
        screen->saveInvoice();
        QTRY_VERIFY(script.finished());
        QTRY_COMPARE(saved.count(), 1);
        QCOMPARE(_scope->count(QStringLiteral("SELECT COUNT(*) FROM salesInvoices WHERE invoiceStatus = 'posted'")), qint64(1));
        // One box takes 12 pieces from the stock: 100 - 12 = 88.
        QCOMPARE(_scope->stockQty(_milk), 88.0);
        // The page starts a fresh invoice.
        QCOMPARE(screen->lineBook().count(), 0);
        QVERIFY(!screen->anyOpenDraftHasContent());
    }
    // After a save: the result dialog with the saved invoice's A4 pages, or
    // only a notice when the store turned the preview off.
    void savedInvoiceFeedback_data() {
        QTest::addColumn<bool>("preview");
        QTest::newRow("preview on") << true;
        QTest::newRow("preview off") << false;
    }
    void savedInvoiceFeedback() {
        QFETCH(bool, preview);
        StoreUiPreferences::Changes changes;
        changes.showInvoicePreviewAfterSave = preview;
        auto screen = open(configFor(InvoiceEditorMode::sale, changes));
        screen->quickAddBySearch(QStringLiteral("BOX-777"), true);
        QSignalSpy saved(screen.get(), &InvoiceEditorScreen::invoiceSaved);
        ModalScript script;
        script.then(QStringLiteral("saveInvoiceConfirmDialog"), [](QWidget* w) {
            w->findChild<QPushButton*>(QStringLiteral("confirmContinue"))->click();
        });
        screen->saveInvoice();
        QTRY_VERIFY(script.finished());
        QTRY_COMPARE(saved.count(), 1);
        // The first argument of the signal is the id of the saved invoice, which the PDF is built
        // from below.
        const QString id = saved.first().first().toString();
        if (!preview) {
            // With the preview off the save itself has still gone through, as the signal above
            // shows; only the dialog is left out.
            QVERIFY(screen->lastResultDialog() == nullptr);
            return;
        }
        InvoiceSavedResultDialog* dialog = screen->lastResultDialog();
        QVERIFY(dialog != nullptr);
        QTRY_VERIFY(dialog->isVisible());
        // Each row has a fresh database, so the first invoice saved is always number 0001.
        QCOMPARE(dialog->titleText(), L::txInvoiceSavedTitle(QStringLiteral("0001")));
        QVERIFY(!dialog->previewFailed());
        QCOMPARE(dialog->previewPageCount(), 1);

        // The same document as a file holds the line and the number.
        StoreSettingsBundle settings;
        // The shop name is set only in this bundle, so finding it in the text proves that the
        // settings given to the builder reach the page.
        settings.storeName = QStringLiteral("Corner Shop");
        const QByteArray pdf = InvoicePdfRequest::buildSavedInvoicePdf(
            service().invoicing(), settings, id, DocumentSide::Sale, InvoicePaperFormat::a4);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("invoice.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        // Closing writes out what is still buffered, so that the other process reads a whole file.
        file.close();
        QProcess text;
        // The pdftotext program must be installed and on the path. The dash makes it write the
        // text to standard output instead of a file.
        text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(20000));
        // PDF text can come back as ligatures or presentation forms. The compatibility
        // normalization turns them into plain letters, so that the searches below can match.
        const QString extracted = QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        QVERIFY2(extracted.contains(QStringLiteral("Corner Shop")), qPrintable(extracted));
        QVERIFY2(extracted.contains(QStringLiteral("Milk")), qPrintable(extracted));
        QVERIFY2(extracted.contains(QStringLiteral("0001")), qPrintable(extracted));

        dialog->findChild<QPushButton*>(QStringLiteral("resultFinish"))->click();
        QTRY_VERIFY(screen->lastResultDialog() == nullptr);
    }

    // A cell's, card's, chip's or menu's edit runs once that control's own
    // events are done; an editor closed in that moment drops the edit
    // instead of running it on what is gone (run under AddressSanitizer).
    void aPendingEditRunsOnlyWhileTheEditorStands_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("closeFirst");
        // Nine edits, each with the editor kept and with it closed, give 18 rows. newRow() copies
        // the tag, so the temporary string may go once the statement ends.
        for (const char* edit : {"quantity cell", "price step", "delete button", "unit button", "card quantity",
                                 "card delete", "tax chip", "ribbon chip", "menu entry"}) {
            for (const bool close : {false, true}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(edit),
                                                                      close ? QStringLiteral("closed")
                                                                            : QStringLiteral("kept"))))
                    << QString::fromLatin1(edit) << close;
            }
        }
    }
    // Emits the controls' signals directly, so that the test can stop between the signal and the
    // edit it asks for. That gap is what both kinds of row are about: either the queue runs and
    // the edit arrives, or the editor goes first.
    void aPendingEditRunsOnlyWhileTheEditorStands() {
        QFETCH(QString, edit);
        QFETCH(bool, closeFirst);
        auto screen = open(configFor(InvoiceEditorMode::sale));
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        QCOMPARE(screen->lineBook().count(), 1);
        // The ribbon is toggled and not set, so the expected result is the opposite of what it was
        // before.
        const bool ribbonBefore = screen->showRecentInvoicesRibbon();
        InvoiceLinesPanel* panel = screen->linesArea().panel();
        InvoiceLineCardsArea* cards = screen->linesArea().cards();
        InvoiceEditorFooterBar* footer = screen->totals().footerBar();
        InvoiceEditorToolbar* toolbar = screen->commandBar().toolbar();
        InvoiceEditorTopBar* topBar = screen->commandBar().topBar();
        // This test adds no tax with this id. What counts is that the id reaches the selection
        // once the queued edit runs.
        const QString tax = QStringLiteral("tax-vat");
        if (edit == QLatin1String("quantity cell")) {
            Q_EMIT panel->commitRequested(0, InvoiceLinesTableModel::ColQty, QStringLiteral("3"));
        } else if (edit == QLatin1String("price step")) {
            Q_EMIT panel->stepRequested(0, InvoiceLinesTableModel::ColPrice, +1, QString());
        } else if (edit == QLatin1String("delete button")) {
            Q_EMIT panel->deleteRequested(0);
        } else if (edit == QLatin1String("unit button")) {
            Q_EMIT panel->unitRequested(0);
        } else if (edit == QLatin1String("card quantity")) {
            // The cards exist although the wide layout shows the table, so their signals can be
            // raised without a resize.
            Q_EMIT cards->quantityCommitted(0, QStringLiteral("3"));
        } else if (edit == QLatin1String("card delete")) {
            Q_EMIT cards->deleteRequested(0);
        } else if (edit == QLatin1String("tax chip")) {
            Q_EMIT footer->taxToggled(tax, true);
        } else if (edit == QLatin1String("ribbon chip")) {
            Q_EMIT toolbar->ribbonToggleRequested();
        } else {
            Q_EMIT topBar->menuEntryChosen(
                InvoiceEditorToolbarModel::menuValue(InvoiceEditorToolbarModel::MenuEntry::ribbon));
        }
        // Nothing has run yet.
        QCOMPARE(screen->lineBook().count(), 1);
        QCOMPARE(screen->lineBook().lines()[0].quantity, 1.0);
        QVERIFY(screen->lineBook().lines()[0].entryUnitChoice != QStringLiteral("Box"));
        QCOMPARE(screen->showRecentInvoicesRibbon(), ribbonBefore);
        QVERIFY(!screen->selectedTaxIds().contains(tax));
        if (closeFirst) {
            screen.reset();
            // Runs whatever is still queued after the editor is gone. There is nothing left to
            // compare: getting through this without touching destroyed objects is the result.
            QVERIFY(queuedEventsRun());
            return;
        }
        if (edit == QLatin1String("unit button")) {
            // The box unit is offered in its dialog; the line takes it.
            ModalScript script;
            script.then(QStringLiteral("lineSaleUnitDialog"), [](QWidget* w) {
                w->findChild<QToolButton*>(QStringLiteral("unitSegment1"))->click();
                w->findChild<QPushButton*>(QStringLiteral("unitApply"))->click();
            });
            // The queued request has not run yet. The waiting done here turns the event loop,
            // which opens the dialog and lets the script answer it.
            QTRY_VERIFY(script.finished());
            // The script is a local of this block, so the dialog must be gone before the block
            // ends.
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }
        if (edit == QLatin1String("quantity cell") || edit == QLatin1String("card quantity")) {
            QTRY_COMPARE(screen->lineBook().lines()[0].quantity, 3.0);
        } else if (edit == QLatin1String("price step")) {
            // One step raises the price by 0.01, from 2.5 to 2.51.
            QTRY_COMPARE(screen->lineBook().lines()[0].unitPrice, 2.51);
        } else if (edit == QLatin1String("delete button") || edit == QLatin1String("card delete")) {
            QTRY_COMPARE(screen->lineBook().count(), 0);
        } else if (edit == QLatin1String("unit button")) {
            QTRY_COMPARE(screen->lineBook().lines()[0].entryUnitChoice, QStringLiteral("Box"));
        } else if (edit == QLatin1String("tax chip")) {
            QTRY_VERIFY(screen->selectedTaxIds().contains(tax));
        } else {
            // The ribbon chip and the menu entry both end here, as they toggle the same setting.
            QTRY_COMPARE(screen->showRecentInvoicesRibbon(), !ribbonBefore);
        }
    }
};

// Creates the QApplication that widgets need and runs the slots of the class. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestInvoiceEditorScreen)
#include "tst_invoice_editor_screen.moc"

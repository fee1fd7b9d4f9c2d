// The invoice editor in a 1024×700 window and a 1600×1000 one, in both
// languages: the lines keep their product, price, quantity and total in
// view beside the products panel, the action bar shows every control
// whole without scrolling sideways, and the warehouse chip shows its name.
// Pictures of each case are kept when RUZIDOV_SCREENSHOT_DIR names a folder.
#include "catalog/catalog_service.h"
#include "foundation/bundled_fonts.h"
#include "invoicing/ui/editor_toolbar_fold_row.h"
#include "invoicing/ui/editor_top_action_chip.h"
#include "invoicing/ui/invoice_editor_screen.h"
#include "invoicing/ui/invoice_editor_toolbar.h"
#include "invoicing/ui/invoice_lines_table_model.h"
#include "invoicing/ui/product_browse_panel.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "support/catalog_test_scope.h"
#include "support/invoice_editor_test_window.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/module_toolbar_chip.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QSignalSpy>
#include <QtTest>

using L = AppLocalizations;

namespace {
// The part of the widget the user sees: its rectangle clipped by every
// ancestor up to the top widget, in the top widget's coordinates.
QRect visiblePart(const QWidget* w) {
    QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    // The walk ends at the widget that has no parent, so the window's own edges clip the rectangle
    // as well. A widget that some ancestor hides completely comes out as an empty rectangle.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        r &= QRect(p->mapTo(w->window(), QPoint(0, 0)), p->size());
    }
    return r;
}
} // namespace

// QtTest calls init() and cleanup() around each data row, so each row gets its own store in
// _scope. The screens are locals of the test functions: they are destroyed when the test returns,
// before cleanup() drops the service they were opened on. Keep a screen out of the members, or
// that order is lost.
class TestInvoiceEditorNarrow : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogTestScope> _scope;

    // Sets the language of the texts and the direction of the layout together, since Arabic is
    // laid out from right to left. Both are process-wide and outlive the screen. The tests call
    // this before they open a screen.
    void setLanguage(bool english) {
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        QApplication::setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
    }

    // Opens a sale editor and adds the two products of init() by their codes, so a caller can
    // count on two lines. Queued events run before the screen is handed over, because callers read
    // its geometry straight away.
    std::unique_ptr<InvoiceEditorScreen> openWithLines(QSize size) {
        auto screen = openEditorForTest(_scope->service(), editorTestConfig(InvoiceEditorMode::sale), size);
        // QVERIFY expands to a bare return, which does not compile in a function that returns a
        // value. Inside a void lambda it compiles, but a failure then leaves only the lambda.
        [&] { QVERIFY(screen); }();
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        screen->quickAddBySearch(QStringLiteral("TEA-1"), false);
        [] { QVERIFY(queuedEventsRun()); }();
        return screen;
    }

    // Three sizes in two languages give six rows, tagged like "1024x700 ar". The column names and
    // types must match the QFETCH calls of the tests that use this table.
    static void addCases() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("english");
        for (const QSize size : {QSize(1024, 700), QSize(980, 620), QSize(1600, 1000)}) {
            for (const bool english : {false, true}) {
                QTest::addRow("%dx%d %s", size.width(), size.height(), english ? "en" : "ar") << size << english;
            }
        }
    }

private Q_SLOTS:
    // Runs once, before the first test. The widths checked below depend on the font, so the
    // bundled families are set for the whole application. The Arabic family comes first and the
    // Latin one supplies characters it lacks.
    void initTestCase() {
        BundledFonts::ensureLoaded();
        QFont font(BundledFonts::arabicFamily());
        font.setFamilies({BundledFonts::arabicFamily(), BundledFonts::latinFamily()});
        QApplication::setFont(font);
    }
    void init() {
        _scope = std::make_unique<CatalogTestScope>();
        const QString milk =
            _scope->addProduct(QStringLiteral("Full cream milk 1 litre bottle"), QStringLiteral("MILK-1"), 100);
        _scope->service().catalog().updateProductPrices(milk, 1.0, 2.5);
        const QString tea = _scope->addProduct(QStringLiteral("Green tea"), QStringLiteral("TEA-1"), 40);
        _scope->service().catalog().updateProductPrices(tea, 3.0, 12.75);
        _scope->addWarehouse(QStringLiteral("Main store room"));
    }
    // Goes back to Arabic because foldedControlsRunFromTheMenu() sets no language itself and would
    // otherwise inherit that of the row before it.
    void cleanup() {
        _scope.reset();
        setLanguage(false);
    }

    // With the products panel shown, every column of the lines lies whole
    // inside the part of the table the user sees, and the table does not
    // need to scroll sideways for them.
    void linesKeepTheirColumnsBesideThePanel_data() { addCases(); }
    void linesKeepTheirColumnsBesideThePanel() {
        QFETCH(QSize, window);
        QFETCH(bool, english);
        setLanguage(english);
        auto screen = openWithLines(window);
        // These checks secure the case under test. In a compact layout, or with the panel hidden
        // or squeezed to a sliver, the table would have more room and the column checks would
        // prove little.
        QVERIFY(!screen->isCompactLayout());
        QVERIFY(screen->showInlineProductBrowse());
        QVERIFY(screen->browsePanel()->isVisible());
        QVERIFY2(screen->browsePanel()->width() >= 200, qPrintable(QString::number(screen->browsePanel()->width())));
        QTableView* table = screen->linesTable();
        QCOMPARE(table->model()->rowCount(), 2);
        // A maximum of 0 means there is no sideways range to scroll. Columns squeezed to almost
        // nothing would give that too, so the header's total length and the width of each checked
        // cell have lower bounds as well.
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
        QVERIFY(table->horizontalHeader()->length() >= InvoiceEditorScreen::kMinTableWidth);
        // The viewport is clipped by its ancestors, since a table can have the right size and
        // still be partly cut off by a container around it.
        const QRect seen = visiblePart(table->viewport());
        using M = InvoiceLinesTableModel;
        for (const int col : {int(M::ColProduct), int(M::ColPrice), int(M::ColQty), int(M::ColTotal)}) {
            // The first row stands for both, as a column has one width for the whole table.
            // visualRect() answers in viewport coordinates, so the cell is moved to window
            // coordinates below before it is compared with the visible part.
            const QRect cell = table->visualRect(table->model()->index(0, col));
            QVERIFY2(cell.width() > 40, qPrintable(QStringLiteral("column %1 is %2 wide").arg(col).arg(cell.width())));
            const QRect onWindow(table->viewport()->mapTo(table->window(), cell.topLeft()), cell.size());
            QVERIFY2(seen.contains(onWindow),
                     qPrintable(QStringLiteral("column %1 at %2..%3 outside %4..%5")
                                    .arg(col)
                                    .arg(onWindow.left())
                                    .arg(onWindow.right())
                                    .arg(seen.left())
                                    .arg(seen.right())));
        }
    }

    // The action bar holds every control whole: nothing lies beyond the
    // bar's edges and no sideways scroll is needed.
    void toolbarShowsEveryControl_data() { addCases(); }
    void toolbarShowsEveryControl() {
        QFETCH(QSize, window);
        QFETCH(bool, english);
        setLanguage(english);
        // The same two settings are switched on in foldedControlsRunFromTheMenu(), so both tests
        // ask for the same bar.
        StoreUiPreferences::Changes prefs;
        prefs.allowPriceQuotes = true;
        prefs.allowAddBalanceFromTransaction = true;
        auto screen = openEditorForTest(_scope->service(), editorTestConfig(InvoiceEditorMode::sale, prefs), window);
        QVERIFY(queuedEventsRun());
        auto* bar = qobject_cast<InvoiceEditorToolbar*>(screen->toolbar());
        QVERIFY(bar && bar->isVisible());
        EditorToolbarFoldRow* row = bar->row();
        QVERIFY(row);
        // Without this check a bar that scrolls its controls could pass as one that fits them.
        QVERIFY(bar->findChildren<QScrollArea*>().isEmpty());
        const QRect barRect = visiblePart(bar);
        int shown = 0;
        QStringList seen;
        QList<QRect> placed;
        // Only direct children are taken: the labels inside a chip lie within the chip's own
        // rectangle and would be reported as overlapping it.
        for (QWidget* w : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Folded controls are hidden, and are counted through foldedCount() instead.
            if (!w->isVisible()) {
                continue;
            }
            const QString name = w->property("toolbarControl").isValid() ? w->property("toolbarControl").toString()
                                                                          : w->objectName();
            // This rectangle is left unclipped on purpose. If it were cut by visiblePart(), a
            // control sticking out of the bar would always seem to be inside it.
            const QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
            QVERIFY2(barRect.contains(r), qPrintable(name));
            QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(name));
            // Each control is compared with those placed before it, which covers every pair once.
            for (const QRect& other : std::as_const(placed)) {
                QVERIFY2(!other.intersects(r), qPrintable(name + QStringLiteral(" overlaps ") + seen.join(u',')));
            }
            placed.push_back(r);
            seen << name;
            // The "more" chip must fit like the others, but it is not a control of its own and
            // would spoil the sum below.
            if (w != row->moreChip()) {
                ++shown;
            }
        }
        // Every control is either on the bar or in the "more" menu.
        QCOMPARE(shown + row->foldedCount(), int(bar->shownControls().size()));
        QCOMPARE(row->moreChip()->isVisible(), row->foldedCount() > 0);
        if (row->foldedCount() > 0) {
            // Built without a parent, so the unique_ptr is the menu's only owner.
            std::unique_ptr<QMenu> menu(row->buildMenu(nullptr));
            QVERIFY2(menu->actions().size() >= row->foldedCount(), qPrintable(seen.join(u',')));
        }
        // The wide window has room for every control.
        QCOMPARE(row->foldedCount() == 0, window.width() >= 1600);
        // The lines keep most of the height.
        QVERIFY2(screen->linesTable()->height() >= window.height() / 4,
                 qPrintable(QString::number(screen->linesTable()->height())));
    }

    // How many controls fold, from the end, for the widths of the controls,
    // the "more" chip and the line (gaps of 8 between neighbours).
    void foldCounts_data() {
        // The "more" chip is 60 wide in foldCounts(), and it takes up room only once something
        // folds.
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("folded");
        // 3 × 100 plus two gaps of 8 is 316. At 315 the chip is needed, and two controls beside it
        // take 100 + 8 + 100 + 8 + 60 = 276, so one folds.
        QTest::newRow("all fit exactly") << QList<int>{100, 100, 100} << 316 << 0;
        QTest::newRow("one short folds the last") << QList<int>{100, 100, 100} << 315 << 1;
        // One control, a gap and the chip take 100 + 8 + 60 = 168, so the other two fold. The same
        // holds up to 275, one short of the 276 that two controls need.
        QTest::newRow("room for one beside more") << QList<int>{100, 100, 100} << 168 << 2;
        QTest::newRow("room for two beside more") << QList<int>{100, 100, 100} << 276 << 1;
        QTest::newRow("just short of two beside more") << QList<int>{100, 100, 100} << 275 << 2;
        // Both controls need 208, and one beside the chip needs 168, so at 100 nothing but the
        // chip is left.
        QTest::newRow("only more") << QList<int>{100, 100} << 100 << 2;
        // An empty bar folds nothing, even where the chip itself would not fit.
        QTest::newRow("nothing to fold") << QList<int>{} << 10 << 0;
    }
    void foldCounts() {
        QFETCH(QList<int>, widths);
        QFETCH(int, width);
        QFETCH(int, folded);
        // This overload works on plain numbers, so the folding rule is tested without a window or
        // fonts.
        QCOMPARE(EditorToolbarFoldRow::foldedCount(widths, 60, width), folded);
    }

    // A folded control is still reachable: its entry in the "more" menu
    // does what the control does.
    void foldedControlsRunFromTheMenu() {
        StoreUiPreferences::Changes prefs;
        prefs.allowPriceQuotes = true;
        prefs.allowAddBalanceFromTransaction = true;
        auto screen = openEditorForTest(_scope->service(), editorTestConfig(InvoiceEditorMode::sale, prefs),
                                        QSize(1024, 700));
        QVERIFY(queuedEventsRun());
        auto* bar = qobject_cast<InvoiceEditorToolbar*>(screen->toolbar());
        QVERIFY(bar);
        // The rest of the test needs a folded control. Folding starts from the end, so the last
        // control, settlement, must be among those in the menu.
        QVERIFY(bar->row()->foldedCount() > 0);
        QCOMPARE(bar->shownControls().back(), InvoiceEditorToolbarModel::Control::settlement);
        // The spy has to be connected before the entry is triggered, or the signal could be
        // missed.
        QSignalSpy settle(bar, &InvoiceEditorToolbar::settlementRequested);
        std::unique_ptr<QMenu> menu(bar->row()->buildMenu(nullptr));
        QAction* last = menu->actions().back();
        QCOMPARE(last->text(), L::txSettleCustomer());
        last->trigger();
        // The entry runs once the menu has returned.
        QTRY_COMPARE(settle.count(), 1);
        // The menu opens from the "more" chip.
        bar->row()->moreChip()->tap();
        // This is a second menu, which the chip opens as a child of the row. The condition is
        // polled, so the menu is looked up afresh each time, and the first half guards the second
        // while it does not exist yet.
        QTRY_VERIFY(bar->row()->findChild<QMenu*>(QStringLiteral("editorToolbarMoreMenu")) &&
                    bar->row()->findChild<QMenu*>(QStringLiteral("editorToolbarMoreMenu"))->isVisible());
        bar->row()->findChild<QMenu*>(QStringLiteral("editorToolbarMoreMenu"))->close();
    }

    // The warehouse chip is wide enough for its icon and the name it shows.
    void warehouseChipShowsItsName_data() { addCases(); }
    void warehouseChipShowsItsName() {
        QFETCH(QSize, window);
        QFETCH(bool, english);
        setLanguage(english);
        auto screen = openEditorForTest(_scope->service(), editorTestConfig(InvoiceEditorMode::sale), window);
        QVERIFY(queuedEventsRun());
        QWidget* chip = nullptr;
        // The search goes through all levels below the toolbar. A widget without the property
        // gives an empty string and so does not match.
        for (QWidget* w : screen->toolbar()->findChildren<QWidget*>()) {
            if (w->property("toolbarControl").toString() == QLatin1String("warehouse")) {
                chip = w;
            }
        }
        QVERIFY(chip);
        QVERIFY(chip->isVisible());
        QVERIFY2(chip->width() >= chip->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 < %2").arg(chip->width()).arg(chip->sizeHint().width())));
        // The labels are measured too, because a chip of the right width can still squeeze a label
        // inside it and cut the name.
        for (QLabel* label : chip->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                QVERIFY2(label->width() >= label->sizeHint().width(),
                         qPrintable(QStringLiteral("%1: %2 < %3")
                                        .arg(label->text())
                                        .arg(label->width())
                                        .arg(label->sizeHint().width())));
            }
        }
    }

    void screenshots_data() { addCases(); }
    void screenshots() {
        const QString out = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        // Without the folder each row is reported as skipped, so an ordinary run writes no files.
        if (out.isEmpty()) {
            QSKIP("set RUZIDOV_SCREENSHOT_DIR to keep screenshots");
        }
        QFETCH(QSize, window);
        QFETCH(bool, english);
        setLanguage(english);
        auto screen = openWithLines(window);
        QVERIFY(queuedEventsRun());
        // The language and size are part of the name, as in invoice_editor_ar_1024x700.png, so the
        // six rows do not overwrite each other.
        screen->grab().save(out + QStringLiteral("/invoice_editor_%1_%2x%3.png")
                                      .arg(english ? QStringLiteral("en") : QStringLiteral("ar"))
                                      .arg(window.width())
                                      .arg(window.height()));
    }
};

// Widgets need a QApplication, which QTEST_MAIN creates. The .moc file is included because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestInvoiceEditorNarrow)
#include "tst_invoice_editor_narrow.moc"

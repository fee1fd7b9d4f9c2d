// The inventory report screens on a real database: the six-kind report's
// reload on a change of warehouse, period or products, a failed reload that
// keeps the parameters of the rows shown, the PDF of the shown rows against
// the host's PDF of every row; the product pick; the full inventory report
// with its failed load and retry, its warehouse chips on an empty warehouse,
// its PDF export, cancel and share, its pages read as it scrolls and the
// PDF of every row built on a worker, and its wheel scrolling; and the
// inventory module's reports menu and the hub opening the same screens.
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "inventory/browse/inventory_module_menus.h"
#include "inventory/ui/inventory_figure_strip.h"
#include "inventory/ui/inventory_report_openers.h"
#include "inventory/ui/inventory_report_product_pick_dialog.h"
#include "inventory/ui/inventory_report_table_model.h"
#include "inventory/ui/inventory_screen.h"
#include "inventory/ui/inventory_warehouse_smart_report_page.h"
#include "inventory/ui/query_inventory_report_screen.h"
#include "inventory/ui/warehouse_stock_pdf_job.h"
#include "inventory/ui/warehouse_stock_table_model.h"
#include "inventory/ui/warehouse_stock_table_view.h"
#include "l10n/app_locale_state.h"
#include "reports/inventory_report_opening.h"
#include "reports/inventory_report_table.h"
#include "reports/report_sql.h"
#include "reports/ui/query_report_smart_dialog.h"
#include "settings/held_store_settings.h"
#include "support/background_tasks_settled.h"
#include "support/modal_script.h"
#include "support/pdf_probe.h"
#include "support/report_test_shop.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/snack_bar.h"
#include "support/queued_events.h"
#include "ui_kit/background_task.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {
using Kind = InventoryReportKind;
// Turns a UTF-8 literal into a QString, so the Arabic wording the screens show can be written
// directly in a comparison.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The small shop the tests share, with figures chosen so that results can be worked out by hand.
// Tea has 7 at 2.00 (5 in main, 2 in annex) and Coffee has 1 at 5.00 (3 in main, -2 in annex).
// Many expected row counts, totals and sort orders below follow from these numbers, so a change
// here moves them too.
struct Shop {
    ReportTestShop shop;
    // Ids, not names: three warehouses, then two products. A warehouse added as "Annex" is shown
    // by the screens as "W Annex", which is why the tests compare with that text.
    QString main, annex, empty, tea, coffee;
    Shop() {
        main = shop.defaultWarehouse();
        annex = shop.scope().addWarehouse(QStringLiteral("Annex"));
        empty = shop.scope().addWarehouse(QStringLiteral("Empty"));
        tea = shop.product(QStringLiteral("Tea"), 2, 7);
        coffee = shop.product(QStringLiteral("Coffee"), 5, 1);
        // The rows per warehouse add up to the quantity each product was made with: 5 + 2 = 7 for
        // Tea and 3 - 2 = 1 for Coffee.
        shop.stock(tea, main, 5);
        shop.stock(tea, annex, 2);
        shop.stock(coffee, main, 3);
        // Below zero on purpose: Coffee drops out of the stock report of annex, yet counts in its
        // sum over all warehouses and shows as a negative chip in the full report.
        shop.stock(coffee, annex, -2);
        // One movement per product, on different days of March 2026, the month openScreen() asks
        // for. Tea goes out on the 5th and Coffee comes in on the 6th, so a shorter period can
        // hold one and not the other.
        shop.movement(tea, "2026-03-05T10:00:00.000", "out", 2, main);
        shop.movement(coffee, "2026-03-06T10:00:00.000", "in", 4, annex);
    }
    AccountingService& service() { return shop.service(); }
    // Runs a statement straight on the shop's database, to set up states the fixture has no call
    // for. QVERIFY2 returns from this helper alone: a statement that fails is recorded as a
    // failure, but the calling test goes on.
    void exec(const QString& sql) {
        QSqlDatabase db = shop.db();
        QSqlQuery q(db);
        QVERIFY2(q.exec(sql), qPrintable(sql));
    }
};

// Opens a report with its first rows already read: the opening runs here, in the calling thread,
// and its result is handed to the screen. The screen still fills its list of warehouses by itself,
// so a test that touches that list waits for isLoadingWarehouses() to end first.
std::unique_ptr<QueryInventoryReportScreen> openScreen(Shop& s, Kind kind, std::vector<InventoryReportOpening::Picked> products = {}) {
    InventoryReportOpening::Request r;
    r.title = InventoryReportOpening::titleOf(kind);
    // A fixed month rather than one around today, so the two movements of the shop fall inside it
    // whenever the test runs.
    r.from = QDate(2026, 3, 1);
    r.to = QDate(2026, 3, 31);
    r.products = std::move(products);
    auto opened = InventoryReportOpening::open(s.service().reports(), s.service().inventory(), kind, r);
    QueryInventoryReportScreen::Options o;
    o.currencyCode = QStringLiteral("SAR");
    // The live part is moved into the screen and must not be read from opened afterwards; a test
    // looks at screen->live() instead.
    auto screen = std::make_unique<QueryInventoryReportScreen>(s.service(), kind, opened.title, opened.description,
                                                               std::move(opened.live), o);
    screen->resize(1200, 800);
    screen->show();
    return screen;
}

// The values of one column, in row order and as text, so a whole result can be compared with a
// list of names.
QStringList column(const QList<ReportRow>& rows, const char* key) {
    QStringList out;
    for (const ReportRow& r : rows) {
        out << ReportSql::value(r, QString::fromLatin1(key)).toString();
    }
    return out;
}

QString pdfTextOf(const QByteArray& pdf) { return PdfProbe(pdf).text(); }

// Every text a screen shows or tells on hover, in the order its widgets
// were made: labels, buttons, fields and their actions, lists, and each
// table's headings and cells (with the full report's tags and chips), with
// the direction of each widget.
QStringList textsOf(QWidget* screen) {
    // The first entry is the direction of the screen itself, since findChildren() returns its
    // descendants and not the screen.
    QStringList out{QString::number(int(screen->layoutDirection()))};
    // Hidden widgets are found too, so an error label or a retry button that is not on show is
    // compared as well.
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        // The class name opens each entry, so when two lists differ the failing entry tells what
        // kind of widget it belongs to. A widget that matches none of the branches below still
        // adds an entry, which keeps the two lists aligned.
        QStringList t{QString::fromLatin1(w->metaObject()->className()), w->toolTip(),
                      QString::number(int(w->layoutDirection()))};
        if (auto* label = qobject_cast<QLabel*>(w)) {
            t << label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            t << button->text();
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            t << edit->placeholderText();
            // Actions placed inside a field carry their own tooltips, which the field's tooltip
            // does not include.
            for (QAction* a : edit->actions()) {
                t << a->toolTip();
            }
        } else if (auto* list = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < list->count(); ++i) {
                t << list->itemText(i);
            }
        } else if (auto* table = qobject_cast<QTableView*>(w)) {
            const QAbstractItemModel* m = table->model();
            for (int c = 0; c < m->columnCount(); ++c) {
                t << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            }
            for (int r = 0; r < m->rowCount(); ++r) {
                for (int c = 0; c < m->columnCount(); ++c) {
                    const QModelIndex i = m->index(r, c);
                    // A model that does not answer these two roles gives an invalid QVariant,
                    // which reads as an empty string and an empty list, so the same loop serves
                    // both kinds of table.
                    t << i.data().toString() << i.data(WarehouseStockTableModel::kTagsRole).toString()
                      << i.data(WarehouseStockTableModel::kChipsRole).toStringList();
                }
            }
        }
        // One entry per widget: the parts are joined so that a comparison by index sets one widget
        // against its counterpart.
        out << t.join(QLatin1Char('|'));
    }
    return out;
}
// A row for each kind of report in each language (its kind and whether it
// is English).
void everyKindInBothLanguages() {
    // The kind travels as an int and is cast back with Kind(kind) in the test, so the enum need
    // not be known to Qt's meta-type system.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("english");
    for (Kind k : {Kind::stock, Kind::byCategory, Kind::singleProduct, Kind::expiry, Kind::productMovement,
                   Kind::damaged}) {
        for (bool english : {false, true}) {
            // The tag joins the number of the kind and the language, giving twelve distinct names.
            // Qt Test copies the tag, so this array may end with the loop's turn.
            const QByteArray tag = QByteArray::number(int(k)) + (english ? "-en" : "-ar");
            QTest::newRow(tag.constData()) << int(k) << english;
        }
    }
}

} // namespace

// Each test builds its own Shop, so no data passes from one to the next. What does pass on are the
// program-wide hooks (PDF output, date picker, product picker, report opener) and the language.
// init() sets the language and the two PDF outputs anew; the pickers stay as the last test left
// them, so a test that lets a screen pick has to install its own first.
class TestInventoryReportScreens : public QObject {
    Q_OBJECT
    QByteArray _lastPdf;
    // The title that came with the PDF in _lastPdf. init() empties the bytes but not this text, so
    // it means something only after a print in the same test.
    QString _lastTitle;

private slots:
    // Qt Test calls this before each test function and before each row of its data, so a test may
    // leave the interface in English without touching the next one.
    void init() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        _lastPdf.clear();
        // The six-kind report hands its finished PDF to this hook. Here it is kept for the test to
        // read, and no window opens.
        QueryInventoryReportScreen::pdfOutput() = [this](QWidget*, const QByteArray& pdf, const QString& title) {
            _lastPdf = pdf;
            _lastTitle = title;
        };
        // The full report has its own set of handlers; its preview goes to the same two fields, so
        // a test reads _lastPdf whichever screen printed.
        InventoryWarehouseSmartReportPage::handlers().preview = [this](QWidget*, const QByteArray& pdf, const QString& t) {
            _lastPdf = pdf;
            _lastTitle = t;
        };
    }

    // Choosing a warehouse reads the rows again, and the name, the PDF title and the selection in
    // the list must follow the rows that came.
    void warehouseChangeReloadsTheRows() {
        Shop s;
        auto screen = openScreen(s, Kind::stock);
        QTRY_VERIFY(!screen->isLoadingWarehouses());
        QCOMPARE(screen->warehouseList()->count(), 4); // all + three active warehouses
        QCOMPARE(screen->warehouseTitle(), u("كل المخازن"));
        screen->onWarehouseSelected(s.annex);
        // Checked before the event loop gets a turn: the call itself marks the screen as loading
        // and locks the period chip, while the rows come later.
        QVERIFY(screen->isLoading());
        QVERIFY(!screen->fromChip()->isEnabled());
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->live().name, QStringLiteral("W Annex"));
        QCOMPARE(column(screen->live().rows, "name"), QStringList{"Tea"}); // Coffee is -2 there
        QCOMPARE(screen->warehouseList()->currentData().toString(), s.annex);
        QCOMPARE(screen->pdfTitle(), u("جرد مخزني — W Annex"));
        screen->onWarehouseSelected(QueryInventoryReportScreen::allWarehousesValue());
        QTRY_VERIFY(!screen->isLoading());
        // Over all warehouses Coffee is 3 - 2 = 1, above zero again, so both products are back.
        QCOMPARE(screen->live().rows.size(), 2);
        QVERIFY(screen->live().allWarehouses());
    }

    // The rows on screen and the parameters that describe them must change together. A reload that
    // fails leaves both as they were, while the retry still remembers what was asked for.
    void failedReloadKeepsTheParametersOfTheRowsShown() {
        Shop s;
        auto screen = openScreen(s, Kind::stock);
        QTRY_VERIFY(!screen->isLoadingWarehouses());
        // Kept before the attempt, since screen->live() would show the changed rows if the failed
        // reload had replaced them.
        const QList<ReportRow> before = screen->live().rows;
        // A role without the right to view reports: the query refuses.
        s.shop.scope().signInAs(QStringLiteral("cashier"));
        screen->onWarehouseSelected(s.annex);
        QTRY_VERIFY(!screen->isLoading());
        QVERIFY2(!screen->errorText().isEmpty(), "the failure is shown");
        QVERIFY(screen->retryButton()->isVisibleTo(screen.get()));
        // The list goes back to all warehouses and the PDF title with it: a print made now would
        // otherwise carry the name of annex over rows of the whole shop.
        QVERIFY(screen->live().allWarehouses());
        QCOMPARE(screen->live().name, u("كل المخازن"));
        QCOMPARE(screen->warehouseList()->currentData().toString(), QueryInventoryReportScreen::allWarehousesValue());
        QCOMPARE(screen->live().rows, before);
        QCOMPARE(screen->pdfTitle(), u("جرد مخزني — كل المخازن"));
        // The retry asks again for what failed.
        s.shop.scope().signInAs(QStringLiteral("owner"));
        // The retry takes no argument: it asks for annex, the warehouse that was refused, and not
        // for the all-warehouses view still on show. One row comes, Tea, as Coffee is -2 there.
        screen->retry();
        QTRY_VERIFY(!screen->isLoading());
        QVERIFY(screen->errorText().isEmpty());
        QCOMPARE(screen->live().warehouseId.value_or(QString()), s.annex);
        QCOMPARE(screen->live().rows.size(), 1);
    }

    // Each row starts from 1 to 31 March 2026 and moves one end. The last two columns are the
    // period expected afterwards.
    void periodChipsKeepTheOrderOfTheDays_data() {
        QTest::addColumn<bool>("start");
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // 10 April lies after 31 March, so the end is drawn along and the period becomes that
        // single day instead of running backwards.
        QTest::newRow("start after the end moves the end") << true << QDate(2026, 4, 10) << QDate(2026, 4, 10) << QDate(2026, 4, 10);
        QTest::newRow("end before the start moves the start") << false << QDate(2026, 2, 1) << QDate(2026, 2, 1) << QDate(2026, 2, 1);
        QTest::newRow("start inside") << true << QDate(2026, 3, 5) << QDate(2026, 3, 5) << QDate(2026, 3, 31);
        QTest::newRow("end inside") << false << QDate(2026, 3, 6) << QDate(2026, 3, 1) << QDate(2026, 3, 6);
    }
    void periodChipsKeepTheOrderOfTheDays() {
        QFETCH(bool, start);
        QFETCH(QDate, picked);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        Shop s;
        auto screen = openScreen(s, Kind::productMovement, {{s.tea, QStringLiteral("Tea")}});
        QDate initial;
        // Answers at once, inside the call, and notes the date it was offered. It refers to locals
        // of this test, which is one reason it is replaced further down.
        QueryInventoryReportScreen::datePicker() = [&](QWidget*, const QDate& first, auto answer) {
            initial = first;
            answer(std::optional<QDate>(picked));
        };
        screen->onPickPeriodDate(start);
        QTRY_VERIFY(!screen->isLoading());
        // The window has to open on the end being changed: 1 March for the start chip and 31 March
        // for the end chip.
        QCOMPARE(initial, start ? QDate(2026, 3, 1) : QDate(2026, 3, 31));
        QCOMPARE(screen->live().from, from);
        QCOMPARE(screen->live().to, to);
        QCOMPARE(screen->fromChip()->text(), u("من ") + QueryInventoryReportScreen::formatPeriodDay(from));
        // The one movement of Tea is on 5 March.
        const bool holdsIt = from <= QDate(2026, 3, 5) && to >= QDate(2026, 3, 5);
        // Worked through for the four rows: 10 April alone and 1 February alone miss the movement
        // and show the empty notice; 5 to 31 March and 1 to 6 March include the 5th and show one
        // row.
        QCOMPARE(screen->live().rows.size(), holdsIt ? 1 : 0);
        QCOMPARE(screen->emptyLabel()->isVisibleTo(screen.get()), !holdsIt);
        // An empty optional is how a picker tells that the user backed out.
        QueryInventoryReportScreen::datePicker() = [](QWidget*, const QDate&, auto answer) { answer(std::nullopt); };
        // A copy, so the comparison below is with the period before the pick and not with the
        // screen's current state.
        const InventoryReportLive kept = screen->live();
        screen->onPickPeriodDate(true); // cancelled: nothing changes
        // The answer came within the call, so a reload caused by it would already show here.
        QVERIFY(!screen->isLoading());
        QCOMPARE(screen->live().from, kept.from);
    }

    // Picking products again replaces the selection, offers the current one as the starting point,
    // and keeps the order in which the products come back.
    void productsButtonPicksAgain() {
        Shop s;
        auto screen = openScreen(s, Kind::productMovement, {{s.tea, QStringLiteral("Tea")}});
        QCOMPARE(screen->productsButton()->text(), QStringLiteral("Tea"));
        QStringList offered;
        QueryInventoryReportScreen::productPicker() = [&](QWidget*, AccountingService&, const QStringList& initial,
                                                          const auto& picked) {
            offered = initial;
            // Coffee comes first here although Tea was the one selected before, so the checks
            // below can tell the picked order from any other.
            picked({{s.coffee, QStringLiteral("Coffee")}, {s.tea, QStringLiteral("Tea")}});
        };
        screen->onPickProducts();
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(offered, QStringList{s.tea});
        QCOMPARE(screen->live().productIds, (QStringList{s.coffee, s.tea}));
        QCOMPARE(screen->live().productName, u("Coffee، Tea"));
        // With a single product the button bears its name, as above; from two on it gives the
        // number, while the PDF title still spells out the names.
        QCOMPARE(screen->productsButton()->text(), u("الأصناف (2)"));
        // Each product has one movement in March, hence two rows.
        QCOMPARE(screen->live().rows.size(), 2);
        QCOMPARE(screen->pdfTitle(), u("حركة منتج — Coffee، Tea — كل المخازن"));
        // A picker that does not call back stands for a cancelled pick: the two products stay.
        QueryInventoryReportScreen::productPicker() = [](QWidget*, AccountingService&, const QStringList&,
                                                         const auto&) {};
        screen->onPickProducts();
        QCOMPARE(screen->live().productIds.size(), 2);
    }

    // Two ways to print: printPdf() gives the rows the search has left, printAllRows() gives the
    // rows as loaded, whatever stands in the search field.
    void screenPdfFollowsTheSearchAndTheHostPdfDoesNot() {
        Shop s;
        auto screen = openScreen(s, Kind::stock);
        // Lower case and only part of the name: the search ignores case and matches inside
        // "Coffee".
        screen->searchField()->setText(QStringLiteral("cof"));
        QCOMPARE(screen->filteredRows().size(), 1);
        QCOMPARE(screen->tableModel()->rowCount(), 2); // the row and the totals
        screen->printPdf();
        // The PDF is built in the background, so _lastPdf holds the new document only once the
        // screen's tasks have settled.
        QVERIFY(backgroundTasksSettled(screen.get()));

        QVERIFY(!_lastPdf.isEmpty());
        QCOMPARE(_lastTitle, u("جرد مخزني — كل المخازن"));
        const QString shown = pdfTextOf(_lastPdf);
        QVERIFY2(shown.contains(QStringLiteral("Coffee")) && !shown.contains(QStringLiteral("Tea")), qPrintable(shown));
        QVERIFY(shown.contains(u("صنف"))); // the summary row
        // "cof" is still in the search field at this point, which is what makes Tea in the next
        // PDF a proof.
        screen->printAllRows();
        QVERIFY(backgroundTasksSettled(screen.get()));

        const QString all = pdfTextOf(_lastPdf);
        QVERIFY(all.contains(QStringLiteral("Tea")) && all.contains(QStringLiteral("Coffee")));
        QVERIFY(all.contains(u("صنف")));
        // A search that leaves nothing: the table gives way to the notice.
        screen->searchField()->setText(QStringLiteral("zzz"));
        QVERIFY(screen->emptyLabel()->isVisibleTo(screen.get()));
        // No totals row either: totals are added only when there are rows to add up.
        QCOMPARE(screen->tableModel()->rowCount(), 0);
        screen->printPdf();
        QVERIFY(backgroundTasksSettled(screen.get()));

        QVERIFY(pdfTextOf(_lastPdf).contains(u("لا توجد بيانات")));
    }

    // Follows the expiry report from its opening to its colours, totals and figures. The dates are
    // set relative to today, because the colours depend on how far away a date is.
    void expiryTableColoursAndTotals() {
        Shop s;
        // Tea expires in three days and gets the colour for the coming week; Coffee expired
        // yesterday.
        s.exec(QStringLiteral("UPDATE products SET expiryDate = '%1' WHERE name = 'Tea'")
                   .arg(QDate::currentDate().addDays(3).toString(Qt::ISODate)));
        s.exec(QStringLiteral("UPDATE products SET expiryDate = '%1' WHERE name = 'Coffee'")
                   .arg(QDate::currentDate().addDays(-1).toString(Qt::ISODate)));
        InventoryReportOpening::Request r;
        r.title = InventoryReportOpening::titleOf(Kind::expiry);
        r.from = QDate::currentDate().addDays(-10);
        r.to = QDate::currentDate();
        auto opened = InventoryReportOpening::open(s.service().reports(), s.service().inventory(), Kind::expiry, r);
        // The request ended today, but an expiry report looks ahead: the opening moves the end to
        // 90 days from now, without which Tea would fall outside.
        QCOMPARE(opened.live.to, QDate::currentDate().addDays(90));
        QueryInventoryReportScreen screen(s.service(), Kind::expiry, opened.title, opened.description, opened.live, {});
        InventoryReportTableModel* m = screen.tableModel();
        // Coffee (expired, in Main) first, then Tea in two warehouses, then the totals.
        QCOMPARE(m->rowCount(), 4);
        // Column 2 carries the colour. Rows come by expiry date, so expired Coffee is row 0 and
        // Tea follows.
        QCOMPARE(*m->cellColor(0, 2), AppTheme::instance().colors().invReportExpired);
        QCOMPARE(*m->cellColor(1, 2), AppTheme::instance().colors().invReportExpiryWeek);
        // The count is of rows, not of distinct products: Coffee in main and Tea in main and in
        // annex. Coffee's -2 in annex is left out, so the quantity is 3 + 5 + 2 = 10.
        QCOMPARE(m->index(3, 0).data().toString(), u("الإجمالي (3 صنف)"));
        QCOMPARE(m->index(3, 3).data().toString(), QStringLiteral("10"));
        QCOMPARE(screen.stats().expired, 1.0);
        QStringList labels;
        for (const InventoryFigureStrip::Figure& f : screen.figureStrip()->figures()) {
            labels << f.label + QLatin1Char('=') + f.value;
        }
        // The strip must agree with the totals row: 3 rows, a quantity of 10 and one item already
        // expired.
        QCOMPARE(labels, (QStringList{u("عدد الأصناف=3"), u("إجمالي الكمية=10"), u("منتهية / اليوم=1")}));
    }

    // Money in the table and the strip is written by the program's one rule
    // for amounts as one left-to-right run, so a right-to-left cell reads
    // "14.00 SAR" and "-14.00 SAR" as the other screens do, never the code
    // first; a movement total keeps its signs before the numbers.
    void moneyAndMovementTotalsReadInOrder_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("ar positive") << "ar" << 14.0 << QStringLiteral("\u200E14.00 SAR\u200E");
        QTest::newRow("ar grouped") << "ar" << 1234.5 << QStringLiteral("\u200E1,234.50 SAR\u200E");
        // The negative number has a pair of marks of its own inside the pair around the whole
        // amount; the first keeps the minus before the digits, the second keeps the currency after
        // them.
        QTest::newRow("ar negative") << "ar" << -14.0 << QStringLiteral("\u200E\u200E-14.00\u200E SAR\u200E");
        QTest::newRow("en negative") << "en" << -14.0 << QStringLiteral("\u200E\u200E-14.00\u200E SAR\u200E");
        // -0.001 rounds to 0.00 and must lose its sign, or the screen would show a negative zero.
        QTest::newRow("ar rounds to zero") << "ar" << -0.001 << QStringLiteral("\u200E0.00 SAR\u200E");
    }
    void moneyAndMovementTotalsReadInOrder() {
        QFETCH(QString, language);
        QFETCH(double, value);
        QFETCH(QString, text);
        // Set before the screen is opened, so the amounts are written under the language of the
        // row.
        AppLocaleState::instance().applySavedLanguageCode(language);
        Shop s;
        auto screen = openScreen(s, Kind::stock);
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->moneyText(value), text);
        // The stock value of Tea (7 at 2.00) in the table.
        InventoryReportTableModel* m = screen->tableModel();
        // The column is looked up by its heading, the last one defined for the stock report, so
        // the check holds if columns are added before it.
        int valueColumn = -1;
        for (int c = 0; c < m->columnCount(); ++c) {
            if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() ==
                InventoryReportTable::columns(Kind::stock).last().label) {
                valueColumn = c;
            }
        }
        QVERIFY(valueColumn >= 0);
        // Tea is in row 0 and is worth 7 × 2.00 = 14.00. Its text must be the same one moneyText()
        // gives, marks included.
        QCOMPARE(m->index(0, valueColumn).data().toString(), QStringLiteral("\u200E14.00 SAR\u200E"));

        auto moves = openScreen(s, Kind::productMovement, {{s.tea, QStringLiteral("Tea")}, {s.coffee, QStringLiteral("Coffee")}});
        QTRY_VERIFY(!moves->isLoading());
        InventoryReportTableModel* mm = moves->tableModel();
        // Collects the column keys in table order; a key's place in this list is then used as its
        // column in the model.
        const QStringList cols = [&] {
            QStringList out;
            for (const auto& c : InventoryReportTable::columns(Kind::productMovement)) {
                out << c.key;
            }
            return out;
        }();
        const int effect = int(cols.indexOf(QStringLiteral("quantityEffect")));
        QVERIFY(effect >= 0);
        // The last row is the totals row. Incoming and outgoing are kept apart and not netted:
        // Coffee's 4 in and Tea's 2 out read as +4 and -2, with the typographic minus sign U+2212.
        QCOMPARE(mm->index(mm->rowCount() - 1, effect).data().toString(), QStringLiteral("\u200E+4 / \u22122\u200E"));
        AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("ar"));
    }

    // Exercises the pick dialog without a database: the order of the ticks, the button that needs
    // at least one, and the search by barcode.
    void productPickKeepsTheOrderOfTicking() {
        std::vector<InventoryReportProductPickDialog::Product> products{
            {QStringLiteral("a"), QStringLiteral("Apple"), QStringLiteral("AB-1234")},
            {QStringLiteral("b"), QStringLiteral("Banana"), QString()},
            {QStringLiteral("c"), QStringLiteral("Cherry"), QStringLiteral("998877")}};
        // Ids no longer listed are dropped from the start.
        InventoryReportProductPickDialog dialog(products, {QStringLiteral("c"), QStringLiteral("gone"), QStringLiteral("a")});
        // Three ids were given, but "gone" is not among the products, so two count.
        QCOMPARE(dialog.countLabel()->text(), u("المحدد: 2"));
        // The preselected ids were given as c, then a, yet a comes first: an initial selection is
        // put in the order of the products.
        QCOMPARE(dialog.selection().front().id, QStringLiteral("a")); // catalogue order
        // Starting from a, c: taking a out leaves c, ticking b gives c, b, and ticking a again
        // puts it at the end. A product ticked again does not get its old place back.
        dialog.toggle(QStringLiteral("a"));
        dialog.toggle(QStringLiteral("b"));
        dialog.toggle(QStringLiteral("a"));
        QStringList order;
        for (const auto& p : dialog.selection()) {
            order << p.id;
        }
        QCOMPARE(order, (QStringList{"c", "b", "a"}));
        dialog.toggle(QStringLiteral("a"));
        dialog.toggle(QStringLiteral("b"));
        dialog.toggle(QStringLiteral("c"));
        QVERIFY(!dialog.showReportButton()->isEnabled());
        // A click on a disabled button does nothing, so the dialog's result stays at its initial
        // value, which equals Rejected.
        dialog.showReportButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected)); // never an empty list
        // Part of a barcode, any case; the ticks survive a new query.
        dialog.toggle(QStringLiteral("b"));
        dialog.searchField()->setText(QStringLiteral("ab-12"));
        // shown() holds positions in the product list, so 0 is Apple, whose barcode AB-1234
        // contains the text typed in lower case.
        QCOMPARE(dialog.shown(), std::vector<int>{0});
        dialog.searchField()->setText(QStringLiteral("none such"));
        QVERIFY(dialog.emptyLabel()->isVisibleTo(&dialog));
        // Banana is hidden by the search and stays ticked.
        QCOMPARE(dialog.selection().size(), size_t(1));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        InventoryReportProductPickDialog english(products, {QStringLiteral("b")});
        QCOMPARE(english.countLabel()->text(), QStringLiteral("1 selected"));
    }

    // With no products there is nothing to choose from: the call returns no dialog, shows a
    // message and does not call back.
    void productPickOnAnEmptyCatalogue() {
        ReportTestShop empty;
        QWidget host;
        host.show();
        bool picked = false;
        QVERIFY(!showInventoryProductMultiPick(empty.service(), &host, {},
                                               [&picked](const auto&) { picked = true; }));
        QVERIFY(!picked);
        QCOMPARE(SnackBar::lastMessage(), u("لا توجد أصناف."));
    }

    // The pick does not block. It returns the open dialog, and the products arrive through the
    // callback once the button is pressed.
    void productPickReturnsTheTickedProducts() {
        Shop s;
        QWidget host;
        host.show();
        // Optional, so that a callback that has not come can be told from one that came with an
        // empty list.
        std::optional<std::vector<InventoryReportOpening::Picked>> picked;
        // A QPointer, because the dialog deletes itself after it closes: the pointer turning null
        // at the end is the proof, where a plain one would dangle.
        QPointer<InventoryReportProductPickDialog> d = showInventoryProductMultiPick(
            s.service(), &host, {}, [&picked](const std::vector<InventoryReportOpening::Picked>& p) { picked = p; });
        // The call returns with the pick open over the host.
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->windowModality(), Qt::WindowModal);
        QVERIFY(!picked);
        d->toggle(s.coffee);
        d->toggle(s.tea);
        d->showReportButton()->click();
        QTRY_VERIFY(picked);
        QCOMPARE(picked->size(), size_t(2));
        // Coffee was ticked first and so comes first, before Tea.
        QCOMPARE(picked->front().name, QStringLiteral("Coffee"));
        QTRY_VERIFY(!d);
    }

    // A load that fails must leave a way out: the message, a retry button and a refresh that still
    // works, and then a normal report once the cause is gone.
    void fullReportFailedLoadOffersARetry() {
        Shop s;
        // Taking away a table the report's query needs makes the database itself refuse, so the
        // whole path of the error is run.
        s.exec(QStringLiteral("ALTER TABLE product_categories RENAME TO product_categories_away"));
        InventoryWarehouseSmartReportPage page(s.service(), QStringLiteral("SAR"), 2, {});
        page.resize(1200, 800);
        page.show();
        QTRY_VERIFY(!page.isLoading());
        QVERIFY(!page.errorText().isEmpty());
        QVERIFY(page.retryButton()->isVisibleTo(&page));
        QVERIFY(page.refreshButton()->isEnabled());
        QVERIFY(page.stateLabel()->text().contains(page.errorText()));
        // The table has to be back before the click, since the retry runs the same query again.
        s.exec(QStringLiteral("ALTER TABLE product_categories_away RENAME TO product_categories"));
        page.retryButton()->click();
        QTRY_VERIFY(!page.isLoading());
        QVERIFY(page.errorText().isEmpty());
        QCOMPARE(page.report().rows.size(), size_t(2));
    }

    // The full report on the plain shop: its rows, chips and totals first, then a warehouse
    // without stock, then a filter that leaves nothing, and what the PDF says in that case.
    void fullReportKeepsItsWarehouseChipsOnAnEmptyWarehouse() {
        Shop s;
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        InventoryWarehouseSmartReportPage page(s.service(), QStringLiteral("SAR"), 2, {});
        page.resize(1200, 800);
        page.show();
        QTRY_VERIFY(!page.isLoading());
        // Coffee: 3 and -2 make 1, both shown in its distribution.
        const auto shown = page.sortedFiltered();
        // Tea, Coffee and the totals row. Tea leads because the report is sorted by value: 7 × 2 =
        // 14 against 1 × 5 = 5.
        QCOMPARE(page.tableModel()->rowCount(), 3);
        QCOMPARE(page.tableModel()->index(0, WarehouseStockTableModel::NameColumn).data().toString(), QStringLiteral("Tea"));
        QCOMPARE(page.tableModel()->index(1, WarehouseStockTableModel::QtyColumn).data().toString(), QStringLiteral("1"));
        const QStringList chips = page.tableModel()->index(1, WarehouseStockTableModel::WarehousesColumn)
                                      .data(WarehouseStockTableModel::kChipsRole)
                                      .toStringList();
        QCOMPARE(chips.size(), 2);
        // Compared twice: once without the direction marks, for the words, and once with them,
        // built from the same helpers, so that the name and the figure each stay a run of their
        // own.
        QCOMPARE(BidiText::plain(chips.last()), QStringLiteral("W Annex: -2"));
        QCOMPARE(chips.last(), BidiText::name(QStringLiteral("W Annex")) + QStringLiteral(": ") +
                                   BidiText::unit(QStringLiteral("-2")));
        QVERIFY(shown.size() == 2);
        QCOMPARE(page.tableModel()->index(2, 0).data().toString(), QStringLiteral("Total (2 items)"));
        // One chip for all warehouses and one for each of the three.
        QCOMPARE(page.warehouseChipButtons().size(), 4);
        page.selectWarehouse(s.empty);
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.stateLabel()->text(), QStringLiteral("No products."));
        // The chips are the way back: if they went away with the rows, the user would be stuck on
        // the empty warehouse.
        QVERIFY(page.warehouseChips()->isVisibleTo(&page));
        // The first chip stands for all warehouses, as the two rows and the caption below show.
        page.warehouseChipButtons().front()->click();
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.report().rows.size(), size_t(2));
        QCOMPARE(page.caption(), QStringLiteral("Full inventory across all warehouses — sorted by value."));
        // Neither product is hidden, so this filter leaves 0 of 2. The notice differs from the one
        // for an empty warehouse: there are products, but none match.
        page.setFilter(WarehouseStockFilter::hidden);
        QCOMPARE(page.searchHint(), QStringLiteral("Search… (0 of 2)"));
        QCOMPARE(page.stateLabel()->text(), QStringLiteral("No matching products"));
        // The document actions stay; the PDF says there is nothing.
        QVERIFY(page.documentButtons().front()->isVisibleTo(&page));
        page.printPdf();
        QVERIFY(backgroundTasksSettled(&page));

        // No totals row in a document without rows, the same as in the table.
        const QString text = pdfTextOf(_lastPdf);
        QVERIFY2(text.contains(QStringLiteral("No data")) && !text.contains(QStringLiteral("Total")), qPrintable(text));
    }

    // A product stocked in many warehouses shows them in chips, the row as
    // tall as the chips and its wrapped name, the ones below zero first and
    // a "+N" mark for those past two lines; a hover lists every one. On a
    // wide sheet the
    // columns fit without sideways scrolling and the figures and barcodes
    // get the width of their widest value. A narrow sheet keeps a readable
    // width for each column and scrolls instead.
    void fullReportShowsEveryWarehouseAndFitsItsSheet_data() {
        // One case has room for the columns and one does not; the second column tells whether a
        // sideways scroll bar is expected.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("scrollsSideways");
        QTest::newRow("1600 wide") << 1500 << false;
        QTest::newRow("narrow") << 560 << true;
    }
    void fullReportShowsEveryWarehouseAndFitsItsSheet() {
        QFETCH(int, width);
        QFETCH(bool, scrollsSideways);
        Shop s;
        // Six more warehouses for Coffee, five with 100 to 104 and the last with -9999.5, a wide
        // figure below zero. With main and annex that makes eight chips.
        for (int i = 0; i < 6; ++i) {
            const QString name = QStringLiteral("Warehouse number %1 of the north").arg(i);
            s.shop.stock(s.coffee, s.shop.scope().addWarehouse(name), i == 5 ? -9999.5 : 100 + i);
        }
        // A long name and a long barcode at once: the name may wrap and make the row taller, the
        // barcode must get its full width.
        s.exec(QStringLiteral("UPDATE products SET barcode = '6291041500213999', name = 'Coffee beans of the "
                              "finest kind, roasted dark in small batches' WHERE id = '%1'").arg(s.coffee));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        InventoryWarehouseSmartReportPage page(s.service(), QStringLiteral("SAR"), 2, {});
        page.resize(width, 800);
        page.show();
        // Row heights and column widths are settled for a window that is really on show, so the
        // test waits for that before it measures.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(!page.isLoading());
        WarehouseStockTableView* t = page.table();
        const WarehouseStockTableModel* m = page.tableModel();
        // Found by name, because the stock added above can change the place of Coffee in a report
        // sorted by value.
        int coffee = -1;
        for (int row = 0; row < m->rowCount(); ++row) {
            if (m->index(row, WarehouseStockTableModel::NameColumn).data().toString().startsWith(QStringLiteral("Coffee"))) {
                coffee = row;
            }
        }
        QVERIFY(coffee >= 0);
        const QModelIndex chipsCell = m->index(coffee, WarehouseStockTableModel::WarehousesColumn);
        QCOMPARE(chipsCell.data(WarehouseStockTableModel::kChipsRole).toStringList().size(), 8);
        QVERIFY(chipsCell.data(WarehouseStockTableModel::kChipsBelowZeroRole).toList().contains(true));
        // The row holds every chip (and the whole name) the delegate places.
        QStyleOptionViewItem option;
        // A fresh option does not know the table's font, and the size hint depends on it.
        option.font = t->font();
        // The first check waits, as heights are adjusted after the rows are in; once it holds, the
        // name can be checked at once.
        QTRY_VERIFY(t->rowHeight(coffee) >= t->itemDelegate()->sizeHint(option, chipsCell).height());
        QVERIFY(t->rowHeight(coffee) >= t->itemDelegate()->sizeHint(option, m->index(coffee, 0)).height());
        // However many there are, the row keeps to two lines of chips; what
        // does not fit is listed whole on a hover.
        const QStringList every = WarehouseStockTableView::distributionText(chipsCell).split(QLatin1Char('\n'));
        QCOMPARE(every.size(), 8);
        // Just the -9999.5 entry contains "-9"; the other one below zero is the -2 of annex.
        QCOMPARE(every.filter(QStringLiteral("-9")).size(), 1);
        QTRY_COMPARE(t->horizontalScrollBar()->maximum() > 0, scrollsSideways);
        // Figures and the barcode are never shortened.
        QFont bold = t->font();
        // Measured in the heaviest weight, so the width is enough even where a cell is drawn bold,
        // with 16 pixels left over for the cell's margins.
        bold.setWeight(QFont::Black);
        for (int col : {int(WarehouseStockTableModel::ValueColumn), int(WarehouseStockTableModel::BarcodeColumn),
                        int(WarehouseStockTableModel::QtyColumn)}) {
            for (int row = 0; row < m->rowCount(); ++row) {
                const QString text = m->index(row, col).data().toString();
                QVERIFY2(QFontMetrics(bold).horizontalAdvance(text) + 16 <= t->columnWidth(col), qPrintable(text));
            }
        }
    }

    void fullReportExportCancelAndShare() {
        Shop s;
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        QTemporaryDir dir;
        InventoryWarehouseSmartReportPage page(s.service(), QStringLiteral("SAR"), 2, {});
        page.show();
        QTRY_VERIFY(!page.isLoading());
        QString proposed;
        auto& h = InventoryWarehouseSmartReportPage::handlers();
        const auto keep = h;
        h.chooseSavePath = [&](QWidget*, const QString& name, auto chosen) {
            proposed = name;
            chosen(dir.filePath(name));
        };
        QString sharedPath;
        h.share = [&](QWidget*, const QString& path, const QString&) { sharedPath = path; };
        page.exportPdf();
        QVERIFY(backgroundTasksSettled(&page));

        // The proposed name carries a date of eight digits and a time of six, so two exports do
        // not propose the same name unless made within one second.
        QVERIFY(QRegularExpression(QStringLiteral("^inventory_\\d{8}_\\d{6}\\.pdf$")).match(proposed).hasMatch());
        QVERIFY(QFile::exists(dir.filePath(proposed)));
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("PDF exported: ") + dir.filePath(proposed));
        QFile file(dir.filePath(proposed));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is read back from disk, so this checks what was written and not just the
        // message.
        const QString text = pdfTextOf(file.readAll());
        QVERIFY2(text.contains(QStringLiteral("Inventory report")) && text.contains(QStringLiteral("Total")) && text.contains(QStringLiteral("items")) &&
                     text.contains(QStringLiteral("Visible")),
                 qPrintable(text));
        // An empty answer is a cancelled save window. The check that sharedPath is still empty
        // shows that nothing was shared.
        h.chooseSavePath = [](QWidget*, const QString&, auto chosen) { chosen(std::nullopt); };
        page.sharePdf();
        QVERIFY(backgroundTasksSettled(&page));

        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("Save location selection was cancelled."));
        QVERIFY(sharedPath.isEmpty());
        // With a path given, the file has to exist by the time it is handed to the share call.
        h.chooseSavePath = [&](QWidget*, const QString& name, auto chosen) { chosen(dir.filePath(name)); };
        page.sharePdf();
        QVERIFY(backgroundTasksSettled(&page));

        QVERIFY(QFile::exists(sharedPath));
        h = keep;
    }

    // More products than a page: the first page shows with the figures
    // and the totals row of all of them, scrolling to the end reads the
    // following pages, a sort reads the first page again, and the PDF,
    // built on its worker, holds every row; a cancelled build gives none.
    void fullReportReadsPagesAsItScrollsAndPrintsEveryRow() {
        Shop s;
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        // Two full pages and part of a third, so the reading has to go on twice and then stop at a
        // page that is not full. "Item 449" further down being the last item means a page holds
        // 200 rows: 2 × 200 + 50 = 450 items.
        const int extra = WarehouseStockPages::kPageRows * 2 + 50;
        for (int i = 0; i < extra; ++i) {
            // Padded to three digits so that sorting by name gives the same order as the numbers;
            // otherwise "Item 99" would come after "Item 449".
            s.shop.product(QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0')), 1, 1);
        }
        // Tea and Coffee of the shop come on top of the new items.
        const int all = extra + 2;
        InventoryWarehouseSmartReportPage page(s.service(), QStringLiteral("SAR"), 2, {});
        page.resize(900, 600);
        page.show();
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.report().rows.size(), size_t(WarehouseStockPages::kPageRows));
        QVERIFY(page.hasMoreRows());
        // The figures cover the whole result although only the first page is loaded, so they can't
        // have been added up from the rows in the table.
        QCOMPARE(page.shownStats().count, double(all));
        const auto totalsRow = [&] {
            return page.tableModel()->index(page.tableModel()->rowCount() - 1, 0).data().toString();
        };
        QCOMPARE(totalsRow(), QStringLiteral("Total (%1 items)").arg(all));
        // Each scroll to the end may read one more page. The limit of ten turns keeps the test
        // from hanging if a page did not come.
        for (int i = 0; i < 10 && page.hasMoreRows(); ++i) {
            page.table()->scrollToBottom();
            QCoreApplication::processEvents();
        }
        QVERIFY(!page.hasMoreRows());
        QCOMPARE(page.report().rows.size(), size_t(all));
        QCOMPARE(page.tableModel()->rowCount(), all + 1);
        // The right number of rows could still hide one read twice and another missed where two
        // pages meet; a set of ids shows it.
        QSet<QString> ids;
        for (const auto& row : page.report().rows) {
            ids.insert(row.productId);
        }
        QCOMPARE(ids.size(), all); // no row twice
        // False asks for descending order: Tea, then the items from 449 down. The loaded pages are
        // dropped, as rows read in the old order would not fit behind the new first page.
        page.onSort(WarehouseStockTableModel::NameColumn, false);
        QCOMPARE(page.report().rows.size(), size_t(WarehouseStockPages::kPageRows));
        QCOMPARE(page.report().rows.front().name, QStringLiteral("Tea"));
        QCOMPARE(page.tableModel()->index(1, 0).data().toString(), QStringLiteral("Item 449"));
        QCOMPARE(totalsRow(), QStringLiteral("Total (%1 items)").arg(all));
        page.printPdf();
        QVERIFY(backgroundTasksSettled(&page));

        // One "Visible" cell per row (the narrow name cells break their
        // words), then the totals row.
        const QString text = pdfTextOf(_lastPdf);
        // Counts one cell per row across the document, although the table has gone back to its
        // first page: the PDF reads the rows for itself.
        QCOMPARE(text.count(QStringLiteral("Visible")), all);
        QVERIFY2(text.contains(QStringLiteral("Coffee")) && text.contains(QStringLiteral("Total")) &&
                     text.contains(QString::number(all)),
                 qPrintable(text.right(400)));
        WarehouseStockPdfJob::Input input;
        // The job opens its own connection, so it is given the path of the database file and the
        // scope instead of the page's connection.
        input.databasePath = s.shop.db().databaseName();
        input.scope = WarehouseStockPages::scopeOf(s.service().context());
        // Already set before the build begins, which makes the outcome certain: no bytes, and
        // cancelled reported as such rather than as a failure.
        std::atomic_bool cancel = true;
        const WarehouseStockPdfJob::Built cancelled = WarehouseStockPdfJob::buildOnOwnConnection(input, {}, cancel);
        QVERIFY(cancelled.cancelled);
        QVERIFY(cancelled.bytes.isEmpty());
        cancel = false;
        qint64 lastRead = 0;
        // The same input with the flag lowered goes through. The progress has to end at the full
        // count, so the last report is not left short of it.
        const WarehouseStockPdfJob::Built whole =
            WarehouseStockPdfJob::buildOnOwnConnection(input, [&](qint64 read, qint64) { lastRead = read; }, cancel);
        QVERIFY2(whole.failure.isEmpty(), qPrintable(whole.failure));
        QCOMPARE(whole.rows, qint64(all));
        QCOMPARE(lastRead, qint64(all));
    }

    // The rule in three cases: a plain wheel passes through, shift turns a purely vertical move
    // sideways, and a move that already has a sideways part is left as it is.
    void wheelAndDragScrolling_data() {
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QPoint>("amounts");
        QTest::newRow("plain") << QPoint(0, 60) << false << QPoint(0, 60);
        QTest::newRow("shift turns sideways") << QPoint(0, 60) << true << QPoint(60, 0);
        QTest::newRow("shift with a sideways part") << QPoint(10, 60) << true << QPoint(10, 60);
    }
    void wheelAndDragScrolling() {
        QFETCH(QPoint, delta);
        QFETCH(bool, shift);
        QFETCH(QPoint, amounts);
        // The rule is a static function of its input, so it is tested without a table or real
        // wheel events.
        QCOMPARE(WarehouseStockTableView::wheelAmounts(delta, shift), amounts);
    }

    // A scroll far past either end has to stop at the bar's limit. Sixty products are enough to
    // make the table taller than the page.
    void scrollingStopsAtTheEnds() {
        Shop s;
        for (int i = 0; i < 60; ++i) {
            s.shop.product(QStringLiteral("P%1").arg(i), 1, 1);
        }
        InventoryWarehouseSmartReportPage page(s.service(), QStringLiteral("SAR"), 2, {});
        page.resize(700, 500);
        page.show();
        QTRY_VERIFY(!page.isLoading());
        WarehouseStockTableView* t = page.table();
        QScrollBar* v = t->verticalScrollBar();
        QVERIFY(v->maximum() > 0);
        t->scrollTableBy(0, 100000);
        QCOMPARE(v->value(), v->maximum());
        t->scrollTableBy(0, -100000);
        QCOMPARE(v->value(), 0);
        QScrollBar* h = t->horizontalScrollBar();
        t->scrollTableBy(50, 0);
        // The sideways range depends on the columns and may be less than 50, or nothing; the bar
        // then stops at its maximum.
        QCOMPARE(h->value(), std::min(50, h->maximum()));
    }

    // Goes through the module's reports menu entry by entry and notes which report opens, so both
    // the titles and their order in the menu are checked.
    void moduleMenuOpensEachReport() {
        Shop s;
        InventoryScreen::Inputs in;
        in.currencyCode = QStringLiteral("SAR");
        QTemporaryDir dir;
        DomainContext& context = s.service().context();
        // The store settings are backed by a file in the temporary folder, which is removed at the
        // end of the test.
        context.setStoreSettings(std::make_shared<HeldStoreSettings>(
            context.changes(), dir.filePath(QStringLiteral("store_settings.json"))));
        InventoryScreen screen(s.service(), in);
        screen.resize(1400, 900);
        screen.show();
        // Reports that need products would otherwise wait for a choice; this one picks Tea at
        // once, which is why its name stands in the movement report's title below.
        QueryInventoryReportScreen::productPicker() = [&](QWidget*, AccountingService&, const QStringList&,
                                                          const auto& picked) {
            picked({{s.tea, QStringLiteral("Tea")}});
        };
        QStringList opened;
        for (const auto& entry : screen.reportsMenuEntries()) {
            // The menu also holds an entry that does not open a report dialog, so it is left out.
            if (entry.value == QLatin1String("trash")) {
                continue;
            }
            const bool full = entry.value == QLatin1String("warehouse_report");
            ModalScript script;
            // The script is set before the action that opens the dialog, and waits for the object
            // name that belongs to the entry: the full report has a dialog of its own.
            script.then(full ? QStringLiteral("inventoryFullReportDialog") : QStringLiteral("inventoryQueryReportDialog"),
                        [&](QWidget* w) {
                            if (auto* r = w->findChild<QueryInventoryReportScreen*>()) {
                                // The title is taken before the click, since the click closes the
                                // dialog that holds the screen.
                                opened << r->title();
                                r->backButton()->click(); // the back button closes the dialog
                            } else if (w->findChild<InventoryWarehouseSmartReportPage*>()) {
                                opened << QStringLiteral("full");
                                static_cast<QDialog*>(w)->accept();
                            }
                        });
            screen.onInventoryReportsAction(entry.value);
            QTRY_VERIFY2(script.finished(), qPrintable(entry.value));
            // The next entry must not start while the last dialog is still up, or its script could
            // meet the wrong window.
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }
        QCOMPARE(opened, (QStringList{"full", u("جرد مخزني"), u("جرد مخزني حسب التصنيف"), u("جرد مخزني لصنف"),
                                      u("تقرير بالمنتجات حسب تاريخ الإنتهاء"), u("حركة منتج — Tea"),
                                      u("تقرير بالمنتجات التالفة")}));
    }

    // As the program runs it, the module's report titles open in the report
    // dialog (its preparing notice, search and period line), each with its
    // own screen inside.
    void moduleTitlesOpenInTheReportDialog() {
        Shop s;
        InventoryScreen::Inputs in;
        in.currencyCode = QStringLiteral("SAR");
        QTemporaryDir dir;
        DomainContext& context = s.service().context();
        context.setStoreSettings(std::make_shared<HeldStoreSettings>(
            context.changes(), dir.filePath(QStringLiteral("store_settings.json"))));
        // From here on the module's reports go through this opener and not through the plain
        // dialogs the menu test above expects. It is emptied again after the loop for that reason.
        InventoryReportOpeners::smartReportOpener() = QueryReportSmartDialog::inventoryReportOpener();
        InventoryScreen screen(s.service(), in);
        screen.resize(1400, 900);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QueryInventoryReportScreen::productPicker() = [&](QWidget*, AccountingService&, const QStringList&,
                                                          const auto& picked) {
            picked({{s.tea, QStringLiteral("Tea")}});
        };
        QStringList opened;
        for (const auto& r : InventoryModuleMenus::queryReports()) {
            screen.onInventoryReportsAction(r.value);
            QueryReportSmartDialog* dialog = nullptr;
            // The search runs again at each poll, as the dialog comes only after its rows are
            // read; the assignment keeps the dialog found last.
            QTRY_VERIFY((dialog = screen.findChild<QueryReportSmartDialog*>()) && dialog->isVisible());
            auto* report = qobject_cast<QueryInventoryReportScreen*>(dialog->view());
            QVERIFY2(report, qPrintable(r.value));
            QVERIFY(dialog->titleLabel() && !dialog->titleLabel()->text().isEmpty());
            opened << report->title();
            dialog->close();
            // Waits until the closed dialog is gone and not merely hidden, so that the next turn
            // does not find the old one.
            QTRY_VERIFY(!screen.findChild<QueryReportSmartDialog*>());
        }
        InventoryReportOpeners::smartReportOpener() = {};
        QCOMPARE(opened.size(), InventoryModuleMenus::queryReports().size());
        QVERIFY(opened.contains(u("جرد مخزني")));
    }

    // Opens the stock report from the hub, compares it with rows read directly, prints from the
    // dialog's own button, and then tries again with a role that may not view reports.
    void hubOpensTheSameScreenAndPrintsEveryRow() {
        Shop s;
        QWidget host;
        host.show();
        QueryReportRequest request;
        request.report = ReportId::StockCount;
        request.from = QDate(2026, 3, 1);
        request.to = QDate(2026, 3, 31);
        // Its first rows are read on a worker: the dialog comes once read.
        std::unique_ptr<QueryReportSmartDialog> dialog;
        // Nothing is returned at once; the dialog comes through the callback and belongs to the
        // test from then on.
        QVERIFY(!QueryReportSmartDialog::create(&host, s.service(), request,
                                                [&](QueryReportSmartDialog* late) { dialog.reset(late); }));
        QTRY_VERIFY(dialog);
        auto* screen = qobject_cast<QueryInventoryReportScreen*>(dialog->view());
        QVERIFY(screen);
        // The rows read on the worker are those read here.
        InventoryReportOpening::Request here;
        here.title = InventoryReportOpening::titleOf(Kind::stock);
        here.from = request.from;
        here.to = request.to;
        const auto direct = InventoryReportOpening::open(s.service().reports(), s.service().inventory(), Kind::stock, here);
        QVERIFY(!direct.live.rows.isEmpty());
        // The read on the worker must match one made here with the same title and period.
        QCOMPARE(screen->live().rows, direct.live.rows);
        QCOMPARE(screen->title(), direct.title);
        QVERIFY(!screen->backButton() && !screen->pdfButton()); // the dialog draws the bar
        QVERIFY(dialog->printButton()->isEnabled());
        // A search that hides Coffee; the dialog's print has to include it all the same, unlike
        // the print of the screen itself.
        screen->searchField()->setText(QStringLiteral("tea"));
        dialog->printButton()->click();
        QVERIFY(backgroundTasksSettled(screen));
        QVERIFY(pdfTextOf(_lastPdf).contains(QStringLiteral("Coffee")));
        // Without the right to view reports the hub opens nothing and
        // reads nothing.
        s.shop.scope().signInAs(QStringLiteral("cashier"));
        bool came = false;
        // A null return alone would prove nothing, because an allowed report also returns null
        // while it is read. Hence the two further checks: no task is running for the host, and no
        // dialog comes later.
        QVERIFY(!QueryReportSmartDialog::create(&host, s.service(), request,
                                                [&](QueryReportSmartDialog* late) {
                                                    came = true;
                                                    delete late;
                                                }));
        QVERIFY(BackgroundTask::runningOf(&host).isEmpty());
        QVERIFY(queuedEventsRun());
        QVERIFY(!came);
    }
    // The report screens are right to left in both languages; their headers,
    // title, search hint and warehouse label are the text table's wording of
    // the language the screen was made in, and the few texts the table gives
    // in English (retry) are English there.
    void textsFollowTheLanguage_data() { everyKindInBothLanguages(); }
    void textsFollowTheLanguage() {
        QFETCH(int, kind);
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        Shop s;
        // Tea is passed for each kind, so the ones that need a product have one.
        auto screen = openScreen(s, Kind(kind), {{s.tea, QStringLiteral("Tea")}});
        QTRY_VERIFY(!screen->isLoadingWarehouses());
        QCOMPARE(screen->layoutDirection(), Qt::RightToLeft);
        const QList<QueryReportColumn> columns = InventoryReportTable::columns(Kind(kind));
        QCOMPARE(screen->tableModel()->columnCount(), columns.size());
        for (int i = 0; i < columns.size(); ++i) {
            QCOMPARE(screen->tableModel()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(),
                     columns.at(i).label);
        }
        // The movement report puts the product's name in its title, so it does not equal the bare
        // title of its kind.
        if (Kind(kind) != Kind::productMovement) {
            QCOMPARE(screen->title(), InventoryReportOpening::titleOf(Kind(kind)));
        }
        QCOMPARE(screen->warehouseList()->itemText(0), u("كل المخازن"));
        // The retry button is there from the start, hidden while nothing has failed, so it is
        // searched for among all the push buttons.
        const auto retry = screen->findChildren<QPushButton*>();
        QVERIFY(std::any_of(retry.begin(), retry.end(), [&](QPushButton* b) {
            return b->text() == (english ? QStringLiteral("Retry") : u("إعادة المحاولة"));
        }));
    }
    // A report left open while the interface language changes tells every
    // text again in the new language (its title, headings, buttons, hints,
    // empty text, figures and the money of its rows), just as one opened in
    // that language: each of the six kinds and the full report, both ways.
    void followsALanguageSwitchWhileOpen_data() {
        QTest::addColumn<int>("kind"); // -1: the full inventory report
        QTest::addColumn<bool>("toEnglish");
        // The six kinds by number, and -1 for the full report, which is a different class and has
        // no kind. Two directions each make fourteen rows.
        for (int k : {int(Kind::stock), int(Kind::byCategory), int(Kind::singleProduct), int(Kind::expiry),
                      int(Kind::productMovement), int(Kind::damaged), -1}) {
            for (bool toEnglish : {true, false}) {
                const QByteArray tag = (k < 0 ? QByteArray("full") : QByteArray::number(k)) +
                                       (toEnglish ? " ar-en" : " en-ar");
                QTest::newRow(tag.constData()) << k << toEnglish;
            }
        }
    }
    // Opens a report in one language, switches, opens a second one in the new language, and
    // compares the two text by text. The fresh one serves as the expected result, so no wording is
    // written down here.
    void followsALanguageSwitchWhileOpen() {
        QFETCH(int, kind);
        QFETCH(bool, toEnglish);
        const auto language = [](bool english) {
            AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                           : AppLocaleState::Language::Arabic);
        };
        Shop s;
        // All products get a date five days ahead, so the expiry report has rows whose texts can
        // be compared.
        s.exec(QStringLiteral("UPDATE products SET expiryDate = '%1'")
                   .arg(QDate::currentDate().addDays(5).toString(Qt::ISODate)));
        // A movement marked as damage gives the damage report something to show.
        s.shop.movement(s.tea, "2026-03-07T10:00:00.000", "out", 1, s.main, QStringLiteral("damage"));
        // A currency with an English name, so the money reads differently.
        const QString currency = u("ريال");
        QueryInventoryReportScreen::productPicker() = [&](QWidget*, AccountingService&, const QStringList&,
                                                          const auto& picked) {
            picked({{s.tea, QStringLiteral("Tea")}});
        };
        // Gives either the full page or a screen of the wanted kind as a plain widget, so the
        // comparison below needs no cases. Both are opened the same way before and after the
        // switch.
        const auto open = [&]() -> std::unique_ptr<QWidget> {
            if (kind < 0) {
                auto page = std::make_unique<InventoryWarehouseSmartReportPage>(s.service(), currency, 2,
                                                                                std::function<void()>{});
                page->resize(1200, 800);
                page->show();
                // QTRY_VERIFY contains a bare return, which does not compile in a function that
                // returns a value; the small inner lambda gives it a void function to leave. A
                // failed wait is recorded, and the outer lambda goes on.
                [&] { QTRY_VERIFY(!page->isLoading()); }();
                return page;
            }
            InventoryReportOpeners::Request request;
            request.report = InventoryReportOpening::reportOf(Kind(kind));
            request.from = QDate(2026, 3, 1);
            request.to = QDate(2026, 3, 31);
            request.currencyCode = currency;
            request.onEmbeddedClose = [] {};
            std::unique_ptr<QueryInventoryReportScreen> screen;
            // The screen can come as the return value or through the callback, and either way it
            // ends in the same pointer. Nothing waits here for a late one: if neither has come,
            // the caller gets null and its QVERIFY fails.
            if (QueryInventoryReportScreen* now = InventoryReportOpeners::build(
                    nullptr, s.service(), request, [&](QueryInventoryReportScreen* late) { screen.reset(late); })) {
                screen.reset(now);
            }
            if (!screen) {
                return nullptr;
            }
            screen->resize(1200, 800);
            screen->show();
            [&] { QTRY_VERIFY(!screen->isLoadingWarehouses()); }();
            return screen;
        };
        // The starting language is the opposite of the target.
        language(!toEnglish);
        std::unique_ptr<QWidget> left = open();
        QVERIFY(left);
        const QStringList before = textsOf(left.get());
        language(toEnglish);
        // Gives texts that are renewed in a later turn the chance to change before they are read.
        QVERIFY(queuedEventsRun());
        std::unique_ptr<QWidget> fresh = open();
        QVERIFY(fresh);
        QVERIFY(queuedEventsRun());
        const QStringList switched = textsOf(left.get());
        const QStringList made = textsOf(fresh.get());
        // If both languages gave the same texts, the comparison would pass without showing that
        // anything followed the switch.
        QVERIFY(before != made); // something to follow
        // Checked first, as the loop uses one index for both lists.
        QCOMPARE(switched.size(), made.size());
        // Compared entry by entry, so a failure names the one widget that differs and not two long
        // lists.
        for (qsizetype i = 0; i < made.size(); ++i) {
            QCOMPARE(switched.at(i), made.at(i));
        }
    }
    // A screen opened with its rows read on a worker draws its frame first
    // and lays in its rows a turn later; once whole it looks exactly as one
    // made with its rows at hand: each kind, in both languages.
    void readOnAWorkerLooksTheSame_data() { everyKindInBothLanguages(); }
    // Makes the same screen twice, once through a worker and once with the rows read on the spot,
    // and compares the finished pictures pixel by pixel.
    void readOnAWorkerLooksTheSame() {
        QFETCH(int, kind);
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        Shop s;
        QueryInventoryReportScreen::productPicker() = [&](QWidget*, AccountingService&, const QStringList&,
                                                          const auto& picked) {
            picked({{s.tea, QStringLiteral("Tea")}});
        };
        InventoryReportOpeners::Request request;
        request.report = InventoryReportOpening::reportOf(Kind(kind));
        request.from = QDate(2026, 3, 1);
        request.to = QDate(2026, 3, 31);
        request.currencyCode = QStringLiteral("SAR");
        QWidget host;
        host.resize(1200, 800);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        std::unique_ptr<QueryInventoryReportScreen> read;
        // With a host given, the read goes to a worker and the call returns null; with a null
        // host, further down, the screen is at hand when the call returns.
        QVERIFY(!InventoryReportOpeners::build(&host, s.service(), request,
                                               [&](QueryInventoryReportScreen* late) { read.reset(late); }));
        QTRY_VERIFY(read);
        read->setParent(&host);
        // Both screens get the same parent and the same rectangle, as a difference in size alone
        // would make the pictures differ.
        read->setGeometry(host.rect());
        read->show();
        // The frame first, with its figures; the rows follow.
        QVERIFY(read->isLoading());
        QCOMPARE(read->figureStrip()->figures().isEmpty(), false);
        // Rows and warehouse list finish separately, and a picture taken before both are in would
        // differ from the other screen's.
        QTRY_VERIFY(!read->isLoading() && !read->isLoadingWarehouses());
        QVERIFY(queuedEventsRun());
        std::unique_ptr<QueryInventoryReportScreen> here;
        if (QueryInventoryReportScreen* now = InventoryReportOpeners::build(
                nullptr, s.service(), request, [&](QueryInventoryReportScreen* late) { here.reset(late); })) {
            here.reset(now);
        }
        QVERIFY(here);
        here->setParent(&host);
        here->setGeometry(host.rect());
        here->show();
        QTRY_VERIFY(!here->isLoadingWarehouses());
        QVERIFY(queuedEventsRun());
        const QImage a = read->grab().toImage();
        // Taken away before the second picture, so the two do not lie over each other in the host.
        read->hide();
        const QImage b = here->grab().toImage();
        QCOMPARE(a.size(), b.size());
        // QImage compares the content of the pixels, so a single one that differs is enough to
        // fail.
        QVERIFY(a == b);
    }
    // With RUZIDOV_SCREENSHOT_DIR set, each screen at 1600×1000 and
    // 1024×700 in both languages is saved as a picture to look at.
    void pictures_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ar-large") << false << QSize(1600, 1000);
        QTest::newRow("ar-small") << false << QSize(1024, 700);
        QTest::newRow("en-large") << true << QSize(1600, 1000);
        QTest::newRow("en-small") << true << QSize(1024, 700);
    }
    // Makes pictures for a person to judge; apart from the waits it checks nothing about how they
    // look.
    void pictures() {
        QFETCH(bool, english);
        QFETCH(QSize, size);
        const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        if (dir.isEmpty()) {
            // QSKIP leaves the function, so without a folder each of the four rows is reported as
            // skipped, not as passed.
            QSKIP("pictures only with RUZIDOV_SCREENSHOT_DIR");
        }
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English : AppLocaleState::Language::Arabic);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        Shop s;
        s.exec(QStringLiteral("UPDATE products SET expiryDate = '%1' WHERE name = 'Tea'")
                   .arg(QDate::currentDate().addDays(5).toString(Qt::ISODate)));
        // Sizes and shows the widget and lets its pending events run before the picture is taken.
        // The tag of the row is part of the file name, so the four rows do not overwrite each
        // other.
        const auto save = [&](QWidget* w, const QString& name) {
            w->resize(size);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QVERIFY(queuedEventsRun());
            w->grab().save(dir + QLatin1Char('/') + name + QLatin1Char('-') + tag + QStringLiteral(".png"));
        };
        for (Kind kind : {Kind::stock, Kind::byCategory, Kind::singleProduct, Kind::expiry, Kind::productMovement,
                          Kind::damaged}) {
            std::vector<InventoryReportOpening::Picked> picked;
            // Kinds that need products get both; the others are opened without.
            if (InventoryReportOpening::needsProducts(kind)) {
                picked = {{s.tea, QStringLiteral("Tea")}, {s.coffee, QStringLiteral("Coffee")}};
            }
            auto screen = openScreen(s, kind, std::move(picked));
            QTRY_VERIFY(!screen->isLoadingWarehouses());
            save(screen.get(), QStringLiteral("inventory-report-%1").arg(int(kind)));
        }
        InventoryWarehouseSmartReportPage page(s.service(), QStringLiteral("SAR"), 2, {});
        QTRY_VERIFY(!page.isLoading());
        save(&page, QStringLiteral("full-inventory-report"));
        // The same after a switch from the other language while open.
        {
            // Opened in the other language first and switched before the picture, so these can be
            // held against the ones opened directly in this language.
            AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::Arabic
                                                           : AppLocaleState::Language::English);
            auto stock = openScreen(s, Kind::byCategory);
            InventoryWarehouseSmartReportPage switched(s.service(), QStringLiteral("SAR"), 2, {});
            QTRY_VERIFY(!stock->isLoadingWarehouses() && !switched.isLoading());
            AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                           : AppLocaleState::Language::Arabic);
            save(stock.get(), QStringLiteral("inventory-report-1-switched"));
            save(&switched, QStringLiteral("full-inventory-report-switched"));
        }
        std::vector<InventoryReportProductPickDialog::Product> products{
            {s.tea, QStringLiteral("Tea"), QStringLiteral("6281000001")}, {s.coffee, QStringLiteral("Coffee"), {}}};
        InventoryReportProductPickDialog pick(products, {s.tea});
        pick.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pick));
        QVERIFY(queuedEventsRun());
        pick.grab().save(dir + QStringLiteral("/product-pick-") + tag + QStringLiteral(".png"));
        // The PDF is turned into pictures in the same folder instead of being kept. init() puts
        // the usual output back before the next row, which matters because this one refers to
        // locals.
        QueryInventoryReportScreen::pdfOutput() = [&](QWidget*, const QByteArray& pdf, const QString&) {
            PdfProbe(pdf).renderPng(dir + QStringLiteral("/inventory-report-pdf-") + tag, 60);
        };
        auto stock = openScreen(s, Kind::stock);
        stock->printPdf();
        // The hook writes its files only when the background build is done, so the test may not
        // end before that.
        QVERIFY(backgroundTasksSettled(stock.get()));

        InventoryWarehouseSmartReportPage::handlers().preview = [&](QWidget*, const QByteArray& pdf, const QString&) {
            PdfProbe(pdf).renderPng(dir + QStringLiteral("/full-inventory-report-pdf-") + tag, 60);
        };
        page.printPdf();
        QVERIFY(backgroundTasksSettled(&page));

    }
};

// QTEST_MAIN supplies main() with the QApplication the widgets need. The .moc file is included
// after it because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestInventoryReportScreens)
#include "tst_inventory_report_screens.moc"

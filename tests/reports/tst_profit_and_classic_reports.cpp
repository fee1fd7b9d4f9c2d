// Profit by product and the classic reports on a real database: the profit
// order, margin and colours, the search and strip, the PDF by name without
// totals; the classic page's four sections with the newest 50 cash rows
// (read alone, not the whole cash book), the balance wording, the period
// notes and the PDF with one table of its own per section; the hub showing
// the classic page at start; the home's invoice preview of a tapped
// invoice. Saves pictures when RUZIDOV_SCREENSHOT_DIR is set.
#include "home/ui/home_invoice_pdf_preview.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "partners/partner_balance_row.h"
#include "reports/classic_report_formatters.h"
#include "reports/query_report_formatters.h"
#include "reports/classic_reports_reader.h"
#include "reports/reports_service.h"
#include "domain/accounting_service.h"
#include "reports/report_sql.h"
#include "reports/ui/classic_reports_screen.h"
#include "reports/ui/queries_screen.h"
#include "reports/ui/query_profit_by_product_screen.h"
#include "reports/ui/query_profit_card.h"
#include "reports/ui/query_reports_dispatcher.h"
#include "reports/ui/report_parameter_pickers.h"
#include "reports/ui/report_summary_strip.h"
#include "support/background_tasks_settled.h"
#include "support/pdf_probe.h"
#include "support/report_test_shop.h"
#include "support/sqlite_work_count.h"
#include "ui_kit/adaptive_data_table.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dual_axis_scroll_view.h"
#include "ui_kit/fitted_value_label.h"
#include "support/queued_events.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QSignalSpy>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QProgressDialog>
#include <QThreadPool>
#include "reports/ui/report_picker_dialogs.h"
#include "reports/ui/query_report_result_screen.h"
#include <QListWidget>
#include <QApplication>
#include <QPointer>
#include <QtTest>

namespace {
// The fixed month the dispatcher tests ask for. Their sales are dated 2026-03-05 so that they fall
// inside it whatever day the tests run on.
const QDate kFrom(2026, 3, 1);
const QDate kTo(2026, 3, 31);
// The Arabic texts in this file are plain narrow literals, so they are decoded here as UTF-8.
// Comparing them without this would depend on how a narrow literal converts to QString.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
using Item = ReportTestShop::Item;

// Without the environment variable this returns before it touches the widget, so a test may call
// it unconditionally and an ordinary run writes nothing.
void savePicture(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
    if (dir.isEmpty()) {
        return;
    }
    // Layout and polish events that are still queued run first, otherwise the grab could show the
    // widget before its contents have taken their places.
    QCoreApplication::processEvents();
    w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The profit is derived here and not passed in, so a row can't contradict itself: revenue 8 and
// cost 10 give a profit of -2. The initializer follows the field order of ProductProfitRow, which
// the compiler would not check for the four doubles.
ProductProfitRow profitRow(const QString& name, double qty, double revenue, double cost) {
    return {name, qty, revenue, cost, revenue - cost};
}

// Keeps the order of the cards, so comparing the result with a list checks which products are
// shown and also their order on the screen.
QStringList names(const QList<QueryProfitCard*>& cards) {
    QStringList out;
    for (QueryProfitCard* c : cards) {
        out << c->figures().name;
    }
    return out;
}

// Sets just the name and the balance, and the other fields keep the defaults of the row type. The
// wording test needs no more than the sign and size of the balance.
PartnerBalanceRow balance(const QString& name, double due) {
    PartnerBalanceRow r;
    r.name = name;
    r.balanceDue = due;
    return r;
}

// Pickers that show no dialog, for reports that ask for nothing but the warehouse. The customer,
// supplier and expense overrides never call their callback, so a report that needs one of them
// would wait for an answer that doesn't come; the customer test uses ReportPickerDialogs instead.
class AllWarehouses : public ReportParameterPickers {
public:
    void pickCustomer(QWidget*, AccountingService&, Picked) override {}
    void pickSupplier(QWidget*, AccountingService&, Picked) override {}
    void pickExpenseTitle(QWidget*, AccountingService&, Picked) override {}
    void pickWarehouseScope(QWidget*, AccountingService&, const std::optional<QString>&, bool,
                            ScopePicked picked) override {
        // Answers before the call returns, with a label and no warehouse id. The label comes back
        // at the end of the profit screen's subtitle, where the dispatcher test looks for it.
        picked(ReportWarehouseScope{QStringLiteral("All"), std::nullopt});
    }
};

// A shown classic page whose load has finished.
std::unique_ptr<ClassicReportsScreen> classicShown(ReportTestShop& shop, ClassicReportsScreen::Inputs inputs = {},
                                                   QSize size = QSize(1200, 900)) {
    auto screen = std::make_unique<ClassicReportsScreen>(shop.service(), inputs);
    screen->resize(size);
    screen->show();
    // The load ends through the event loop, so the wait has to keep events running. After 10
    // seconds it only warns and still hands the page back: this helper is not a test function and
    // can't fail the test itself, so the caller's own checks do that on the half-loaded page.
    if (!QTest::qWaitFor([&] { return !screen->isLoading(); }, 10000)) {
        qWarning("the classic reports did not finish loading");
    }
    return screen;
}
} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the one without the suffix. Tests that need a database build a ReportTestShop of their own,
// so products, sales and cash rows don't carry over from one test to the next.
class TestProfitAndClassicReports : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test and every data row, also when a check has failed and left the test
    // early. That is why the resets live here and not at the end of the tests that need them.
    void cleanup() {
        // Most expected texts are Arabic, so a language left at English by one row would break the
        // tests after it.
        AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("ar"));
        // The output handlers outlive the test that sets them, and those lambdas hold references
        // to its local variables. Left in place, a later print would write into variables that no
        // longer exist.
        QueryProfitByProductScreen::pdfOutput() = nullptr;
        ClassicReportsScreen::pdfOutput() = nullptr;
    }

    // The margin is profit over revenue when there is revenue, else 0; the
    // colour follows the sign of the profit.
    void profitMarginAndColour_data() {
        QTest::addColumn<double>("revenue");
        QTest::addColumn<double>("cost");
        QTest::addColumn<QString>("margin");
        QTest::addColumn<bool>("loss");
        // With no revenue there is nothing to divide by, so the margin reads 0.0 while the row
        // still counts as a loss: 0 - 10 is below zero. Margin and colour are therefore decided
        // separately.
        QTest::newRow("given away with a cost") << 0.0 << 10.0 << u("0.0٪") << true;
        QTest::newRow("no cost price") << 50.0 << 0.0 << u("100.0٪") << false;
        // (8 - 10) / 8 is -25%. The expected text starts with U+200E, the left-to-right mark,
        // which keeps the minus sign on the left of the digits inside right-to-left text.
        QTest::newRow("sold below cost") << 8.0 << 10.0 << QString(QChar(0x200E)) + u("-25.0٪") << true;
        QTest::newRow("a third") << 30.0 << 20.0 << u("33.3٪") << false;
        // Dividing here would give 100%, since the profit equals the revenue. The expected 0.0
        // shows that revenue this small is treated as no revenue at all.
        QTest::newRow("tiny revenue") << 0.00005 << 0.0 << u("0.0٪") << false;
    }
    void profitMarginAndColour() {
        QFETCH(double, revenue);
        QFETCH(double, cost);
        QFETCH(QString, margin);
        QFETCH(bool, loss);
        ReportTestShop shop;
        QueryProfitByProductScreen::Inputs in;
        in.rows.append(profitRow(QStringLiteral("Tea"), 1, revenue, cost));
        QueryProfitByProductScreen screen(shop.service(), in);
        // The cards are made in later turns of the event loop, not in the constructor, so reading
        // them without this wait could find an empty list.
        QTRY_VERIFY(screen.cardsMade());
        QCOMPARE(screen.cards().size(), 1);
        const QueryProfitCard* card = screen.cards().first();
        QCOMPARE(card->figures().margin, margin);
        QCOMPARE(card->figures().loss, loss);
        QCOMPARE(card->profitColor().name(), loss ? QStringLiteral("#b91c1c") : QStringLiteral("#047857"));
        QCOMPARE(screen.strip()->iconLabels().size(), 4);
        // The fourth tile holds the total profit. With a single row the total equals that row's
        // profit, so the icon must have the same colour as the card.
        QCOMPARE(screen.strip()->tiles().at(3).iconColor.name(), loss ? QStringLiteral("#b91c1c") : QStringLiteral("#047857"));
    }

    // The widest figures a period gives (a loss of -9,999,999.99 on ten
    // million of revenue) are drawn whole in the strip's tiles at the width
    // of a small window and of a large one, in both languages.
    void widestFiguresAreShownWhole_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("english");
        // The row is named after the window, while the number is the narrower width the page
        // itself is resized to.
        QTest::newRow("1024 ar") << 1000 << false;
        QTest::newRow("1024 en") << 1000 << true;
        QTest::newRow("1600 ar") << 1560 << false;
        QTest::newRow("1600 en") << 1560 << true;
    }
    void widestFiguresAreShownWhole() {
        QFETCH(int, width);
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        ReportTestShop shop;
        QueryProfitByProductScreen::Inputs in;
        // 10,000,000.00 - 19,999,999.99 = -9,999,999.99. Being the only row, it is also the
        // strip's total, so the revenue, cost and profit tiles all carry their longest text, with
        // the currency added.
        in.rows.append(profitRow(QStringLiteral("Tea"), 9999, 10000000.00, 19999999.99));
        in.currencyCode = QStringLiteral("USD");
        QueryProfitByProductScreen screen(shop.service(), in);
        screen.resize(width, 800);
        screen.show();
        // The labels fit their text to the width they are given, so the check means something only
        // once the window is on screen and its layout has run.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCoreApplication::processEvents();
        for (const QLabel* value : screen.strip()->valueLabels()) {
            // The strip hands its labels out as plain QLabel. The cast fails if a tile stops using
            // the fitting label, and then there would be no way to ask whether the text is whole.
            const auto* figure = qobject_cast<const FittedValueLabel*>(value);
            QVERIFY(figure);
            QVERIFY2(figure->showsWhole(), qPrintable(QStringLiteral("%1 in %2").arg(figure->text()).arg(figure->width())));
        }
        // Makes sure the long figure really was in the tile. Without this, a shortened or
        // differently formatted amount would pass the width check trivially.
        QVERIFY(screen.strip()->tiles().at(3).value.contains(QStringLiteral("9,999,999.99")));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }

    // Cards by profit, highest first; the search keeps rows by name or by
    // their number texts and the strip totals what is kept.
    void profitOrderSearchAndStrip_data() {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("profitTile");
        QTest::addColumn<bool>("english");
        // The profits are Apple 10 - 5 = 5, Banana 112 - 45 = 67 and Cherry 12 - 15 = -3. Together
        // that is 69 on a revenue of 134, or 51.5%. The margin comes from the totals and is not
        // the mean of the products' margins.
        QTest::newRow("all") << "" << "" << QStringList{"Banana", "Apple", "Cherry"} << u("69.00  |  51.5٪") << false;
        QTest::newRow("name") << "" << "app" << QStringList{"Apple"} << u("5.00  |  50.0٪") << false;
        // "12" is found in Banana's revenue of 112.00 and in Cherry's of 12.00, and nowhere in
        // Apple's figures. The strip then shows 67 - 3 = 64 on 124, which is 51.6%.
        QTest::newRow("digits in amounts") << "" << "12" << QStringList{"Banana", "Cherry"} << u("64.00  |  51.6٪")
                                           << false;
        // The search ignores case: "cherry" finds "Cherry". The one row left gives -3 / 12 = -25%,
        // so a filtered total may be negative although the whole period made a profit.
        QTest::newRow("loss only") << "" << "cherry" << QStringList{"Cherry"} << u("-3.00  |  -25.0٪") << false;
        // The search looks in the amounts as the cards print them, and each of those carries the
        // currency. Searching for the currency therefore keeps every row.
        QTest::newRow("currency code keeps all") << "SAR" << "sar" << QStringList{"Banana", "Apple", "Cherry"}
                                                 << u("69.00 SAR  |  51.5٪") << false;
        // No row is kept, so the totals are zero and the margin is again 0.0 and not the result of
        // dividing by zero.
        QTest::newRow("nothing") << "" << "zzz" << QStringList{} << u("0.00  |  0.0٪") << false;
        // The store's Arabic currency name reads as the interface's language
        // reads it.
        QTest::newRow("arabic currency") << u("دولار") << "" << QStringList{"Banana", "Apple", "Cherry"}
                                         << u("69.00 دولار  |  51.5٪") << false;
        // The currency is stored in Arabic and searched for in English. The rows are kept because
        // the search works on the translated text the user sees.
        QTest::newRow("arabic currency in english") << u("دولار") << "dollars" << QStringList{"Banana", "Apple", "Cherry"}
                                                    << u("69.00 dollars  |  51.5٪") << true;
    }
    void profitOrderSearchAndStrip() {
        QFETCH(QString, currency);
        QFETCH(QString, query);
        QFETCH(QStringList, kept);
        QFETCH(QString, profitTile);
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        ReportTestShop shop;
        QueryProfitByProductScreen::Inputs in;
        in.rows = {profitRow(QStringLiteral("Apple"), 2, 10, 5), profitRow(QStringLiteral("Banana"), 3, 112, 45),
                   profitRow(QStringLiteral("Cherry"), 7, 12, 15)};
        in.currencyCode = currency;
        QueryProfitByProductScreen screen(shop.service(), in);
        screen.resize(1100, 800);
        screen.show();
        screen.setSearchText(query);
        QTRY_VERIFY(screen.cardsMade());
        QCOMPARE(names(screen.cards()), kept);
        // The count in the first tile follows the search too, so it is compared with the kept rows
        // and not with the three given.
        QCOMPARE(screen.strip()->tiles().at(0).value, QString::number(kept.size()));
        const QString tile = screen.strip()->tiles().at(3).value;
        // The expected texts are written without direction characters, so these are taken out of
        // the tile before comparing. The two checks below then look for them in the raw text.
        QCOMPARE(BidiText::plain(tile), profitTile);
        // The amount and the margin are each one unit of the line, the
        // amount read in the interface's direction.
        QVERIFY(tile.startsWith(english ? BidiText::kLeftToRightIsolate : BidiText::kRightToLeftIsolate));
        QVERIFY(tile.endsWith(BidiText::kPopDirectionalIsolate));
        // The search decides both: the "no match" view shows when no row is kept, and the clear
        // button shows while there is something to clear, even if nothing matched.
        QCOMPARE(screen.noMatchView()->isVisibleTo(&screen), kept.isEmpty());
        QCOMPARE(screen.clearButton()->isVisibleTo(&screen), !query.isEmpty());
        if (!query.isEmpty()) {
            // Clearing has to empty the field and also bring all three cards back. The cards are
            // made anew in later turns, hence the second wait.
            QTest::mouseClick(screen.clearButton(), Qt::LeftButton);
            QCOMPARE(screen.searchField()->text(), QString());
            QTRY_VERIFY(screen.cardsMade());
            QCOMPARE(screen.cards().size(), 3);
        }
    }

    // A period of many products: the strip counts them all, the cards come
    // a batch at a time as the list scrolls, most profitable first, each
    // batch a few cards a turn, every card shown in the turn that made it;
    // the search reaches rows no card shows yet, and a batch still being
    // made for the rows before it adds nothing after it.
    void longListMakesCardsAsItScrolls() {
        ReportTestShop shop;
        QueryProfitByProductScreen::Inputs in;
        for (int i = 0; i < 500; ++i) {
            // The cost is 100 for every row, so the profit is i itself: Item 499 comes first and
            // Item 000, with a profit of 0, comes last. The number is padded to three digits so
            // that a search for "item 000" can match one name only.
            in.rows.append(profitRow(QStringLiteral("Item %1").arg(i, 3, 10, QChar('0')), 1, 100 + i, 100));
        }
        QueryProfitByProductScreen screen(shop.service(), in);
        screen.resize(1600, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Read before any card is waited for: the count comes from the rows, not from the cards
        // made so far.
        QCOMPARE(screen.strip()->tiles().at(0).value, QStringLiteral("500"));
        // isVisibleTo tells whether a card would be seen if the screen is, so it also holds for
        // cards scrolled out of sight. It fails for a card that was created but not yet shown.
        const auto allShown = [&] {
            return std::all_of(screen.cards().cbegin(), screen.cards().cend(),
                               [&](const QueryProfitCard* c) { return c->isVisibleTo(&screen); });
        };
        // Turns the event loop by hand, checking between the turns. Waiting for the end of the
        // batch alone would miss a card that stayed hidden for a turn.
        while (!screen.cardsMade()) {
            QVERIFY(allShown());
            QCoreApplication::processEvents();
        }
        const qsizetype first = screen.cards().size();
        // The first batch must be large enough to be useful and still leave rows for later. The
        // exact size is left open, so it can be tuned without touching this test; it is kept in a
        // variable for the check at the end.
        QVERIFY2(first >= 60 && first < 500, qPrintable(QString::number(first)));
        QCOMPARE(screen.cards().first()->figures().name, QStringLiteral("Item 499"));
        auto* bar = screen.findChild<QScrollArea*>(QStringLiteral("profitList"))->verticalScrollBar();
        // Each round waits for the batch in hand, then scrolls to the bottom to ask for the next
        // one. The limit of 40 rounds ends the loop if scrolling stops adding cards, and the
        // comparison after it then fails instead of hanging.
        for (int round = 0; round < 40 && screen.cards().size() < 500; ++round) {
            QTRY_VERIFY(screen.cardsMade());
            QVERIFY(allShown());
            bar->setValue(bar->maximum());
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(screen.cards().size(), 500);
        QCOMPARE(screen.cards().last()->figures().name, QStringLiteral("Item 000"));
        // A search while a batch is on its way: only the rows it keeps.
        screen.setSearchText(QString());
        // The test runs no events between the two calls, so work queued by the first is still
        // waiting when the second arrives.
        screen.setSearchText(QStringLiteral("item 000"));
        QTRY_VERIFY(screen.cardsMade());
        // cardsMade may already be true while an older step is still queued. Running the queue
        // gives such a step its chance to add cards before they are counted.
        QVERIFY(queuedEventsRun());
        QCOMPARE(names(screen.cards()), QStringList{QStringLiteral("Item 000")});
        screen.setSearchText(QString());
        QTRY_VERIFY(screen.cardsMade());
        // Clearing the search starts again from the first batch. It doesn't return to the 500
        // cards the scrolling had reached.
        QCOMPARE(screen.cards().size(), first);
    }

    // The PDF lists the rows as given (by name), five Arabic columns,
    // without the currency, the margin or totals, whatever the screen shows.
    void profitPdfByNameWithoutTotals() {
        ReportTestShop shop;
        QueryProfitByProductScreen::Inputs in;
        in.rows = {profitRow(QStringLiteral("Apple"), 2, 10, 5), profitRow(QStringLiteral("Banana"), 3, 112, 45),
                   profitRow(QStringLiteral("Cherry"), 7, 12, 15)};
        in.currencyCode = QStringLiteral("SAR");
        QueryProfitByProductScreen screen(shop.service(), in);
        screen.show();
        // The search leaves Cherry alone on the screen, yet Apple and Banana are looked for in the
        // PDF below. This is what shows that the filter doesn't reach the print.
        screen.setSearchText(QStringLiteral("cherry"));
        QByteArray pdf;
        QString title;
        // Receives the finished bytes in place of the usual output, so that the test can read
        // them. The handler runs during the click: title and pdf are read right after it with no
        // wait.
        QueryProfitByProductScreen::pdfOutput() = [&](QWidget*, const QByteArray& bytes, const QString& t) {
            pdf = bytes;
            title = t;
        };
        QVERIFY(screen.printButton()->isEnabled());
        QTest::mouseClick(screen.printButton(), Qt::LeftButton);
        QCOMPARE(title, u("تقارير الأرباح"));
        PdfProbe probe(pdf);
        const QString text = probe.text();
        for (const char* label : {"الصنف", "الكمية المباعة", "الإيرادات", "التكلفة التقديرية", "الربح الإجمالي"}) {
            QVERIFY2(text.contains(u(label)), label);
        }
        const double apple = probe.findWord(QStringLiteral("Apple")).yMin;
        const double banana = probe.findWord(QStringLiteral("Banana")).yMin;
        const double cherry = probe.findWord(QStringLiteral("Cherry")).yMin;
        // The order down the page is that of the rows as given; by profit, Banana would come
        // first. A negative position for any of the three words breaks the chain, so one lower
        // bound on Apple covers them all.
        QVERIFY(apple >= 0 && apple < banana && banana < cherry);
        QVERIFY(!text.contains(QStringLiteral("SAR")));
        // Both percent signs are looked for, the Arabic one the screen uses and the ASCII one, so
        // a margin would be noticed in either form.
        QVERIFY(!text.contains(u("٪")) && !text.contains(QStringLiteral("%")));
        // 10 + 112 + 12 = 134 is what a revenue total would read. The check for 112.00 below
        // proves that amounts are printed in this very form, so the absence of 134.00 means there
        // is no total.
        QVERIFY(!text.contains(QStringLiteral("134.00"))); // no revenue total
        QVERIFY(text.contains(QStringLiteral("112.00")));
    }

    // An empty period opens the screen with its message and no way to export. The chrome must
    // agree with the buttons, because a host that draws its own print action reads it from there.
    void profitWithoutRows() {
        ReportTestShop shop;
        QueryProfitByProductScreen screen(shop.service(), {});
        QVERIFY(screen.showsEmptyView());
        QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("profitEmpty"))->text().contains(
                     u("لا توجد مبيعات في هذه الفترة لحساب الأرباح")),
                 true);
        QVERIFY(!screen.printButton()->isEnabled());
        QVERIFY(!screen.excelButton()->isEnabled());
        QVERIFY(!screen.chrome().canPrint);
    }

    // Through the dispatcher: the profit query's rows on the profit screen;
    // a sale below cost shows a loss and a frozen product is left out.
    void profitScreenFromTheDispatcher() {
        ReportTestShop shop;
        // The second argument is the cost price. Tea costs 10 and is sold for 8, which gives the
        // expected loss of 2.
        const QString tea = shop.product(QStringLiteral("Tea"), 10);
        // Frozen, with a cost of 1 and sold for 4: had it been counted, a second card with a
        // profit of 3 would show up in the list of names.
        const QString old = shop.product(QStringLiteral("Old"), 1, 0, true);
        shop.sale(QStringLiteral("2026-03-05T10:00:00.000"), 8, "cash", {}, {}, {Item{tea, 1, 8}, Item{old, 1, 4}});
        AllWarehouses pickers;
        QWidget host;
        host.show();
        QueryReportRequest request{ReportId::Profit, kFrom, kTo};
        request.currencyCode = QStringLiteral("SAR");
        std::unique_ptr<QWidget> view;
        // A null result means that the view comes later through the callback, which then owns it.
        // Here it goes into the unique_ptr.
        QVERIFY(!QueryReportsDispatcher::buildQueryReportWidget(&host, shop.service(), request, pickers,
                                                                [&](QWidget* late) { view.reset(late); }));
        QVERIFY(!view); // read on a worker first
        QTRY_VERIFY_WITH_TIMEOUT(view, 20000);
        auto* screen = qobject_cast<QueryProfitByProductScreen*>(view.get());
        QVERIFY(screen);
        QTRY_VERIFY(screen->cardsMade());
        QCOMPARE(names(screen->cards()), QStringList{QStringLiteral("Tea")});
        QVERIFY(screen->cards().first()->figures().loss);
        // One unit sold at 8 against a cost of 10 gives -2.00. As with the margin, the
        // left-to-right mark stands before the negative amount.
        QCOMPARE(screen->cards().first()->figures().profit, QString(QChar(0x200E)) + QStringLiteral("-2.00 SAR"));
        QVERIFY(screen->findChild<QLabel*>(QStringLiteral("profitSubtitle"))->text().endsWith(QStringLiteral("All")));
    }

    // The profit rows are read on a worker of their own behind a window
    // whose cancel opens nothing; a host closed meanwhile gets nothing.
    void cancelledOrClosedProfitReadOpensNothing() {
        ReportTestShop shop;
        const QString tea = shop.product(QStringLiteral("Tea"), 10);
        shop.sale(QStringLiteral("2026-03-05T10:00:00.000"), 12, "cash", {}, {}, {Item{tea, 1, 12}});
        AllWarehouses pickers;
        QueryReportRequest request{ReportId::Profit, kFrom, kTo};
        int opened = 0;
        // The callback owns the view it gets, so it deletes it after counting. The one counter
        // serves all three requests below.
        const auto late = [&](QWidget* view) {
            ++opened;
            delete view;
        };
        QWidget host;
        host.show();
        QVERIFY(!QueryReportsDispatcher::buildQueryReportWidget(&host, shop.service(), request, pickers, late));
        // The task is looked up by its host right after the request, before any event has run, so
        // it can't have finished and left the list yet.
        const QList<BackgroundTask*> running = BackgroundTask::runningOf(&host);
        QCOMPARE(running.size(), 1);
        QCOMPARE(running.first()->dialog()->objectName(), QStringLiteral("profitRowsProgress"));
        // Presses the button found in the progress window, as a user would, instead of calling a
        // cancel method directly.
        running.first()->dialog()->findChild<QPushButton*>()->click();
        // The worker may still be reading when cancel is pressed. The test waits until the task
        // has ended and then runs the queue, so a result delivered late would have been counted by
        // now.
        QVERIFY(backgroundTasksSettled(&host));
        QVERIFY(queuedEventsRun());
        QCOMPARE(opened, 0);

        auto* closing = new QWidget;
        closing->show();
        QVERIFY(!QueryReportsDispatcher::buildQueryReportWidget(closing, shop.service(), request, pickers, late));
        // The host goes away while its read may still be running. Waiting for the thread pool and
        // then for the queue makes sure the worker's result has nowhere left to hide before the
        // counter is read.
        delete closing;
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(queuedEventsRun());
        QCOMPARE(opened, 0);

        // The same request on the first host, this time left alone, opens its view. It shows that
        // the callback does count, so the two zeros above mean something, and that a cancelled
        // read doesn't block the next one.
        QVERIFY(!QueryReportsDispatcher::buildQueryReportWidget(&host, shop.service(), request, pickers, late));
        QTRY_COMPARE_WITH_TIMEOUT(opened, 1, 20000);
    }

    // A report that asks for a customer asks over the host and returns at
    // once: its view comes once a customer was tapped; a host closed with
    // the picker open gets nothing, and the picker goes with it.
    void aCustomerReportAsksWithoutALoop() {
        ReportTestShop shop;
        const QString ali = shop.customer(QStringLiteral("Ali"));
        shop.sale(QStringLiteral("2026-03-05T10:00:00.000"), 12, "deferred", {}, ali);
        // The real dialogs this time, because the way they open, answer and close is what is being
        // tested.
        ReportPickerDialogs pickers;
        QueryReportRequest request{ReportId::CustomerStatement, kFrom, kTo};
        std::unique_ptr<QWidget> view;
        int opened = 0;
        const auto late = [&](QWidget* lateView) {
            ++opened;
            view.reset(lateView);
        };
        QWidget host;
        host.resize(900, 700);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(!QueryReportsDispatcher::buildQueryReportWidget(&host, shop.service(), request, pickers, late));
        QTRY_VERIFY(QApplication::activeModalWidget());
        // A QPointer becomes null when its object is destroyed, which is how both halves of the
        // test see that the dialog is gone and not merely hidden.
        QPointer<QWidget> picker = QApplication::activeModalWidget();
        QCOMPARE(picker->objectName(), QStringLiteral("reportPickerDialog"));
        // Window modality blocks the host's window alone, not the whole application, which fits a
        // picker that is not run in a loop of its own.
        QCOMPARE(picker->windowModality(), Qt::WindowModal);
        QVERIFY(queuedEventsRun());
        QCOMPARE(opened, 0);
        auto* list = picker->findChild<QListWidget*>(QStringLiteral("reportPickerList"));
        QVERIFY(list && list->count() >= 1);
        QListWidgetItem* row = nullptr;
        for (int i = 0; i < list->count(); ++i) {
            // The rows are matched by the customer id they carry and not by their text, so the
            // test doesn't depend on how the list words or orders its entries.
            if (list->item(i)->data(Qt::UserRole).toString() == ali) {
                row = list->item(i);
            }
        }
        QVERIFY(row);
        // Emits the list's own signal instead of clicking, so the row needs no position on screen.
        // The dialog reacts as it does to a tap.
        emit list->itemClicked(row);
        QTRY_COMPARE(opened, 1);
        QTRY_VERIFY(!picker);
        QVERIFY(qobject_cast<QueryReportResultScreen*>(view.get()));

        auto closing = std::make_unique<QWidget>();
        closing->show();
        QVERIFY(!QueryReportsDispatcher::buildQueryReportWidget(closing.get(), shop.service(), request, pickers, late));
        QTRY_VERIFY(QApplication::activeModalWidget());
        picker = QApplication::activeModalWidget();
        // Deleting the host must take the open picker with it at once: the next check runs no
        // events first, so a delayed deletion would fail it.
        closing.reset();
        QVERIFY(!picker);
        QVERIFY(queuedEventsRun());
        // Still 1, from the first half of the test. The second request never reached the callback.
        QCOMPARE(opened, 1);
    }

    void balanceAndCashWording_data() {
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<double>("due");
        QTest::addColumn<QString>("status");
        // A rest far below one hundredth counts as settled. Without such a tolerance, rounding
        // noise from adding up many amounts would show up as a debt of 0.00.
        QTest::newRow("customer almost nothing") << false << 0.0000000005 << u("مسوّى");
        QTest::newRow("customer owes") << false << 0.01 << u("عليه (ذمة)");
        QTest::newRow("customer in credit") << false << -0.01 << u("له (رصيد دائن)");
        // The sign means the opposite for the two kinds of partner: a positive balance is a debt
        // for a customer, but a credit for a supplier, because there the shop is the one that
        // owes.
        QTest::newRow("supplier we owe") << true << 0.01 << u("له (رصيد دائن)");
        QTest::newRow("supplier owes us") << true << -0.01 << u("عليه (ذمة)");
    }
    void balanceAndCashWording() {
        QFETCH(bool, supplier);
        QFETCH(double, due);
        QFETCH(QString, status);
        const std::vector<PartnerBalanceRow> rows{balance(QStringLiteral("X"), due)};
        const QList<ReportRow> shown = supplier ? ClassicReportFormatters::localizeSupplierBalances(rows)
                                                : ClassicReportFormatters::localizeCustomerBalances(rows);
        QCOMPARE(ReportSql::value(shown.first(), u("الحالة")).toString(), status);
        // The amount keeps its own sign.
        QCOMPARE(ReportSql::value(shown.first(), u("رصيد الذمة")).toString(), QueryReportFormatters::formatMoney(due));
        // The stored type is trimmed and compared without regard to case. An unknown type is
        // passed through as it is, so that nothing is hidden, and a blank one becomes a dash.
        QCOMPARE(ClassicReportFormatters::cashTransactionTypeAr(QStringLiteral(" IN ")), u("وارد للصندوق"));
        QCOMPARE(ClassicReportFormatters::cashTransactionTypeAr(QStringLiteral("Out")), u("صادر من الصندوق"));
        QCOMPARE(ClassicReportFormatters::cashTransactionTypeAr(QStringLiteral("adjust")), QStringLiteral("adjust"));
        QCOMPARE(ClassicReportFormatters::cashTransactionTypeAr(QStringLiteral("  ")), QStringLiteral("-"));
    }

    // Without a period: the cumulative note, the newest 50 of all the cash
    // rows, read without reading the rest of the cash book.
    void classicShowsTheNewestFiftyCashRows() {
        ReportTestShop shop;
        shop.product(QStringLiteral("Tea"), 2.5, 4);
        shop.customer(QStringLiteral("Ali"));
        for (int i = 0; i < 600; ++i) {
            // Every row gets a later time than the one before: two rows a day, 56 a month. The
            // last, i = 599, falls on 2026-11-20 at 10:59. The amount is i + 1, so the amount
            // alone tells how new a row is, and the newest 50 run from 600 down to 551.
            shop.cash(QStringLiteral("2026-%1-%2T10:%3:00.000")
                          .arg(1 + i / 56, 2, 10, QLatin1Char('0'))
                          .arg(1 + (i / 2) % 28, 2, 10, QLatin1Char('0'))
                          .arg(i % 60, 2, 10, QLatin1Char('0')),
                      i % 2 ? "out" : "in", 1 + i);
        }
        // Counts the work on the shop's own connection and must exist before the page is made.
        // Otherwise a read of the cash book on that connection would go unseen.
        SqliteWorkCount work(shop.db());
        auto screen = classicShown(shop);
        // The page read its lists on a connection of its own.
        QVERIFY2(!work.statementTexts().join(QLatin1Char('\n')).contains(QStringLiteral("cashTransactions")),
                 qPrintable(work.statementTexts().join(QLatin1Char('\n'))));
        // What it reads: only the 50 cash rows it shows.
        work.reset();
        QSqlDatabase db = shop.db();
        const ClassicReportsReader::Result read =
            ClassicReportsReader::readOn(db, shop.service().reports().classicReportsRequest({}, {}, 50));
        QVERIFY(read.failure.isEmpty());
        QCOMPARE(int(read.cash.size()), 50);
        const ClassicReportsScreen::Sections& s = screen->sections();
        QCOMPARE(s.cash.size(), 50);
        QCOMPARE(ReportSql::value(s.cash.first(), u("المبلغ")).toString(), QStringLiteral("600.00"));
        QCOMPARE(ReportSql::value(s.cash.last(), u("المبلغ")).toString(), QStringLiteral("551.00"));
        // There are 600 cash rows, so reading them all would break the limit by far. The room
        // between 50 and 200 is for the product, the customer and whatever else the lists need.
        QVERIFY2(work.rows() < 200, qPrintable(QString::number(work.rows())));
        QCOMPARE(screen->noteLabel()->text(), screen->periodNote());
        QVERIFY(screen->periodNote().startsWith(u("ملخص تراكمي للفرع الحالي")));
        QCOMPARE(screen->cashNote(), u("آخر حركات الصندوق (الأحدث أولاً، حتى ٥٠)"));
        QCOMPARE(s.inventory.size(), 1);
        // A cost price of 2.5 times 4 in stock is 10.00.
        QCOMPARE(ReportSql::value(s.inventory.first(), u("قيمة المخزون")).toString(), QStringLiteral("10.00"));
        // This customer has no ledger entries at all. They are listed all the same, as settled.
        QCOMPARE(ReportSql::value(s.customers.first(), u("الحالة")).toString(), u("مسوّى"));
        QVERIFY(screen->printButton()->isEnabled() && screen->refreshButton()->isEnabled());
    }

    // The lists are read on a worker: the page shows its progress while the
    // interface goes on, and of two loads only the newer one is shown.
    void classicLoadsOnAWorkerAndKeepsTheNewest() {
        ReportTestShop shop;
        shop.product(QStringLiteral("Tea"), 2.5, 4);
        auto screen = classicShown(shop);
        QVERIFY(!screen->isLoading());
        // Attached after the first load has ended, so it counts just the two loads started below.
        QSignalSpy loaded(screen.get(), &ClassicReportsScreen::loaded);
        screen->load();
        // The loading state is set inside load() itself, before any event runs. Print and share
        // are off from that moment, so nobody can export lists that are about to be replaced.
        QVERIFY(screen->isLoading());
        QVERIFY(!screen->printButton()->isEnabled());
        QVERIFY(!screen->shareButton()->isEnabled());
        // Added between the two loads: the second is certain to see Coffee, while the first might
        // have read just Tea. Two inventory rows at the end therefore belong to the newer load.
        shop.product(QStringLiteral("Coffee"), 4, 2);
        screen->load();
        QTRY_VERIFY(!screen->isLoading());
        // Both workers are allowed to finish and their results to be delivered before the signal
        // is counted. Checking earlier could miss an older result that arrives last and overwrites
        // the page.
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(queuedEventsRun());
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(screen->sections().inventory.size(), 2);
        QVERIFY(screen->printButton()->isEnabled());
    }

    // With a period: its dates in the note and only its cash rows; stock and
    // balances stay cumulative.
    void classicWithAPeriod() {
        ReportTestShop shop;
        // Four rows around the two edges of the period. The amounts 2 and 3, at the first midnight
        // and in the last millisecond of the last day, are inside; 1 and 4 lie just outside. The
        // end date thus counts as a whole day.
        shop.cash(QStringLiteral("2026-03-09T23:59:59.000"), "in", 1);
        shop.cash(QStringLiteral("2026-03-10T00:00:00.000"), "in", 2);
        shop.cash(QStringLiteral("2026-03-12T23:59:59.999"), "out", 3);
        shop.cash(QStringLiteral("2026-03-13T00:00:00.000"), "in", 4);
        shop.product(QStringLiteral("Tea"), 1, 3);
        ClassicReportsScreen::Inputs in;
        in.from = QDate(2026, 3, 10);
        in.to = QDate(2026, 3, 12);
        auto screen = classicShown(shop, in);
        QCOMPARE(screen->sections().cash.size(), 2);
        // The newer of the two rows that remain is the outgoing one, so this checks the order as
        // well as the wording.
        QCOMPARE(ReportSql::value(screen->sections().cash.first(), u("نوع الحركة")).toString(), u("صادر من الصندوق"));
        QCOMPARE(screen->periodNote(),
                 u("الفترة: من 2026-03-10 إلى 2026-03-12 — المخزون والذمم تراكمية؛ حركة الصندوق ضمن الفترة فقط."));
        QCOMPARE(screen->cashNote(), u("حركات الصندوق في الفترة المحددة (الأحدث أولاً، حتى ٥٠)"));
        QCOMPARE(screen->sections().inventory.size(), 1);
    }

    // No products: the three totals still show with zeros and the section
    // reads "no data".
    void classicInventoryTotalsWithoutProducts() {
        ReportTestShop shop;
        auto screen = classicShown(shop);
        QStringList chips;
        for (QLabel* chip : screen->page()->findChildren<QLabel*>(QStringLiteral("classicTotalChip"))) {
            chips << chip->text();
        }
        // The number of products and the quantity print as plain numbers, while the value keeps
        // two decimals even at zero.
        QCOMPARE(chips, (QStringList{u("عدد الأصناف: 0"), u("إجمالي الكميات: 0"), u("إجمالي قيمة المخزون: 0.00")}));
        // The customers, suppliers and cash rows are missing too in this new shop, so all four
        // sections carry the message, each still under its title.
        QCOMPARE(screen->page()->findChildren<QLabel*>(QStringLiteral("classicSectionEmpty")).size(), 4);
        QCOMPARE(screen->page()->findChildren<QLabel*>(QStringLiteral("classicSectionTitle")).size(), 4);
    }

    // The PDF draws one table per section, each under its title with its
    // own header row; an empty page still names the four sections.
    void classicPdfHasATablePerSection_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("empty");
        QTest::newRow("ar") << "ar" << QStringList{u("إدارة المخزون"), u("أرصدة العملاء"), u("أرصدة الموردين"), u("حركة الصندوق")}
                            << u("لا توجد بيانات");
        QTest::newRow("en") << "en"
                            << QStringList{"Inventory management", "Customer balances", "Supplier balances", "Cash movements"}
                            << "No data";
    }
    void classicPdfHasATablePerSection() {
        QFETCH(QString, language);
        QFETCH(QStringList, titles);
        QFETCH(QString, empty);
        AppLocaleState::instance().applySavedLanguageCode(language);
        {
            // The inner block destroys the empty shop and its page before the filled shop of the
            // same name is made.
            ReportTestShop shop;
            auto screen = classicShown(shop);
            const QString text = PdfProbe(screen->buildPdf(language == QLatin1String("en"))).text();
            for (const QString& t : titles) {
                QVERIFY2(text.contains(t), qPrintable(t));
            }
            // Once for each section: an empty section prints the message in place of its rows and
            // is not left out.
            QCOMPARE(PdfProbe(screen->buildPdf(language == QLatin1String("en"))).countOf(empty), 4);
        }
        ReportTestShop shop;
        shop.product(QStringLiteral("Tea"), 2, 5);
        const QString ali = shop.customer(QStringLiteral("Ali"));
        const QString nile = shop.supplier(QStringLiteral("Nile"));
        // Together with the product and the cash row, these entries give every section at least
        // one row, which is why the "no data" text must not appear in this second PDF.
        shop.ledger(QStringLiteral("customer"), ali, QStringLiteral("sale"), 25, QStringLiteral("2026-03-02T10:00:00.000"));
        shop.ledger(QStringLiteral("supplier"), nile, QStringLiteral("purchase"), 40, QStringLiteral("2026-03-02T10:00:00.000"));
        shop.cash(QStringLiteral("2026-03-05T10:00:00.000"), "in", 12.5, QStringLiteral("sale"));
        QByteArray printed;
        QString printedTitle;
        ClassicReportsScreen::pdfOutput() = [&](QWidget*, const QByteArray& pdf, const QString& title) {
            printed = pdf;
            printedTitle = title;
        };
        auto screen = classicShown(shop);
        screen->exportPdf();
        QCOMPARE(printedTitle, language == QLatin1String("en") ? QStringLiteral("Classic reports") : u("تقارير كلاسيكية"));
        PdfProbe probe(printed);
        const QString text = probe.text();
        for (const QString& t : titles) {
            QVERIFY2(text.contains(t), qPrintable(t));
        }
        // Each section's own header row.
        for (const char* header : {"قيمة المخزون", "سعر البيع", "العميل", "المورد", "نوع الحركة", "رقم المرجع"}) {
            // The same Arabic column names are expected in both data rows: the section titles
            // follow the language, while the headers of the tables stay Arabic.
            QVERIFY2(text.contains(u(header)), header);
        }
        // The balance column belongs to the customers' and the suppliers' tables. Finding it twice
        // shows that each has a header of its own.
        QCOMPARE(probe.countOf(u("رصيد الذمة")), 2);
        QCOMPARE(probe.countOf(empty), 0);
        QVERIFY(text.contains(QStringLiteral("12.50")));
        QVERIFY(text.contains(QStringLiteral("Nile")) && text.contains(QStringLiteral("Ali")));
        // A single table for everything would need a column naming the section. Neither the Arabic
        // nor the English word for it may appear.
        QVERIFY(!text.contains(u("القسم")) && !text.contains(QStringLiteral("Section")));
    }

    // The hub opened for the classic reports shows them in its body, with
    // their title after the hub's and its print action.
    void hubOpensTheClassicReportsAtStart() {
        ReportTestShop shop;
        QueriesScreen::Inputs in;
        in.openClassicReportsOnStart = true;
        QueriesScreen hub(shop.service(), in);
        hub.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hub));
        // The body view is already the classic page once the hub is shown, although its lists are
        // still being read. The title and the print action are waited for, since they follow
        // later.
        auto* classic = qobject_cast<ClassicReportsScreen*>(hub.bodyView());
        QVERIFY(classic);
        QTRY_VERIFY(!classic->isLoading());
        QTRY_COMPARE(hub.appBarTitle(), u("إدارة الاستعلامات / تقارير كلاسيكية"));
        QTRY_VERIFY(hub.pdfButton()->isVisible() && hub.pdfButton()->isEnabled());
        // Opened from the hub the page is given a period, unlike a page made with default inputs,
        // so its cash section is limited to that period.
        QVERIFY(classic->hasPeriod());
        hub.closeInlineReport();
        // Closing the report must put something else into the hub's body, otherwise the classic
        // page would stay there with no report open.
        QVERIFY(!qobject_cast<ClassicReportsScreen*>(hub.bodyView()));
    }

    // The moment its lists arrive, the hub's classic page is whole: each
    // section's table in the form that suits the hub's window, shown and as
    // large as its place, with no events left to run for it (on a slow
    // machine a later turn of the event loop may come only after the page
    // was drawn or looked at).
    void classicSectionsArePlacedWhenTheyArrive_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("1400x900 ar") << QSize(1400, 900) << "ar";
        QTest::newRow("1400x900 en") << QSize(1400, 900) << "en";
        QTest::newRow("1024x700 ar") << QSize(1024, 700) << "ar";
        QTest::newRow("860x700 en") << QSize(860, 700) << "en";
    }
    void classicSectionsArePlacedWhenTheyArrive() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        AppLocaleState::instance().applySavedLanguageCode(language);
        ReportTestShop shop;
        shop.product(QStringLiteral("Tea"), 2, 5);
        const QString ali = shop.customer(QStringLiteral("Ali"));
        const QString nile = shop.supplier(QStringLiteral("Nile"));
        shop.ledger(QStringLiteral("customer"), ali, QStringLiteral("sale"), 25, QStringLiteral("2026-03-02T10:00:00.000"));
        shop.ledger(QStringLiteral("supplier"), nile, QStringLiteral("purchase"), 40, QStringLiteral("2026-03-02T10:00:00.000"));
        // The hub gives its page a period, and cash rows outside it are left out. The row
        // therefore carries the present time instead of a fixed date, which would in time fall out
        // of the period.
        shop.cash(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")), "in", 12.5,
                  QStringLiteral("sale"));
        QueriesScreen::Inputs in;
        in.openClassicReportsOnStart = true;
        QueriesScreen hub(shop.service(), in);
        // The size is set before the window is shown, so the page never has another width that the
        // tables would first have to adapt to.
        hub.resize(size);
        auto* classic = qobject_cast<ClassicReportsScreen*>(hub.bodyView());
        QVERIFY(classic);
        // The spy has to be there before show(): a load that ends while the window comes up would
        // otherwise be missed and the wait below would time out.
        QSignalSpy loaded(classic, &ClassicReportsScreen::loaded);
        hub.show();
        QVERIFY(loaded.wait(20000));
        const auto tables = classic->page()->findChildren<AdaptiveDataTable*>(QStringLiteral("classicSectionTable"));
        QCOMPARE(tables.size(), 4);
        // Below 900 pixels the tables turn into cards. Of the sizes above, this is true for 860
        // only; 1024 still gets the scrolling table.
        const bool compact = size.width() < 900;
        for (AdaptiveDataTable* table : tables) {
            QCOMPARE(table->presentation(), compact ? AdaptiveDataTable::Presentation::Cards
                                                    : AdaptiveDataTable::Presentation::ScrollableTable);
            QWidget* view = table->currentView();
            QVERIFY(view && view->isVisible());
            // The view must already fill its table. A view that was made but not yet laid out
            // would have some other geometry here, because no further events are run.
            QCOMPARE(view->geometry(), table->contentsRect());
            // The form it had before is gone from the window.
            for (QWidget* other : table->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                QVERIFY(other == view || other->isHidden());
            }
            // At 1400 pixels and more all columns have to fit without scrolling sideways. Narrower
            // tables may scroll, so nothing is demanded of them.
            if (auto* frame = qobject_cast<DualAxisScrollView*>(view); frame && size.width() >= 1400) {
                QCOMPARE(frame->horizontalScrollBar()->maximum(), 0);
            }
        }
    }

    // A tapped invoice opens the A4 invoice in the preview, with its file
    // name, title and share message of the id's first 8 characters.
    void homeInvoicePreview_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("share");
        QTest::addColumn<QString>("title");
        QTest::newRow("ar") << "ar" << u("فاتورة رقم ") << u("معاينة الفاتورة");
        QTest::newRow("en") << "en" << u("Invoice ") << u("Invoice preview");
    }
    void homeInvoicePreview() {
        QFETCH(QString, language);
        QFETCH(QString, share);
        QFETCH(QString, title);
        AppLocaleState::instance().applySavedLanguageCode(language);
        // The name takes the first 8 characters of the id, so "abcdef12-3456" gives "abcdef12".
        QCOMPARE(HomeInvoicePdfPreview::fileNameFor(QStringLiteral("abcdef12-3456")), QStringLiteral("invoice_abcdef12.pdf"));
        QCOMPARE(HomeInvoicePdfPreview::shareTextFor(QStringLiteral("abcdef12-3456")), share + QStringLiteral("abcdef12"));
        QVERIFY(HomeInvoicePdfPreview::optionsFor(QStringLiteral("x")).enableSocialShare);
        ReportTestShop shop;
        const QString tea = shop.product(QStringLiteral("Tea"), 2);
        const QString id = shop.sale(QStringLiteral("2026-03-05T10:00:00.000"), 30, "cash", {}, {}, {Item{tea, 3, 30}});
        QWidget host;
        host.show();
        QByteArray pdf;
        QString fileName, shownTitle, shareText;
        // Takes the finished invoice instead of a preview window. open() calls it before it
        // returns, so the results are read right away.
        HomeInvoicePdfPreview::output() = [&](QWidget*, const QByteArray& bytes, const QString& name, const QString& t,
                                              const ReportPdfPreviewDialog::Options& options) {
            pdf = bytes;
            fileName = name;
            shownTitle = t;
            shareText = options.shareText;
        };
        HomeInvoicePdfPreview::open(&host, shop.service(), id, DocumentSide::Sale);
        // Reset here because cleanup() doesn't cover this handler, and the lambda refers to local
        // variables of this test.
        HomeInvoicePdfPreview::output() = nullptr;
        QCOMPARE(fileName, QStringLiteral("invoice_") + id.left(8) + QStringLiteral(".pdf"));
        QCOMPARE(shownTitle, title);
        QCOMPARE(shareText, share + id.left(8));
        PdfProbe probe(pdf);
        QVERIFY(probe.isValid());
        // PDF sizes are in points of 1/72 inch. A4 is 210 mm wide, and 210 / 25.4 * 72 = 595.3,
        // which rounds to 595.
        QCOMPARE(qRound(probe.pageSizes().first().width()), 595);
        QVERIFY(probe.text().contains(QStringLiteral("Tea")));
    }

    // The list's columns follow the width the list is given, also when the
    // window is resized after it was shown: 3 from 1200 pixels, 2 from 720,
    // else 1.
    void profitCardsFollowTheListWidth_data() {
        QTest::addColumn<QSize>("first");
        QTest::addColumn<QSize>("then");
        QTest::addColumn<int>("columns");
        // A default QSize is invalid (-1 by -1) and here means that the window isn't resized after
        // it was shown.
        QTest::newRow("shown wide") << QSize(1600, 1000) << QSize() << 3;
        QTest::newRow("shown at 1024") << QSize(1024, 700) << QSize() << 2;
        QTest::newRow("shown narrow") << QSize(640, 700) << QSize() << 1;
        QTest::newRow("narrow, then wide") << QSize(640, 700) << QSize(1600, 1000) << 3;
        QTest::newRow("wide, then 1024") << QSize(1600, 1000) << QSize(1024, 700) << 2;
    }
    void profitCardsFollowTheListWidth() {
        QFETCH(QSize, first);
        QFETCH(QSize, then);
        QFETCH(int, columns);
        ReportTestShop shop;
        QueryProfitByProductScreen::Inputs in;
        // Seven cards are more than two full rows even in three columns, so a first row with too
        // many cards would be noticed. The profits run from 5 to 11 without a tie, which keeps the
        // order fixed.
        for (int i = 0; i < 7; ++i) {
            in.rows.append(profitRow(QStringLiteral("P%1").arg(i), 1 + i, 10 + i, 5));
        }
        QueryProfitByProductScreen screen(shop.service(), in);
        screen.resize(first);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        if (then.isValid()) {
            screen.resize(then);
        }
        // The cards of the first row share their top; the next row starts lower.
        QTRY_COMPARE(std::count_if(screen.cards().cbegin(), screen.cards().cend(),
                                   [&](const QueryProfitCard* c) {
                                       // Counts the cards level with the first one, which is the
                                       // number of columns. It is tried again until it fits, since
                                       // the cards and their places come in later turns after a
                                       // resize.
                                       return c->isVisible() && c->y() == screen.cards().first()->y();
                                   }),
                     qsizetype(columns));
    }

    void pictures_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ar wide") << "ar" << QSize(1600, 1000);
        QTest::newRow("en wide") << "en" << QSize(1600, 1000);
        QTest::newRow("ar narrow") << "ar" << QSize(1024, 700);
        QTest::newRow("en narrow") << "en" << QSize(1024, 700);
    }
    void pictures() {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        // Skipped before any shop or screen is built, so an ordinary run spends no time on
        // pictures.
        if (qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR").isEmpty()) {
            QSKIP("pictures only when RUZIDOV_SCREENSHOT_DIR is set");
        }
        AppLocaleState::instance().applySavedLanguageCode(language);
        const QString tag = QStringLiteral("%1_%2x%3").arg(language).arg(size.width()).arg(size.height());
        ReportTestShop shop;
        QueryProfitByProductScreen::Inputs in;
        const QStringList products{u("شاي أخضر"), u("قهوة عربية"), u("سكر أبيض 5 كغ"), u("أرز بسمتي"), u("حليب مجفف"),
                                   u("زيت زيتون بكر ممتاز عبوة كبيرة")};
        for (int i = 0; i < products.size(); ++i) {
            // The third product is the one loss: 120 + 2 * 310.5 = 741 of revenue against a cost
            // of 900. The picture therefore shows both colours, and the long last name shows how a
            // card copes with it.
            in.rows.append(profitRow(products.at(i), 3 + i * 4, 120 + i * 310.5, i == 2 ? 900 : 80 + i * 150));
        }
        in.subtitle = u("تقدير الأرباح من فرق البيع وتكلفة الصنف الحالية في المخزون. الفترة من 2026-03-01 إلى 2026-03-31");
        in.currencyCode = QStringLiteral("SAR");
        in.onEmbeddedClose = [] {};
        {
            QueryProfitByProductScreen screen(shop.service(), in);
            screen.resize(size);
            screen.show();
            QVERIFY(QTest::qWaitForWindowExposed(&screen));
            QVERIFY(queuedEventsRun());
            // The picture is taken when the batch is complete, otherwise it could show a
            // half-filled list.
            QTRY_VERIFY(screen.cardsMade());
            savePicture(&screen, QStringLiteral("profit_") + tag);
        }
        {
            QueryProfitByProductScreen screen(shop.service(), {});
            screen.resize(size);
            screen.show();
            savePicture(&screen, QStringLiteral("profit_empty_") + tag);
        }
        shop.product(u("شاي أخضر"), 12.5, 40);
        shop.product(u("قهوة عربية"), 30, 12);
        const QString ali = shop.customer(u("علي حسن"));
        const QString nile = shop.supplier(u("شركة النيل"));
        shop.ledger(QStringLiteral("customer"), ali, QStringLiteral("sale"), 250, QStringLiteral("2026-03-02T10:00:00.000"));
        shop.ledger(QStringLiteral("supplier"), nile, QStringLiteral("purchase"), 400, QStringLiteral("2026-03-02T10:00:00.000"));
        for (int i = 0; i < 8; ++i) {
            // Eight rows from the 3rd to the 10th of March, in and out by turns, with amounts from
            // 50 to 120, so that both kinds of movement are in the picture.
            shop.cash(QStringLiteral("2026-03-%1T10:00:00.000").arg(3 + i, 2, 10, QLatin1Char('0')), i % 2 ? "out" : "in",
                      50 + i * 10, QStringLiteral("sale"), QStringLiteral("abcdef1234-%1").arg(i));
        }
        ClassicReportsScreen::Inputs standalone;
        auto screen = classicShown(shop, standalone, size);
        savePicture(screen.get(), QStringLiteral("classic_") + tag);
    }
};

// Supplies main() with an application object and runs the slots of the class. The generated moc
// file is included after it because the Q_OBJECT class is declared in this source file and not in
// a header.
QTEST_MAIN(TestProfitAndClassicReports)
#include "tst_profit_and_classic_reports.moc"

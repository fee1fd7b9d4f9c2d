// The invoice browser on a real database: pages of 80 read as the list
// scrolls (the extra empty page after exactly 80, no repeat or gap among
// invoices of the same moment), the summary strip and counter following the
// payment filter it was opened with, the search over the loaded rows, the
// cards, the list layout by width, the PDF of the whole period built on a
// worker's own connection (and stopped by a cancel), the spreadsheet read
// back with openpyxl and the save that falls back to the exports folder.
// Saves pictures when RUZIDOV_SCREENSHOT_DIR is set.
#include "core/domain_context.h"
#include "core/security_preferences.h"
#include "foundation/ordered_json.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "platform/app_data_paths.h"
#include "printing/ui/report_file_export.h"
#include "reports/report_sql.h"
#include "reports/reports_service.h"
#include "reports/ui/invoice_browser_pdf.h"
#include "reports/ui/query_invoice_card.h"
#include "reports/ui/query_reports_dispatcher.h"
#include "reports/ui/query_sales_invoices_screen.h"
#include "reports/ui/report_pdf_share.h"
#include "reports/ui/report_summary_strip.h"
#include "support/background_tasks_settled.h"
#include "support/pdf_probe.h"
#include "support/report_test_shop.h"
#include "support/screen_pictures.h"
#include "support/sqlite_work_count.h"
#include "support/test_rows.h"
#include "storage/sql.h"
#include "support/queued_events.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressDialog>
#include <QThreadPool>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtConcurrent>
#include <QtTest>

namespace {
// The period a Browser asks for when its inputs name none. day() writes March dates, so test
// invoices fall inside it unless a test passes a literal April or May moment to put one outside.
const QDate kFrom(2026, 3, 1);
const QDate kTo(2026, 3, 31);
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Builds the stored text of a moment at ten o'clock: day(5, 7) gives 2026-03-05T10:07:00.000. Both
// numbers are padded to two digits so that text order is time order. Callers keep the day in 1 to
// 28 and the minute below 60 with remainders, since nothing here checks the range. Without a
// minute, two calls for the same day give the very same moment.
QString day(int d, int minute = 0) {
    return QStringLiteral("2026-03-%1T10:%2:00.000").arg(d, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

// A shown browser whose first page has arrived.
struct Browser {
    // Owned here, so the screen goes with the Browser. Tests declare the shop before the Browser;
    // locals are destroyed in reverse order, which takes the screen down while the service it was
    // given still exists.
    std::unique_ptr<QuerySalesInvoicesScreen> screen;
    // Fills in March where the inputs have no valid dates, then sizes the screen before showing it
    // so that the first layout already has the width under test. It returns after settle(), so a
    // test can look at rows and cards at once.
    Browser(ReportTestShop& shop, QuerySalesInvoicesScreen::Inputs inputs, QSize size = QSize(1100, 800)) {
        inputs.from = inputs.from.isValid() ? inputs.from : kFrom;
        inputs.to = inputs.to.isValid() ? inputs.to : kTo;
        screen = std::make_unique<QuerySalesInvoicesScreen>(shop.service(), inputs);
        screen->resize(size);
        screen->show();
        settle();
    }
    // Waits for the first page and its cards. Meant for the constructor: on an empty period
    // nextOffset() is still 0 after the page has come, so a later call would wait for another
    // pageLoaded. A failed check returns from this helper alone; the test is marked as failed but
    // its body goes on.
    void settle() {
        QSignalSpy loaded(screen.get(), &QuerySalesInvoicesScreen::pageLoaded);
        // The first page is asked for on the screen's first turn, not inside show(), so
        // isLoading() can still be false here. An offset of 0 covers that moment, when nothing has
        // been asked for yet.
        if (screen->isLoading() || screen->nextOffset() == 0) {
            QVERIFY(loaded.wait(5000));
        }
        QTRY_VERIFY(!screen->isLoading());
        // The page's cards come a few each turn.
        QTRY_VERIFY(screen->cardsMade());
    }
    // Asks for one more page and waits until its cards stand. The spy is made before the request
    // so that a signal sent early is still counted. When nothing is left the request starts no
    // read, and the wait is skipped instead of running into its five seconds.
    void nextPage() {
        QSignalSpy loaded(screen.get(), &QuerySalesInvoicesScreen::pageLoaded);
        screen->loadNextPage();
        if (screen->isLoading()) {
            QVERIFY(loaded.wait(5000));
        }
        QTRY_VERIFY(screen->cardsMade());
    }
    // Lets a test write b->rows for the screen and b.nextPage() for the waiting helper. Calling
    // loadNextPage() through the arrow starts a read without waiting for it.
    QuerySalesInvoicesScreen* operator->() { return screen.get(); }
};

// Keeps the order and any repeats of the rows, so that a caller can compare the length of the list
// with the size of a set made from it.
QStringList idsOf(const QList<InvoiceListRow>& rows) {
    QStringList out;
    for (const InvoiceListRow& r : rows) {
        out << r.id;
    }
    return out;
}

// The text without direction marks, joiners and no-break spaces.
QString plain(QString text) {
    // Notices shown to the user may carry invisible marks around a path or a number, and a plain
    // search for the path would then miss it. The ranges cover zero-width spaces and joiners, the
    // left and right marks, the word joiner and the direction isolates. The pattern is static, so
    // it is compiled on the first call alone.
    static const QRegularExpression marks(QStringLiteral("[\\x{200B}-\\x{200F}\\x{2060}\\x{2066}-\\x{2069}]"));
    text.remove(marks);
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text;
}

// Runs a script text with the system's Python and gives back its output followed by its error
// text, both trimmed. A traceback therefore lands in the returned string, where a comparison fails
// and the message shows the reason. If the interpreter does not start, the result is empty. The
// spreadsheet scripts need openpyxl installed.
QString runPython(const QString& script, const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed() + QString::fromUtf8(p.readAllStandardError()).trimmed();
}
} // namespace

// Tests that read invoices build their own shop and drive the screen through Browser, or directly
// when they must act before the first page arrives. The hooks for dialogs, notices and output are
// shared by the whole process: those of ReportFileExport are reset in cleanup(), the others at the
// end of the tests that set them.
class TestInvoiceBrowser : public QObject {
    Q_OBJECT
private slots:
    // A filtered first page and its count and sum visit the filter's
    // invoices only: ten times as many invoices of another kind in the
    // period leave the work the same.
    void filteredFirstPageSkipsTheOtherKinds_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("other");
        // The filter's kind has 150 invoices in both rounds; the other kind is the one that grows
        // from 200 to 2000. The pairs are chosen so that the grown kind does not belong to the
        // filter.
        QTest::newRow("cash among card") << "cash" << "card";
        QTest::newRow("card among cash") << "card" << "cash";
        QTest::newRow("deferred among wallet") << "deferred" << "wallet";
    }
    void filteredFirstPageSkipsTheOtherKinds() {
        QFETCH(QString, filter);
        QFETCH(QString, other);
        // The work of the two rounds, small shop first. A round has a shop of its own, so the
        // second does not inherit rows or statistics from the first.
        qint64 steps[2] = {0, 0};
        for (int round = 0; round < 2; ++round) {
            ReportTestShop shop;
            QSqlDatabase db = shop.db();
            QVERIFY(db.transaction());
            // Round 0 holds 350 invoices in the period and round 1 holds 2150. A read that walked
            // the whole period would do roughly six times the work in the second round, well
            // beyond what the final check accepts.
            const int others = round == 0 ? 200 : 2000;
            for (int i = 0; i < 150 + others; ++i) {
                TestRows::insert(db, "salesInvoices",
                                 {{"id", QStringLiteral("s-%1").arg(i)}, {"organizationId", CatalogTestScope::kOrg},
                                  {"branchId", CatalogTestScope::kBranch}, {"invoiceDate", day(1 + i % 28, i % 60)},
                                  {"total", 10.0}, {"paymentType", i < 150 ? filter : other}, {"createdBy", "u"}});
            }
            QVERIFY(db.commit());
            // Gives SQLite's planner the real sizes and spread of the table. It has to come after
            // the inserts, because the statistics describe the rows present when it runs, and
            // before the measured reads, because they influence which index those reads use.
            Sql::exec(db, "ANALYZE");
            // Made after the inserts and ANALYZE, so that filling the shop, which costs far more
            // in the second round, stays out of the comparison.
            SqliteWorkCount work(db);
            const QList<InvoiceListRow> page = shop.service().reports().salesInvoicesBetween(kFrom, kTo, filter, 80, 0);
            const InvoiceCountSum sum = shop.service().reports().salesInvoicesBetweenSummary(kFrom, kTo, filter);
            // The page stops at its limit of 80 while the summary counts all 150 matching
            // invoices. Checking both makes sure that the compared work belongs to correct answers
            // and not to a read that found nothing.
            QCOMPARE(page.size(), 80);
            QCOMPARE(sum.count, qint64(150));
            steps[round] = work.steps();
        }
        // Leaves room for a deeper index and other small growth: after 10000 steps in the first
        // round, anything below 15000 passes in the second. The comparison is between two counts
        // of the same run, so it does not depend on the speed of the machine.
        QVERIFY2(steps[1] < steps[0] * 3 / 2, qPrintable(QStringLiteral("%1 then %2 steps").arg(steps[0]).arg(steps[1])));
    }

    void cleanup() {
        // Qt Test calls this after each data row, also when a check has made the test return
        // early. The language belongs to the whole process, so a row run in English would
        // otherwise change the Arabic texts the next test expects.
        AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("ar"));
        // Tests install lambdas here that capture their own locals by reference. Those locals are
        // gone once the test has returned, so the hooks must be emptied before another test can
        // reach them.
        ReportFileExport::pathChooser() = nullptr;
        ReportFileExport::notice() = nullptr;
    }

    // 80 invoices fill one page and still expect more: the next request
    // brings an empty page and ends the list; 81 take two pages.
    void pagesOfEighty_data() {
        QTest::addColumn<int>("invoices");
        QTest::addColumn<int>("requests");
        QTest::newRow("exactly 80") << 80 << 2;
        QTest::newRow("81") << 81 << 2;
        QTest::newRow("79") << 79 << 1;
        QTest::newRow("none") << 0 << 1;
    }
    void pagesOfEighty() {
        QFETCH(int, invoices);
        QFETCH(int, requests);
        ReportTestShop shop;
        for (int i = 0; i < invoices; ++i) {
            shop.sale(day(1 + i % 28, i % 60), 10 + i);
        }
        Browser b(shop, {});
        QCOMPARE(b->loadedRows().size(), qMin(invoices, 80));
        // A full page is the sign that more may follow; the screen does not know the true total
        // from the page. Hence 80 invoices still report more pages, and 79 do not.
        QCOMPARE(b->hasMorePages(), invoices >= 80);
        // Starts at 1 because the Browser has already read the first page in its constructor. With
        // 81 invoices the loop then runs once, for the single remaining row.
        int asked = 1;
        while (b->hasMorePages()) {
            b.nextPage();
            ++asked;
        }
        QCOMPARE(asked, requests);
        QCOMPARE(b->loadedRows().size(), invoices);
        // The offset counts rows received, not pages: after 81 invoices it is 81, not 160. An
        // empty last page leaves it where it was.
        QCOMPARE(b->nextOffset(), invoices);
        QCOMPARE(b->showsEmptyView(), invoices == 0);
        // No request while nothing is left.
        b->loadNextPage();
        QVERIFY(!b->isLoading());
    }

    // Invoices saved at one moment come in pages by id as well: reading
    // page after page never shows one twice or skips one.
    void sameMomentInvoicesPageWithoutRepeats() {
        ReportTestShop shop;
        QSet<QString> ids;
        // With 170 invoices the pages hold 80, 80 and 10, so the equal moments are cut at two page
        // borders. Ordering by the moment alone would leave the order across those borders
        // undefined.
        for (int i = 0; i < 170; ++i) {
            ids.insert(shop.sale(day(5), 1));
        }
        Browser b(shop, {});
        while (b->hasMorePages()) {
            b.nextPage();
        }
        const QStringList seen = idsOf(b->loadedRows());
        // Both checks are needed. If one invoice came twice and another were skipped, the length
        // would still be 170, but the set would hold 169 ids and differ from the expected one.
        QCOMPARE(seen.size(), 170);
        QCOMPARE(QSet<QString>(seen.begin(), seen.end()), ids);
    }

    // Scrolling to within 280 pixels of the end asks for the next page.
    void scrollingNearTheEndLoadsTheNextPage() {
        ReportTestShop shop;
        for (int i = 0; i < 100; ++i) {
            shop.sale(day(1 + i % 28, i % 60), 5);
        }
        // A narrow window puts the cards in one column, so 80 of them reach far below the visible
        // part and the list has room to scroll.
        Browser b(shop, {}, QSize(600, 700));
        QCOMPARE(b->loadedRows().size(), 80);
        QScrollBar* bar = b->listArea()->verticalScrollBar();
        // The bar has no range until the layout has run. Setting a value of maximum minus 100
        // before that would be clamped to 0, the place where the bar already stands, and no scroll
        // would happen.
        QTRY_VERIFY(bar->maximum() > 0);
        QSignalSpy loaded(b.screen.get(), &QuerySalesInvoicesScreen::pageLoaded);
        // Stops 100 pixels short of the end, which is inside the 280 pixels, to show that the page
        // is asked for before the user reaches the very bottom. The spy already exists at this
        // point, so a quick answer is not missed.
        bar->setValue(bar->maximum() - 100);
        QVERIFY(loaded.wait(5000));
        // The second page brings 20 rows. That is less than a full page, so it also ends the list
        // without a further empty request.
        QCOMPARE(b->loadedRows().size(), 100);
        QVERIFY(!b->hasMorePages());
    }

    // Opened with a payment filter, the list, the strip and the counter all
    // cover the filtered invoices, and a line names the filter.
    void summaryFollowsThePaymentFilter_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("label");
        // The sum is 1 + 10 + 100 + 1000 + 100 = 1,211.00. The voided invoice of 5000 is in the
        // period but stays out of the list, the count and the sum.
        QTest::newRow("all") << "" << 5 << "1,211.00" << "";
        QTest::newRow("cash") << "cash" << 2 << "11.00" << u("نقدي");
        // The filter takes in the wallet invoice of 1000 and the split invoice, which has a bank
        // part. The split one adds its whole total of 100, not the bank part of 60, hence
        // 1,100.00.
        QTest::newRow("card, split included") << "card" << 2 << "1,100.00" << u("بطاقة");
        QTest::newRow("deferred, split included") << "deferred" << 2 << "200.00" << u("آجل");
    }
    void summaryFollowsThePaymentFilter() {
        QFETCH(QString, filter);
        QFETCH(int, count);
        QFETCH(QString, sum);
        QFETCH(QString, label);
        ReportTestShop shop;
        shop.sale(day(2), 1, "cash");
        // An invoice without a stored payment type is counted as cash, which is why the cash row
        // expects two invoices and 11.00.
        shop.sale(day(3), 10, QVariant());
        shop.sale(day(4), 100, "deferred");
        shop.sale(day(5), 1000, "wallet");
        // One invoice paid in two ways, 60 by bank and 40 deferred. It must appear under both
        // filters, with its full total in each: the deferred sum is 100 + 100 = 200.00 and not
        // 140.00.
        const QString split = shop.sale(day(6), 100, "split");
        shop.split(split, "sale", "bank", 60);
        shop.split(split, "sale", "deferred", 40);
        shop.sale(day(7), 5000, "cash", "voided");
        QuerySalesInvoicesScreen::Inputs in;
        in.paymentTypeFilter = filter;
        Browser b(shop, in);
        QCOMPARE(b->loadedRows().size(), count);
        QCOMPARE(b->periodSummary()->count, qint64(count));
        QCOMPARE(b->stats().count, qint64(count));
        QCOMPARE(b->strip()->tiles().at(1).value, sum);
        // QString::arg replaces every place of the same number, so a count of 2 gives "2 / 2".
        // Shown and total are equal here because five invoices fit on the first page and no search
        // is set.
        QCOMPARE(b->counterText(), QStringLiteral("%1 / %1").arg(count));
        QCOMPARE(b->filterNote()->isVisibleTo(b.screen.get()), !label.isEmpty());
        if (!label.isEmpty()) {
            QVERIFY2(b->filterNote()->text().contains(label), qPrintable(b->filterNote()->text()));
        }
        // The service's summary agrees with the whole filtered list.
        const InvoiceCountSum whole = shop.service().reports().salesInvoicesBetweenSummary(kFrom, kTo, filter);
        // Called without a limit, the list read returns the whole period. Its length has to equal
        // the count from the summary query, so a change to the filter in one query must be made in
        // the other as well.
        QCOMPARE(whole.count, qint64(shop.service().reports().salesInvoicesBetween(kFrom, kTo, filter).size()));
    }

    // The search keeps the loaded rows whose code, partner, payment type or
    // label, date or total contains the text; the strip then counts them.
    void searchOverTheLoadedRows_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("totals");
        // The expected totals identify the kept invoices, in the order of the list, newest first.
        // That is why the cash rows below read 200 before 100: the 200 was sold a day later.
        QTest::newRow("deferred label in Arabic") << "ar" << u("آجل") << QStringList{"300"};
        QTest::newRow("deferred label in English") << "en" << "credit" << QStringList{"300"};
        QTest::newRow("raw type in English") << "en" << "CASH" << QStringList{"200", "100"};
        QTest::newRow("raw type in Arabic") << "ar" << "cash" << QStringList{"200", "100"};
        QTest::newRow("partner") << "ar" << "ali" << QStringList{"300", "100"};
        QTest::newRow("number") << "ar" << "25678" << QStringList{"200"};
        QTest::newRow("date") << "ar" << "2026-03-04" << QStringList{"300"};
        // The search looks at the total as the card shows it, with a thousands separator and two
        // decimals, while the expected value is the plain number as QString::number writes it.
        QTest::newRow("total text") << "ar" << "1,234.50" << QStringList{"1234.5"};
        QTest::newRow("nothing") << "ar" << "zzz" << QStringList{};
    }
    void searchOverTheLoadedRows() {
        QFETCH(QString, language);
        QFETCH(QString, query);
        QFETCH(QStringList, totals);
        AppLocaleState::instance().applySavedLanguageCode(language);
        ReportTestShop shop;
        const QString ali = shop.customer(QStringLiteral("Ali"));
        shop.sale(day(2), 100, "cash", {}, ali);
        // The one invoice with a number of its own; 25678 is the last argument. The others have
        // none, so the search by number can match this one alone.
        shop.sale(day(3), 200, "cash", {}, {}, {}, 0, {}, 25678);
        shop.sale(day(4), 300, "deferred", {}, ali);
        shop.sale(day(5), 1234.5, "wallet");
        Browser b(shop, {});
        b->setSearchText(query);
        QStringList kept;
        for (const InvoiceListRow& r : b->filteredRows()) {
            kept << QString::number(r.total);
        }
        QCOMPARE(kept, totals);
        QCOMPARE(b->stats().count, qint64(totals.size()));
        // The first figure follows the search and the second stays at the four loaded invoices, so
        // with one match the counter reads "1 / 4".
        QCOMPARE(b->counterText(), QStringLiteral("%1 / 4").arg(totals.size()));
        // The rows and the strip change at once, but the cards are made over several turns of the
        // event loop. Counting them without this wait could see a partly filled list.
        QTRY_VERIFY(b->cardsMade());
        QCOMPARE(b->cards().size(), totals.size());
        QCOMPARE(b->noMatchView()->isVisibleTo(b.screen.get()), totals.isEmpty());
        // With no row kept there is nothing to divide by, and the average tile must show 0.00
        // instead of the result of dividing zero by zero.
        if (totals.isEmpty()) {
            QCOMPARE(b->strip()->tiles().at(0).value, QStringLiteral("0"));
            QCOMPARE(b->strip()->tiles().at(2).value, QStringLiteral("0.00"));
        }
        // Clearing the search shows every loaded invoice again, in order.
        b->setSearchText(QString());
        QTRY_VERIFY(b->cardsMade());
        QCOMPARE(b->cards().size(), 4);
        QCOMPARE(b->cards().first()->totalText(), QStringLiteral("1,234.50"));
    }

    // A card without a number shows its id's first 8 characters in
    // capitals; without a partner the kind's text; taps open only with an
    // action and an id.
    // The strip's tiles show the figures of the latest refresh: a search
    // narrows them to the kept invoices and clearing it brings the period's
    // back, written into the same tiles.
    void stripShowsTheFiguresOfEachRefresh() {
        AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("en"));
        ReportTestShop shop;
        const QString ali = shop.customer(QStringLiteral("Ali"));
        shop.sale(day(2), 100, "cash", {}, ali);
        shop.sale(day(3), 200, "cash");
        shop.sale(day(4), 300, "deferred", {}, ali);
        shop.sale(day(5), 1234.5, "wallet");
        Browser b(shop, {});
        // Reads the label texts anew at each call, so the same lambda serves before, during and
        // after the search.
        const auto shown = [&] {
            QStringList texts;
            for (const QLabel* value : b->strip()->valueLabels()) {
                texts << value->text();
            }
            return texts;
        };
        // Remembers the label objects themselves. The comparison at the end is between pointers,
        // so it fails if a refresh replaces the labels, even when the new ones show the right
        // figures.
        const QList<QLabel*> labels = b->strip()->valueLabels();
        // Count, sum and average: 100 + 200 + 300 + 1234.5 = 1834.5, and divided by 4 that is
        // 458.625, shown as 458.63. The search for the customer keeps 100 and 300, which gives
        // 400.00 and an average of 200.00.
        QCOMPARE(shown(), (QStringList{"4", "1,834.50", "458.63"}));
        b->setSearchText(QStringLiteral("ali"));
        QCOMPARE(shown(), (QStringList{"2", "400.00", "200.00"}));
        b->setSearchText(QString());
        QCOMPARE(shown(), (QStringList{"4", "1,834.50", "458.63"}));
        QCOMPARE(b->strip()->valueLabels(), labels);
    }

    void cardsShowCodesPartnersAndTaps() {
        ReportTestShop shop;
        const QString supplier = shop.supplier(QStringLiteral("Nile Co"));
        // Neither a number nor a supplier is given, so its card has to fall back for both texts.
        // It is a day older than the other purchase and therefore stands second in the list.
        const QString unnamed = shop.purchase(day(3), 50, "check");
        shop.purchase(day(4), 70, "cash", {}, supplier);
        QStringList opened;
        QuerySalesInvoicesScreen::Inputs in;
        in.sales = false;
        // The tap hands over the id of the invoice, not the code shown on the card; here the code
        // is merely the start of that id in capitals.
        in.onOpenInvoice = [&opened](const QString& id) { opened << id; };
        Browser b(shop, in);
        QCOMPARE(b->title(), u("عرض فواتير المشتريات"));
        QCOMPARE(b->cards().size(), 2);
        QueryInvoiceCard* first = b->cards().at(0);
        QueryInvoiceCard* second = b->cards().at(1);
        QCOMPARE(first->partnerText(), QStringLiteral("Nile Co"));
        QCOMPARE(second->partnerText(), u("بدون مورد"));
        QCOMPARE(second->codeText(), unnamed.left(8).toUpper());
        QCOMPARE(second->paymentText(), u("شيك"));
        QCOMPARE(second->dateText(), QStringLiteral("2026-03-03"));
        QVERIFY(second->isTappable());
        QTest::mouseClick(second, Qt::LeftButton);
        QCOMPARE(opened, QStringList{unnamed});

        // The same purchases opened without an action. Their cards must neither take a tap nor
        // show the arrow, while the card of the first browser still has it, so the difference
        // comes from the action and not from the invoice.
        QuerySalesInvoicesScreen::Inputs readOnly;
        readOnly.sales = false;
        Browser plain(shop, readOnly);
        QVERIFY(!plain->cards().first()->isTappable());
        QVERIFY(!plain->cards().first()->showsChevron());
        QVERIFY(second->showsChevron());
    }

    void paymentChipColours_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("colour");
        // The expected colours are in lower case with six digits because that is how
        // QColor::name() writes them. Two stored types may share a colour: transfer has that of
        // bank and card that of wallet.
        QTest::newRow("cash") << "cash" << "#059669";
        QTest::newRow("none reads cash") << "" << "#059669";
        QTest::newRow("deferred") << "deferred" << "#b45309";
        QTest::newRow("transfer is bank") << "transfer" << "#0369a1";
        QTest::newRow("card is wallet") << "card" << "#7c3aed";
        QTest::newRow("check") << "check" << "#c2410c";
        QTest::newRow("split") << "split" << "#475569";
    }
    void paymentChipColours() {
        QFETCH(QString, stored);
        QFETCH(QString, colour);
        QCOMPARE(QueryInvoiceCard::paymentChipColor(stored).name(), colour);
    }

    // Three columns from 1200 pixels of list, two from 720, else one; grid
    // cards and cards of a small window are dense.
    void listLayoutByWidth_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("dense");
        // The first two sizes are dense because they lay the cards out as a grid. The last has a
        // single column and is dense because the window itself is small.
        QTest::newRow("wide") << QSize(1600, 1000) << 3 << true;
        QTest::newRow("middle") << QSize(1024, 700) << 2 << true;
        QTest::newRow("narrow window") << QSize(700, 700) << 1 << true;
    }
    void listLayoutByWidth() {
        QFETCH(QSize, size);
        QFETCH(int, columns);
        QFETCH(bool, dense);
        ReportTestShop shop;
        for (int i = 0; i < 6; ++i) {
            shop.sale(day(2 + i), 10);
        }
        Browser b(shop, {}, size);
        // The width of the list is known only after the shown window has been laid out, so the
        // column count is given time to settle before it is compared.
        QTRY_COMPARE(b->gridColumns(), columns);
        QCOMPARE(b->cards().first()->isDense(), dense);
    }

    // The PDF holds every invoice of the period that the filter lists, also
    // those not loaded on screen, in the browser's order.
    void pdfOfTheWholePeriod() {
        ReportTestShop shop;
        // Every fifth invoice is deferred, which makes 24 deferred and 96 cash. Numbers run from
        // 1000 to 1119: 1000 is deferred, while 1001 and 1119 are cash and serve as the ends
        // looked for in the document.
        for (int i = 0; i < 120; ++i) {
            shop.sale(day(1 + i % 28, i % 60), 10, i % 5 == 0 ? "deferred" : "cash", {}, {}, {}, 0, {}, 1000 + i);
        }
        // A cash invoice with a total and a number that no other invoice has. It brings the
        // filtered list to 97, more than one page, and is the one the search below keeps.
        shop.sale(day(20), 7, "cash", {}, {}, {}, 0, {}, 555);
        shop.sale(QStringLiteral("2026-04-01T10:00:00.000"), 9, "cash", {}, {}, {}, 0, {}, 999);
        QByteArray printed;
        QString printedTitle;
        // Takes the finished document in place of the normal output. The lambda writes into locals
        // of this test, so the hook is emptied again before the test ends.
        QuerySalesInvoicesScreen::pdfOutput() = [&](QWidget*, const QByteArray& pdf, const QString& title) {
            printed = pdf;
            printedTitle = title;
        };
        QuerySalesInvoicesScreen::Inputs in;
        in.paymentTypeFilter = QStringLiteral("cash");
        Browser b(shop, in);
        QCOMPARE(b->loadedRows().size(), 80);
        // Leaves a single invoice on screen before printing. The document must follow the period
        // and the payment filter but not the search, so the other 96 still have to be in it.
        b->setSearchText(QStringLiteral("555"));
        b->printPdf();
        QVERIFY(backgroundTasksSettled(b.screen.get()));
        QVERIFY(!printed.isEmpty());
        QCOMPARE(printedTitle, u("عرض فواتير المبيعات"));
        PdfProbe probe(printed);
        const QString text = probe.text();
        QVERIFY(text.contains(u("عرض فواتير المبيعات")));
        QVERIFY(text.contains(u("رقم الفاتورة")));
        QVERIFY(text.contains(QStringLiteral("1001")));
        QVERIFY(text.contains(QStringLiteral("1119")));
        QVERIFY(text.contains(QStringLiteral("555")));
        // A word that is not found gives a negative position. This invoice has the right period
        // but the wrong payment type; the next check covers the opposite case.
        QVERIFY(probe.findWord(QStringLiteral("1000")).xMin < 0); // deferred
        QVERIFY(probe.findWord(QStringLiteral("999")).xMin < 0);  // outside the period
        // Counts the totals in the finished text: 96 cash invoices of 10.00, which shows that rows
        // beyond the 80 loaded ones are printed once and none of the deferred ones slipped in.
        QCOMPARE(probe.countOf(QStringLiteral("10.00")), 96);
        QVERIFY(probe.findWord(QStringLiteral("7.00")).xMin >= 0);
        QuerySalesInvoicesScreen::pdfOutput() = nullptr;
    }

    // The worker reads on its own connection, for the PDF and the
    // spreadsheet alike; a cancel stops it before the document is laid out
    // and nothing comes back.
    void pdfWorkerReadsAloneAndStopsOnCancel_data() {
        QTest::addColumn<int>("output");
        QTest::addColumn<QByteArray>("magic");
        // The first bytes tell the two formats apart: a PDF starts with its own name, and an xlsx
        // file is a zip archive, which starts with PK.
        QTest::newRow("pdf") << int(InvoiceBrowserPdf::Output::pdf) << QByteArray("%PDF");
        QTest::newRow("spreadsheet") << int(InvoiceBrowserPdf::Output::spreadsheet) << QByteArray("PK");
    }
    void pdfWorkerReadsAloneAndStopsOnCancel() {
        QFETCH(int, output);
        QFETCH(QByteArray, magic);
        ReportTestShop shop;
        for (int i = 0; i < 600; ++i) {
            shop.sale(day(1 + i % 28, i % 60), 1);
        }
        InvoiceBrowserPdf::Input input;
        // The scope is worked out here, on the test's thread, through the service. The worker gets
        // it as part of the input and needs neither the screen nor the service.
        input.scope = shop.service().reports().invoiceListScope(true, kFrom, kTo, {});
        input.title = u("عرض فواتير المبيعات");
        input.output = InvoiceBrowserPdf::Output(output);
        std::atomic_bool cancel = false;
        QList<qint64> heard;
        // result() blocks until the worker has finished. That keeps the locals captured by
        // reference alive for the whole run and means the list of progress figures is not read
        // while it is still being written.
        InvoiceBrowserPdf::Built whole = QtConcurrent::run([&] {
                                             return InvoiceBrowserPdf::buildOnOwnConnection(
                                                 input, [&](qint64 read, qint64) { heard << read; }, cancel);
                                         }).result();
        QVERIFY2(whole.failure.isEmpty(), qPrintable(whole.failure));
        QCOMPARE(whole.rows, qint64(600));
        QVERIFY(whole.bytes.startsWith(magic));
        // Progress is told at the start, after each 250 rows and at the end, so 600 invoices give
        // 0, 250, 500 and 600. The second run relies on the figure 250 being told before more rows
        // are read.
        QCOMPARE(heard, (QList<qint64>{0, 250, 500, 600}));

        InvoiceBrowserPdf::Built stopped = QtConcurrent::run([&] {
                                               return InvoiceBrowserPdf::buildOnOwnConnection(
                                                   input,
                                                   [&](qint64 read, qint64) {
                                                       // Sets the flag from inside the progress call, on
                                                       // the worker itself. This makes the moment of the
                                                       // cancel exact: exactly 250 rows are read, with no
                                                       // dependence on timing between threads. The flag
                                                       // stays set, so this run has to come after the whole
                                                       // one.
                                                       if (read >= 250) {
                                                           cancel.store(true);
                                                       }
                                                   },
                                                   cancel);
                                           }).result();
        QVERIFY(stopped.cancelled);
        QVERIFY(stopped.bytes.isEmpty());
        QCOMPARE(stopped.rows, qint64(250));
    }

    // Without invoices: the empty view with its two texts, and a PDF of the
    // empty-table text in the interface language.
    void emptyPeriod_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("emptyText");
        QTest::addColumn<QString>("emptyView");
        QTest::addColumn<QString>("hintStart");
        QTest::newRow("ar") << "ar" << u("لا توجد بيانات") << u("لا توجد فواتير في هذه الفترة") << u("جرّب توسيع");
        QTest::newRow("en") << "en" << QStringLiteral("No data") << QStringLiteral("No invoices in this period")
                            << QStringLiteral("Try a wider");
    }
    void emptyPeriod() {
        QFETCH(QString, language);
        QFETCH(QString, emptyText);
        QFETCH(QString, emptyView);
        QFETCH(QString, hintStart);
        AppLocaleState::instance().applySavedLanguageCode(language);
        ReportTestShop shop;
        // An invoice exists, but in May. The empty view must therefore come from the period and
        // not from a shop without any sales.
        shop.sale(QStringLiteral("2026-05-01T10:00:00.000"), 9);
        QByteArray printed;
        QuerySalesInvoicesScreen::pdfOutput() = [&](QWidget*, const QByteArray& pdf, const QString&) { printed = pdf; };
        Browser b(shop, {});
        QVERIFY(b->showsEmptyView());
        QCOMPARE(b->emptyView()->text(), emptyView);
        QVERIFY(b->findChild<QLabel*>(QStringLiteral("browserEmptyHint"))->text().startsWith(hintStart));
        // Printing stays possible without invoices; the result is a document holding the title and
        // the empty-table text, not a refusal.
        QVERIFY(b->printButton()->isEnabled());
        b->printPdf();
        QVERIFY(backgroundTasksSettled(b.screen.get()));
        QVERIFY(PdfProbe(printed).text().contains(emptyText));
        QuerySalesInvoicesScreen::pdfOutput() = nullptr;
    }

    // A failed first page is said on screen with a retry, not shown as an
    // empty period.
    void failedFirstPageOffersARetry() {
        ReportTestShop shop;
        shop.sale(day(3), 10);
        // Takes the right to see financial reports from the cashier, so that the read is refused.
        // The role has to be signed in before the Browser is made, because the first page is asked
        // for right after it is shown.
        shop.service().context().setSecurity(SecurityPreferences::fromJson(
            OrderedJson::parse(R"({"rolePermissions": {"cashier": {"viewFinancialReports": false}}})")));
        shop.scope().signInAs(QStringLiteral("cashier"));
        Browser b(shop, {});
        QVERIFY(!b->showsEmptyView());
        QVERIFY(b->errorView()->isVisibleTo(b.screen.get()));
        QVERIFY(!b->pageError().isEmpty());
        // Nothing was read, so the list must not count as finished; a request after an end is
        // ignored, and the retry would then do nothing.
        QVERIFY(b->hasMorePages());
        shop.scope().signInAs(QStringLiteral("owner"));
        // The owner may read the reports, so the same screen gets its page on the retry, without
        // being opened again. The error text must go away with the success.
        QTest::mouseClick(b->errorView()->findChild<QPushButton*>(QStringLiteral("browserRetry")), Qt::LeftButton);
        QTRY_COMPARE(b->loadedRows().size(), 1);
        QVERIFY(b->pageError().isEmpty());
    }

    // A cancelled read of the first page shows none of it: the screen says
    // the read was cancelled, with the retry, which reads the page; a
    // browser closed while it reads gets nothing.
    void cancelledFirstPageOffersARetry() {
        ReportTestShop shop;
        shop.sale(day(3), 10);
        QuerySalesInvoicesScreen::Inputs in;
        in.from = kFrom;
        in.to = kTo;
        // Made directly and not through Browser, whose constructor would wait for the page and
        // leave nothing to cancel.
        QuerySalesInvoicesScreen screen(shop.service(), in);
        screen.resize(1100, 800);
        screen.show();
        QSignalSpy loaded(&screen, &QuerySalesInvoicesScreen::pageLoaded);
        // The first page is asked for on the screen's first turn.
        QCoreApplication::sendPostedEvents(&screen, QEvent::MetaCall);
        auto* progress = screen.findChild<QProgressDialog*>(QuerySalesInvoicesScreen::progressWindowName());
        QVERIFY(progress);
        progress->findChild<QPushButton*>()->click();
        // The screen is free again as soon as the button is pressed, before the worker has ended.
        // The next two waits let the worker finish and its late messages arrive, so the checks
        // after them would notice a page that was shown in spite of the cancel.
        QVERIFY(!screen.isLoading());
        QVERIFY(backgroundTasksSettled(&screen));
        QVERIFY(queuedEventsRun());
        QVERIFY(screen.loadedRows().isEmpty());
        QVERIFY(!screen.showsEmptyView());
        QVERIFY(screen.errorView()->isVisibleTo(&screen));
        QCOMPARE(screen.pageError(), AppLocalizations::browserReadCancelled());
        // One signal for the cancelled read: it ends like any other read, once, and the worker's
        // late answer adds no second one.
        QCOMPARE(loaded.count(), 1);
        QTest::mouseClick(screen.errorView()->findChild<QPushButton*>(QStringLiteral("browserRetry")), Qt::LeftButton);
        QTRY_COMPARE(screen.loadedRows().size(), 1);
        QVERIFY(screen.pageError().isEmpty());

        // Made on the heap so that it can be deleted while its read is still running.
        auto* closed = new QuerySalesInvoicesScreen(shop.service(), in);
        QSignalSpy closedLoaded(closed, &QuerySalesInvoicesScreen::pageLoaded);
        closed->show();
        QCoreApplication::sendPostedEvents(closed, QEvent::MetaCall);
        QVERIFY(closed->isLoading());
        delete closed;
        // The worker may outlast the screen. Waiting for it and then running the queued events
        // gives a late answer its chance to arrive, so a count of zero means that it was dropped
        // and not merely that it had not come yet.
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(queuedEventsRun());
        QCOMPARE(closedLoaded.count(), 0);
    }

    // The spreadsheet of the browser, read back: one sheet "StoreMovement",
    // right to left in Arabic, the title in A1, the header row under it,
    // every cell a text, widths 28 and 16.
    void spreadsheetReadBack() {
        ReportTestShop shop;
        const QString ali = shop.customer(QStringLiteral("Ali"));
        // The complete invoice, with a partner and a number. It is a day newer than the second one
        // and therefore fills the first row under the header.
        shop.sale(day(3), 2567.5, "cash", {}, ali, {}, 0, {}, 25678);
        shop.sale(day(2), 10, "deferred");
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("invoices")); // no extension typed
        ReportFileExport::pathChooser() = [&](QWidget*, const QString& suggested, const QString& type, const QString& ext,
                                              const ReportFileExport::Chosen& answer) {
            // A failed check returns from the function it stands in. Inside this inner lambda it
            // leaves the checks alone, so the answer below is still given and the export can come
            // to its end.
            [&] {
                QVERIFY(suggested.endsWith(QStringLiteral(".xlsx")));
                QCOMPARE(type, QStringLiteral("Excel"));
                QCOMPARE(ext, QStringLiteral("xlsx"));
            }();
            answer(chosen);
        };
        QStringList notices;
        ReportFileExport::notice() = [&](QWidget*, const QString& text, bool) { notices << text; };
        Browser b(shop, {});
        b->exportExcel();
        QVERIFY(backgroundTasksSettled(b.screen.get()));
        const QString written = chosen + QStringLiteral(".xlsx");
        QVERIFY(QFile::exists(written));
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices.first().contains(u("حُفظ الملف في")));
        // Prints one JSON object that the checks below read. Dates are turned into ISO text, since
        // JSON has no date type, and a cell's kind is kept next to its value. Row 0 is the title,
        // row 1 the header and row 2 the first invoice; the set of kinds starts at the header and
        // leaves out empty cells.
        const QString script = QStringLiteral(
            "import sys, json, openpyxl\n"
            "wb = openpyxl.load_workbook(sys.argv[1]); ws = wb.active\n"
            "rows = [[(c.value if c.data_type != 'd' else c.value.date().isoformat(), c.data_type) for c in r] for r in ws.iter_rows()]\n"
            "print(json.dumps({'sheets': wb.sheetnames, 'rtl': bool(ws.sheet_view.rightToLeft),\n"
            " 'a1': ws['A1'].value, 'a1bold': bool(ws['A1'].font.b), 'header': [v for v, t in rows[1]],\n"
            " 'first': [v for v, t in rows[2]], 'types': sorted(set(t for r in rows[1:] for v, t in r if v is not None)),\n"
            " 'a': ws.column_dimensions['A'].width, 'b': ws.column_dimensions['B'].width, 'count': len(rows),\n"
            " 'height': ws.sheet_format.defaultRowHeight}, ensure_ascii=False))\n");
        const QString out = runPython(script, {written});
        const QJsonObject json = QJsonDocument::fromJson(out.toUtf8()).object();
        // An empty object means that the script failed or printed something else. The raw output
        // is shown then, since it holds Python's error text.
        QVERIFY2(!json.isEmpty(), qPrintable(out));
        QCOMPARE(json.value("sheets").toVariant().toStringList(), QStringList{QStringLiteral("StoreMovement")});
        QVERIFY(json.value("rtl").toBool());
        QCOMPARE(json.value("a1").toString(), u("عرض فواتير المبيعات"));
        QVERIFY(json.value("a1bold").toBool());
        QCOMPARE(json.value("header").toVariant().toStringList(),
                 (QStringList{u("رقم الفاتورة"), u("التاريخ"), u("الإجمالي"), u("نوع الدفع"), u("العميل")}));
        // The invoice number stays text, the date is a date and the total a
        // number, so the column adds up.
        const QJsonArray first = json.value("first").toArray();
        QCOMPARE(first.size(), 5);
        QCOMPARE(first[0].toString(), QStringLiteral("25678"));
        QCOMPARE(first[1].toString(), QStringLiteral("2026-03-03"));
        QCOMPARE(first[2].toDouble(), 2567.5);
        QCOMPARE(first[3].toString(), u("نقدي"));
        QCOMPARE(first[4].toString(), QStringLiteral("Ali"));
        QCOMPARE(json.value("types").toVariant().toStringList(),
                 (QStringList{QStringLiteral("d"), QStringLiteral("n"), QStringLiteral("s")}));
        // The title, the header and two invoices.
        QCOMPARE(json.value("count").toInt(), 4);
        // The writer stores a width with its cell padding (28 reads 28.71).
        QVERIFY2(qAbs(json.value("a").toDouble() - 28.0) < 1.0, qPrintable(out));
        // The tolerance of one unit takes up the added padding, yet still tells 16 from 28.
        QVERIFY2(qAbs(json.value("b").toDouble() - 16.0) < 1.0, qPrintable(out));
        QCOMPARE(json.value("height").toDouble(), 18.0);
    }

    // The spreadsheet holds the whole period, also the invoices not loaded
    // on screen, and the screen stays free while the worker writes it.
    void spreadsheetOfTheWholePeriod() {
        ReportTestShop shop;
        for (int i = 0; i < 130; ++i) {
            shop.sale(day(1 + i % 28, i % 60), 10, "cash", {}, {}, {}, 0, {}, 5000 + i);
        }
        QTemporaryDir dir;
        // Here the extension is already typed. The file must be found under exactly this name, so
        // the extension is not added a second time.
        const QString chosen = dir.filePath(QStringLiteral("all.xlsx"));
        ReportFileExport::pathChooser() = [&](QWidget*, const QString&, const QString&, const QString&,
                                              const ReportFileExport::Chosen& answer) { answer(chosen); };
        ReportFileExport::notice() = [](QWidget*, const QString&, bool) {};
        Browser b(shop, {});
        QCOMPARE(b->loadedRows().size(), 80);
        b->exportExcel();
        QVERIFY(backgroundTasksSettled(b.screen.get()));
        QVERIFY(QFile::exists(chosen));
        // Reads the first column from row 3 on, past the title and the header. The numbers are
        // text cells, so min and max compare texts; that agrees with the order of the numbers
        // because all of them, 5000 to 5129, have four digits.
        const QString out = runPython(QStringLiteral("import sys, openpyxl\n"
                                                     "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                                     "vals = [r[0].value for r in ws.iter_rows(min_row=3)]\n"
                                                     "print(len(vals), min(vals), max(vals))\n"),
                                      {chosen});
        QCOMPARE(out, QStringLiteral("130 5000 5129"));
    }

    // Share: the period's PDF is saved where the user chose, then that file
    // goes to the share sheet with the title; a cancelled save says so and
    // shares nothing.
    void shareSavesThenHandsTheFileOn() {
        ReportTestShop shop;
        shop.sale(day(3), 2567.5, "cash", {}, {}, {}, 0, {}, 777);
        QTemporaryDir dir;
        // The hook below captures this by reference. Emptying it later turns the same hook into a
        // cancelled dialog, without installing another one.
        std::optional<QString> chosen = dir.filePath(QStringLiteral("shared"));
        ReportFileExport::pathChooser() = [&](QWidget*, const QString& suggested, const QString&, const QString& ext,
                                              const ReportFileExport::Chosen& answer) {
            [&] {
                QVERIFY(suggested.endsWith(QStringLiteral(".pdf")));
                QCOMPARE(ext, QStringLiteral("pdf"));
            }();
            answer(chosen);
        };
        ReportFileExport::notice() = [](QWidget*, const QString&, bool) {};
        QStringList told;
        ReportPdfShare::notice() = [&](QWidget*, const QString& text) { told << text; };
        QStringList shared;
        // Stands in for the system's share sheet: it notes the path together with the message and
        // reports success, so that the screen goes on as after a real share.
        ReportPdfShare::shareFile() = [&](QWidget*, const QString& path, const QString& message) {
            shared << path + QLatin1Char('|') + message;
            PdfShareService::Result r;
            r.savedPath = path;
            r.opened = true;
            return r;
        };
        Browser b(shop, {});
        QVERIFY(b->shareButton());
        QCOMPARE(b->shareButton()->toolTip(), AppLocalizations::reportShareTooltip());
        b->shareButton()->click();
        QVERIFY(backgroundTasksSettled(b.screen.get()));
        // The chosen name had no extension. The path handed to the share sheet must be that of the
        // file really written, with .pdf added, and not the name as typed.
        const QString written = *chosen + QStringLiteral(".pdf");
        QCOMPARE(shared, QStringList{written + QLatin1Char('|') + u("عرض فواتير المبيعات")});
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(PdfProbe(file.readAll()).text().contains(QStringLiteral("777")));
        QCOMPARE(told.size(), 1);
        // The notice may wrap the path in direction marks, so they are taken out before the path
        // is looked for.
        QVERIFY(plain(told.first()).contains(written));

        // Second pass with a cancelled save. The lists are cleared first, so that what they hold
        // afterwards comes from this pass alone.
        chosen.reset();
        shared.clear();
        told.clear();
        b->sharePdf();
        QVERIFY(backgroundTasksSettled(b.screen.get()));
        QVERIFY(shared.isEmpty());
        QCOMPARE(told, QStringList{u("أُلغي اختيار مكان الحفظ.")});
        // cleanup() does not reset these two hooks, and they hold references to locals of this
        // test.
        ReportPdfShare::shareFile() = nullptr;
        ReportPdfShare::notice() = nullptr;
    }

    // The cards of a long list stand apart from each other once the layout
    // has settled, in one, two or three columns.
    void cardsOfALongListDoNotOverlap_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024x700") << QSize(1024, 700);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
        QTest::newRow("700x700") << QSize(700, 700);
    }
    void cardsOfALongListDoNotOverlap() {
        QFETCH(QSize, size);
        ReportTestShop shop;
        const QString ali = shop.customer(QString::fromUtf8("علي حسن"));
        const QStringList types{"cash", "deferred", "wallet", "bank", "check", "split"};
        // Mixes the cards' contents: every third invoice has no customer, every fourth has no
        // number and the six payment types come in turn. Cards of differing text are what could
        // make a layout give them too little room.
        for (int i = 0; i < 30; ++i) {
            shop.sale(day(1 + i % 28, i), 100 + i * 37.5, types.at(i % 6), {}, i % 3 ? ali : QVariant(), {}, 0, {},
                      i % 4 ? QVariant(2000 + i) : QVariant());
        }
        QuerySalesInvoicesScreen::Inputs in;
        in.onOpenInvoice = [](const QString&) {};
        Browser b(shop, in, size);
        QTRY_COMPARE(b->cards().size(), 30);
        // The first fault found, if any; the layout settles over a few turns
        // of the event loop, later on a busy machine.
        const auto fault = [&]() -> QString {
            // Takes the list afresh at each try, because the layout may still be changing between
            // one try and the next.
            const QList<QueryInvoiceCard*> cards = b->cards();
            for (int i = 0; i < cards.size(); ++i) {
                if (!cards.at(i)->isVisible()) {
                    return QStringLiteral("card %1 is hidden").arg(i);
                }
                // A card lower than its minimum hint would cut off its text even if it touched no
                // other card, so this is looked at as a separate fault.
                if (cards.at(i)->height() < cards.at(i)->minimumSizeHint().height()) {
                    return QStringLiteral("card %1 is %2 high, needs %3")
                        .arg(i)
                        .arg(cards.at(i)->height())
                        .arg(cards.at(i)->minimumSizeHint().height());
                }
                // Starts after i so that a pair is compared once and a card is not compared with
                // itself; 30 cards make 435 pairs.
                for (int j = i + 1; j < cards.size(); ++j) {
                    if (cards.at(i)->geometry().intersects(cards.at(j)->geometry())) {
                        return QStringLiteral("cards %1 and %2 overlap").arg(i).arg(j);
                    }
                }
            }
            return {};
        };
        // Tries again until no fault is left or ten seconds have passed. The message is made from
        // a fresh call, so a failure names the fault that remains.
        QTRY_VERIFY2_WITH_TIMEOUT(fault().isEmpty(), qPrintable(fault()), 10000);
    }

    // A chosen place that cannot be written: the file goes to the exports
    // folder and the user is told so, with that path. A cancelled dialog
    // writes and says nothing.
    void saveFallsBackAndSaysWhere() {
        ReportTestShop shop;
        shop.sale(day(3), 10);
        QStringList notices;
        QList<bool> problems;
        ReportFileExport::notice() = [&](QWidget*, const QString& text, bool problem) {
            notices << text;
            problems << problem;
        };
        ReportFileExport::pathChooser() = [](QWidget*, const QString&, const QString&, const QString&,
                                             const ReportFileExport::Chosen& answer) {
            // The folder does not exist, so the write fails after the dialog has given its answer.
            // This is a different path from a cancelled dialog, which gives no place at all.
            answer(QStringLiteral("/nonexistent-folder/sub/out.xlsx"));
        };
        Browser b(shop, {});
        b->exportExcel();
        QVERIFY(backgroundTasksSettled(b.screen.get()));
        QCOMPARE(notices.size(), 1);
        QVERIFY(problems.first());
        QVERIFY2(notices.first().contains(u("تعذر الحفظ في المكان المختار")), qPrintable(notices.first()));
        const QString exports = AppDataPaths::appExportsDirectoryPath();
        const QStringList files = QDir(exports).entryList(QDir::Files);
        // Exactly one file, which counts on the exports folder having been empty before. Its name
        // is then looked for in the notice, to show that the user is told where the file really
        // went.
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().endsWith(QStringLiteral(".xlsx")));
        QVERIFY2(plain(notices.first()).contains(files.first()), qPrintable(notices.first()));

        notices.clear();
        ReportFileExport::pathChooser() = [](QWidget*, const QString&, const QString&, const QString&,
                                             const ReportFileExport::Chosen& answer) { answer(std::nullopt); };
        // The export is cancelled. The file count stays at the one from before: an answer without
        // a path must not be taken for a failed write and sent to the exports folder.
        b->exportExcel();
        QVERIFY(backgroundTasksSettled(b.screen.get()));
        QVERIFY(notices.isEmpty());
        QCOMPARE(QDir(exports).entryList(QDir::Files).size(), 1);

        // No dialog at all: straight to the exports folder, said as such.
        ReportFileExport::pathChooser() = [](QWidget*, const QString&, const QString&, const QString&,
                                             const ReportFileExport::Chosen&) { throw std::runtime_error("no dialog"); };
        std::optional<QString> written;
        // Calls the saving step directly, without a screen's export, since its content does not
        // matter here. The exception from the dialog must be caught inside, and the callback must
        // still get a path, with the suggested name kept.
        ReportFileExport::saveExportBytes(b.screen.get(), "x", QStringLiteral("pdf"), QStringLiteral("a_1.pdf"),
                                          QStringLiteral("PDF"), [&written](const std::optional<QString>& path) {
                                              written = path;
                                          });
        QVERIFY(written && written->endsWith(QStringLiteral("exports/a_1.pdf")));
        QVERIFY(problems.last());
    }

    // The dispatcher opens the browser for both invoice titles with the
    // request's filter and the host's open action of the kind.
    void dispatcherOpensTheBrowser() {
        ReportTestShop shop;
        const QString sale = shop.sale(day(3), 10, "deferred");
        shop.sale(day(4), 20, "cash");
        shop.purchase(day(5), 30);
        QWidget host;
        host.show();
        QStringList opened;
        QueryReportRequest request{ReportId::SalesInvoices, kFrom, kTo};
        request.paymentTypeFilter = QStringLiteral("deferred");
        // The prefix shows which of the two actions was called. Both are set in the request, so
        // opening the wrong one would be seen in the result.
        request.onOpenSaleInvoiceForEdit = [&](const QString& id) { opened << QStringLiteral("sale:") + id; };
        request.onOpenPurchaseInvoiceForEdit = [&](const QString& id) { opened << QStringLiteral("purchase:") + id; };
        // Declared after the host and so destroyed before it. A child widget that its parent
        // deleted first would be deleted a second time by this pointer.
        std::unique_ptr<QWidget> view(QueryReportsDispatcher::buildQueryReportWidget(&host, shop.service(), request));
        auto* browser = qobject_cast<QuerySalesInvoicesScreen*>(view.get());
        QVERIFY(browser);
        browser->show();
        // The deferred filter of the request has to reach the browser: one of the two sales is
        // left. Without the filter there would be two.
        QTRY_COMPARE(browser->loadedRows().size(), 1);
        QTRY_COMPARE(browser->cards().size(), 1);
        QTest::mouseClick(browser->cards().first(), Qt::LeftButton);
        QCOMPARE(opened, QStringList{QStringLiteral("sale:") + sale});
        request.report = ReportId::PurchaseInvoices;
        // Removes the filter, so that the second browser is opened for all purchases of the
        // period.
        request.paymentTypeFilter.reset();
        std::unique_ptr<QWidget> purchases(QueryReportsDispatcher::buildQueryReportWidget(&host, shop.service(), request));
        auto* other = qobject_cast<QuerySalesInvoicesScreen*>(purchases.get());
        QVERIFY(other);
        QCOMPARE(other->title(), u("عرض فواتير المشتريات"));
    }

    // The list's columns follow the width the list is given, also after a
    // resize of the shown window: 3 from 1200 pixels, 2 from 720, else 1.
    void cardsFollowTheListWidth_data() {
        QTest::addColumn<QSize>("first");
        QTest::addColumn<QSize>("then");
        QTest::addColumn<int>("columns");
        // A default QSize is not valid, and the test then skips the resize. This row covers the
        // width given at the first showing, the others a change afterwards.
        QTest::newRow("shown wide") << QSize(1600, 1000) << QSize() << 3;
        QTest::newRow("narrow, then wide") << QSize(640, 700) << QSize(1600, 1000) << 3;
        QTest::newRow("wide, then 1024") << QSize(1600, 1000) << QSize(1024, 700) << 2;
        QTest::newRow("wide, then narrow") << QSize(1600, 1000) << QSize(640, 700) << 1;
    }
    void cardsFollowTheListWidth() {
        QFETCH(QSize, first);
        QFETCH(QSize, then);
        QFETCH(int, columns);
        ReportTestShop shop;
        // Seven invoices fill two rows of three and start a third, so the first row is full in any
        // of the expected layouts.
        for (int i = 0; i < 7; ++i) {
            shop.sale(day(1 + i), 100 + i, QStringLiteral("cash"));
        }
        Browser b(shop, {}, first);
        if (then.isValid()) {
            // The first layout has already settled in the constructor, so this is a true change of
            // a shown window and not a size set in advance.
            b->resize(then);
        }
        // Counts the cards that stand at the same height as the first one, which is the number of
        // columns as really drawn and not a figure the screen reports. It is tried again until the
        // resize has been laid out.
        QTRY_COMPARE(std::count_if(b->cards().cbegin(), b->cards().cend(),
                                   [&](const QueryInvoiceCard* c) { return c->y() == b->cards().first()->y(); }),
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
        // Skips the data row before a shop is filled, so an ordinary run spends no time here and
        // does not count it as a failure.
        if (qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR").isEmpty()) {
            QSKIP("pictures only when RUZIDOV_SCREENSHOT_DIR is set");
        }
        AppLocaleState::instance().applySavedLanguageCode(language);
        ReportTestShop shop;
        const QString ali = shop.customer(QString::fromUtf8("علي حسن"));
        const QStringList types{"cash", "deferred", "wallet", "bank", "check", "split"};
        for (int i = 0; i < 30; ++i) {
            shop.sale(day(1 + i % 28, i), 100 + i * 37.5, types.at(i % 6), {}, i % 3 ? ali : QVariant(), {}, 0, {},
                      i % 4 ? QVariant(2000 + i) : QVariant());
        }
        QuerySalesInvoicesScreen::Inputs in;
        // Does nothing when called, but its presence makes the cards tappable, so the pictures
        // show them with their arrow.
        in.onOpenInvoice = [](const QString&) {};
        in.onEmbeddedClose = [] {};
        const QString tag = QStringLiteral("%1_%2x%3").arg(language).arg(size.width()).arg(size.height());
        {
            // The blocks close one browser before the next is made. The constructor has already
            // waited for the cards, so the picture is not taken of a half-filled list.
            Browser b(shop, in, size);
            ScreenPictures::save(b.screen.get(), QStringLiteral("browser_sales_") + tag);
        }
        {
            // Changes the shared inputs from here on. The last block uses inputs of its own and so
            // is not touched by this filter.
            in.paymentTypeFilter = QStringLiteral("cash");
            Browser b(shop, in, size);
            ScreenPictures::save(b.screen.get(), QStringLiteral("browser_sales_cash_") + tag);
            // No invoice contains this text, so the second picture of this browser shows the view
            // for a search without a match.
            b->setSearchText(QStringLiteral("zzz"));
            ScreenPictures::save(b.screen.get(), QStringLiteral("browser_nomatch_") + tag);
        }
        {
            QuerySalesInvoicesScreen::Inputs none;
            none.sales = false;
            // The shop has sales but no purchases, so the purchase browser shows its empty view.
            Browser b(shop, none, size);
            ScreenPictures::save(b.screen.get(), QStringLiteral("browser_empty_") + tag);
        }
    }
};

// The widget tests need a full application object, which this macro creates before it runs them.
// The include after it brings in the code moc generates for a Q_OBJECT class defined in a source
// file.
QTEST_MAIN(TestInvoiceBrowser)
#include "tst_invoice_browser.moc"

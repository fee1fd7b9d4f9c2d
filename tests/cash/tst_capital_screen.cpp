// The capital page on a real database file: a load overtaken while it reads
// is not shown, a failed load hides the figures behind its error and retry,
// a page closed while it reads stays untouched, the cards rearrange with the
// width, and the eight-row PDF (read back with pdftotext in both languages)
// uses the figures on the page; a PDF that cannot be written is told to the
// user.
#include "banking/ui/finance_table_pdf.h"
#include "cash/ui/capital_screen.h"
#include "cash/ui/capital_snapshot_page.h"
#include "cash/ui/capital_snapshot_pdf.h"
#include "core/domain_context.h"
#include "foundation/bundled_fonts.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "foundation/whole_file_save.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/pdf_probe.h"
#include "support/test_rows.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/fitted_value_label.h"
#include "ui_kit/snack_bar.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QThreadPool>
#include <QToolButton>
#include <QPointer>
#include <QtTest>
#include <cmath>

using L = AppLocalizations;

namespace {
// The amount is given without a sign and the type says which way it goes. The row is written
// behind the page's back, so the page shows it only after its next load.
void capitalCashRow(CatalogTestScope& scope, const QString& type, double amount) {
    QSqlDatabase db = scope.db();
    TestRows::insert(db, "cashTransactions",
                     {{"id", UuidText::v4()}, {"organizationId", CatalogTestScope::kOrg},
                      {"branchId", CatalogTestScope::kBranch}, {"transactionType", type}, {"amount", amount},
                      {"transactionDate", "2026-03-01T10:00:00.000"}});
}
// Serves both invoice tables, which share these columns. The row is posted, so it counts in the
// totals, but it writes no cash movement and changes no stock.
void capitalInvoice(CatalogTestScope& scope, const char* table, double total) {
    QSqlDatabase db = scope.db();
    TestRows::insert(db, table,
                     {{"id", UuidText::v4()}, {"organizationId", CatalogTestScope::kOrg},
                      {"branchId", CatalogTestScope::kBranch}, {"total", total},
                      {"invoiceDate", "2026-03-02T10:00:00.000"}, {"invoiceStatus", "posted"}});
}
// Runs the event loop until the page has its answer, which could not arrive otherwise. It gives
// false after the five seconds qWaitFor allows by default, and returns at once for a page that is
// not loading.
bool settled(CapitalSnapshotPage& page) {
    return QTest::qWaitFor([&] { return !page.isLoading(); });
}
} // namespace

// Each test gets a fresh database from init, builds a page or window over its service, waits with
// settled() for the load to end, and then looks at the figures, the visible widgets or the
// document given to the PDF sink. Widgets are found by their object names, so renaming one in the
// page breaks the tests. A page uses the scope's service, so it has to be gone before cleanup
// drops the scope; pages declared inside a test are.
class TestCapitalScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<CatalogTestScope> _scope;

    // Cash -500 (in 1,000, out 1,500), stock 2,000, sales 100, purchases 120:
    // working capital 1,500, zakat 37.5, operating net -20.
    void seedShop() {
        // Cash is 1,000 - 1,500 = -500 and stock 500 pieces at 4 = 2,000, together 1,500, of which
        // 2.5% is 37.5. With no expenses the net is 100 - 120 = -20.
        capitalCashRow(*_scope, "in", 1000);
        capitalCashRow(*_scope, "out", 1500);
        const QString product = _scope->addProduct(QStringLiteral("Tea"), {}, 500);
        QSqlDatabase db = _scope->db();
        // Sets the cost directly, since the stock value is the quantity times this column.
        Sql::exec(db, "UPDATE products SET costPrice = 4 WHERE id = ?", {product});
        capitalInvoice(*_scope, "salesInvoices", 100);
        capitalInvoice(*_scope, "purchaseInvoices", 120);
    }

private slots:
    // Runs once, before any page is built. fitsTheWindow measures texts, so their widths must come
    // from the bundled fonts and not from those of the machine. The Latin family stands second and
    // serves the characters the Arabic one lacks.
    void initTestCase() {
        QVERIFY(BundledFonts::ensureLoaded());
        QFont font(BundledFonts::arabicFamily());
        font.setFamilies({BundledFonts::arabicFamily(), BundledFonts::latinFamily()});
        QApplication::setFont(font);
        AppTheme::applyAndFollow(*qApp);
    }
    // Each test starts on a new database and in Arabic. The tests that compare Arabic texts
    // without choosing a language rely on this.
    void init() {
        _scope = std::make_unique<CatalogTestScope>();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }
    void cleanup() {
        // Language and text size live in one shared object and would reach the next test. They are
        // put back here and not at the end of a test, because a failed check leaves the test
        // function early.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        AppLocaleState::instance().setTextScale(1.0);
        _scope.reset();
    }

    void supersededLoadIsDropped() {
        seedShop();
        CapitalSnapshotPage page(_scope->service());
        page.resize(1000, 800);
        page.show();
        QVERIFY(settled(page));
        // Building and showing the page must cost one load, not two; the counts below start from
        // this.
        QCOMPARE(page.appliedLoads(), 1);
        QCOMPARE(page.snapshot().cash, -500.0);
        bool once = true;
        // The hook runs once a read is done and before its figures are applied, which is the
        // moment a second load has to overtake the first. The second load runs the hook too, so
        // without the flag it would start loads forever.
        page.setAfterReadHook([&] {
            if (once) {
                once = false; // the user presses refresh again while the first read runs
                capitalCashRow(*_scope, "in", 700);
                page.reload();
            }
        });
        page.findChild<QToolButton*>(QStringLiteral("capitalRefresh"))->click();
        QVERIFY(settled(page));
        // Three reads have run by now but only two are applied: the first one and the last. A
        // count of 3 would mean that the overtaken read was shown as well.
        QTRY_COMPARE(page.appliedLoads(), 2);
        // -500 + 700 = 200. The dropped read would have left -500.
        QCOMPARE(page.snapshot().cash, 200.0);
    }

    void failedLoadShowsErrorAndRetry() {
        seedShop();
        CapitalSnapshotPage page(_scope->service());
        page.resize(1000, 800);
        page.show();
        QVERIFY(settled(page));
        QCOMPARE(page.snapshot().workingCapital(), 1500.0);
        // isVisibleTo asks whether the label would be seen whenever the page is, so the answer
        // does not depend on the state of the test's window.
        QWidget* figure = page.findChild<QLabel*>(QStringLiteral("capitalWorkingCapital"));
        QVERIFY(figure->isVisibleTo(&page));

        QSqlDatabase db = _scope->db();
        // The cash balance is read from the kept branch totals.
        Sql::exec(db, "ALTER TABLE branchTotals RENAME TO branchTotalsAside");
        page.reload();
        // reload must set the loading state at once. If it did so later, settled() would return
        // straight away and the checks after it would look at the old state.
        QVERIFY(page.isLoading());
        QVERIFY(settled(page));
        QVERIFY(!page.errorText().isEmpty());
        auto* retry = page.findChild<QPushButton*>(QStringLiteral("capitalRetry"));
        QVERIFY(retry->isVisibleTo(&page));
        // The label holds the reason inside a longer sentence, so only containment is checked.
        QVERIFY(page.findChild<QLabel*>(QStringLiteral("capitalError"))->text().contains(page.errorText()));
        // The earlier figures are not shown while the error stands.
        QVERIFY(!figure->isVisibleTo(&page));
        // Nor printed.
        int printed = 0;
        // The sink takes the place of the real output, so counting its calls shows whether a
        // document was made at all.
        page.setPdfSink([&](QWidget*, const FinanceTablePdf::Document&) { ++printed; });
        page.exportPdf();
        QCOMPARE(printed, 0);

        Sql::exec(db, "ALTER TABLE branchTotalsAside RENAME TO branchTotals");
        // The 100 more turn -500 into -400, which tells a true second read from the earlier
        // figures simply being shown again.
        capitalCashRow(*_scope, "in", 100);
        retry->click();
        QVERIFY(settled(page));
        QVERIFY(page.errorText().isEmpty());
        QVERIFY(!retry->isVisibleTo(&page));
        QVERIFY(figure->isVisibleTo(&page));
        QCOMPARE(page.snapshot().cash, -400.0);
    }

    // A failure shown when the language changes is read again and told in
    // the new language, its retry with it.
    void failureFollowsALanguageChange() {
        seedShop();
        QSqlDatabase db = _scope->db();
        // The table is renamed before the page exists, so its very first load fails and there are
        // no earlier figures to fall back on.
        Sql::exec(db, "ALTER TABLE branchTotals RENAME TO branchTotalsAside");
        CapitalSnapshotPage page(_scope->service());
        page.resize(1000, 800);
        page.show();
        QVERIFY(settled(page));
        const QString arabic = page.errorText();
        QVERIFY(!arabic.isEmpty());
        auto* error = page.findChild<QLabel*>(QStringLiteral("capitalError"));
        auto* retry = page.findChild<QPushButton*>(QStringLiteral("capitalRetry"));
        QCOMPARE(error->text(), L::capitalLoadFailed(arabic));
        // Failed loads are counted too. One language change must then add exactly one.
        const int loads = page.appliedLoads();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        QVERIFY(settled(page));
        QTRY_COMPARE(page.appliedLoads(), loads + 1);
        // The three English texts are kept before the language goes back, since the page will have
        // replaced them by the time they are compared.
        const QString english = page.errorText();
        const QString shown = error->text();
        const QString retryText = retry->text();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QVERIFY(settled(page));
        QCOMPARE(page.errorText(), arabic);
        // The reason itself must differ between the languages. If only the sentence round it were
        // translated, this check would fail.
        QVERIFY2(!english.isEmpty() && english != arabic, qPrintable(english));
        QVERIFY2(shown.startsWith(QStringLiteral("Could not load the capital snapshot: ")), qPrintable(shown));
        QCOMPARE(retryText, QStringLiteral("Retry"));
        Sql::exec(db, "ALTER TABLE branchTotalsAside RENAME TO branchTotals");
    }

    void signedOutLoadFails() {
        seedShop();
        // The session is ended before the page is built, so the load has no organization or branch
        // to read for and must end in an error.
        _scope->service().context().clearSession();
        CapitalSnapshotPage page(_scope->service());
        page.show();
        QVERIFY(settled(page));
        QVERIFY(!page.errorText().isEmpty());
        // The shop is worth 1,500, so a 0 here shows that nothing was read and not that there was
        // nothing to read.
        QCOMPARE(page.snapshot().workingCapital(), 0.0);
    }

    // The page is closed while its sums are still being read: the read ends
    // on its worker and nothing is applied to the page that is gone.
    // A role without the financial-reports right sees the refusal, not the
    // figures; the opener does not open the window at all.
    void refusedWithoutTheReportsRight() {
        seedShop();
        _scope->signInAs(QStringLiteral("cashier"));
        // Checks the ground the test stands on: if the cashier role were given this right, the
        // refusals below would prove nothing.
        QVERIFY(!_scope->service().context().permissions().canViewFinancialReports());
        CapitalSnapshotPage page(_scope->service());
        page.show();
        QVERIFY(settled(page));
        QCOMPARE(page.errorText(), QStringLiteral("ليس لديك صلاحية عرض التقارير المالية."));
        QCOMPARE(page.snapshot().workingCapital(), 0.0);
        QWidget host;
        host.show();
        // The last message outlives its widget, so a dash is put there first. The refusal found
        // afterwards can then only come from the opener.
        SnackBar::show(&host, QStringLiteral("-"));
        CapitalScreen::open(_scope->service(), &host); // returns at once: no window to close
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("ليس لديك صلاحية عرض التقارير المالية."));
        // Searches all top-level windows, hidden ones too, so a window that was built but never
        // shown would also be found.
        const QWidgetList windows = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(windows.begin(), windows.end(),
                             [](QWidget* w) { return w->objectName() == QLatin1String("capitalScreen"); }));
    }

    // The window opens over its host and the opener returns at once; the
    // host closing with the window open takes it along.
    void opensOverItsHostAndReturns() {
        seedShop();
        // On the heap because the test deletes it itself below, to see its window go with it. The
        // QPointer turns null when the window is deleted, so it can be asked safely afterwards.
        auto* host = new QWidget;
        host->resize(1600, 1000);
        host->show();
        QPointer<CapitalScreen> screen = CapitalScreen::open(_scope->service(), host);
        QVERIFY(screen);
        QVERIFY(screen->isVisible());
        // Window modal blocks the host and the windows above it, not the whole program.
        QCOMPARE(screen->windowModality(), Qt::WindowModal);
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(screen.data()));
        QVERIFY(settled(*screen->page()));
        // The load began with the opening, so the figures arrive without any further call.
        QCOMPARE(screen->page()->snapshot().workingCapital(), 1500.0);
        // Over its host and on the screen, not beside or behind it; with
        // RUZIDOV_SCREENSHOT_DIR set it is saved as a picture.
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        QVERIFY(screen->frameGeometry().intersects((*host).frameGeometry()));
        if (const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR"); !dir.isEmpty()) {
            screen->grab().save(dir + QStringLiteral("/capital_screen.png"));
        }
        // Deleting a widget deletes its children, dialogs among them. A window without this host
        // as its parent would survive and fail the next check.
        delete host;
        QVERIFY(!screen);
        // No modal window may be left behind, or it would go on blocking input.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void pageClosedWhileReading() {
        seedShop();
        // The moment of closing cannot be set exactly, so five pages are closed after 0 to 4
        // rounds of events, to meet the read at different stages.
        for (int i = 0; i < 5; ++i) {
            auto* page = new CapitalSnapshotPage(_scope->service());
            page->show();
            // Closed after i rounds of the event loop: at the start of the
            // read, while it runs or once it has answered.
            QVERIFY(queuedEventsRun(i));
            delete page;
        }
        // First the reads still running on the shared pool end, then the events they queued are
        // run. An answer meant for a deleted page would thus be delivered here, inside this test,
        // and not in a later one.
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(queuedEventsRun());
        // A page opened afterwards must load as usual, so the closed ones have left nothing locked
        // or half done.
        CapitalSnapshotPage page(_scope->service());
        page.show();
        QVERIFY(settled(page));
        QCOMPARE(page.snapshot().workingCapital(), 1500.0);
    }

    void cardsFollowTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("figureColumns");
        QTest::addColumn<bool>("insightsSideBySide");
        // Wide windows keep 18 at each side, narrower than 900 keep 12.
        QTest::newRow("desktop") << 1200 << 3 << true;
        // The limit is on the room between the margins: 936 - 2 * 18 = 900, which just allows
        // three columns.
        QTest::newRow("exactly 900 of room") << 936 << 3 << true;
        // One less leaves 935 - 36 = 899 and falls back to two columns.
        QTest::newRow("just under 900 of room") << 935 << 2 << true;
        QTest::newRow("compact window") << 800 << 2 << true;
        // Below 900 the margins shrink to 12: 584 - 2 * 12 = 560 is the least room for two
        // columns.
        QTest::newRow("exactly 560 of room") << 584 << 2 << true;
        // 583 - 24 = 559 is one too few, and both the figures and the insights go into a single
        // column.
        QTest::newRow("just under 560 of room") << 583 << 1 << false;
        QTest::newRow("phone width") << 400 << 1 << false;
    }
    void cardsFollowTheWidth() {
        QFETCH(int, width);
        CapitalSnapshotPage page(_scope->service());
        page.resize(width, 700);
        page.show();
        QVERIFY(settled(page));
        QTEST(page.figureColumns(), "figureColumns");
        QTEST(page.insightsSideBySide(), "insightsSideBySide");
        // This function takes the room without the margins, so the limits are 900 and 560
        // themselves and not the window widths of the table.
        QCOMPARE(CapitalSnapshotPage::figureColumnsFor(900), 3);
        QCOMPARE(CapitalSnapshotPage::figureColumnsFor(559), 1);
    }

    void eightRowPdf_data() {
        // The labels stand in the order of the document's rows, since the test matches them by
        // index.
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        // The PDF's text rule writes "(est.)" as " - est.".
        QTest::newRow("English") << true
                                 << QStringList{"Estimated working capital", "Cash balance", "Inventory value",
                                                "Recorded sales", "Recorded purchases", "Recorded expenses",
                                                "Operating net - est", "Zakat estimate 2.5%"}
                                 << "Capital snapshot" << "Cumulative branch estimate";
        // The last Arabic label stops before the rate, whose digits are checked on their own at
        // the end of the test.
        QTest::newRow("Arabic") << false
                                << QStringList{"رأس المال التشغيلي التقديري", "رصيد الصندوق", "قيمة المخزون",
                                               "المبيعات المسجّلة", "المشتريات المسجّلة", "المصروفات المسجّلة",
                                               "صافي تشغيلي تقديري", "زكاة تقديرية"}
                                << "تقرير رأس المال" << "ملخص تراكمي للفرع";
    }
    void eightRowPdf() {
        QFETCH(bool, english);
        QFETCH(QStringList, labels);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        seedShop();
        CapitalSnapshotPage page(_scope->service());
        page.resize(1000, 800);
        page.show();
        QVERIFY(settled(page));
        // A change after the load: the PDF prints the figures on the page.
        capitalCashRow(*_scope, "in", 9000);
        FinanceTablePdf::Document doc;
        int shown = 0;
        // Keeps a copy of the document, as the reference is only sure to be good during the call.
        // The counter shows that one click makes one document.
        page.setPdfSink([&](QWidget*, const FinanceTablePdf::Document& d) {
            doc = d;
            ++shown;
        });
        page.findChild<QToolButton*>(QStringLiteral("capitalPdf"))->click();
        // Checked without waiting: the export uses the figures already loaded and calls the sink
        // before the click returns.
        QCOMPARE(shown, 1);
        QCOMPARE(doc.rows.size(), 8);
        // 1,500 is -500 + 2,000, -20 is 100 - 120 - 0, and 37.5 is 2.5% of 1,500. With the late
        // 9,000 the cash would read 8,500.
        const QStringList values{"1,500", "-500", "2,000", "100", "120", "0", "-20", "37.5"};
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(doc.rows[i].size(), 2);
            // Both column names are expected in Arabic for the English run as well; only the
            // labels and titles change with the language.
            QCOMPARE(doc.rows[i][0].first, QStringLiteral("البند"));
            QCOMPARE(doc.rows[i][1].first, QStringLiteral("القيمة"));
            // Only the first 12 characters are compared, because the document holds the label
            // before the PDF's text rule changes its end: "Operating net" is compared as
            // "Operating ne".
            QVERIFY2(doc.rows[i][0].second.toString().startsWith(labels[i].left(12)),
                     qPrintable(doc.rows[i][0].second.toString()));
            QString value = doc.rows[i][1].second.toString();
            // U+200E is the left-to-right mark, which keeps a number in order inside Arabic text.
            // It cannot be seen but would make the comparison fail.
            value.remove(QChar(0x200E));
            QCOMPARE(value, values[i]);
        }

        const QByteArray pdf = FinanceTablePdf::build(doc, QStringLiteral("Dar Store"));
        PdfProbe probe(pdf);
        QVERIFY(probe.isValid());
        QCOMPARE(probe.pageCount(), 1);
        QVERIFY(probe.allFontsEmbedded());
        const QString text = probe.text();
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QVERIFY2(text.contains(title), qPrintable(text));
        QVERIFY2(text.contains(subtitle), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("البند")) && text.contains(QStringLiteral("القيمة")), qPrintable(text));
        // Here the labels are searched whole, in the text read back from the finished PDF.
        for (const QString& label : labels) {
            QVERIFY2(text.contains(label), qPrintable(label + QStringLiteral(" | ") + text));
        }
        // Each of these figures belongs to one row only, so a second hit would mean that a row or
        // value was printed twice.
        for (const char* value : {"1,500", "2,000", "37.5"}) {
            QCOMPARE(probe.countOf(value), 1);
        }
        QVERIFY2(text.contains(QStringLiteral("-500")) && text.contains(QStringLiteral("-20")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("9,")));
        // The zakat rate reads 2.5% in both languages, never "5,2".
        QVERIFY2(text.contains(QStringLiteral("2.5%")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("5,2")) && !text.contains(QStringLiteral("5٫2")));
        // Takes the last word of the last row's label, which is the rate. In the row's data it has
        // Arabic digits for Arabic, while the printed text checked above reads 2.5% in both
        // languages.
        const QStringList exact = CapitalSnapshotPdf::rows(page.snapshot()).last()[0].second.toString().split(' ');
        QCOMPARE(exact.last(), english ? QStringLiteral("2.5%") : QStringLiteral("٢٫٥٪"));
        // The files are kept only for looking at. One that cannot be opened is passed over and
        // does not fail the test.
        if (!qEnvironmentVariableIsEmpty("RUZIDOV_SCREENSHOT_DIR")) {
            QFile keep(qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR") + QStringLiteral("/capital_") +
                       (english ? QStringLiteral("en") : QStringLiteral("ar")) + QStringLiteral(".pdf"));
            if (keep.open(QIODevice::WriteOnly)) {
                keep.write(pdf);
            }
            probe.renderPng(qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR") + QStringLiteral("/capital_pdf_") +
                                (english ? QStringLiteral("en") : QStringLiteral("ar")),
                            110);
        }
    }

    // The PDF cannot be written (its folder is a file): the page says so in
    // a snack bar instead of failing silently.
    void unwritablePdfIsReported() {
        seedShop();
        CapitalSnapshotPage page(_scope->service());
        page.resize(1000, 800);
        page.show();
        QVERIFY(settled(page));
        QTemporaryDir dir;
        // A plain file stands where the target's folder should be, so the write fails for every
        // user, even one to whom folder permissions do not apply.
        const QString blocker = dir.filePath(QStringLiteral("not-a-folder"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString target = blocker + QStringLiteral("/capital.pdf");
        // The write reports its failure as a value. The sink turns it into the exception that
        // exportPdf has to catch and tell to the user.
        page.setPdfSink([&](QWidget*, const FinanceTablePdf::Document& d) {
            if (const auto failure = WholeFileSave::write(target, FinanceTablePdf::build(d, QString()))) {
                throw ServiceException(*failure);
            }
        });
        // Replaces whatever message an earlier test left, so the text checked below must come from
        // this export.
        SnackBar::show(&page, QStringLiteral("-"));
        page.exportPdf();
        // The failed export must not leave a file behind, not even a partial one.
        QVERIFY(!QFile::exists(target));
        QVERIFY2(SnackBar::lastMessage().startsWith(QStringLiteral("تعذّر إنشاء ملف PDF لتقرير رأس المال")),
                 qPrintable(SnackBar::lastMessage()));
        QCOMPARE(SnackBar::lastKind(), SnackBar::Kind::Error);
    }

    // Every text of the page lies inside the window at every size and in
    // both languages (Arabic laid out right to left), whole: the headline
    // figure of a store with large books at the largest text size too, its
    // type smaller, the page never wider than its window. Pictures are kept
    // when RUZIDOV_SCREENSHOT_DIR names a folder.
    void fitsTheWindow_data() {
        // Gives 14 rows: four sizes in two languages, and for the three narrower sizes two more
        // with the largest text. The very large amount is negative in English, so the minus sign
        // has to fit as well.
        QTest::addColumn<bool>("english");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<double>("cash");
        QTest::addColumn<double>("textScale");
        for (const QSize window : {QSize(1600, 1000), QSize(1024, 700), QSize(800, 720), QSize(520, 700)}) {
            const QByteArray size = QByteArray::number(window.width()) + 'x' + QByteArray::number(window.height());
            QTest::newRow("ar " + size) << false << window << 123456.789 << 1.0;
            QTest::newRow("en " + size) << true << window << 123456.789 << 1.0;
            if (window.width() < 1600) {
                QTest::newRow("ar large books, largest text " + size)
                    << false << window << 12345678901234.567 << AppLocaleState::kMaxTextScale;
                QTest::newRow("en large books, largest text " + size)
                    << true << window << -12345678901234.567 << AppLocaleState::kMaxTextScale;
            }
        }
    }
    void fitsTheWindow() {
        QFETCH(bool, english);
        QFETCH(QSize, window);
        QFETCH(double, cash);
        QFETCH(double, textScale);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        AppLocaleState::instance().setTextScale(textScale);
        seedShop();
        // The stored amount carries no sign, so a negative one becomes an "out" row of its
        // absolute value. The shop's own -500 is added to it.
        capitalCashRow(*_scope, cash < 0 ? "out" : "in", std::abs(cash));
        CapitalScreen screen(_scope->service(), nullptr);
        screen.resize(window);
        screen.show();
        QVERIFY(settled(*screen.page()));
        // One more round of events lets the layout settle after the figures arrive; the positions
        // measured below would otherwise be the earlier ones.
        QCoreApplication::processEvents();
        QCOMPARE(screen.layoutDirection(), english ? Qt::LeftToRight : Qt::RightToLeft);
        for (QLabel* label : screen.findChildren<QLabel*>()) {
            // Labels that are hidden, such as the error of a load that went well, have no place in
            // the layout that could be checked.
            if (!label->isVisibleTo(&screen) || label->text().isEmpty()) {
                continue;
            }
            // The labels sit inside nested widgets, so their position is first brought into the
            // window's coordinates. QRect::right() is the last column inside, hence "less than the
            // width".
            const QRect r(label->mapTo(&screen, QPoint(0, 0)), label->size());
            QVERIFY2(r.left() >= 0 && r.right() < screen.width(), qPrintable(label->text()));
            // These labels fit their value by making the type smaller, so their size hint says
            // little and the label itself is asked whether it shows everything.
            if (auto* figure = qobject_cast<FittedValueLabel*>(label)) {
                QVERIFY2(figure->showsWhole(), qPrintable(label->text()));
            } else {
                // Other labels may wrap. Those that do not must have the width they ask for, with
                // one pixel allowed for rounding.
                QVERIFY2(label->wordWrap() || label->sizeHint().width() <= label->width() + 1, qPrintable(label->text()));
            }
        }
        const QString out = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        if (!out.isEmpty()) {
            screen.grab().save(out + QStringLiteral("/capital_%1_%2x%3%4.png")
                                         .arg(english ? QStringLiteral("en") : QStringLiteral("ar"))
                                         .arg(window.width())
                                         .arg(window.height())
                                         .arg(textScale > 1 ? QStringLiteral("_large") : QString()));
        }
    }

    void screenHoldsThePage() {
        // No shop is seeded, so this also shows that the page loads without an error over books
        // that have no entries from the test.
        CapitalScreen screen(_scope->service(), nullptr);
        QVERIFY(screen.page());
        QCOMPARE(screen.windowTitle(), QStringLiteral("تقرير رأس المال"));
        QCOMPARE(screen.layoutDirection(), Qt::RightToLeft);
        screen.show();
        QVERIFY(settled(*screen.page()));
        QVERIFY(screen.page()->errorText().isEmpty());
        // Closing counts as a rejection, like leaving any dialog without accepting it. The window
        // is only hidden: it lives on the stack and is still asked for its result.
        screen.findChild<QPushButton*>(QStringLiteral("capitalClose"))->click();
        QVERIFY(!screen.isVisible());
        QCOMPARE(screen.result(), int(QDialog::Rejected));
    }
};

// The tests build widgets, so the main function made here has to set up a QApplication before
// initTestCase sets the font and theme on it.
QTEST_MAIN(TestCapitalScreen)
#include "tst_capital_screen.moc"

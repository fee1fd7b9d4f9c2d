// The table reports as the program opens them: read and built on a worker
// behind a progress window, the interface thread only showing the finished
// table. The rows, order, totals and subtitles shown equal the read on the
// caller's thread for a table of titles in both languages; a cancel, a
// caller closed meanwhile and a refused right open nothing and leave
// nothing behind. The stock chart's table takes the same road.
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "l10n/app_locale_state.h"
#include "reports/report_catalogue.h"
#include "reports/reports_service.h"
#include "reports/ui/queries_screen.h"
#include "reports/ui/store_movement_chart_page.h"
#include "reports/ui/store_movement_summary_page.h"
#include "reports/ui/query_report_result_screen.h"
#include "reports/ui/query_report_smart_dialog.h"
#include "reports/ui/query_report_spec_builder.h"
#include "reports/ui/query_reports_dispatcher.h"
#include "reports/ui/profit_rows_reading.h"
#include "reports/ui/report_parameter_pickers.h"
#include "reports/ui/table_spec_reading.h"
#include "storage/database_service.h"
#include "storage/kept_read_connections.h"
#include "support/background_tasks_settled.h"
#include "support/queued_events.h"
#include "support/report_test_shop.h"
#include "ui_kit/adaptive_data_table.h"
#include "ui_kit/background_task.h"
#include "ui_kit/figure_columns.h"

#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>
#include <QThreadPool>
#include <QtTest>

namespace {
// Both ends of the period every request here asks for. The dated rows that the tests write fall
// inside it, so a row written later in a test is expected to change the report rather than be
// filtered out.
const QDate kFrom(2026, 3, 1);
const QDate kTo(2026, 3, 31);
using Item = ReportTestShop::Item;

// Pickers of a test: the titles below are given their partner by the host.
class NoPickers : public ReportParameterPickers {
public:
    // The empty pickers never call back, so a title that waited on one would get no choice at all.
    // requestFor therefore hands over the customer and supplier beforehand.
    void pickCustomer(QWidget*, AccountingService&, Picked) override {}
    void pickSupplier(QWidget*, AccountingService&, Picked) override {}
    // Answers inside the call itself, before it returns, so the expense title is known without an
    // event loop. The title must have at least one expense in Month, since shownAsReadHere refuses
    // an empty list of rows.
    void pickExpenseTitle(QWidget*, AccountingService&, Picked picked) override { picked(QStringLiteral("Rent")); }
    void pickWarehouseScope(QWidget*, AccountingService&, const std::optional<QString>&, bool,
                            ScopePicked) override {}
};

// A month of a small shop: cash and deferred sales, a return, purchases,
// expenses, cash rows and both partners' ledgers.
struct Month {
    // Held by value and filled by the constructor. Screens and readers are given its service, so a
    // Month is declared before the widgets of a test and is destroyed after them.
    ReportTestShop shop;
    QString customer;
    QString supplier;
    Month() {
        const QString tea = shop.product(QStringLiteral("Tea"), 4, 20);
        const QString rice = shop.product(QStringLiteral("Rice"), 9, 20);
        customer = shop.customer(QStringLiteral("Ali"));
        supplier = shop.supplier(QStringLiteral("Nour"));
        // An Item is the product, the quantity and the total of the line, not the price of one:
        // two teas for 30 here, and one for 18 further down.
        shop.sale(QStringLiteral("2026-03-03T10:00:00.000"), 30, "cash", {}, {}, {Item{tea, 2, 30}});
        shop.sale(QStringLiteral("2026-03-05T11:00:00.000"), 50, "deferred", {}, customer, {Item{rice, 2, 50}});
        shop.sale(QStringLiteral("2026-03-09T12:30:00.000"), 18, "deferred", {}, customer, {Item{tea, 1, 18}});
        shop.salesReturn(QStringLiteral("2026-03-10T09:00:00.000"), 15, {}, {}, {Item{tea, 1, 15}});
        shop.purchase(QStringLiteral("2026-03-02T08:00:00.000"), 90, "deferred", {}, supplier, {Item{rice, 10, 90}});
        shop.expense(QStringLiteral("2026-03-12T08:00:00.000"), 40);
        shop.expense(QStringLiteral("2026-03-20T08:00:00.000"), 12, QStringLiteral("Power"));
        // Cash and ledger rows are written here by hand, to agree with the documents above. The 30
        // in is the cash sale and the 40 out is the first expense; the customer's 68 is the two
        // deferred sales, 50 + 18, and the supplier's 90 is the purchase.
        shop.cash(QStringLiteral("2026-03-03T10:00:00.000"), QStringLiteral("in"), 30, QStringLiteral("sale"));
        shop.cash(QStringLiteral("2026-03-12T08:00:00.000"), QStringLiteral("out"), 40, QStringLiteral("expense"));
        shop.ledger(QStringLiteral("customer"), customer, QStringLiteral("invoice"), 68,
                    QStringLiteral("2026-03-05T11:00:00.000"), QStringLiteral("sale"));
        shop.ledger(QStringLiteral("supplier"), supplier, QStringLiteral("invoice"), 90,
                    QStringLiteral("2026-03-02T08:00:00.000"), QStringLiteral("purchase"));
    }
};

QueryReportRequest requestFor(const Month& month, ReportId report) {
    QueryReportRequest request{report, kFrom, kTo, 15.0};
    // Both partners are filled in whatever the report is, so one helper serves titles that need a
    // customer, a supplier or neither.
    request.preselectedCustomerId = month.customer;
    request.preselectedSupplierId = month.supplier;
    return request;
}

// The window with the dialogs over it where they stand, as the user sees
// them, saved under the pictures folder.
void savePicture(QWidget* window, const QList<QWidget*>& over, const QString& name) {
    // Grabbing a widget draws only that widget and its children, not other windows lying over it,
    // so each dialog is grabbed separately and painted on at its offset. With the window at (100,
    // 50) and a dialog at (400, 250), the dialog lands at (300, 200) in the picture.
    QPixmap shot = window->grab();
    QPainter painter(&shot);
    for (QWidget* dialog : over) {
        painter.drawPixmap(dialog->frameGeometry().topLeft() - window->frameGeometry().topLeft(), dialog->grab());
    }
    // The painter is ended before saving, so nothing is still drawing on the pixmap when it is
    // written out.
    painter.end();
    shot.save(qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR") + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// What is written between two reads of a title.
enum class Write { sale, cash, expense, ledger };

// Each case writes a single row of 77 on 15 March, inside the period. Month uses that amount
// nowhere, so the new row shows up in the rows or the totals. The ledger row goes to
// month.customer, the one requestFor preselects, or the customer statement would not change.
void writeOne(Month& month, Write write) {
    switch (write) {
    case Write::sale:
        month.shop.sale(QStringLiteral("2026-03-15T10:00:00.000"), 77, "cash");
        break;
    case Write::cash:
        month.shop.cash(QStringLiteral("2026-03-15T10:00:00.000"), QStringLiteral("in"), 77, QStringLiteral("sale"));
        break;
    case Write::expense:
        month.shop.expense(QStringLiteral("2026-03-15T10:00:00.000"), 77);
        break;
    case Write::ledger:
        month.shop.ledger(QStringLiteral("customer"), month.customer, QStringLiteral("invoice"), 77,
                          QStringLiteral("2026-03-15T10:00:00.000"), QStringLiteral("sale"));
        break;
    }
}

// The title opened as the hub opens it, read on its worker; none when
// nothing opened in time.
std::optional<QueryReportSpec> openedOnWorker(Month& month, const QueryReportRequest& request) {
    // The pickers and the host are locals, so every call opens from a fresh caller window. Two
    // calls in one test share only the shop and whatever connection is kept for its database.
    NoPickers pickers;
    QWidget host;
    host.show();
    // Filled by the callback while the wait below runs the event loop. It is declared after the
    // host and so destroyed before it.
    std::unique_ptr<QWidget> view;
    // A widget returned directly would mean the report was built on this thread, which counts as a
    // failure here. The expected answer is null with exactly one task running on the host; only
    // then is there any point in waiting, and the order of the conditions skips the 20 second wait
    // otherwise.
    if (QueryReportsDispatcher::buildQueryReportWidget(&host, month.shop.service(), request, pickers,
                                                       [&](QWidget* late) { view.reset(late); }) ||
        BackgroundTask::runningOf(&host).size() != 1 || !QTest::qWaitFor([&] { return view != nullptr; }, 20000)) {
        return std::nullopt;
    }
    auto* screen = qobject_cast<QueryReportResultScreen*>(view.get());
    // The spec is copied out, because the screen that holds it is deleted with view when this
    // function returns.
    return screen ? std::optional<QueryReportSpec>(screen->spec()) : std::nullopt;
}

// Looks through the connection names registered in the whole process and matches the beginning
// only, so names with a different ending for each read are all counted. Connections kept for the
// next read are not found under the tests' prefix; those are counted through KeptReadConnections.
int connectionsNamed(const QString& prefix) {
    int n = 0;
    for (const QString& name : QSqlDatabase::connectionNames()) {
        n += name.startsWith(prefix) ? 1 : 0;
    }
    return n;
}
} // namespace

// Each test makes its own shop, so no rows pass from one to the next. What they do share belongs
// to the process: the interface language, the global thread pool and the connections kept open.
// This is why the tests restore the language, wait for the pool before counting, and compare the
// kept count with an earlier one instead of a fixed number.
class TestTableReportReading : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after every test function and every data row, also after a failed one, so
    // a test that switched to English does not leave it on for the next.
    void cleanup() { AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("ar")); }

    // What the screen shows once read on the worker is what the read on
    // the caller's thread gives: title, columns, rows in their order,
    // subtitle and summary, in the language of the moment.
    void shownAsReadHere_data() {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("language");
        const std::pair<const char*, ReportId> titles[] = {
            {"sales", ReportId::Sales},
            {"deferred sales", ReportId::DeferredSales},
            {"sale returns", ReportId::SaleReturns},
            {"cash movement", ReportId::CashMovement},
            {"zakat", ReportId::Zakat},
            {"receivables", ReportId::Receivables},
            {"customer statement", ReportId::CustomerStatement},
            {"supplier statement", ReportId::SupplierStatement},
            {"purchases", ReportId::Purchases},
            {"tax by product", ReportId::TaxByProduct},
            {"expenses", ReportId::Expenses},
            {"expenses of a title", ReportId::ExpensesForAccount}};
        for (const QString& language : {QStringLiteral("ar"), QStringLiteral("en")}) {
            for (const auto& [name, report] : titles) {
                // Twelve titles in two languages give 24 rows, named like "zakat, en". The report
                // travels as an int, which Qt Test can store and print without the enum being
                // registered.
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), language)))
                    << int(report) << language;
            }
        }
    }
    void shownAsReadHere() {
        QFETCH(int, report);
        QFETCH(QString, language);
        // Set before either read, as the titles, subtitles and some cell texts are made in the
        // language of the moment.
        AppLocaleState::instance().applySavedLanguageCode(language);
        Month month;
        NoPickers pickers;
        const QueryReportRequest request = requestFor(month, ReportId(report));
        // The expected result: the same request resolved directly on this thread, without a host
        // window or a worker.
        const QueryReportOutcome here = QueryReportsDispatcher(month.shop.service(), pickers).resolve(nullptr, request);
        QCOMPARE(int(here.kind), int(QueryReportOutcome::Kind::Spec));
        // Two empty lists would compare equal and prove nothing, so the title must have rows in
        // this shop.
        QVERIFY(!here.spec->rows.isEmpty());
        QWidget host;
        host.resize(1600, 1000);
        host.show();
        // Later this view also becomes a child of the host. Being declared after the host, it is
        // destroyed first and takes itself off the host's list of children; in the other order the
        // host would delete it and the pointer would delete it again.
        std::unique_ptr<QWidget> view;
        // Null here means the screen is still to come through the callback. Together with the
        // empty view and the single running task, it shows that nothing was read before the call
        // returned.
        QVERIFY(!QueryReportsDispatcher::buildQueryReportWidget(&host, month.shop.service(), request, pickers,
                                                                [&](QWidget* late) { view.reset(late); }));
        QVERIFY(!view);
        QCOMPARE(BackgroundTask::runningOf(&host).size(), 1);
        // The wait keeps the event loop turning, which the interface thread needs in order to
        // receive the worker's result and call the handler.
        QTRY_VERIFY_WITH_TIMEOUT(view, 20000);
        auto* screen = qobject_cast<QueryReportResultScreen*>(view.get());
        QVERIFY(screen);
        const QueryReportSpec& shown = screen->spec();
        QCOMPARE(shown.title, here.spec->title);
        QCOMPARE(shown.columns, here.spec->columns);
        QCOMPARE(shown.subtitle, here.spec->subtitle);
        QCOMPARE(shown.summary, here.spec->summary);
        QCOMPARE(shown.rows, here.spec->rows);
        QCOMPARE(shown.report, std::optional<ReportId>(ReportId(report)));
        // Its columns, measured on the worker, are as wide as the table's
        // own measure of its rows would make them.
        view->setParent(&host);
        view->resize(host.size());
        view->show();
        QTRY_VERIFY(screen->table()->findChild<QTableView*>());
        auto* table = screen->table()->findChild<QTableView*>();
        // The expected widths must be measured with the same last argument as the presentation
        // uses: 0 for the plain scrollable table, kVirtualColumnWidth for the others. Otherwise
        // the comparison would fail on a correct table.
        const bool plain = screen->table()->presentation() == AdaptiveDataTable::Presentation::ScrollableTable;
        const QList<int> fresh = FigureColumns::widths(*table->model(), table->font(), 0, AdaptiveDataTable::kCellPadding,
                                                       plain ? 0 : AdaptiveDataTable::kVirtualColumnWidth);
        for (int c = 0; c + 1 < table->model()->columnCount(); ++c) { // the last one stretches
            QCOMPARE(table->columnWidth(c), fresh[c]);
        }
    }

    // The worker's connection, kept open between reads, reads what was
    // committed since its last read: the title read again after a write
    // shows what the caller's own read shows, not what it read before.
    void keptConnectionSeesLaterWrites_data() {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("write");
        // Each report is paired with a kind of row that it counts. A write the report ignores
        // would leave both reads alike and fail the check that something changed.
        QTest::newRow("sales, a sale") << int(ReportId::Sales) << int(Write::sale);
        QTest::newRow("receivables, a ledger row") << int(ReportId::Receivables) << int(Write::ledger);
        QTest::newRow("cash movement, a cash row") << int(ReportId::CashMovement) << int(Write::cash);
        QTest::newRow("expenses, an expense") << int(ReportId::Expenses) << int(Write::expense);
        QTest::newRow("customer statement, a ledger row") << int(ReportId::CustomerStatement) << int(Write::ledger);
    }
    void keptConnectionSeesLaterWrites() {
        QFETCH(int, report);
        QFETCH(int, write);
        Month month;
        const QueryReportRequest request = requestFor(month, ReportId(report));
        // This first read also leaves the connection that the second one must reuse.
        const std::optional<QueryReportSpec> before = openedOnWorker(month, request);
        QVERIFY(before);
        // The screen can arrive before the worker's job has fully ended. Waiting for the pool lets
        // the connection be handed back before the kept ones are counted.
        QThreadPool::globalInstance()->waitForDone();
        const QString path = month.shop.service().databaseService().databasePath();
        const int kept = KeptReadConnections::keptFor(path);
        QVERIFY(kept >= 1);

        writeOne(month, Write(write));
        const std::optional<QueryReportSpec> after = openedOnWorker(month, request);
        QVERIFY(after);
        QThreadPool::globalInstance()->waitForDone();
        // An unchanged count means the second read opened no further connection that stayed. If it
        // rises, the later comparisons may have been made on a new connection, which would see the
        // write anyway.
        QCOMPARE(KeptReadConnections::keptFor(path), kept); // the same connection read both
        NoPickers pickers;
        const QueryReportOutcome here = QueryReportsDispatcher(month.shop.service(), pickers).resolve(nullptr, request);
        QCOMPARE(int(here.kind), int(QueryReportOutcome::Kind::Spec));
        // Makes sure the written row matters to this report, so that the equalities below tell a
        // new read from a repeated one. Either part may change, as a report can show the row in
        // its list or only in its totals.
        QVERIFY(after->rows != before->rows || after->summary != before->summary);
        QCOMPARE(after->rows, here.spec->rows);
        QCOMPARE(after->summary, here.spec->summary);
    }

    // Profit by product reads on a kept connection of its own, which
    // likewise sees a sale made since its last read.
    void keptProfitConnectionSeesLaterWrites() {
        Month month;
        // Created but not sold yet, so the first read must not list it and only the later sale can
        // bring it in.
        const QString salt = month.shop.product(QStringLiteral("Salt"), 2, 10);
        QWidget host;
        host.show();
        // Runs one read to its end and copies the rows out. A failure is only printed and leaves
        // done false, so the caller sees false once the 20 seconds are over, with the reason in
        // the test's output.
        const auto readOnWorker = [&](QList<ProductProfitRow>& rows) {
            bool done = false;
            ProfitRowsReading::read(
                &host, month.shop.service(), kFrom, kTo, std::nullopt,
                [&](QList<ProductProfitRow>& read, std::optional<QList<qsizetype>>&) {
                    rows = read;
                    done = true;
                },
                [&](const QString& failure) { qWarning().noquote() << failure; });
            return QTest::qWaitFor([&] { return done; }, 20000);
        };
        // Reduces each row to its name, quantity and revenue, so that lists can be compared and
        // printed as text. The sale below, three of salt for 12 in all, becomes "Salt 3 12".
        const auto names = [](const QList<ProductProfitRow>& rows) {
            QStringList out;
            for (const ProductProfitRow& r : rows) {
                out << QStringLiteral("%1 %2 %3").arg(r.productName).arg(r.quantitySold).arg(r.revenue);
            }
            return out;
        };
        QList<ProductProfitRow> before, after;
        QVERIFY(readOnWorker(before));
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(!names(before).join(QLatin1Char(' ')).contains(QStringLiteral("Salt")));
        month.shop.sale(QStringLiteral("2026-03-15T10:00:00.000"), 12, "cash", {}, {}, {Item{salt, 3, 12}});
        QVERIFY(readOnWorker(after));
        QThreadPool::globalInstance()->waitForDone();
        const QList<ProductProfitRow> here = month.shop.service().reports().profitByProductBetween(kFrom, kTo, {});
        QVERIFY(names(after).contains(QStringLiteral("Salt 3 12")));
        QCOMPARE(names(after), names(here));
    }

    // The opening returns at once with the progress window made; the
    // screen comes once read. A cancel shows nothing, and a caller closed
    // while it reads runs no handler; neither leaves a connection open.
    void cancelledOrClosedOpensNothing() {
        Month month;
        NoPickers pickers;
        const QueryReportRequest request = requestFor(month, ReportId::CashMovement);
        int opened = 0;
        // Takes ownership of the screen it is given and deletes it at once. Only the number of
        // deliveries matters here.
        const auto late = [&](QWidget* view) {
            ++opened;
            delete view;
        };
        const QString worker = QStringLiteral("ruzidov_report_table");
        QWidget host;
        host.show();
        QVERIFY(!QueryReportsDispatcher::buildQueryReportWidget(&host, month.shop.service(), request, pickers, late));
        const QList<BackgroundTask*> running = BackgroundTask::runningOf(&host);
        QCOMPARE(running.size(), 1);
        QVERIFY(running.first()->dialog());
        QCOMPARE(running.first()->dialog()->objectName(), TableSpecReading::windowName());
        // The button inside the progress window is clicked as a user would do it, so the way from
        // the button to the task is tested too.
        running.first()->dialog()->findChild<QPushButton*>()->click();
        // The order matters: first the task settles, then the worker's thread ends, then the
        // events it may have queued are run. Only after all three does a count of zero prove that
        // nothing arrives late.
        QVERIFY(backgroundTasksSettled(&host));
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(queuedEventsRun());
        QCOMPARE(opened, 0);
        QCOMPARE(connectionsNamed(worker), 0);

        // On the heap, so that it can be deleted in the middle of the read. The task cannot be
        // asked about afterwards because its caller is gone, which leaves the pool and the event
        // queue to wait for.
        auto* closing = new QWidget;
        closing->show();
        QVERIFY(!QueryReportsDispatcher::buildQueryReportWidget(closing, month.shop.service(), request, pickers, late));
        QCOMPARE(BackgroundTask::runningOf(closing).size(), 1);
        delete closing;
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(queuedEventsRun());
        QCOMPARE(opened, 0);
        QCOMPARE(connectionsNamed(worker), 0);

        // The same host opens the same title again and this time lets it finish, which shows that
        // the cancelled read did not block later ones.
        QVERIFY(!QueryReportsDispatcher::buildQueryReportWidget(&host, month.shop.service(), request, pickers, late));
        QTRY_COMPARE_WITH_TIMEOUT(opened, 1, 20000);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(connectionsNamed(worker), 0);
        // The reads, cancelled, dropped or shown, leave their connection
        // kept for the next, not one each.
        const QString path = month.shop.service().databaseService().databasePath();
        // Taken after three reads: one cancelled, one whose caller was closed and one shown. The
        // fourth read below must leave the number as it is.
        const int kept = KeptReadConnections::keptFor(path);
        QVERIFY(kept >= 1);
        QVERIFY(!QueryReportsDispatcher::buildQueryReportWidget(&host, month.shop.service(), request, pickers, late));
        QTRY_COMPARE_WITH_TIMEOUT(opened, 2, 20000);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(KeptReadConnections::keptFor(path), kept);
    }

    // Without the right nothing starts reading, whether refused before the
    // pickers or after them.
    void refusedReadsNothing() {
        Month month;
        // The right is taken from the cashier role before anyone signs in under it, so the refusal
        // comes from the role's settings and not from a missing user.
        month.shop.service().context().setSecurity(SecurityPreferences::fromJson(
            OrderedJson::parse(R"({"rolePermissions": {"cashier": {"viewFinancialReports": false}}})")));
        month.shop.scope().signInAs("cashier");
        NoPickers pickers;
        int opened = 0;
        QWidget host;
        host.show();
        QVERIFY(!QueryReportsDispatcher::buildQueryReportWidget(&host, month.shop.service(),
                                                                requestFor(month, ReportId::CashMovement), pickers,
                                                                [&](QWidget* view) {
                                                                    ++opened;
                                                                    delete view;
                                                                }));
        // A null result alone would also mean that a read has begun, as in the tests above. The
        // empty list of tasks is what tells a refusal apart.
        QVERIFY(BackgroundTask::runningOf(&host).isEmpty());
        QVERIFY(queuedEventsRun());
        QCOMPARE(opened, 0);

        bool told = false;
        // Calls the reading directly, without the dispatcher, to show that it checks the right
        // itself. The refusal is thrown on the caller's thread before any task exists, so neither
        // the builder's empty spec nor the handler is reached.
        QVERIFY_THROWS_EXCEPTION(ServiceException,
                                 TableSpecReading::start(&host, month.shop.service(), ReportId::CashMovement,
                                                         [](AccountingService&) { return QueryReportSpec{}; },
                                                         [&](TableSpecReading::Read&) { told = true; }));
        QVERIFY(BackgroundTask::runningOf(&host).isEmpty());
        QVERIFY(queuedEventsRun());
        QVERIFY(!told);
    }

    // Pictures of the reports screen with a table's progress window over
    // it, then with the table shown.
    void picturesOfAReadingTable_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        for (const char* language : {"ar", "en"}) {
            for (const QSize size : {QSize(1600, 1000), QSize(1024, 700)}) {
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(language)).arg(size.width())))
                    << QString::fromLatin1(language) << size;
            }
        }
    }
    void picturesOfAReadingTable() {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        // Checked before the shop and the windows are made, so an ordinary run skips this at
        // little cost.
        if (qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR").isEmpty()) {
            QSKIP("pictures only when RUZIDOV_SCREENSHOT_DIR is set");
        }
        AppLocaleState::instance().applySavedLanguageCode(language);
        ReportTestShop shop;
        const QString tea = shop.product(QString::fromUtf8("شاي أخضر ممتاز"), 5, 40);
        const QString ali = shop.customer(QString::fromUtf8("علي حسن"));
        const QString sara = shop.customer(QString::fromUtf8("سارة محمد"));
        for (int i = 0; i < 30; ++i) {
            // Spreads thirty sales over days 01 to 28 and hours 10 to 17. For i = 29 the day is 1
            // + 1 = 02, the hour is 15 and the amount is 1250.75 * 2 = 2501.50, sold to the first
            // customer because i is odd.
            const QString when =
                QStringLiteral("2026-03-%1T1%2:00:00.000").arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(i % 8);
            shop.sale(when, 1250.75 * (1 + i % 7), "deferred", {}, i % 2 ? ali : sara, {Item{tea, 1, 1250.75 * (1 + i % 7)}});
        }
        QueriesScreen hub(shop.service(), {15, QStringLiteral("SAR")});
        hub.resize(size);
        hub.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hub));
        hub.setFromDay(kFrom);
        hub.setToDay(kTo);
        // The dashboard behind has to be filled before the report is opened, or the picture would
        // show it half loaded.
        QTRY_VERIFY(!hub.dashboardPage()->isLoading());
        hub.openReportFromToolbar(ReportId::DeferredSales);
        QTRY_VERIFY(!BackgroundTask::runningOf(&hub).isEmpty());
        QProgressDialog* progress = BackgroundTask::runningOf(&hub).first()->dialog();
        QVERIFY(progress);
        // Shown now rather than after its wait, for the picture.
        progress->show();
        QVERIFY(QTest::qWaitForWindowExposed(progress));
        const QString tag = QStringLiteral("%1_%2x%3").arg(language).arg(size.width()).arg(size.height());
        savePicture(&hub, {progress}, QStringLiteral("table_reading_") + tag);
        QTRY_VERIFY_WITH_TIMEOUT(hub.findChild<QueryReportSmartDialog*>(), 20000);
        auto* dialog = hub.findChild<QueryReportSmartDialog*>();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Lets the work that the dialog queued on opening finish, so the picture shows the table
        // in place.
        QVERIFY(queuedEventsRun());
        savePicture(&hub, {dialog}, QStringLiteral("table_shown_") + tag);
        dialog->close();
        QVERIFY(queuedEventsRun());
    }

    // A long list is made before it is placed: its table is built once,
    // for the window it shows in (no card list for the size it had alone),
    // its rows of two lines, its columns as wide as the table's own measure
    // of the rows would make them, and its rows shown as given.
    void longListBuiltOnceForItsWindow_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("cards");
        // The same 3000 rows become a table at 1600 wide and a list of cards at 700, so the width
        // alone decides here.
        QTest::newRow("wide") << QSize(1600, 1000) << false;
        QTest::newRow("narrow") << QSize(700, 900) << true;
    }
    void longListBuiltOnceForItsWindow() {
        QFETCH(QSize, window);
        QFETCH(bool, cards);
        ReportTestShop shop;
        QueryReportSpec spec{QStringLiteral("Long"),
                             {{QStringLiteral("when"), QStringLiteral("When")},
                              {QStringLiteral("who"), QStringLiteral("Who")},
                              {QStringLiteral("amount"), QStringLiteral("Amount")}},
                             {},
                             QStringLiteral("A period"),
                             std::nullopt,
                             ReportId::CashMovement};
        // Every ninth row, starting with row 0, has a longer name than the others, so the width of
        // that column depends on more than a typical row. The amounts stay numbers and are
        // formatted only when shown: row 2 holds 10.5 * 2 = 21 and reads "21.00".
        for (int i = 0; i < 3000; ++i) {
            spec.rows.append({{QStringLiteral("when"), QStringLiteral("2026-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
                              {QStringLiteral("who"), i % 9 ? QStringLiteral("Ali") : QStringLiteral("Ali Hassan of the market")},
                              {QStringLiteral("amount"), 10.5 * i}});
        }
        QWidget host;
        host.resize(window);
        // Made without a parent and without being shown, as a screen is before it is placed.
        // Setting the parent below gives it to the host, which deletes it, so it is never deleted
        // by hand.
        auto* made = new QueryReportResultScreen(spec, shop.service(), {});
        QueryReportResultScreen& screen = *made;
        // Nothing may be built yet: at this moment the screen has only its size from standing
        // alone, and a view made for that would have to be thrown away.
        QCOMPARE(screen.table()->currentView(), nullptr);
        screen.setParent(&host);
        screen.resize(window);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTRY_VERIFY(screen.table()->currentView());
        QCOMPARE(screen.table()->presentation(),
                 cards ? AdaptiveDataTable::Presentation::Cards : AdaptiveDataTable::Presentation::VirtualTable);
        // Counts the views of both kinds under the screen, not just the current one, so a view
        // built first for another size and left behind would be found.
        QCOMPARE(screen.findChildren<QListView*>().size(), cards ? 1 : 0);
        QCOMPARE(screen.findChildren<QTableView*>().size(), cards ? 0 : 1);
        QCOMPARE(screen.table()->model()->rowCount(), 3000);
        QCOMPARE(screen.table()->model()->cellText(2, QStringLiteral("amount")), QStringLiteral("21.00"));
        if (cards) {
            return;
        }
        auto* table = qobject_cast<QTableView*>(screen.table()->currentView());
        // Two lines of the table's font and 6 pixels, but never less than the usual row. With a
        // line spacing of 17 that gives 2 * 17 + 6 = 40, unless kRowHeight is larger.
        const int twoLines = std::max(AdaptiveDataTable::kRowHeight, 2 * table->fontMetrics().lineSpacing() + 6);
        QCOMPARE(table->rowHeight(0), twoLines);
        QCOMPARE(table->rowHeight(2999), twoLines);
        // The header's length is the sum of all row heights, so this covers the rows between the
        // first and the last without asking for each.
        QCOMPARE(table->verticalHeader()->length(), 3000 * twoLines);
        const QList<int> fresh = FigureColumns::widths(*table->model(), table->font(), 0, AdaptiveDataTable::kCellPadding,
                                                       AdaptiveDataTable::kVirtualColumnWidth);
        for (int c = 0; c + 1 < table->model()->columnCount(); ++c) {
            QCOMPARE(table->columnWidth(c), fresh[c]);
        }
    }

    // The stock chart's table comes the same way: read on a worker behind
    // the same progress window, the rows equal to the read here, its
    // columns measured there; a second tap while it reads starts nothing,
    // a cancel shows nothing, and without the right nothing is read.
    void chartTableReadOnAWorker() {
        Month month;
        const QString tea = month.shop.product(QStringLiteral("Green tea"), 4, 20);
        // Two movements of one product, one in and one out, give the chart's table the two rows
        // required below.
        month.shop.movement(tea, QStringLiteral("2026-03-04T09:00:00.000"), QStringLiteral("in"), 5);
        month.shop.movement(tea, QStringLiteral("2026-03-07T15:30:00.000"), QStringLiteral("out"), 2);
        const QueryReportSpec here = QueryReportSpecBuilder::storeMovementTableSpec(month.shop.service(), kFrom, kTo);
        QVERIFY(here.rows.size() >= 2);
        // These three are written by the chart's callback. They are declared before the host,
        // which owns the chart, and so outlive it.
        int received = 0;
        std::optional<QueryReportSpec> shown;
        std::optional<FigureColumns::Measured> measured;
        QWidget host;
        host.resize(1200, 800);
        auto* chart = new StoreMovementChartPage(month.shop.service(), kFrom, kTo,
                                                 [&](QueryReportSpec spec, std::optional<FigureColumns::Measured> m) {
                                                     ++received;
                                                     shown = std::move(spec);
                                                     measured = std::move(m);
                                                 },
                                                 &host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // With the chart's own loading over, the single task counted below is the one started for
        // the table.
        QTRY_VERIFY(!chart->isLoading());
        const QString worker = QStringLiteral("ruzidov_report_table");

        chart->openTableReport();
        QList<BackgroundTask*> running = BackgroundTask::runningOf(chart);
        QCOMPARE(running.size(), 1);
        QCOMPARE(running.first()->dialog()->objectName(), TableSpecReading::windowName());
        running.first()->dialog()->findChild<QPushButton*>()->click();
        QVERIFY(backgroundTasksSettled(chart));
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(queuedEventsRun());
        QCOMPARE(received, 0);
        // The page must also drop its reading mark after a cancel. If the mark stayed, the next
        // tap would be taken for a second one and start nothing.
        QVERIFY(!chart->isReadingTable());
        QCOMPARE(connectionsNamed(worker), 0);

        chart->openTableReport();
        // The second tap comes before the event loop has turned, so the first read cannot have
        // been delivered yet. One running task now and one delivery in the end show that it was
        // dropped, not queued for later.
        chart->openTableReport();
        QCOMPARE(BackgroundTask::runningOf(chart).size(), 1);
        QCOMPARE(received, 0);
        QTRY_COMPARE_WITH_TIMEOUT(received, 1, 20000);
        QVERIFY(!chart->isReadingTable());
        QCOMPARE(shown->title, here.title);
        QCOMPARE(shown->subtitle, here.subtitle);
        QCOMPARE(shown->columns.size(), here.columns.size());
        QCOMPARE(shown->rows, here.rows);
        QVERIFY(measured);
        // The widths come with the number of rows they were measured from, which must be that of
        // the whole table and not of a part.
        QCOMPARE(measured->rows, int(here.rows.size()));
        QVERIFY(backgroundTasksSettled(chart));
        QCOMPARE(connectionsNamed(worker), 0);

        month.shop.service().context().setSecurity(SecurityPreferences::fromJson(
            OrderedJson::parse(R"({"rolePermissions": {"cashier": {"viewFinancialReports": false}}})")));
        month.shop.scope().signInAs("cashier");
        // Unlike TableSpecReading::start, which throws to its caller, the page has to absorb the
        // refusal: an exception leaving this call would fail the test. The count stays at the 1
        // from the read that was allowed.
        chart->openTableReport();
        QVERIFY(BackgroundTask::runningOf(chart).isEmpty());
        QVERIFY(!chart->isReadingTable());
        QVERIFY(queuedEventsRun());
        QCOMPARE(received, 1);
    }

    // A language switch while the rows are read: the texts shown are those
    // of the language the interface has once the table comes.
    void languageSwitchedWhileReading() {
        Month month;
        NoPickers pickers;
        const QueryReportRequest request = requestFor(month, ReportId::CashMovement);
        AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("en"));
        // The expected texts are read in English first, then the language goes back to Arabic so
        // that the opening below really starts in the other one.
        const QueryReportSpec english =
            *QueryReportsDispatcher(month.shop.service(), pickers).resolve(nullptr, request).spec;
        AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("ar"));
        QWidget host;
        host.show();
        std::unique_ptr<QWidget> view;
        QVERIFY(!QueryReportsDispatcher::buildQueryReportWidget(&host, month.shop.service(), request, pickers,
                                                                [&](QWidget* late) { view.reset(late); }));
        // Switched right after the opening, before the event loop runs again, so the table cannot
        // have been delivered in between. Texts fixed in the language of the start would come out
        // in Arabic and differ from the English ones.
        AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("en"));
        QTRY_VERIFY_WITH_TIMEOUT(view, 20000);
        auto* screen = qobject_cast<QueryReportResultScreen*>(view.get());
        QVERIFY(screen);
        QCOMPARE(screen->spec().title, english.title);
        QCOMPARE(screen->spec().rows, english.rows);
    }
};

// Supplies main with the application object that the widgets need, and runs the slots above. The
// generated file is included after it because the class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(TestTableReportReading)
#include "tst_table_report_reading.moc"

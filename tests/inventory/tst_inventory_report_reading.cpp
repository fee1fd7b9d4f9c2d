// An inventory report opened over a screen reads its first rows on a
// worker: a cancelled read opens nothing, a caller closed while it reads
// gets nothing, and the rows that come are those read on the spot.
#include "domain/accounting_service.h"
#include "inventory/ui/inventory_report_openers.h"
#include "inventory/ui/query_inventory_report_screen.h"
#include "reports/inventory_report_opening.h"
#include "reports/reports_service.h"
#include "reports/ui/query_reports_dispatcher.h"
#include "support/background_tasks_settled.h"
#include "support/queued_events.h"
#include "support/report_test_shop.h"
#include "ui_kit/background_task.h"
#include "ui_kit/figure_columns.h"
#include "inventory/ui/inventory_report_table_model.h"

#include <QTableView>

#include <QProgressDialog>
#include <QPushButton>
#include <QThreadPool>
#include <QtTest>

#include <memory>

class TestInventoryReportReading : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportTestShop> _shop;

private Q_SLOTS:
    void init() {
        _shop = std::make_unique<ReportTestShop>();
        const QString tea = _shop->product(QStringLiteral("Tea"), 2, 7);
        _shop->stock(tea, _shop->defaultWarehouse(), 5);
    }
    void cleanup() {
        QThreadPool::globalInstance()->waitForDone();
        _shop.reset();
    }

    // The screen that comes holds the rows read here; a cancelled read
    // opens nothing.
    void readOnAWorker_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("read to the end") << false;
        QTest::newRow("cancelled") << true;
    }
    void readOnAWorker() {
        QFETCH(bool, cancel);
        QueryReportRequest request;
        request.report = ReportId::StockCount;
        QWidget host;
        host.show();
        std::unique_ptr<QWidget> view;
        int views = 0;
        QVERIFY(!QueryReportsDispatcher::buildQueryReportWidget(&host, _shop->service(), request, [&](QWidget* late) {
            ++views;
            view.reset(late);
        }));
        auto* progress = host.findChild<QProgressDialog*>(InventoryReportOpeners::progressWindowName());
        QVERIFY(progress);
        if (cancel) {
            progress->findChild<QPushButton*>()->click();
        }
        QVERIFY(backgroundTasksSettled(&host));
        QVERIFY(queuedEventsRun());
        QCOMPARE(views, cancel ? 0 : 1);
        if (cancel) {
            return;
        }
        auto* screen = qobject_cast<QueryInventoryReportScreen*>(view.get());
        QVERIFY(screen);
        InventoryReportOpening::Request here;
        here.title = InventoryReportOpening::titleOf(InventoryReportKind::stock);
        const auto direct = InventoryReportOpening::open(_shop->service().reports(), _shop->service().inventory(),
                                                         InventoryReportKind::stock, here);
        QCOMPARE(screen->live().rows.size(), 1);
        QCOMPARE(screen->live().rows, direct.live.rows);
        // The figures of every row and the columns' widths came with the
        // rows: the screen neither reads nor measures them again, and shows
        // what it shows when it reads and measures them itself.
        const auto figures = _shop->service().reports().inventoryStockFigures(
            QueryInventoryReportScreen::openingStockQuery(direct.live));
        QCOMPARE(screen->stats().count, figures.count);
        QCOMPARE(screen->stats().value, figures.value);
        screen->resize(1200, 700);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        // Its frame is drawn first; the rows are laid in a turn later.
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(FigureColumns::measuringsOf(screen->table()), 0);
        QueryInventoryReportScreen here2(_shop->service(), InventoryReportKind::stock, direct.title, direct.description,
                                         direct.live, {});
        here2.resize(1200, 700);
        here2.show();
        QVERIFY(QTest::qWaitForWindowExposed(&here2));
        QCOMPARE(FigureColumns::measuringsOf(here2.table()), 1);
        for (int c = 0; c < screen->tableModel()->columnCount(); ++c) {
            QCOMPARE(screen->table()->columnWidth(c), here2.table()->columnWidth(c));
        }
        for (int r = 0; r < screen->tableModel()->rowCount(); ++r) {
            for (int c = 0; c < screen->tableModel()->columnCount(); ++c) {
                QCOMPARE(screen->tableModel()->index(r, c).data(), here2.tableModel()->index(r, c).data());
            }
        }
    }

    void closedCallerGetsNothing() {
        QueryReportRequest request;
        request.report = ReportId::StockCount;
        auto host = std::make_unique<QWidget>();
        host->show();
        int views = 0;
        QVERIFY(!QueryReportsDispatcher::buildQueryReportWidget(host.get(), _shop->service(), request, [&](QWidget* late) {
            ++views;
            delete late;
        }));
        QVERIFY(!BackgroundTask::runningOf(host.get()).isEmpty());
        host.reset();
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(queuedEventsRun());
        QCOMPARE(views, 0);
    }
};

QTEST_MAIN(TestInventoryReportReading)
#include "tst_inventory_report_reading.moc"

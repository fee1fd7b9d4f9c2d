// The product pick of the product-based inventory reports, from each way
// in, offscreen on a real database: the call returns with the pick open over
// the caller (window-modal, in the program's own loop), a dismissed pick
// opens no report, and a caller that goes while the pick is open takes it
// with it and runs nothing.
#include "domain/accounting_service.h"
#include "foundation/report_id.h"
#include "inventory/ui/inventory_report_openers.h"
#include "inventory/ui/inventory_report_product_pick_dialog.h"
#include "inventory/ui/query_inventory_report_screen.h"
#include "l10n/app_locale_state.h"
#include "reports/ui/query_reports_dispatcher.h"
#include "support/modal_opening.h"
#include "support/queued_events.h"
#include "support/report_test_shop.h"
#include "support/screen_pictures.h"
#include "support/screen_test_setup.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <memory>

// Runs the same checks over four ways of asking for products, each chosen by its row name and
// started by open(). init() gives every test a fresh shop and a shown host, and the tests find the
// pick as the application's active modal widget. Three of the ways report what follows the pick by
// counting into _followed; the module report opens its own dialog instead, so for it the tests
// look for a leftover modal window. Guarded pointers tell when the pick has been destroyed, either
// after its own closing or together with the host.
class TestInventoryDialogsOpen : public QObject {
    Q_OBJECT

    std::unique_ptr<ReportTestShop> _shop;
    // Declared after the shop, so it is destroyed first even without cleanup(); the windows on it
    // were opened with the shop's service.
    std::unique_ptr<QWidget> _host;
    QString _tea;
    // Reports built or products handed over after the pick.
    int _followed = 0;

    AccountingService& service() { return _shop->service(); }

    // A failed check in here returns from this helper alone: the failure is recorded and the
    // calling test goes on. A name that matches no branch opens nothing, which the callers notice
    // by finding no pick.
    void open(const QString& which) {
        if (which == QLatin1String("pick")) {
            showInventoryProductMultiPick(service(), _host.get(), {}, [this](const auto&) { ++_followed; });
        } else if (which == QLatin1String("module report")) {
            InventoryReportOpeners::Request request;
            request.report = ReportId::ProductMovement;
            request.from = QDate(2026, 3, 1);
            request.to = QDate(2026, 3, 31);
            InventoryReportOpeners::openQueryReport(_host.get(), service(), request);
        } else if (which == QLatin1String("report built later")) {
            InventoryReportOpeners::Request request;
            request.report = ReportId::StockCountForProduct;
            // The products are still to be picked, so build() has no screen to return; one would
            // arrive through the callback, which deletes it after counting.
            QVERIFY(!InventoryReportOpeners::build(_host.get(), service(), request,
                                                   [this](QueryInventoryReportScreen* screen) {
                                                       ++_followed;
                                                       delete screen;
                                                   }));
        } else if (which == QLatin1String("hub report")) {
            QueryReportRequest request;
            request.report = ReportId::ProductMovement;
            request.from = QDate(2026, 3, 1);
            request.to = QDate(2026, 3, 31);
            QWidget* view = QueryReportsDispatcher::buildQueryReportWidget(_host.get(), service(), request,
                                                                           [this](QWidget* late) {
                                                                               ++_followed;
                                                                               delete late;
                                                                           });
            QVERIFY(!view);
        }
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(ScreenTestSetup::applyProgramLook()); }

    void init() {
        // The language lives in one object shared by the whole program, so it is set again for
        // each test.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        _shop = std::make_unique<ReportTestShop>();
        _tea = _shop->product(QStringLiteral("Tea"), 2, 7);
        _host = ScreenTestSetup::shownHost();
        QVERIFY(_host);
        _followed = 0;
    }
    void cleanup() {
        // The host goes before the shop, because a window still open on it may use the shop's
        // service.
        _host.reset();
        _shop.reset();
    }

    void opensWithoutALoopOfItsOwn_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("pick") << QStringLiteral("pick");
        QTest::newRow("module report") << QStringLiteral("module report");
        QTest::newRow("report built later") << QStringLiteral("report built later");
        QTest::newRow("hub report") << QStringLiteral("hub report");
    }
    void opensWithoutALoopOfItsOwn() {
        QFETCH(QString, which);
        // Has to exist before open(), since it watches the call while that runs; held() is read
        // once the call is back.
        ModalOpening::Rescue rescue;
        open(which);
        QVERIFY2(!rescue.held(), "the opening call waited for its dialog");
        QPointer<QDialog> pick = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(pick);
        QCOMPARE(pick->objectName(), QStringLiteral("inventoryReportProductPick"));
        QVERIFY(pick->isVisible());
        QCOMPARE(pick->windowModality(), Qt::WindowModal);
        QVERIFY(pick->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(ModalOpening::ownedBy(pick, _host.get()));
        QVERIFY(queuedEventsRun());
        // Compares the centre alone, so a pick reaching past the edges of its caller still passes.
        QVERIFY(_host->window()->geometry().contains(pick->geometry().center()));
        QString tag = QString::fromLatin1(QTest::currentDataTag());
        // The row name becomes part of the picture's name: "module report" gives
        // "over_caller_module_report".
        ScreenPictures::saveOverItsWindow(pick, QStringLiteral("over_caller_") + tag.replace(QLatin1Char(' '), QLatin1Char('_')));
        QCOMPARE(_followed, 0);
        pick->reject();
        // Closing leaves the deletion to the event loop, hence the wait instead of a plain check.
        QTRY_VERIFY(!pick);
        // Gives a follow-up queued by the closing its chance to run before the count is read.
        QVERIFY(queuedEventsRun());
        QCOMPARE(_followed, 0);
        // No report opened in its place.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void closingTheCallerRunsNothing_data() { opensWithoutALoopOfItsOwn_data(); }
    void closingTheCallerRunsNothing() {
        QFETCH(QString, which);
        open(which);
        QPointer<QWidget> pick = QApplication::activeModalWidget();
        QVERIFY(pick);
        QCOMPARE(pick->objectName(), QStringLiteral("inventoryReportProductPick"));
        QVERIFY(queuedEventsRun());
        _host.reset();
        // Checked without waiting: the pick has to be destroyed within the host's own destruction.
        QVERIFY(!pick);
        QVERIFY(queuedEventsRun());
        QCOMPARE(_followed, 0);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // An answered pick opens its report once, over the caller, for the
    // picked product.
    void aPickOpensItsReportOnce() {
        open(QStringLiteral("module report"));
        QPointer<InventoryReportProductPickDialog> pick =
            qobject_cast<InventoryReportProductPickDialog*>(QApplication::activeModalWidget());
        QVERIFY(pick);
        // The tick comes first, because the report button is disabled while nothing is ticked.
        pick->toggle(_tea);
        pick->showReportButton()->click();
        QTRY_VERIFY(!pick);
        QTRY_VERIFY(QApplication::activeModalWidget() &&
                    QApplication::activeModalWidget()->objectName() == QLatin1String("inventoryQueryReportDialog"));
        QWidget* shown = QApplication::activeModalWidget();
        QVERIFY(ModalOpening::ownedBy(shown, _host.get()));
        auto* report = shown->findChild<QueryInventoryReportScreen*>();
        QVERIFY(report);
        QCOMPARE(report->live().productIds, QStringList{_tea});
        // A report opened twice would leave two dialogs with this name under the host.
        QCOMPARE(_host->findChildren<QDialog*>(QStringLiteral("inventoryQueryReportDialog")).size(), 1);
    }
};

QTEST_MAIN(TestInventoryDialogsOpen)
#include "tst_inventory_dialogs_open.moc"

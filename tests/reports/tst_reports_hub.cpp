// The reports hub, the result screen and the smart report dialog on a real
// database: the hub's period and menus (Arabic titles in both languages),
// what a menu choice hands on, the date rules, the result view's empty
// state, print state and chrome, and the gate in front of the cash and
// expense windows. Saves pictures when RUZIDOV_SCREENSHOT_DIR is set.
#include "core/domain_context.h"
#include "core/security_preferences.h"
#include "foundation/ordered_json.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "reports/ui/classic_reports_screen.h"
#include "reports/ui/queries_screen.h"
#include "reports/ui/query_report_result_screen.h"
#include "reports/ui/query_report_smart_dialog.h"
#include "reports/report_catalogue.h"
#include "reports/ui/store_movement_chart_page.h"
#include "reports/ui/store_movement_summary_page.h"
#include "support/report_test_shop.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/snack_bar.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QStyle>
#include <QtTest>

namespace {
using Item = ReportTestShop::Item;

QStringList menuTexts(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) {
        out << a->text();
    }
    return out;
}

void savePicture(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
    if (dir.isEmpty()) {
        return;
    }
    QCoreApplication::processEvents();
    w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QueryReportSpec twoRowSpec() {
    QueryReportSpec spec;
    spec.title = QString::fromUtf8("تقرير بالمبيعات");
    spec.columns = {{"invoicesCount", QString::fromUtf8("عدد الفواتير")}, {"totalSales", QString::fromUtf8("إجمالي")}};
    spec.rows = {{{"invoicesCount", qint64(2)}, {"totalSales", 2567.5}}, {{"invoicesCount", qint64(0)}}};
    spec.subtitle = QStringLiteral("sub");
    spec.summary = ReportRow{{QString::fromUtf8("العدد"), QStringLiteral("2")}};
    return spec;
}
} // namespace

class TestReportsHub : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("ar")); }

    void hubOpensOnTodayWithBothMenus_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ar wide") << "ar" << QSize(1600, 1000);
        QTest::newRow("en wide") << "en" << QSize(1600, 1000);
        QTest::newRow("ar narrow") << "ar" << QSize(1024, 700);
        QTest::newRow("en narrow") << "en" << QSize(1024, 700);
    }
    void hubOpensOnTodayWithBothMenus() {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        AppLocaleState::instance().applySavedLanguageCode(language);
        ReportTestShop shop;
        QueriesScreen hub(shop.service(), {});
        hub.resize(size);
        hub.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hub));
        // The period reads as the program writes dates, not as it stores them.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
        QCOMPARE(hub.from(), QDate::currentDate());
        QCOMPARE(hub.to(), QDate::currentDate());
        QVERIFY2(hub.fromPill()->text().contains(today), qPrintable(hub.fromPill()->text()));
        QVERIFY2(hub.toPill()->text().contains(today), qPrintable(hub.toPill()->text()));
        QVERIFY(!hub.fromPill()->text().contains(QDate::currentDate().toString(Qt::ISODate)));
        QCOMPARE(hub.appBarTitle(), AppLocalizations::navQueries());
        // The titles stay Arabic in both languages.
        QCOMPARE(menuTexts(hub.salesMenu()), ReportCatalogue::titlesOf(ReportCatalogue::salesMenu()));
        QCOMPARE(menuTexts(hub.purchasesMenu()), ReportCatalogue::titlesOf(ReportCatalogue::purchasesMenu()));
        QVERIFY(!hub.pdfButton()->isVisible());
        QVERIFY(qobject_cast<StoreMovementSummaryPage*>(hub.bodyView()));
        QTRY_VERIFY(!hub.dashboardPage()->isLoading());
        savePicture(&hub, QStringLiteral("hub_%1_%2x%3").arg(language).arg(size.width()).arg(size.height()));
    }

    // Opened on the classic reports, the hub's body is the classic page and
    // names no dashboard (the one it replaced is deleted); back from it the
    // body is a dashboard again.
    void hubOpenedOnTheClassicReportsNamesNoDashboard() {
        ReportTestShop shop;
        QueriesScreen::Inputs inputs;
        inputs.openClassicReportsOnStart = true;
        QueriesScreen hub(shop.service(), inputs);
        hub.resize(1600, 1000);
        hub.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hub));
        auto* classic = qobject_cast<ClassicReportsScreen*>(hub.bodyView());
        QVERIFY(classic);
        QCOMPARE(hub.dashboardPage(), nullptr);
        QTRY_VERIFY(!classic->isLoading());
        QCOMPARE(hub.dashboardPage(), nullptr);
        hub.closeInlineReport();
        QVERIFY(hub.dashboardPage());
        QCOMPARE(hub.bodyView(), hub.dashboardPage());
        QTRY_VERIFY(!hub.dashboardPage()->isLoading());
    }

    // The body is the period's dashboard; a new period reaches the same page,
    // the chart chip puts the stock chart there and its table replaces it in
    // place; a dashboard figure opens its report with the payment filter.
    void bodyShowsTheDashboardAndTheChart() {
        ReportTestShop shop;
        const QString tea = shop.product(QStringLiteral("Tea"), 5, 10);
        shop.movement(tea, "2026-03-14T09:00:00.000", "in", 5);
        QueriesScreen hub(shop.service(), {15, QStringLiteral("SAR")});
        hub.resize(1600, 1000);
        hub.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hub));
        StoreMovementSummaryPage* page = hub.dashboardPage();
        QVERIFY(page);
        QTRY_VERIFY(!page->isLoading());
        hub.setFromDay(QDate(2026, 3, 1));
        hub.setToDay(QDate(2026, 3, 31));
        QCOMPARE(hub.dashboardPage(), page);
        QCOMPARE(page->from(), QDate(2026, 3, 1));
        QCOMPARE(page->to(), QDate(2026, 3, 31));
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->currency(), QStringLiteral("SAR"));

        hub.findChild<QToolButton*>("queriesChart")->click();
        StoreMovementChartPage* chart = hub.chartPage();
        QVERIFY(chart);
        QCOMPARE(hub.bodyView(), chart);
        QCOMPARE(hub.appBarTitle(), AppLocalizations::navQueries() + " / " + AppLocalizations::storeMovementChartScreenTitle());
        QTRY_VERIFY(!chart->isLoading());
        QCOMPARE(chart->values().at(13), 5.0);
        savePicture(&hub, QStringLiteral("hub_chart"));
        chart->openTableReport();
        // The rows are read on a worker; the chart stays until they come.
        QCOMPARE(hub.bodyView(), chart);
        QTRY_VERIFY(qobject_cast<QueryReportResultScreen*>(hub.bodyView()));
        auto* table = qobject_cast<QueryReportResultScreen*>(hub.bodyView());
        QCOMPARE(table->spec().rows.size(), 1);
        QTRY_COMPARE(hub.appBarTitle(), AppLocalizations::navQueries() + " / " + QString::fromUtf8("عرض حركة المتجر"));
        // The back button returns to the dashboard.
        hub.findChild<QToolButton*>("queriesBack")->click();
        QVERIFY(qobject_cast<StoreMovementSummaryPage*>(hub.bodyView()));
        QCOMPARE(hub.appBarTitle(), AppLocalizations::navQueries());
    }

    // The hub over a month with figures, its stock chart and the chart's
    // table, as pictures in both languages and sizes once the layout has
    // settled (only when RUZIDOV_SCREENSHOT_DIR is set).
    void picturesOfAFilledMonth_data() { hubOpensOnTodayWithBothMenus_data(); }
    void picturesOfAFilledMonth() {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        if (qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR").isEmpty()) {
            QSKIP("pictures only when RUZIDOV_SCREENSHOT_DIR is set");
        }
        AppLocaleState::instance().applySavedLanguageCode(language);
        ReportTestShop shop;
        const QString tea = shop.product(QString::fromUtf8("شاي أخضر ممتاز"), 5, 40);
        const QString rice = shop.product(QString::fromUtf8("أرز بسمتي 5 كغ"), 30, 12);
        const QString ali = shop.customer(QString::fromUtf8("علي حسن"));
        const QString sara = shop.customer(QString::fromUtf8("سارة محمد"));
        const QStringList types{"cash", "deferred", "wallet", "bank", "check", "cash"};
        for (int i = 0; i < 40; ++i) {
            const QString when = QStringLiteral("2026-03-%1T1%2:00:00.000").arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(i % 8);
            const double total = 1250.75 * (1 + i % 7) + 12345.5 * (i % 3);
            shop.sale(when, total, types.at(i % 6), {}, i % 2 ? ali : sara,
                      {Item{i % 2 ? tea : rice, double(1 + i % 4), total}});
            shop.movement(i % 2 ? tea : rice, when, i % 5 == 0 ? "in" : "out", double(1 + i % 4));
        }
        shop.purchase("2026-03-09T10:00:00.000", 48000, "deferred");
        shop.expense("2026-03-10T10:00:00.000", 3500);
        shop.salesReturn("2026-03-12T10:00:00.000", 900);
        QueriesScreen hub(shop.service(), {15, QStringLiteral("SAR")});
        hub.resize(size);
        hub.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hub));
        hub.setFromDay(QDate(2026, 3, 1));
        hub.setToDay(QDate(2026, 3, 31));
        QTRY_VERIFY(!hub.dashboardPage()->isLoading());
        const QString tag = QStringLiteral("%1_%2x%3").arg(language).arg(size.width()).arg(size.height());
        QVERIFY(queuedEventsRun());
        savePicture(&hub, QStringLiteral("hub_dashboard_") + tag);
        hub.findChild<QToolButton*>("queriesChart")->click();
        QTRY_VERIFY(hub.chartPage() && !hub.chartPage()->isLoading());
        QVERIFY(queuedEventsRun());
        savePicture(&hub, QStringLiteral("hub_stock_chart_") + tag);
        hub.chartPage()->openTableReport();
        QTRY_VERIFY(qobject_cast<QueryReportResultScreen*>(hub.bodyView()));
        QVERIFY(pooledWorkSettled());
        savePicture(&hub, QStringLiteral("hub_stock_chart_table_") + tag);
    }

    // A menu choice hands the hub's period on, and the hub stays as it is.
    void menuChoiceOpensTheTitleForThePeriod() {
        ReportTestShop shop;
        QueriesScreen hub(shop.service(), {});
        QStringList opened;
        QList<ReportId> reports;
        hub.setReportOpener([&](ReportId r, const QDate& f, const QDate& to) {
            reports << r;
            opened << ReportCatalogue::titleOf(r) + QLatin1Char('|') + f.toString(Qt::ISODate) +
                          QLatin1Char('|') + to.toString(Qt::ISODate);
        });
        hub.setFromDay(QDate(2026, 3, 1));
        hub.setToDay(QDate(2026, 3, 31));
        for (QAction* a : hub.salesMenu()->actions() + hub.purchasesMenu()->actions()) {
            a->trigger();
        }
        QCOMPARE(opened.size(), 13);
        QCOMPARE(reports, ReportCatalogue::salesMenu() + ReportCatalogue::purchasesMenu());
        QCOMPARE(opened.first(),
                 QString::fromUtf8("تقرير بالمبيعات") + QStringLiteral("|2026-03-01|2026-03-31"));
        QCOMPARE(opened.last(), QString::fromUtf8("تقرير بالفواتير المشتريات التي تم إلغاؤها") +
                                    QStringLiteral("|2026-03-01|2026-03-31"));
    }

    void datesKeepTheirOrder() {
        ReportTestShop shop;
        QueriesScreen hub(shop.service(), {});
        // An end before the start moves the start to it.
        hub.setToDay(QDate(2026, 3, 5));
        QCOMPARE(hub.from(), QDate(2026, 3, 5));
        QCOMPARE(hub.to(), QDate(2026, 3, 5));
        // A start after the end moves the end to it.
        hub.setFromDay(QDate(2026, 3, 10));
        QCOMPARE(hub.to(), QDate(2026, 3, 10));
        hub.setToDay(QDate(2026, 3, 20));
        hub.setFromDay(QDate(2026, 3, 5));
        QCOMPARE(hub.to(), QDate(2026, 3, 20));
        QList<QDate> asked;
        hub.setDayPicker([&](QWidget*, const QDate& current, const std::function<void(const QDate&)>&) {
            asked << current;
        });
        hub.pickFrom();
        QCOMPARE(asked, QList<QDate>({QDate(2026, 3, 5)}));
        QCOMPARE(hub.from(), QDate(2026, 3, 5)); // dismissing changes nothing
        hub.setDayPicker([](QWidget*, const QDate&, const std::function<void(const QDate&)>& picked) {
            picked(QDate(2026, 4, 2));
        });
        hub.pickFrom();
        QCOMPARE(hub.from(), QDate(2026, 4, 2));
        QCOMPARE(hub.to(), QDate(2026, 4, 2));
    }

    // An inline view's chrome puts its title and print state on the hub's
    // bar; a date change drops them again.
    void embeddedChromeAndDateChange() {
        ReportTestShop shop;
        QueriesScreen hub(shop.service(), {});
        int printed = 0;
        hub.show();
        hub.applyEmbeddedChrome({QStringLiteral("Detail"), false, [&printed] { ++printed; }});
        QCOMPARE(hub.appBarTitle(), AppLocalizations::navQueries() + QStringLiteral(" / Detail"));
        QVERIFY(hub.pdfButton()->isVisible());
        QVERIFY(!hub.pdfButton()->isEnabled());
        hub.applyEmbeddedChrome({QStringLiteral("Detail"), true, [&printed] { ++printed; }});
        hub.pdfButton()->click();
        QCOMPARE(printed, 1);
        hub.setFromDay(QDate(2026, 1, 1));
        QCOMPARE(hub.appBarTitle(), AppLocalizations::navQueries());
        QVERIFY(!hub.pdfButton()->isVisible());
    }

    void resultScreenStates() {
        ReportTestShop shop;
        QueryReportSpec empty = twoRowSpec();
        empty.rows.clear();
        empty.summary = ReportRow{};
        QueryReportResultScreen::Options inlineBar;
        QueryReportResultScreen none(empty, shop.service(), inlineBar);
        QVERIFY(none.emptyLabel());
        QCOMPARE(none.emptyLabel()->text(), QString::fromUtf8("لا توجد بيانات في هذه الفترة"));
        QVERIFY(!none.printButton()->isEnabled());
        QVERIFY(none.summaryChips().isEmpty());
        QVERIFY(!none.backButton());
        QVERIFY(!none.chrome().canPrint);

        int closed = 0;
        QueryReportResultScreen::Options withBack;
        withBack.onEmbeddedClose = [&closed] { ++closed; };
        QueryReportResultScreen two(twoRowSpec(), shop.service(), withBack);
        QVERIFY(two.printButton()->isEnabled());
        QCOMPARE(two.summaryChips().size(), 1);
        two.backButton()->click();
        QCOMPARE(closed, 1);
        QCOMPARE(two.layoutDirection(), Qt::RightToLeft);
        // A statement's title holds its period: each date is one unit of the
        // Arabic line, in the bar and in the hub's chrome.
        QueryReportSpec statement = twoRowSpec();
        statement.title = QString::fromUtf8("كشف حساب العميل (2026-12-01 — 2026-12-18)");
        statement.subtitle = QString::fromUtf8("الفترة: من 2026-12-01 إلى 2026-12-18");
        QueryReportResultScreen titled(statement, shop.service(), withBack);
        const QString unitFrom = BidiText::unit(QStringLiteral("2026-12-01"));
        const QString unitTo = BidiText::unit(QStringLiteral("2026-12-18"));
        auto* titleLabel = titled.findChild<QLabel*>(QStringLiteral("reportResultTitle"));
        QVERIFY(titleLabel);
        QCOMPARE(titleLabel->text(),
                 QString::fromUtf8("كشف حساب العميل (") + unitFrom + QString::fromUtf8(" — ") + unitTo + ")");
        QCOMPARE(titled.chrome().title, titleLabel->text());
        auto* subtitleLabel = titled.findChild<QLabel*>(QStringLiteral("reportResultSubtitle"));
        QVERIFY(subtitleLabel);
        QVERIFY(subtitleLabel->text().contains(unitFrom + QString::fromUtf8(" إلى ") + unitTo));
        // The PDF rows are keyed by the Arabic labels; a missing key stays a
        // column with no value.
        const QList<ReportRow> pdf = two.rowsForPdf();
        QCOMPARE(pdf[1].size(), 2);
        QCOMPARE(pdf[1][1].first, QString::fromUtf8("إجمالي"));
        QVERIFY(!pdf[1][1].second.isValid());
        QCOMPARE(QueryReportResultScreen::formatCell(pdf[1][1].second), QStringLiteral("-"));

        // With the bar hidden and a receiver, the chrome goes to the host.
        std::optional<QueriesEmbeddedChrome> got;
        QueryReportResultScreen::Options hidden;
        hidden.embeddedHideAppBar = true;
        hidden.embeddedChromeTitle = QStringLiteral("Open detail table");
        hidden.onEmbeddedChrome = [&got](const QueriesEmbeddedChrome& c) { got = c; };
        QueryReportResultScreen reporting(twoRowSpec(), shop.service(), hidden);
        QVERIFY(!reporting.printButton());
        reporting.show();
        QTRY_VERIFY(got.has_value());
        QCOMPARE(got->title, std::optional<QString>(QStringLiteral("Open detail table")));
        QVERIFY(got->canPrint);
    }

    // The smart dialog shows a table title under its header, and a role
    // without the right gets the refusal for the cash and expense titles
    // before their windows would open.
    void smartDialogAndItsGate() {
        ReportTestShop shop;
        shop.sale("2026-03-05T10:00:00.000", 100, "cash");
        QWidget host;
        host.resize(1200, 800);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Its rows are read on a worker: the dialog comes once they are.
        std::unique_ptr<QueryReportSmartDialog> dialog;
        QVERIFY(!QueryReportSmartDialog::create(&host, shop.service(),
                                                {ReportId::Sales, QDate(2026, 3, 1), QDate(2026, 3, 31)},
                                                [&dialog](QueryReportSmartDialog* late) { dialog.reset(late); }));
        QTRY_VERIFY_WITH_TIMEOUT(dialog, 20000);
        auto* result = qobject_cast<QueryReportResultScreen*>(dialog->view());
        QVERIFY(result);
        QCOMPARE(result->spec().rows.size(), 1);
        QVERIFY(!result->printButton()); // the dialog's header prints
        QVERIFY(dialog->printButton()->isEnabled());
        dialog->show();
        // The header reads right to left: the title at the right edge, the
        // buttons after it at the left.
        auto* title = dialog->findChild<QLabel*>(QStringLiteral("smartReportTitle"));
        QVERIFY(title);
        QVERIFY(QStyle::visualAlignment(title->layoutDirection(), title->alignment()) & Qt::AlignRight);
        QVERIFY(title->mapTo(dialog.get(), QPoint(0, 0)).x() >
                dialog->printButton()->mapTo(dialog.get(), QPoint(0, 0)).x());
        savePicture(dialog.get(), QStringLiteral("smart_dialog"));
        dialog.reset();

        shop.service().context().setSecurity(SecurityPreferences::fromJson(
            OrderedJson::parse(R"({"rolePermissions": {"cashier": {"viewFinancialReports": false}}})")));
        shop.scope().signInAs(QStringLiteral("cashier"));
        for (const ReportId report :
             {ReportId::CashMovement, ReportId::Expenses, ReportId::ExpensesByAccount}) {
            QVERIFY(!QueryReportSmartDialog::open(&host, shop.service(),
                                                  {report, QDate(2026, 3, 1), QDate(2026, 3, 31)}));
            SnackBar* snack = SnackBar::current(&host);
            QVERIFY(snack);
            QCOMPARE(snack->text(), QString::fromUtf8("ليس لديك صلاحية عرض التقارير المالية."));
        }
    }
};

QTEST_MAIN(TestReportsHub)
#include "tst_reports_hub.moc"

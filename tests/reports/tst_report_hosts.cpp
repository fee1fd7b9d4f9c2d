// Where every report title opens from: the hub's menus and its store-
// movement dashboard, the cash, expense, customer, supplier and inventory
// screens. Each of the catalogue's titles is offered by at least one of
// them, and the titles the cash, customer and supplier screens offer open
// in their inline report host (the customer or supplier given, the cash
// report with a back control), or answer with their notice.
#include "cash/ui/cash_screen.h"
#include "cash/ui/expense_screen.h"
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "inventory/browse/inventory_module_menus.h"
#include "inventory/ui/inventory_screen.h"
#include "l10n/app_locale_state.h"
#include "partners/ui/customer_screen.h"
#include "partners/ui/partner_query_reports.h"
#include "partners/ui/supplier_screen.h"
#include "partners/ui/supplier_screen_reports.h"
#include "reports/report_catalogue.h"
#include "reports/report_sql.h"
#include "reports/ui/inline_query_reports.h"
#include "reports/ui/queries_screen.h"
#include "reports/ui/query_report_result_screen.h"
#include "support/report_test_shop.h"
#include "support/screen_pictures.h"
#include "support/settled_modals.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {
using Item = ReportTestShop::Item;

// Spells out UTF-8 for the Arabic literals, so that they compare equal to the titles the screens
// carry as QString.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// A small shop with one customer, one supplier and one product, whose movements all fall on 5 to 7
// March 2026. The tests below count on its figures: the single cash row of 100 is the zakat
// report's cash balance, and the one ledger row per partner is the one row of that partner's
// statement. Changing or adding a movement here changes those expectations.
struct HostShop {
    ReportTestShop shop;
    QString customer, supplier, product;
    HostShop() {
        // The clock is process-wide and is set in the constructor's body, so the member shop has
        // already been built by the time it takes hold. The fixed day, 12 March, lies after the
        // movements written below.
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 3, 12), QTime(9, 30)); });
        customer = shop.customer(QStringLiteral("Ali"));
        supplier = shop.supplier(QStringLiteral("Sami"));
        product = shop.product(QStringLiteral("Tea"), 5, 10);
        shop.sale("2026-03-05T10:00:00.000", 100, "cash", {}, customer, {Item{product, 2, 100}});
        shop.sale("2026-03-06T10:00:00.000", 80, "deferred", {}, customer, {Item{product, 1, 80}});
        shop.purchase("2026-03-07T10:00:00.000", 60, "deferred", {}, supplier, {Item{product, 3, 60}});
        shop.cash("2026-03-05T10:00:00.000", "in", 100, "sale");
        // The ledger amounts repeat the deferred sale of 80 and the deferred purchase of 60; the
        // cash sale of 100 gets no ledger row here.
        shop.ledger("customer", customer, "sale_ar", 80, "2026-03-06T10:00:00.000", "sale");
        shop.ledger("supplier", supplier, "purchase_ap", 60, "2026-03-07T11:00:00.000", "purchase");
    }
    // Without this the fixed day would leak into whatever runs next in the same process.
    ~HostShop() { LocalTimestamp::resetClock(); }
};

// The titles a widget tree offers: tagged controls and menu entries.
QStringList offered(QWidget* root) {
    // Gathers candidates rather than proven titles: repeats and ordinary menu texts come along,
    // which does no harm because the caller only looks catalogue titles up in the result.
    // Visibility is not considered, so a hidden control counts as offering its title.
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QString title = w->property("reportTitle").toString();
        if (!title.isEmpty()) {
            out << title;
        }
    }
    // findChildren walks the descendants but leaves out the root, so the root's own tag is read
    // separately.
    const QString own = root->property("reportTitle").toString();
    if (!own.isEmpty()) {
        out << own;
    }
    // An entry may hold the title as its data or show it as its text, so both are taken.
    for (QMenu* menu : root->findChildren<QMenu*>()) {
        for (QAction* a : menu->actions()) {
            out << a->data().toString() << a->text();
        }
    }
    return out;
}

// Gives null for a missing host, for an empty one and for a panel of another type, so the tests
// can poll it until the report has arrived.
QueryReportResultScreen* shownReport(InlineQueryReportHost* host) {
    return host ? qobject_cast<QueryReportResultScreen*>(host->inlineQueryPanel()) : nullptr;
}

// The whole month, so a report confirmed with it covers the movements of HostShop.
PartnerReportPeriod march() {
    return PartnerReportPeriod(PartnerReportPeriod::Preset::custom, QDate(2026, 3, 1), QDate(2026, 3, 31));
}
} // namespace

namespace {
// Only the report is set and the other fields keep their defaults; that is enough for the inline
// host's test, whose builder ignores the request.
InlineQueryReportHost::Ask askFor(ReportId report) {
    InlineQueryReportHost::Ask ask;
    ask.report = report;
    return ask;
}
} // namespace

// The tests build their own screens and share no members, but the language and the clock belong to
// the process: cleanup() puts the first back and HostShop's destructor the second.
class TestReportHosts : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each data row, also when the row failed, so an English row does not
    // set the language for the test after it.
    void cleanup() { AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("ar")); }

    // Pools the titles of all the screens in one set and then looks for catalogue titles that are
    // not in it. Which screen offers a title does not matter, so a title moved from one screen to
    // another still passes.
    void everyTitleHasAHost() {
        HostShop s;
        AccountingService& service = s.shop.service();
        QWidget window;
        window.resize(1600, 1000);
        window.show();
        QSet<QString> reached;
        const auto take = [&reached](const QStringList& titles) {
            for (const QString& t : titles) {
                reached.insert(t);
            }
        };

        QueriesScreen hub(service, {15, QStringLiteral("SAR")}, &window);
        hub.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hub));
        hub.setFromDay(QDate(2026, 3, 1));
        hub.setToDay(QDate(2026, 3, 31));
        // The dashboard's tiles come with its figures.
        QTRY_VERIFY_WITH_TIMEOUT(offered(&hub).contains(u("تقرير بحركة السداد للموردين")), 8000);
        // Read only after the wait: a snapshot taken earlier would lack the titles that come with
        // the tiles.
        take(offered(&hub));

        CashScreen cash(service, std::nullopt, &window);
        // The builder goes in before the titles are read, as it does for the customer and supplier
        // screens. None of the screens from here on is shown by this test; their titles are read
        // from the widgets as built.
        cash.setInlineReportBuilder(InlineQueryReports::builder(service));
        take(offered(&cash));
        ExpenseScreen expenses(service, &window);
        take(offered(&expenses));
        CustomerScreen customers(service, false, &window);
        customers.installQueryReports(InlineQueryReports::builder(service));
        take(offered(&customers));
        SupplierScreen suppliers(service, false, &window);
        SupplierScreenReports::install(suppliers)->installQueryReports(InlineQueryReports::builder(service));
        take(offered(&suppliers));
        InventoryScreen inventory(service, {}, &window);
        // The inventory screen is not searched for widgets. Its menu entries are matched by value
        // with the module's query reports, and the report found gives the catalogue title; an
        // entry without a match adds nothing.
        for (const auto& entry : inventory.reportsMenuEntries()) {
            for (const auto& query : InventoryModuleMenus::queryReports()) {
                if (query.value == entry.value) {
                    reached.insert(ReportCatalogue::titleOf(query.report));
                }
            }
        }

        // Gathers the missing titles before failing, so one run names them all.
        QStringList missing;
        for (const ReportId report : ReportCatalogue::allReports()) {
            if (!reached.contains(ReportCatalogue::titleOf(report))) {
                missing << ReportCatalogue::titleOf(report);
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(" | "))));
        // Pins the catalogue's size, since the loop above would also pass over an empty or
        // shortened list. Adding or removing a report means changing this number.
        QCOMPARE(ReportCatalogue::allReports().size(), 53);
    }

    // The customer and supplier screens: each of their titles opens in the
    // list's place for the confirmed period with the partner given, or
    // answers with its notice; the report has no back control.
    void partnerScreensOpenTheirTitles_data() {
        QTest::addColumn<bool>("customers");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        // Two screens, two languages and two sizes give eight rows, named for instance "suppliers
        // en 1024".
        for (const bool customers : {true, false}) {
            for (const char* language : {"ar", "en"}) {
                for (const QSize size : {QSize(1600, 1000), QSize(1024, 700)}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3")
                                                 .arg(customers ? "customers" : "suppliers", language)
                                                 .arg(size.width())))
                        << customers << QString::fromLatin1(language) << size;
                }
            }
        }
    }
    // Replaces the period question and the partner picker with callbacks that answer at once, then
    // runs the screen's reports one after another in the same host, so each run also has to
    // replace what the run before it left there.
    void partnerScreensOpenTheirTitles() {
        QFETCH(bool, customers);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        // Set before the screen is constructed, so that its texts are built in this language.
        AppLocaleState::instance().applySavedLanguageCode(language);
        HostShop s;
        AccountingService& service = s.shop.service();
        // Declared after the shop, so it is destroyed first: the screen must not outlive the
        // service it was built on.
        std::unique_ptr<QDialog> screen;
        PartnerQueryReports* reports = nullptr;
        if (customers) {
            auto* c = new CustomerScreen(service);
            reports = c->installQueryReports(InlineQueryReports::builder(service));
            screen.reset(c);
        } else {
            auto* p = new SupplierScreen(service);
            reports = SupplierScreenReports::install(*p)->installQueryReports(InlineQueryReports::builder(service));
            screen.reset(p);
        }
        QVERIFY(reports);
        screen->resize(size);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        int asked = 0;
        reports->setPeriodAskForTesting(
            [&asked](const QString&, const QDate&, const QDate&,
                     const std::function<void(const PartnerReportPeriod&)>& confirmed) {
                ++asked;
                confirmed(march());
            });
        const QString partner = customers ? s.customer : s.supplier;
        QList<ReportId> chosenFor;
        // Notes which reports asked for a partner and answers with the one from HostShop; the
        // notes are compared with the catalogue's rules further down.
        reports->setChooser(
            [&chosenFor, partner](ReportId report, const QString&, const std::function<void(const QString&)>& chosen) {
                chosenFor << report;
                chosen(partner);
            });
        // Null for the customer screen, so the pointer also serves as the switch for the
        // supplier-only checks.
        auto* supplierScreen = qobject_cast<SupplierScreen*>(screen.get());
        if (supplierScreen) {
            // A report opened over another panel brings the list back first.
            supplierScreen->showPanel(SupplierMainPanel::deferredBalances);
        }
        QStringList notices;
        // Names the modal dialogs that come up during the runs, which is how a report's notice is
        // recognised.
        SettledModals modals(200, [&notices](QWidget* w) { notices << SettledModals::nameOf(w); });
        for (const ReportId report : reports->reports()) {
            const QString title = ReportCatalogue::titleOf(report);
            // Taken before the run, so a notice left by an earlier report cannot satisfy the wait
            // below.
            const int before = int(notices.size());
            reports->run(report);
            const ReportCatalogue::Kind kind = ReportCatalogue::kindOf(report);
            // Such a report must also leave the host empty, even when the previous turn had a
            // report open there. The checks on a shown report do not apply, hence the continue.
            if (kind == ReportCatalogue::Kind::Unsupported) {
                QTRY_VERIFY_WITH_TIMEOUT(notices.size() > before, 4000);
                QCOMPARE(notices.last(), QStringLiteral("reportNoticeDialog"));
                QTRY_VERIFY(!reports->host()->hasInlineQueryPanel());
                continue;
            }
            QTRY_VERIFY2_WITH_TIMEOUT(shownReport(reports->host()), qPrintable(title), 4000);
            QueryReportResultScreen* view = shownReport(reports->host());
            // Compared by its beginning, because the shown title may carry more after the
            // catalogue's title.
            QVERIFY2(view->spec().title.startsWith(title), qPrintable(view->spec().title));
            QVERIFY(!view->backButton());
            QVERIFY(reports->host()->isVisible());
            if (supplierScreen) {
                QCOMPARE(supplierScreen->currentPanel(), SupplierMainPanel::directory);
            }
            // The number is the report's place in the screen's list, counted from 1 and padded to
            // two digits: the first is saved as host_customers_ar_1600_01.
            ScreenPictures::save(screen.get(),
                                 QStringLiteral("host_%1_%2_%3_%4")
                                     .arg(customers ? "customers" : "suppliers", language)
                                     .arg(size.width())
                                     .arg(reports->reports().indexOf(report) + 1, 2, 10, QLatin1Char('0')));
            const bool perPartner = customers ? ReportCatalogue::asksForCustomer(report)
                                              : ReportCatalogue::asksForSupplier(report);
            // An equality, so it fails both when a report that needs a partner did not ask and
            // when one that needs none did.
            QCOMPARE(chosenFor.contains(report), perPartner);
        }
        // One question per report, those that end in a notice included. It is checked before the
        // extra run below, which would otherwise enter the count.
        QCOMPARE(asked, int(reports->reports().size()));
        // The statements read the chosen partner's movements.
        reports->run(customers ? ReportId::CustomerStatement : ReportId::SupplierStatement);
        QTRY_VERIFY(shownReport(reports->host()));
        // One row, from the partner's one ledger entry; the customer's cash sale adds none.
        QCOMPARE(shownReport(reports->host())->spec().rows.size(), 1);
        // Clearing brings the list back.
        reports->clear();
        QTRY_VERIFY(!reports->host()->isVisible());
    }

    // The cash screen: the zakat estimate opens in its body from 1 January,
    // with a back control to the dashboard; the capital page beside it.
    void cashScreenShowsTheZakatEstimate_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        for (const char* language : {"ar", "en"}) {
            for (const QSize size : {QSize(1600, 1000), QSize(1024, 700)}) {
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(language)).arg(size.width())))
                    << QString::fromLatin1(language) << size;
            }
        }
    }
    // Follows one report through the screen: the chip is hidden until a builder is set, a click
    // starts loading, the report replaces the body, and its back control restores the body.
    void cashScreenShowsTheZakatEstimate() {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        AppLocaleState::instance().applySavedLanguageCode(language);
        HostShop s;
        AccountingService& service = s.shop.service();
        CashScreen cash(service, std::nullopt, nullptr);
        // The size is tested first, so first() is not called on an empty list.
        QVERIFY(cash.reportChips().size() == 1 && cash.reportChips().first()->isHidden());
        cash.setInlineReportBuilder(InlineQueryReports::builder(service));
        cash.resize(size);
        cash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cash));
        QPushButton* zakat = cash.reportChips().first();
        QVERIFY(zakat->isVisible());
        // The same Arabic title is expected in the English rows too: report titles do not follow
        // the language.
        QCOMPARE(zakat->property("reportTitle").toString(), u("حساب الزكاة"));
        QTest::mouseClick(zakat, Qt::LeftButton);
        // Checked straight after the click, with no event loop turn between; the report itself
        // comes later and is polled for.
        QVERIFY(cash.inlineReportHost()->inlineQueryLoading());
        QTRY_VERIFY(shownReport(cash.inlineReportHost()));
        QueryReportResultScreen* view = shownReport(cash.inlineReportHost());
        QCOMPARE(view->spec().title, u("حساب الزكاة"));
        // The 100 is the one cash row written by HostShop; the deferred sale of 80 and the
        // deferred purchase of 60 moved no cash.
        QCOMPARE(ReportSql::value(view->spec().rows.first(), QStringLiteral("cashBalance")).toDouble(), 100.0);
        QVERIFY(view->backButton());
        ScreenPictures::save(&cash, QStringLiteral("host_cash_zakat_%1_%2").arg(language).arg(size.width()));
        QTest::mouseClick(view->backButton(), Qt::LeftButton);
        // Going back has to take effect within the click itself, as nothing here waits for it.
        QVERIFY(!cash.hasInlinePanel());
        QCOMPARE(cash.inlineReportHost()->currentWidget(), cash.inlineReportHost()->body());
        // The capital page takes the same place.
        cash.openInlineCapital();
        QCOMPARE(cash.inlinePanel()->objectName(), QStringLiteral("cashInlineCapital"));
        cash.clearInlinePanel();
        QVERIFY(!cash.hasInlinePanel());
    }

    // The inline host: a request whose picker gives nothing leaves the
    // report that was shown; a newer request or a clear drops the older
    // answer; clearing with nothing shown changes nothing.
    void inlineHostKeepsOnlyTheNewestAnswer() {
        // Needs no shop: the builder only stores the callbacks it is given, so the test decides
        // when, and in which order, the answers arrive.
        QWidget window;
        window.show();
        InlineQueryReportHost host(&window);
        auto* body = new QWidget;
        host.buildInlineQueryOr(body);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int changes = 0;
        connect(&host, &InlineQueryReportHost::inlinePanelChanged, &host, [&changes] { ++changes; });
        host.clearInlineQueryPanel();
        QCOMPARE(changes, 0);
        // Answers still owed, oldest request first. The sizes are polled because the host need not
        // call the builder inside the open call.
        QList<InlineQueryReportHost::Done> pending;
        host.setBuilder([&pending](QWidget*, const InlineQueryReportHost::Ask&, const InlineQueryReportHost::Done& done) {
            pending << done;
        });
        host.openInlineQueryReport(askFor(ReportId::Sales));
        QTRY_COMPARE(pending.size(), 1);
        auto* first = new QWidget;
        // takeFirst removes the callback before calling it, so the list is empty again and the
        // next request is once more the only one in it.
        pending.takeFirst()(first);
        QCOMPARE(host.inlineQueryPanel(), first);
        // A picker cancelled: the shown report stays.
        host.openInlineQueryReport(askFor(ReportId::CustomerStatement));
        // The host is loading while it still holds the earlier report; the null answer then ends
        // the request without touching that report.
        QVERIFY(host.inlineQueryLoading());
        QTRY_COMPARE(pending.size(), 1);
        pending.takeFirst()(nullptr);
        QCOMPARE(host.inlineQueryPanel(), first);
        QCOMPARE(host.currentWidget(), first);
        // Two requests: the older answer, arriving last, is dropped.
        host.openInlineQueryReport(askFor(ReportId::Purchases));
        QTRY_COMPARE(pending.size(), 1);
        host.openInlineQueryReport(askFor(ReportId::Zakat));
        // The older request keeps its place in the list, so both callbacks can still be called:
        // takeLast answers Zakat first, and takeFirst then answers Purchases.
        QTRY_COMPARE(pending.size(), 2);
        auto* newer = new QWidget;
        pending.takeLast()(newer);
        // A QPointer turns null when its widget is deleted, so it shows that the host deletes a
        // dropped answer rather than leaving it to the builder.
        QPointer<QWidget> older(new QWidget);
        pending.takeFirst()(older);
        QCOMPARE(host.inlineQueryPanel(), newer);
        // Checked without returning to the event loop, so the widget must be deleted at once; a
        // deleteLater would fail here.
        QVERIFY(older.isNull());
        // An answer after a clear is dropped too.
        host.openInlineQueryReport(askFor(ReportId::Receivables));
        QTRY_COMPARE(pending.size(), 1);
        // Cleared while the request is still open: this removes the report on show and also makes
        // the coming answer out of date.
        host.clearInlineQueryPanel();
        QPointer<QWidget> late(new QWidget);
        pending.takeFirst()(late);
        QVERIFY(late.isNull());
        QVERIFY(!host.hasInlineQueryPanel());
        QCOMPARE(host.currentWidget(), body);
    }
};

QTEST_MAIN(TestReportHosts)
#include "tst_report_hosts.moc"

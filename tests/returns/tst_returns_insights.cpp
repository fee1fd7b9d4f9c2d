// The returns insights: the rate levels with their colours, sentences and
// figures as a table of reports (among them returns without any sales,
// whose rate cannot be worked out), the reason bars, the layout switch
// points, the empty texts, and on a real database the load of each period,
// the chip that is already chosen, a refused load and a refused opening,
// the desk's insights button; the PDF read back through pdftotext (header
// lines, amounts, the late line only with a return window, the empty
// sections' texts, a long report over more pages, one build for two
// presses). With RUZIDOV_SCREENSHOT_DIR set the dialog and the PDF pages
// are also saved as pictures.
#include "core/core_messages.h"
#include "domain/accounting_service.h"
#include "foundation/bundled_fonts.h"
#include "foundation/local_timestamp.h"
#include "invoicing/invoice_create_input.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "returns/returns_insights_pdf.h"
#include "returns/returns_insights_text.h"
#include "returns/returns_service.h"
#include "returns/ui/returns_desk_dialog.h"
#include "returns/ui/returns_insights_dialog.h"
#include "settings/store_settings_store.h"
#include "support/catalog_test_scope.h"
#include "support/modal_script.h"
#include "support/pdf_probe.h"
#include "support/screen_test_setup.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/snack_bar.h"

#include "support/side_of.h"
#include <QApplication>
#include <QPushButton>
#include <QToolButton>

#include <QtTest>
#include <memory>

using L = AppLocalizations;
using Text = ReturnsInsightsText;

namespace {
// Stands in for the program's amount formatter both in the dialogs and in the expected texts, so
// the two sides of a comparison come from one rule: money(100) is "100.00 USD".
QString money(double v) { return QString::number(v, 'f', 2) + QStringLiteral(" USD"); }

// Serves sales and returns alike; fields other than product, quantity and price keep their
// defaults.
InvoiceLineInput line(const QString& product, double q, double p) {
    InvoiceLineInput l;
    l.productId = product;
    l.quantity = q;
    l.unitPrice = p;
    return l;
}

// A report made in memory, with its lists left empty. The rate is taken as given and not worked
// out from the two totals, so a test that passes both must keep them in step itself. A window of 0
// means no return window is set.
ReturnsInsights report(double sales, double returns, qint64 count, double rate, qint64 late = 0,
                       qint64 window = 0, bool isSale = true) {
    ReturnsInsights r;
    // Matches the period a dialog opens with, which loadsEachPeriod checks.
    r.days = 30;
    r.side = sideOf(isSale);
    r.salesTotal = sales;
    r.returnsTotal = returns;
    r.returnsCount = count;
    r.returnRatePercent = rate;
    r.lateReturnsCount = late;
    r.returnWindowDays = window;
    return r;
}

// Twelve reasons, ten products, ten partners and twenty-five alerts.
ReturnsInsights longReport() {
    // Three late returns within a 14-day window, so the late line takes up room too.
    ReturnsInsights r = report(90000, 4000, 60, 4.4, 3, 14);
    for (int i = 1; i <= 12; ++i) {
        // Counts fall from 12 to 1 and amounts from 1200 to 100, so the first reason is the one
        // the other bars are measured against.
        r.reasons.push_back({QStringLiteral("سبب رقم %1").arg(i), 13 - i, 100.0 * (13 - i)});
    }
    for (int i = 1; i <= 10; ++i) {
        // Quantities fall from 19 to 10 while amounts rise from 55.5 to 555, so the list is in
        // order of quantity and not of amount.
        r.topProducts.push_back({QStringLiteral("p%1").arg(i), QStringLiteral("صنف %1").arg(i), 20.0 - i, 55.5 * i, 2});
        r.topPartners.push_back({QStringLiteral("c%1").arg(i), QStringLiteral("عميل %1").arg(i), 12 - i, 40.0 * i});
    }
    for (int i = 1; i <= 25; ++i) {
        ReturnAnomalyRow a;
        // Numbered names let the PDF test find one particular alert by its text; "Partner25" is
        // the last one.
        a.partnerName = QStringLiteral("Partner%1").arg(i);
        a.productName = QStringLiteral("Item%1").arg(i);
        a.returnsCount = 3;
        a.qty = 3;
        a.amount = 10.0 * i;
        r.anomalies.push_back(a);
    }
    return r;
}

// Does nothing unless the variable is set, and a picture that cannot be saved does not fail the
// test.
void picture(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}
} // namespace

// Two kinds of test share this fixture. Some hand a made-up report to present() and read back what
// the dialog shows; others put a sale and a return in the database and let the dialog load them.
// init() and cleanup() run around each data row, so no row sees another's records.
class TestReturnsInsights : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogTestScope> _scope;
    // Declared after the scope so that it is destroyed before it, the same order cleanup() uses;
    // the widgets under it work on the scope's service.
    std::unique_ptr<QWidget> _host;
    // Ids handed out by the current scope; they mean nothing in the next test's database.
    QString _tea, _customer;

    // Usable from init() to cleanup(), while the scope exists.
    AccountingService& service() { return _scope->service(); }

    // Writes to the stored settings, so it has to run before the dialog whose load should see the
    // window. copyWith changes the two named preferences and carries the others over; 0 days turns
    // the late line off.
    void setWindow(qint64 days) {
        StoreSettingsStore().patchStoreUiPreferences([&](const StoreUiPreferences& p) {
            return p.copyWith({.returnWindowDays = days, .returnMaxAmountWithoutSupervisor = 0});
        });
    }
    // Six at 100 sold yesterday, one returned: 100 against 600.
    void sellAndReturnOne() {
        InvoiceCreateInput in;
        in.partnerId = _customer;
        // A day back keeps the sale inside the shortest period on offer, 7 days, as well as inside
        // 30 and 90.
        in.invoiceDate = LocalTimestamp::currentDateTime().addDays(-1);
        in.lines = {line(_tea, 6, 100)};
        in.paymentKind = PaymentKind::Cash;
        const QString inv = service().invoicing().createSale(in).invoiceId;
        // Tied to the invoice just made. The reason text is what loadsEachPeriod later looks for
        // among the dialog's texts, and one unit at 100 gives 100 / 600, a rate of about 16.7%.
        service().returns().createSaleReturn(_customer, {line(_tea, 1, 100)}, inv, RefundKind::Cash,
                                             QStringLiteral("منتج تالف / عيب"));
    }
    // Opens the dialog and comes back once its first load is over. Waiting matters to the tests
    // that call present() next: a load still under way could replace their report with the
    // database's.
    std::unique_ptr<ReturnsInsightsDialog> dialog(ReturnsInsightsDialog::Setup setup = {}) {
        // Overrides whatever formatter the caller's setup had, so figures can be compared with
        // money().
        setup.money = money;
        // The dialog has two owners, the returned pointer and its parent, the host. The pointer
        // must let go first, or the host would delete the dialog and the pointer would delete it
        // again. A local variable in the test does this, since it goes before cleanup() resets the
        // host.
        auto d = std::make_unique<ReturnsInsightsDialog>(service(), std::move(setup), _host.get());
        d->show();
        // On failure QTRY_VERIFY leaves with a plain "return;", which does not compile in a
        // function that returns a value, hence the lambda. A timeout is recorded as a failure, but
        // the helper still goes on and returns the dialog.
        [&] { QTRY_VERIFY(!d->isLoading()); }();
        return d;
    }

private Q_SLOTS:
    void initTestCase() {
        // Qt Test runs none of the test functions if this fails.
        QVERIFY(ScreenTestSetup::applyProgramLook());
    }
    void init() {
        // Set again before each row because pictures() switches to English and leaves it so.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        _scope = std::make_unique<CatalogTestScope>();
        _tea = _scope->addProduct(QStringLiteral("شاي أخضر"), QStringLiteral("6001111"), 50);
        _customer = _scope->addPartner("customers", QStringLiteral("هدى سالم"), QStringLiteral("0551234"));
        // A test that wants a late line on the database has to set its own window afterwards.
        setWindow(0);
        _host = ScreenTestSetup::shownHost();
        QVERIFY(_host);
    }
    void cleanup() {
        // The host goes first: widgets still under it refer to the service that the scope owns.
        _host.reset();
        _scope.reset();
    }

    // Qt Test calls a _data function before init(), so the localized sentences and theme colours
    // in these rows are those in force at that moment. They are stored as values and do not follow
    // a later change of language.
    void rateLevels_data() {
        QTest::addColumn<bool>("isSale");
        QTest::addColumn<double>("sales");
        QTest::addColumn<double>("returns");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<double>("rate");
        QTest::addColumn<qint64>("late");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("insight");
        QTest::addColumn<QString>("figure");
        // Written as 0xAARRGGBB, the form QColor::rgba() gives; the leading FF is full opacity.
        QTest::addColumn<uint>("colour");
        const int high = int(Text::RateLevel::High), medium = int(Text::RateLevel::Medium),
                  low = int(Text::RateLevel::Low), none = int(Text::RateLevel::Unavailable);
        // The lower bound of the high level belongs to it. The sentence gets the rate as a bare
        // number, while the figure adds the percent sign.
        QTest::newRow("exactly 15 is high") << true << 1000.0 << 150.0 << qint64(2) << 15.0 << qint64(0) << high
                                            << L::riInsightHigh(QStringLiteral("15.0")) << QStringLiteral("15.0٪")
                                            << 0xFFE11D48u;
        // Dividing first and multiplying afterwards yields the double 16.666666666666664, which
        // the sentence prints in full and the figure rounds to 16.7. 100.0 / 6.0 would end in 8
        // instead, as the PDF test shows, so the order of the operations is part of the
        // expectation.
        QTest::newRow("100 against 600, unrounded in the sentence")
            << true << 600.0 << 100.0 << qint64(1) << 100.0 / 600.0 * 100.0 << qint64(0) << high
            << L::riInsightHigh(QStringLiteral("16.666666666666664")) << QStringLiteral("16.7٪") << 0xFFE11D48u;
        // The lower bound of the medium level belongs to it as well.
        QTest::newRow("exactly 8 is medium") << true << 1000.0 << 80.0 << qint64(1) << 8.0 << qint64(0) << medium
                                             << L::riInsightMedium() << QStringLiteral("8.0٪") << 0xFFD97706u;
        // The level is chosen from the unrounded rate: 7.99 is below 8 and so low, although one
        // decimal prints it as 8.0, the same figure as the row above.
        QTest::newRow("7.99 is low though it shows 8.0")
            << true << 1000.0 << 79.9 << qint64(1) << 7.99 << qint64(0) << low << L::riInsightLow()
            << QStringLiteral("8.0٪") << 0xFF059669u;
        // Late returns change the sentence of a low rate but not its level or its colour.
        QTest::newRow("a low rate with late returns") << true << 1000.0 << 50.0 << qint64(2) << 5.0 << qint64(2) << low
                                                      << L::riInsightLate(2) << QStringLiteral("5.0٪") << 0xFF059669u;
        QTest::newRow("a high rate outranks late returns")
            << true << 100.0 << 20.0 << qint64(2) << 20.0 << qint64(2) << high
            << L::riInsightHigh(QStringLiteral("20.0")) << QStringLiteral("20.0٪") << 0xFFE11D48u;
        // No returns has a sentence of its own, though the level is still low.
        QTest::newRow("no returns") << true << 500.0 << 0.0 << qint64(0) << 0.0 << qint64(0) << low
                                    << L::riInsightNone() << QStringLiteral("0.0٪") << 0xFF059669u;
        // Without sales and without returns the rate counts as a plain 0.0, not as one that cannot
        // be worked out.
        QTest::newRow("nothing at all") << true << 0.0 << 0.0 << qint64(0) << 0.0 << qint64(0) << low
                                        << L::riInsightNone() << QStringLiteral("0.0٪") << 0xFF059669u;
        // The stored rate is 0.0 here, which alone would read as low; returns against no sales
        // must be caught before the rate is looked at. The two late returns do not change the
        // sentence either.
        QTest::newRow("returns without sales have no rate")
            << true << 0.0 << 40.0 << qint64(2) << 0.0 << qint64(2) << none << L::riInsightNoSales()
            << L::riRateNotAvailable() << AppTheme::instance().colors().textSecondary.rgba();
        // A total of 0.00005 counts as no purchases, so the test for an empty total allows for
        // tiny remainders instead of comparing with exactly 0. The side picks the purchases
        // wording.
        QTest::newRow("purchase returns without purchases")
            << false << 0.00005 << 40.0 << qint64(1) << 0.0 << qint64(0) << none << L::riInsightNoPurchases()
            << L::riRateNotAvailable() << AppTheme::instance().colors().textSecondary.rgba();
    }
    // The level, the sentence and the rate figure, and on screen the colour
    // of the banner and of the rate figure.
    void rateLevels() {
        QFETCH(bool, isSale);
        QFETCH(double, sales);
        QFETCH(double, returns);
        QFETCH(qint64, count);
        QFETCH(double, rate);
        QFETCH(qint64, late);
        QFETCH(int, level);
        QFETCH(QString, insight);
        QFETCH(QString, figure);
        QFETCH(uint, colour);
        // A window is given just for the rows with late returns.
        const ReturnsInsights r = report(sales, returns, count, rate, late, late > 0 ? 14 : 0, isSale);
        // The text functions are checked on their own first, so a failure here points at the rules
        // and a failure further down at the dialog.
        QCOMPARE(int(Text::rateLevel(r)), level);
        QCOMPARE(Text::smartInsight(r), insight);
        QCOMPARE(Text::rateFigure(r), figure);
        ReturnsInsightsDialog::Setup setup;
        setup.side = sideOf(isSale);
        auto d = dialog(setup);
        d->present(r);
        QCOMPARE(d->insightText(), insight);
        // The figures come in the order sales, count of returns, returned amount, rate. value()
        // gives an empty text for a missing one, so a short list fails the comparison instead of
        // stopping the program.
        QCOMPARE(d->figureTexts().value(3), figure);
        QCOMPARE(d->figureTexts().value(1), QString::number(count));
        QCOMPARE(d->rateColor().rgba(), colour);
        QCOMPARE(d->insightColor().rgba(), colour);
    }

    // The late line only with a window; its two forms.
    void lateLine() {
        // One dialog takes all three reports, so each present() must also replace the line the one
        // before it left.
        auto d = dialog();
        d->present(report(1000, 50, 2, 5, 0, 0));
        QCOMPARE(d->lateText(), QString());
        d->present(report(1000, 50, 2, 5, 0, 14));
        QCOMPARE(d->lateText(), L::riLateNone(14));
        // Late count 3 and window 7 go into the report in that order; the text takes the window
        // first.
        d->present(report(1000, 50, 2, 5, 3, 7));
        QCOMPARE(d->lateText(), L::riLateSome(7, 3));
    }

    // A bar's fill is its amount divided by the largest amount or by 1, whichever is greater, and
    // a negative amount gives 0.
    void reasonBars_data() {
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<QList<double>>("fills");
        // With a divisor of at least 1, amounts of 0.5 and 0.25 fill a half and a quarter; against
        // the largest they would fill 1.0 and 0.5. It also keeps a list of zeros from dividing by
        // zero.
        QTest::newRow("all below 1 are measured against 1") << QList<double>{0.5, 0.25} << QList<double>{0.5, 0.25};
        QTest::newRow("one row of 1 or more is full") << QList<double>{7.0} << QList<double>{1.0};
        // 25 / 50 is 0.5 and 50 / 50 is 1.0; the largest stays in second place, so nothing is
        // sorted on the way.
        QTest::newRow("against the largest, in the order received")
            << QList<double>{25.0, 50.0, 0.0} << QList<double>{0.5, 1.0, 0.0};
        QTest::newRow("a negative amount stays empty") << QList<double>{-5.0, 10.0} << QList<double>{0.0, 1.0};
    }
    // The reasons share one name on purpose: bars go by position, and equal names are not merged.
    void reasonBars() {
        QFETCH(QList<double>, amounts);
        QFETCH(QList<double>, fills);
        ReturnsInsights r = report(1000, 10, 2, 1);
        for (double a : amounts) {
            r.reasons.push_back({QStringLiteral("سبب"), 1, a});
        }
        auto d = dialog();
        d->present(r);
        QCOMPARE(d->reasonFills(), fills);
    }

    // Both switch points belong to the wider layout. From 560 to 619 the four figures share a row
    // while the columns are still stacked; from 620 the columns stand side by side too.
    void layoutSwitch_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneRow");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("559") << 559 << false << false;
        QTest::newRow("560") << 560 << true << false;
        QTest::newRow("619") << 619 << true << false;
        QTest::newRow("620") << 620 << true << true;
        QTest::newRow("360") << 360 << false << false;
    }
    void layoutSwitch() {
        QFETCH(int, width);
        QFETCH(bool, oneRow);
        QFETCH(bool, sideBySide);
        auto d = dialog();
        d->present(longReport());
        // The width is passed in directly, so the result does not depend on the size the window
        // happens to have.
        d->layoutFor(width);
        QCOMPARE(d->figuresInOneRow(), oneRow);
        QCOMPARE(d->columnsSideBySide(), sideBySide);
    }

    // An empty report: every section says it has nothing, the alerts show
    // the calm pill and no late line is shown without a window.
    void emptySections() {
        // No report is presented here: the empty one comes from loading a database without sales.
        auto d = dialog();
        QCOMPARE(d->insightText(), L::riInsightNone());
        const QStringList texts = d->bodyTexts();
        QVERIFY(texts.contains(L::riReasonsEmpty()));
        // Products and partners use the same empty text, one time each.
        QCOMPARE(texts.count(L::riNoData()), 2);
        QVERIFY(texts.contains(L::riNoAnomaly()));
        // An empty section keeps its title.
        QVERIFY(texts.contains(Text::topPartnersTitle(DocumentSide::Sale)));
        QCOMPARE(d->lateText(), QString());
        QCOMPARE(d->figureTexts(), (QStringList{money(0), QStringLiteral("0"), money(0), QStringLiteral("0.0٪")}));
    }

    // On the database: 100 returned against 600 sold, the period chips, and
    // the chip already chosen starting no load.
    void loadsEachPeriod() {
        // Stored before the dialog is made, so that its first load already finds the window.
        setWindow(14);
        sellAndReturnOne();
        auto d = dialog();
        QCOMPARE(d->days(), 30);
        QCOMPARE(d->insightText(), L::riInsightHigh(QStringLiteral("16.666666666666664")));
        QCOMPARE(d->figureTexts(), (QStringList{money(600), QStringLiteral("1"), money(100), QStringLiteral("16.7٪")}));
        QCOMPARE(d->rateColor().rgba(), 0xFFE11D48u);
        QCOMPARE(d->lateText(), L::riLateNone(14));
        const QStringList texts = d->bodyTexts();
        QVERIFY(texts.contains(QStringLiteral("منتج تالف / عيب")));
        QVERIFY(texts.contains(L::riCountAmountLine(1, BidiText::amountUnit(money(100)))));
        QVERIFY(texts.contains(L::riProductLine(QStringLiteral("1.0"), BidiText::amountUnit(money(100)))));
        QVERIFY(texts.contains(QStringLiteral("هدى سالم")));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("returnsInsightsPeriod"))->text(), L::riLastDays(30));
        // Taken as a starting point, so the checks below count from here and not from however many
        // loads opening took.
        const int loads = d->loadsStarted();
        d->findChild<QPushButton*>(QStringLiteral("returnsInsightsChip30"))->click();
        // Gives a load queued by the press the chance to start, so that the unchanged count below
        // means something.
        QCoreApplication::processEvents();
        QCOMPARE(d->loadsStarted(), loads);
        // Pressing the chosen chip must not switch it off, as a press on a plain checkable button
        // would.
        QVERIFY(d->findChild<QPushButton*>(QStringLiteral("returnsInsightsChip30"))->isChecked());
        for (int days : {7, 90}) {
            d->findChild<QPushButton*>(QStringLiteral("returnsInsightsChip%1").arg(days))->click();
            // The dialog counts as loading from the press itself, and the PDF is blocked from then
            // on, so a document cannot be built from the previous period's report.
            QVERIFY(d->isLoading());
            QVERIFY(!d->pdfEnabled());
            QTRY_VERIFY(!d->isLoading());
            // days() is the period chosen and report().days the period of the report on show;
            // after the load they must agree.
            QCOMPARE(d->days(), days);
            QCOMPARE(d->report().days, days);
            QCOMPARE(d->figureTexts().value(2), money(100));
            QCOMPARE(d->findChild<QLabel*>(QStringLiteral("returnsInsightsPeriod"))->text(), L::riLastDays(days));
        }
        QCOMPARE(d->loadsStarted(), loads + 2);
        // Two chips before the load runs make one load, of the last one.
        d->choosePeriod(7);
        d->choosePeriod(30);
        QTRY_VERIFY(!d->isLoading());
        // The period was 90, so both calls are real changes, yet the count goes up by one: loads
        // are counted when they start, and the second choice overtakes the first before that.
        QCOMPARE(d->loadsStarted(), loads + 3);
        QCOMPARE(d->report().days, 30);
    }

    // A refused load shows its text, takes the PDF away, and a later
    // period tries again.
    void refusedLoadShowsTheError() {
        auto d = dialog();
        QVERIFY(d->pdfEnabled());
        // The right is taken away after the dialog has opened, so the refusal has to come from the
        // load and not from open().
        _scope->signInAs(QStringLiteral("viewer"));
        // Has to differ from the current 30 days, as choosing the period already chosen starts no
        // load.
        d->choosePeriod(90);
        QTRY_VERIFY(!d->isLoading());
        QVERIFY2(d->errorText().contains(CoreMessages::noRightCreateReturns()), qPrintable(d->errorText()));
        QVERIFY(!d->pdfEnabled());
        QVERIFY(!d->findChild<QPushButton*>(QStringLiteral("returnsInsightsFooterPdf"))->isEnabled());
        QVERIFY(!d->findChild<QToolButton*>(QStringLiteral("returnsInsightsHeaderPdf"))->isEnabled());
        _scope->signInAs(QStringLiteral("owner"));
        // 7 is neither the 30 of the last good load nor the refused 90, so it is a change
        // whichever of them the dialog holds as chosen.
        d->choosePeriod(7);
        QTRY_VERIFY(!d->isLoading());
        // A load that succeeds clears the earlier error.
        QCOMPARE(d->errorText(), QString());
        QVERIFY(d->pdfEnabled());
    }

    void refusedWithoutTheRight() {
        _scope->signInAs(QStringLiteral("viewer"));
        // open() checks the right before it builds anything: the user gets a message and no dialog
        // appears under the host. The empty setup is enough for that reason.
        ReturnsInsightsDialog::open(service(), _host.get(), {});
        QCOMPARE(SnackBar::lastMessage(), L::riNoPermission());
        QVERIFY(!_host->findChild<ReturnsInsightsDialog*>());
    }

    // The desk's header button opens the audit of the desk's side.
    void deskButtonOpensTheInsights() {
        sellAndReturnOne();
        ReturnsDeskDialog::Setup setup;
        setup.side = DocumentSide::Sale;
        setup.money = EditorMoneyFormat(QStringLiteral("USD"), 2);
        // On the stack although it has a parent: it is destroyed when the test returns, before
        // cleanup() deletes the host, and that takes it off the host's list of children.
        ReturnsDeskDialog desk(service(), setup, _host.get());
        desk.show();
        QCoreApplication::processEvents();
        QString seen;
        ModalScript script;
        // Set up before the press, so the step is waiting when the audit appears. The cast relies
        // on the object name belonging to this class alone.
        script.then(QStringLiteral("returnsInsightsDialog"), [&seen](QWidget* w) {
            auto* d = static_cast<ReturnsInsightsDialog*>(w);
            // A timeout here leaves just the lambda; "seen" then stays empty and the comparison
            // below fails as well.
            QTRY_VERIFY(!d->isLoading());
            seen = d->figureTexts().value(3);
            d->findChild<QPushButton*>(QStringLiteral("returnsInsightsClose"))->click();
        });
        // The audit opens over the desk and the press returns at once.
        desk.findChild<QToolButton*>(QStringLiteral("returnsDeskInsights"))->click();
        QTRY_VERIFY(script.finished());
        QTRY_COMPARE(seen, QStringLiteral("16.7٪"));
        // Closing must delete the audit, not merely hide it under the desk.
        QTRY_VERIFY(!desk.findChild<ReturnsInsightsDialog*>());
    }

    // The header lines, the sentence, the figures and every section's
    // rows; the late line with its brackets rewritten.
    void pdfHeaderFiguresAndSections() {
        // 100.0 / 6.0 is the double 16.666666666666668, the digits looked for in the PDF text
        // below.
        ReturnsInsights r = report(600, 100, 4, 100.0 / 6.0, 1, 14);
        r.reasons.push_back({QStringLiteral("منتج تالف / عيب"), 3, 75});
        // A reason without text and, further down, a partner without a name are both printed as
        // "-".
        r.reasons.push_back({QString(), 1, 25});
        // 2.25 lies halfway between two one-decimal figures and is expected as 2.3.
        r.topProducts.push_back({QStringLiteral("p1"), QStringLiteral("Green tea"), 2.25, 82.5, 2});
        r.topPartners.push_back({QStringLiteral("c1"), std::nullopt, 4, 100});
        ReturnAnomalyRow a;
        a.partnerName = QStringLiteral("Huda");
        a.productName = QStringLiteral("Tea");
        a.returnsCount = 3;
        a.qty = 3;
        a.amount = 61.25;
        r.anomalies.push_back(a);
        // A fixed moment, so the printed date and time can be looked up as exact texts.
        ReturnsInsightsPdfInput in{r, money, QStringLiteral("Nour Market"), QDateTime(QDate(2026, 3, 14), QTime(9, 30, 15))};
        // The rows are compared as plain cells before anything is drawn, which keeps errors in the
        // data apart from errors in the layout. Product and partner rows start with their rank.
        QCOMPARE(ReturnsInsightsPdf::reasonRows(in),
                 (QList<QStringList>{{QStringLiteral("منتج تالف / عيب"), QStringLiteral("3"), money(75)},
                                     {QStringLiteral("-"), QStringLiteral("1"), money(25)}}));
        QCOMPARE(ReturnsInsightsPdf::productRows(in),
                 (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("Green tea"), QStringLiteral("2.3"), money(82.5)}}));
        QCOMPARE(ReturnsInsightsPdf::partnerRows(in),
                 (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("-"), QStringLiteral("4"), money(100)}}));
        QCOMPARE(ReturnsInsightsPdf::alertRows(in),
                 (QList<QStringList>{{QStringLiteral("Huda"), QStringLiteral("Tea"), QStringLiteral("3"),
                                      QStringLiteral("3.0"), money(61.25)}}));
        PdfProbe probe(ReturnsInsightsPdf::build(in));
        QVERIFY(probe.isValid());
        const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            probe.renderPng(dir + QStringLiteral("/insights_pdf_short"), 60);
        }
        QVERIFY(probe.pageText(1).contains(QStringLiteral("Nour Market")));
        // A4 upright, in points.
        QCOMPARE(probe.pageSizes().value(0).toSize(), QSize(595, 842));
        // Embedded fonts let the Arabic text show on a machine that does not have them.
        QVERIFY(probe.allFontsEmbedded());
        const QString text = probe.text();
        for (const QString& needle :
             {QStringLiteral("Nour Market"), QStringLiteral("تدقيق مرتجعات المبيعات"), QStringLiteral("30"),
              QStringLiteral("2026-03-14"), QStringLiteral("09:30:15"), QStringLiteral("16.666666666666668"),
              QStringLiteral("600.00"), QStringLiteral("100.00"), QStringLiteral("16.7"),
              QStringLiteral("75.00"), QStringLiteral("82.50"), QStringLiteral("61.25"),
              QStringLiteral("Green tea"), QStringLiteral("Huda"), QStringLiteral("14"), QStringLiteral("الأسباب"),
              QStringLiteral("تنبيهات ذكية"), QStringLiteral("عدد المرتجعات")}) {
            QVERIFY2(text.contains(needle), qPrintable(needle + QStringLiteral(" in: ") + text));
        }
        // pdfText turns the late line's brackets into " - ".
        QVERIFY2(!text.contains(QLatin1Char('(')), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("الإرجاع")), qPrintable(text));
        // With an alert in the report, the text for an empty alerts section must be absent.
        QVERIFY(!text.contains(L::riPdfNoAnomaly().left(8)));
    }

    // Empty lists print their one-line texts; without a window there is no
    // late line and no store line without a name.
    void pdfEmptySections() {
        ReturnsInsightsPdfInput in{report(0, 0, 0, 0), money, QString(), QDateTime::currentDateTime()};
        PdfProbe probe(ReturnsInsightsPdf::build(in));
        QVERIFY(probe.isValid());
        const QString text = probe.text();
        // One for the products and one for the partners.
        QCOMPARE(probe.countOf(PdfProbe::normalize(QStringLiteral("لا بيانات."))), 2);
        QVERIFY2(text.contains(PdfProbe::normalize(L::riReasonsEmpty())), qPrintable(text));
        QVERIFY2(text.contains(PdfProbe::normalize(L::riPdfNoAnomaly())), qPrintable(text));
        // This word comes from the late line, as the test above shows by finding it, so its
        // absence means the line was left out.
        QVERIFY2(!text.contains(QStringLiteral("الإرجاع")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("السبب")), qPrintable(text));
    }

    // A long report runs on to a second page and keeps its last alert.
    void pdfLongReportFlows() {
        ReturnsInsightsPdfInput in{longReport(), money, QStringLiteral("Nour Market"), QDateTime::currentDateTime()};
        PdfProbe probe(ReturnsInsightsPdf::build(in));
        QVERIFY(probe.isValid());
        QVERIFY2(probe.pageCount() >= 2, qPrintable(QString::number(probe.pageCount())));
        QVERIFY(probe.text().contains(QStringLiteral("Partner25")));
        // Together with the check above, this proves the last alert was carried over and not
        // squeezed onto the first page.
        QVERIFY(!probe.pageText(1).contains(QStringLiteral("Partner25")));
        QVERIFY(probe.text().contains(QStringLiteral("Partner1 ")) || probe.text().contains(QStringLiteral("Partner1")));
        const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            probe.renderPng(dir + QStringLiteral("/insights_pdf_long"), 60);
        }
    }

    // Two presses build one document, handed over with the title's file
    // name; the store line falls back to the placeholder name.
    void pdfFromTheDialogOnce() {
        sellAndReturnOne();
        int shown = 0;
        QByteArray pdf;
        QString fileName;
        ReturnsInsightsDialog::Setup setup;
        // Takes the finished document in place of a viewer. It writes to locals declared before
        // the dialog, so they outlive it.
        setup.presenter = [&](const QByteArray& bytes, const QString& name, const QString&) {
            ++shown;
            pdf = bytes;
            fileName = name;
        };
        auto d = dialog(setup);
        d->findChild<QPushButton*>(QStringLiteral("returnsInsightsFooterPdf"))->click();
        // Busy from the press itself, before any building is done; that is what turns the second
        // request away.
        QVERIFY(d->pdfBusy());
        QVERIFY(!d->findChild<QToolButton*>(QStringLiteral("returnsInsightsHeaderPdf"))->isEnabled());
        // Called directly because the disabled button would swallow a click, so the method's own
        // guard is what gets tested.
        d->previewPdf();
        QTRY_VERIFY(!d->pdfBusy());
        QCOMPARE(shown, 1);
        // The part between the title and the extension is left unchecked.
        QVERIFY2(fileName.startsWith(QStringLiteral("تدقيق_مرتجعات_المبيعات_")) && fileName.endsWith(QStringLiteral(".pdf")),
                 qPrintable(fileName));
        QVERIFY(d->pdfEnabled());
        PdfProbe probe(pdf);
        QVERIFY(probe.isValid());
        QVERIFY2(probe.text().contains(QStringLiteral("600.00")), qPrintable(probe.text()));
        QVERIFY2(probe.text().contains(QStringLiteral("التجارية")), qPrintable(probe.text()));
    }

    void pictures_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ar_1600x1000") << false << QSize(1600, 1000);
        QTest::newRow("ar_1024x700") << false << QSize(1024, 700);
        QTest::newRow("en_1600x1000") << true << QSize(1600, 1000);
        QTest::newRow("en_1024x700") << true << QSize(1024, 700);
    }
    // The dialog stays within the window and reads right to left in both
    // languages.
    void pictures() {
        QFETCH(bool, english);
        QFETCH(QSize, size);
        // Has to come before the dialog is made, so that its texts are built in this language.
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        // The host gets its size first because the dialog must fit within it.
        _host->resize(size);
        QCoreApplication::processEvents();
        auto d = dialog();
        d->present(longReport());
        QCoreApplication::processEvents();
        QVERIFY(d->width() <= 760 && d->height() <= 720);
        // Matters at 1024 by 700, where the general limit of 720 would be taller than the window.
        QVERIFY(d->width() <= size.width() && d->height() <= size.height());
        QCOMPARE(d->layoutDirection(), Qt::RightToLeft);
        picture(d.get(), QStringLiteral("insights_%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    }
};

// The generated file is included after the class because Q_OBJECT is used in a source file here,
// not in a header.
QTEST_MAIN(TestReturnsInsights)
#include "tst_returns_insights.moc"

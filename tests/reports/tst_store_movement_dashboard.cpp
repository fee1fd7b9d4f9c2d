// The store-movement dashboard on a real database: its texts and colours
// (change labels, money with counts, insight chips), the grid breakpoints
// measured on the laid-out widgets, what a tap hands the host, the reload
// rules, dropped stale loads, the error view with its retry, quotes left out
// of the sales, and the three exports read back from their files (the PDF
// through pdftotext, the spreadsheet through openpyxl). Saves pictures when
// RUZIDOV_SCREENSHOT_DIR is set.
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "l10n/app_locale_state.h"
#include "reports/report_catalogue.h"
#include "reports/reports_service.h"
#include "reports/store_movement_export_table.h"
#include "reports/ui/daily_sales_spark_chart.h"
#include "reports/ui/store_movement_summary_page.h"
#include "reports/ui/store_movement_summary_rules.h"
#include "reports/ui/store_movement_tap_tile.h"
#include "reports/ui/store_movement_tile_layout.h"
#include "support/pdf_probe.h"
#include "support/report_test_shop.h"
#include "ui_kit/snack_bar.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>
#include <cmath>

namespace {
using Rules = StoreMovementSummaryRules;
using Item = ReportTestShop::Item;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

void savePicture(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
    if (dir.isEmpty()) {
        return;
    }
    QCoreApplication::processEvents();
    w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

StoreMovementSummaryPage::Config march(const QString& currency = QStringLiteral("SAR"),
                                       StoreMovementSummaryPage::OpenRelated open = {}) {
    StoreMovementSummaryPage::Config c;
    c.from = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    c.to = QDateTime(QDate(2026, 3, 31), QTime(9, 0));
    c.taxPercent = 15;
    c.currencyCode = currency;
    c.openRelated = std::move(open);
    return c;
}

bool waitLoaded(StoreMovementSummaryPage& page) {
    return QTest::qWaitFor([&page] { return !page.isLoading(); }, 10000);
}

QString labelText(QWidget* root, const QString& name) {
    auto* l = root->findChild<QLabel*>(name);
    return l ? l->text().remove(QChar(0x2066)).remove(QChar(0x2069)).remove(QChar(0x200E)).remove(QChar(0x200F))
             : QStringLiteral("<missing %1>").arg(name);
}

StoreMovementTapTile* tile(StoreMovementSummaryPage& page, const QString& name) {
    for (StoreMovementTapTile* t : page.tapTiles()) {
        if (t->objectName() == name) {
            return t;
        }
    }
    return nullptr;
}

// Turns the event loop a pass at a time, waiting for the next event when
// none is due, until done; false after ten seconds.
bool turnUntil(const std::function<bool()>& done) {
    QTimer wake; // so a pass never waits for good
    wake.start(50);
    QElapsedTimer spent;
    spent.start();
    while (!done()) {
        if (spent.elapsed() > 10000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The names of the content's parts, top to bottom.
QStringList partsOf(QWidget* content) {
    QStringList names;
    if (!content || !content->layout()) {
        return names;
    }
    for (int i = 0; i < content->layout()->count(); ++i) {
        if (QWidget* w = content->layout()->itemAt(i)->widget()) {
            names << w->objectName();
        }
    }
    return names;
}

StoreMovementSummaryPage::Config marchFifth() {
    StoreMovementSummaryPage::Config c = march();
    c.from = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    c.to = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    return c;
}

// A shop with March sales by each payment type, a quote, a voided sale,
// returns, a purchase, an expense and a product low on stock.
void fillMarch(ReportTestShop& shop) {
    const QString tea = shop.product(QStringLiteral("Tea"), 5, 2);
    const QString ali = shop.customer(QStringLiteral("Ali"));
    shop.stock(tea, shop.defaultWarehouse(), 2);
    shop.sale("2026-03-05T10:00:00.000", 100, "cash", {}, ali, {Item{tea, 2, 100}});
    shop.sale("2026-03-06T10:00:00.000", 50, "card", {}, ali, {Item{tea, 1, 50}});
    shop.sale("2026-03-07T10:00:00.000", 999, "cash", QStringLiteral("quote"), ali, {Item{tea, 9, 999}});
    shop.sale("2026-03-08T10:00:00.000", 777, "cash", QStringLiteral("voided"), ali, {Item{tea, 7, 777}});
    shop.purchase("2026-03-09T10:00:00.000", 40, "deferred");
    shop.expense("2026-03-10T10:00:00.000", 500);
}
} // namespace

class TestStoreMovementDashboard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        _pdfOutput = StoreMovementSummaryPage::pdfOutput();
        _saveChooser = StoreMovementSummaryPage::savePathChooser();
    }
    void cleanup() {
        AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("ar"));
        StoreMovementSummaryPage::pdfOutput() = _pdfOutput;
        StoreMovementSummaryPage::savePathChooser() = _saveChooser;
    }


    // The change against the previous period, from the two amounts.
    void changeLabelAndTone_data() {
        QTest::addColumn<double>("previous");
        QTest::addColumn<double>("current");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("tone");
        const int neutral = int(Rules::Tone::Neutral), rise = int(Rules::Tone::Rise), fall = int(Rules::Tone::Negative);
        QTest::newRow("both zero") << 0.0 << 0.0 << u("▲ 0.0٪") << neutral;
        QTest::newRow("from zero") << 0.0 << 5.0 << u("—") << neutral;
        QTest::newRow("+0.05 %") << 100000.0 << 100050.0 << u("▲ 0.0٪") << neutral;
        QTest::newRow("-0.05 %") << 100000.0 << 99950.0 << u("▲ 0.0٪") << neutral;
        QTest::newRow("+0.06 %") << 100000.0 << 100060.0 << u("▲ 0.1٪") << rise;
        QTest::newRow("-12.34 %") << 100.0 << 87.66 << u("▼ 12.3٪") << fall;
        QTest::newRow("negative base rising") << -100.0 << 50.0 << u("▲ 150.0٪") << rise;
        QTest::newRow("tiny base") << 0.00005 << 0.0 << u("▲ 0.0٪") << neutral;
    }
    void changeLabelAndTone() {
        QFETCH(double, previous);
        QFETCH(double, current);
        QFETCH(QString, label);
        QFETCH(int, tone);
        const std::optional<double> p = StoreMovementDashboard::pctChange(current, previous);
        QCOMPARE(Rules::changeLabel(p), label);
        QCOMPARE(int(Rules::changeTone(p)), tone);
    }

    void moneyCountsAndSigns() {
        QCOMPARE(Rules::withCount(100, 1, QStringLiteral(" SAR ")), u("100.00 SAR  |  1  فاتورة"));
        QCOMPARE(Rules::withCount(250, 2, QStringLiteral("SAR")), u("250.00 SAR  |  2  فواتير"));
        QCOMPARE(Rules::withCount(1250.5, 0, QString()), QStringLiteral("1,250.50"));
        // A negative amount is one left-to-right run, so its minus stays at
        // its left on this right-to-left page.
        QCOMPARE(Rules::moneyText(-1234567.891, QString()), QChar(0x200E) + QStringLiteral("-1,234,567.89") + QChar(0x200E));
        QCOMPARE(Rules::moneyText(-2, QStringLiteral("SAR")),
                 QChar(0x200E) + QStringLiteral("-2.00") + QChar(0x200E) + QStringLiteral(" ") + QChar(0x200F) + QStringLiteral("SAR"));
        QCOMPARE(Rules::withCount(20, 1, QStringLiteral("SAR"), Rules::Counted::Expenses), u("20.00 SAR  |  1  مصروف"));
        QCOMPARE(Rules::withCount(40, 3, QStringLiteral("SAR"), Rules::Counted::Expenses), u("40.00 SAR  |  3  مصروفات"));
        QCOMPARE(Rules::moneyText(-0.001, QString()), QStringLiteral("0.00"));
        QCOMPARE(Rules::pct(Rules::margin(200, -25)), QStringLiteral("-12.5"));
        QCOMPARE(Rules::margin(0, 50), 0.0);
        QCOMPARE(Rules::cashShare(-10, 5), 0.0);
        QCOMPARE(Rules::rankAmount(12, 0, QStringLiteral("SAR")), QStringLiteral("12.00 SAR"));
        QCOMPARE(Rules::rankAmount(12, 3, QString()), u("12.00 · 3  فواتير"));
        QCOMPARE(Rules::rankAmount(12, 1, QString()), u("12.00 · 1  فاتورة"));
        // The threshold of a negative figure is −0.0001.
        QCOMPARE(int(Rules::signedTone(-0.00005)), int(Rules::Tone::Normal));
        QCOMPARE(int(Rules::signedTone(-0.0002)), int(Rules::Tone::Negative));
        QCOMPARE(Rules::colorOf(Rules::Tone::Negative), QColor(0xFFA24B55));
        QCOMPARE(Rules::colorOf(Rules::Tone::Neutral), QColor(0xFF6B7280));
        QCOMPARE(Rules::colorOf(Rules::Tone::Rise), QColor(0xFF3D7A4A));
    }

    void mixSegments() {
        QVERIFY(Rules::mixSegments({0, 0, 0, 0}).isEmpty());
        QVERIFY(Rules::mixSegments({-5, 5}).isEmpty()); // a total of 0 is one plain bar
        const QList<Rules::MixSegment> s = Rules::mixSegments({100, 0.00005, 0.003, 40});
        QCOMPARE(s, (QList<Rules::MixSegment>{{0, 10000}, {2, 1}, {3, 4000}}));
    }

    // Column counts measured on the laid-out hero strip, metric grid and
    // rankings row of a loaded page.
    void gridsFollowTheirWidth_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("hero 559") << "storeMovementHero" << 559 << 1;
        QTest::newRow("hero 560") << "storeMovementHero" << 560 << 2;
        QTest::newRow("hero 899") << "storeMovementHero" << 899 << 2;
        QTest::newRow("hero 900") << "storeMovementHero" << 900 << 3;
        QTest::newRow("hero 1279") << "storeMovementHero" << 1279 << 3;
        QTest::newRow("hero 1280") << "storeMovementHero" << 1280 << 6;
        QTest::newRow("rankings 719") << "storeMovementRankings" << 719 << 1;
        QTest::newRow("rankings 720") << "storeMovementRankings" << 720 << 2;
        QTest::newRow("metrics 639") << "salesCash" << 639 << 1;
        QTest::newRow("metrics 640") << "salesCash" << 640 << 2;
    }
    void gridsFollowTheirWidth() {
        QFETCH(QString, grid);
        QFETCH(int, width);
        QFETCH(int, columns);
        ReportTestShop shop;
        StoreMovementSummaryPage page(shop.service(), march());
        QVERIFY(waitLoaded(page));
        QWidget* box = page.contentView()->findChild<QWidget*>(grid);
        QVERIFY(box);
        if (!box->layout() || !dynamic_cast<StoreMovementTileLayout*>(box->layout())) {
            box = box->parentWidget(); // a metric tile: its grid
        }
        auto* layout = dynamic_cast<StoreMovementTileLayout*>(box->layout());
        QVERIFY(layout);
        layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width)));
        const int firstTop = layout->itemAt(0)->geometry().top();
        int onFirstLine = 0;
        for (int i = 0; i < layout->count(); ++i) {
            onFirstLine += layout->itemAt(i)->geometry().top() == firstTop ? 1 : 0;
        }
        QCOMPARE(onFirstLine, columns);
        // Right to left the first tile stands at the right edge.
        QCOMPARE(layout->itemAt(0)->geometry().right(), width - 1 - (columns == 1 ? 0 : 0));
        QVERIFY(std::abs(layout->itemAt(0)->geometry().width() - Rules::tileWidth(width, columns, grid == "storeMovementRankings" ? 12 : 10)) < 1.0);
    }

    // One cash sale and one card sale in March; the quote and the voided sale
    // count nowhere; the texts, colours and chips of the loaded page.
    // A hero tile's sub-line (it may carry a figure) never runs past its
    // tile and is read whole: a narrow tile wraps it onto more lines and
    // grows to hold them, a wide one shows it on one; the whole line is the
    // tile's tool tip too.
    void heroSubLinesWrapInNarrowTiles_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("one column, 320") << 320;
        QTest::newRow("two columns, 600") << 600;
        QTest::newRow("three columns, 900") << 900;
        QTest::newRow("six columns, 1280") << 1280;
    }
    void heroSubLinesWrapInNarrowTiles() {
        QFETCH(int, width);
        ReportTestShop shop;
        fillMarch(shop);
        StoreMovementSummaryPage page(shop.service(), march());
        page.resize(width, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(waitLoaded(page));
        QCoreApplication::processEvents();
        auto* sub = page.contentView()->findChild<QLabel*>(QStringLiteral("heroSalesSub"));
        QVERIFY(sub);
        QTRY_VERIFY(sub->width() > 0);
        QVERIFY(sub->text().contains(QStringLiteral("100.00")));
        QVERIFY(sub->wordWrap());
        QVERIFY(sub->heightForWidth(sub->width()) <= sub->height());
        QCOMPARE(tile(page, QStringLiteral("heroSales"))->toolTip(), sub->text());
        // The tile keeps the label inside it.
        QVERIFY(sub->parentWidget()->rect().contains(sub->geometry()));
        // Narrower than its text it asks for more lines, not fewer letters.
        const int oneLine = sub->heightForWidth(sub->fontMetrics().horizontalAdvance(sub->text()) + 20);
        QVERIFY(sub->heightForWidth(90) > oneLine);
    }

    // The cards on screen after the window is resized are what a fresh
    // paint of the page gives: a taller page repaints only what it newly
    // shows, and nothing of the last size stays behind.
    void aResizedPageShowsWhatAFreshPaintShows_data() {
        QTest::addColumn<QSize>("first");
        QTest::addColumn<QSize>("then");
        QTest::newRow("smaller") << QSize(1600, 1000) << QSize(1024, 700);
        QTest::newRow("larger") << QSize(1024, 700) << QSize(1600, 1000);
        QTest::newRow("only wider") << QSize(1100, 900) << QSize(1500, 900);
    }
    void aResizedPageShowsWhatAFreshPaintShows() {
        QFETCH(QSize, first);
        QFETCH(QSize, then);
        ReportTestShop shop;
        fillMarch(shop);
        StoreMovementSummaryPage page(shop.service(), march());
        page.resize(first);
        page.show();
        QVERIFY(waitLoaded(page));
        page.resize(then);
        const auto onScreen = [&page] {
            return QGuiApplication::primaryScreen()->grabWindow(page.winId()).toImage().convertToFormat(
                QImage::Format_RGB32);
        };
        QTRY_VERIFY(page.sparkChart()->isDrawn());
        QTRY_COMPARE(onScreen(), page.grab().toImage().convertToFormat(QImage::Format_RGB32));
        QCOMPARE(onScreen().size(), then);
    }

    void figuresOfAPeriod() {
        ReportTestShop shop;
        fillMarch(shop);
        StoreMovementSummaryPage page(shop.service(), march());
        page.resize(1400, 900);
        page.show();
        QVERIFY(waitLoaded(page));
        QVERIFY(!page.errorText());
        QWidget* content = page.contentView();
        QCOMPARE(page.dashboard()->amount("totalSales"), 150.0);
        QCOMPARE(page.dashboard()->count("salesInvoices"), 1 + 1);
        QCOMPARE(labelText(content, "heroSalesValue"), QStringLiteral("150.00 SAR"));
        QCOMPARE(labelText(content, "salesCashValue"), u("100.00 SAR  |  1  فاتورة"));
        QCOMPARE(labelText(content, "salesCardValue"), u("50.00 SAR  |  1  فاتورة"));
        QCOMPARE(labelText(content, "salesCheckValue"), QStringLiteral("0.00 SAR"));
        QCOMPARE(labelText(content, "purchasesDeferredValue"), u("40.00 SAR  |  1  فاتورة"));
        // Expenses are counted as expenses, not as invoices.
        QCOMPARE(labelText(content, "expensesTotalValue"), u("500.00 SAR  |  1  مصروف"));
        QCOMPARE(labelText(content, "chipCashShare"), u("حصة النقد من المبيعات 66.7٪"));
        // Expenses above the profit: the net chip, the negative-net alert.
        QCOMPARE(labelText(content, "chipNet"), u("المصروفات أعلى من الأرباح"));
        // The previous period (29 January to 28 February) sold nothing.
        QCOMPARE(labelText(content, "heroSalesChange"), u("—"));
        QCOMPARE(content->findChild<QLabel*>("compare_totalSales")->property("changeLabel").toString(), u("—"));
        // A day of sales for every day of March, the first and last below.
        QVERIFY(page.sparkChart());
        QCOMPARE(page.sparkChart()->values().size(), 31);
        QCOMPARE(page.sparkChart()->values().at(4), 100.0);
        QCOMPARE(page.sparkChart()->values().at(6), 0.0); // the quote's day
        QCOMPARE(labelText(content, "dailyFirst"), QStringLiteral("2026/03/01"));
        QCOMPARE(labelText(content, "dailyLast"), QStringLiteral("2026/03/31"));
        // Under the ends they name: the chart runs from the first day at
        // the left.
        QVERIFY(page.sparkChart()->layoutDirection() == Qt::LeftToRight);
        QTRY_VERIFY(content->findChild<QLabel*>("dailyFirst")->mapTo(content, QPoint(0, 0)).x() <
                    content->findChild<QLabel*>("dailyLast")->mapTo(content, QPoint(0, 0)).x());
        QCOMPARE(labelText(content, "rankCustomersLine0Amount"), u("150.00 SAR · 2  فواتير"));
        // The low-stock alert has no report (no chevron); the negative net one has.
        StoreMovementTapTile* low = nullptr;
        StoreMovementTapTile* net = nullptr;
        for (StoreMovementTapTile* t : page.tapTiles()) {
            if (!t->objectName().startsWith("alert")) {
                continue;
            }
            const QString message = labelText(t, t->objectName() + "Message");
            if (message.startsWith(u("أصناف منخفضة المخزون"))) {
                low = t;
            } else if (message == u("صافي الفترة سالب بعد خصم المصروفات")) {
                net = t;
            }
        }
        QVERIFY(low && net);
        QVERIFY(!low->isTappable());
        QVERIFY(!low->findChild<QLabel*>(low->objectName() + "Chevron"));
        QVERIFY(!net->isTappable()); // no host callback on this page
        QCOMPARE(net->property("reportTitle").toString(), u("تقارير الأرباح"));
        QVERIFY(net->findChild<QLabel*>(net->objectName() + "Chevron"));
        savePicture(&page, QStringLiteral("dashboard_figures"));
    }

    // No sales at all: zero texts, one plain grey bar, all four legends.
    void anEmptyPeriod() {
        ReportTestShop shop;
        StoreMovementSummaryPage page(shop.service(), march(QString()));
        QVERIFY(waitLoaded(page));
        QWidget* content = page.contentView();
        QCOMPARE(labelText(content, "heroNetSalesValue"), QStringLiteral("0.00"));
        QCOMPARE(labelText(content, "chipMargin"), u("هامش الربح 0.0٪"));
        QCOMPARE(labelText(content, "chipCashShare"), u("حصة النقد من المبيعات 0.0٪"));
        QCOMPARE(labelText(content, "chipNet"), u("صافي موجب بعد المصروفات"));
        QCOMPARE(labelText(content, "heroSalesChange"), u("▲ 0.0٪"));
        QWidget* bar = content->findChild<QWidget*>("salesMixBar");
        QCOMPARE(bar->findChildren<QWidget*>("mixSegment").size(), 1);
        QStringList legends;
        for (QLabel* l : content->findChild<QWidget*>("salesMix")->findChildren<QLabel*>("mixLegend")) {
            legends << l->text().remove(QChar(0x2066)).remove(QChar(0x2069)).remove(QChar(0x200E));
        }
        QCOMPARE(legends, (QStringList{u("نقد 0.00"), u("آجل 0.00"), u("بطاقة 0.00"), u("شيك 0.00")}));
        QVERIFY(!content->findChild<QWidget*>("sectionAlerts"));
        QCOMPARE(labelText(content, "rankProductsEmpty"), u("لا توجد بيانات في الفترة"));
    }

    // What a tap hands the host: the title, the period's days and the
    // payment filter; without a host nothing reacts.
    void tapsOpenTheirReports_data() {
        QTest::addColumn<QString>("tileName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("payment");
        QTest::newRow("hero cash") << "heroCash" << u("تقرير بحركة الصندوق") << "";
        QTest::newRow("hero profit") << "heroProfit" << u("تقارير الأرباح") << "";
        QTest::newRow("card sales") << "salesCard" << u("عرض فواتير المبيعات") << "card";
        QTest::newRow("sales returns") << "salesReturns" << u("تقرير بالفواتير المرتجع - مبيعات") << "";
        QTest::newRow("tax") << "salesTax" << u("إجمالي الضرائب حسب الصنف") << "";
        QTest::newRow("cheque purchases") << "purchasesCheck" << u("عرض فواتير المشتريات") << "check";
        QTest::newRow("supplier opening") << "partnersSupplierOpening" << u("تقرير بحركة الرصيد الإفتتاحي للمورد") << "";
        QTest::newRow("expenses") << "expensesTotal" << u("تقرير بالمصروفات") << "";
        QTest::newRow("ranking") << "rankCustomersLine0" << u("تقرير بالمبيعات") << "";
    }
    void tapsOpenTheirReports() {
        QFETCH(QString, tileName);
        QFETCH(QString, title);
        QFETCH(QString, payment);
        ReportTestShop shop;
        fillMarch(shop);
        QStringList calls;
        StoreMovementSummaryPage page(
            shop.service(),
            march("SAR", [&](ReportId r, const QDate& f, const QDate& to, const std::optional<QString>& p) {
                calls << ReportCatalogue::titleOf(r) + "|" + f.toString(Qt::ISODate) + "|" +
                             to.toString(Qt::ISODate) + "|" + p.value_or("-");
            }));
        page.resize(1400, 900);
        page.show();
        QVERIFY(waitLoaded(page));
        StoreMovementTapTile* t = tile(page, tileName);
        QVERIFY(t);
        page.findChild<QScrollArea*>()->ensureWidgetVisible(t);
        QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(8, 8));
        QCOMPARE(calls, QStringList{title + "|2026-03-01|2026-03-31|" + (payment.isEmpty() ? "-" : payment)});

        // The same page without a host: no tile reacts.
        StoreMovementSummaryPage lone(shop.service(), march());
        lone.resize(1400, 900);
        lone.show();
        QVERIFY(waitLoaded(lone));
        StoreMovementTapTile* quiet = tile(lone, tileName);
        QVERIFY(quiet && !quiet->isTappable());
        QSignalSpy taps(quiet, &StoreMovementTapTile::tapped);
        lone.findChild<QScrollArea*>()->ensureWidgetVisible(quiet);
        QTest::mouseClick(quiet, Qt::LeftButton, {}, QPoint(8, 8));
        QCOMPARE(taps.count(), 0);
    }

    // The host's new times of the same days do not reload; other days or
    // another tax percent do; of two loads only the newest is applied.
    void reloadsAndStaleLoads() {
        ReportTestShop shop;
        fillMarch(shop);
        StoreMovementSummaryPage page(shop.service(), march());
        QVERIFY(waitLoaded(page));
        QCOMPARE(page.loadsStarted(), 1);
        StoreMovementSummaryPage::Config later = march();
        later.from.setTime(QTime(17, 0));
        later.to.setTime(QTime(17, 0));
        later.currencyCode = QStringLiteral("USD");
        page.setConfig(later);
        QCOMPARE(page.loadsStarted(), 1);
        // Another currency builds the same figures again, in steps.
        QVERIFY(waitLoaded(page));
        QCOMPARE(page.loadsStarted(), 1);
        QCOMPARE(labelText(page.contentView(), "heroSalesValue"), QStringLiteral("150.00 USD"));
        later.taxPercent = 5;
        page.setConfig(later);
        QCOMPARE(page.loadsStarted(), 2);
        QVERIFY(waitLoaded(page));
        QCOMPARE(page.dashboard()->amount("salesTax"), 150 * 5 / 100.0);

        // Two period changes in a row: the first load never lands.
        StoreMovementSummaryPage::Config april = later;
        april.from = QDateTime(QDate(2026, 4, 1), QTime(0, 0));
        april.to = QDateTime(QDate(2026, 4, 30), QTime(0, 0));
        page.setConfig(april);
        StoreMovementSummaryPage::Config fifth = later;
        fifth.from = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        fifth.to = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        page.setConfig(fifth);
        QVERIFY(waitLoaded(page));
        QCOMPARE(page.dashboard()->dailySales.size(), 1);
        QCOMPARE(page.dashboard()->amount("totalSales"), 100.0);
        QCOMPARE(labelText(page.contentView(), "storeMovementPeriod"), u("من 2026/03/05 إلى 2026/03/05"));
    }

    // A new period asked while the last one's cards are still being built
    // (they come a step at a time): only the new period's figures show,
    // every part once and in order, and the earlier parts are deleted.
    void aReloadWhileFillingShowsOnlyTheNewPeriod() {
        ReportTestShop shop;
        fillMarch(shop);
        StoreMovementSummaryPage page(shop.service(), march());
        page.resize(1400, 900);
        page.show();
        QVERIFY(turnUntil([&page] { return partsOf(page.contentView()).size() >= 3; }));
        QVERIFY(page.isLoading());
        QVERIFY(!partsOf(page.contentView()).contains("sectionExpenses"));
        page.setConfig(marchFifth());
        QVERIFY(waitLoaded(page));
        QCOMPARE(partsOf(page.contentView()),
                 (QStringList{"storeMovementHeader", "storeMovementHero", "storeMovementInsights",
                              "storeMovementComparisons", "sectionAlerts", "sectionDaily", "sectionSales",
                              "sectionPartners", "sectionPurchases", "storeMovementRankings", "sectionExpenses"}));
        QCOMPARE(labelText(page.contentView(), "storeMovementPeriod"), u("من 2026/03/05 إلى 2026/03/05"));
        QCOMPARE(labelText(page.contentView(), "heroSalesValue"), QStringLiteral("100.00 SAR"));
        QCOMPARE(labelText(page.contentView(), "salesCardValue"), QStringLiteral("0.00 SAR"));
        QCOMPARE(page.sparkChart()->values().size(), 1);
        QTRY_COMPARE(page.findChildren<QWidget*>("storeMovementContent").size(), 1);
        QCOMPARE(page.findChildren<QWidget*>("sectionSales").size(), 1);
        QCOMPARE(page.findChildren<DailySalesSparkChart*>().size(), 1);
    }

    // The page closed at any point of a load: nothing that comes back
    // later (the figures, a card's step, the chart's picture, a deletion
    // step) touches it.
    void closingThePageMidwayIsSafe_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("while its figures are read") << "reading";
        QTest::newRow("while its cards are built") << "filling";
        QTest::newRow("while its chart is drawn") << "drawing";
        QTest::newRow("while the last figures are deleted") << "retiring";
    }
    void closingThePageMidwayIsSafe() {
        QFETCH(QString, when);
        ReportTestShop shop;
        fillMarch(shop);
        QPointer<StoreMovementSummaryPage> page = new StoreMovementSummaryPage(shop.service(), march());
        page->resize(1400, 900);
        page->show();
        if (when == "reading") {
            QVERIFY(turnUntil([&page] { return page->loadsStarted() == 1; }));
            QCoreApplication::processEvents();
            QVERIFY(!page->dashboard());
        } else if (when == "filling") {
            QVERIFY(turnUntil([&page] { return partsOf(page->contentView()).size() >= 3; }));
            QVERIFY(page->isLoading());
        } else if (when == "drawing") {
            QVERIFY(turnUntil([&page] { return page->sparkChart() && page->sparkChart()->isVisible(); }));
            QVERIFY(!page->sparkChart()->isDrawn());
        } else {
            QVERIFY(waitLoaded(*page));
            page->setConfig(marchFifth());
            QCoreApplication::processEvents();
            QCOMPARE(page->findChildren<QWidget*>("storeMovementContent").size(), 1); // hidden, being deleted
            QVERIFY(!page->contentView());
        }
        page->close();
        page->deleteLater();
        QTRY_VERIFY(!page);
        // What the workers still bring back lands on nothing.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // The larger parts are made in steps, the later ones adding to what the
    // first made: once the page is filled each holds its pieces once and in
    // order, also when a new period was asked between the steps (the later
    // steps then add to nothing of the old period and the new period's
    // parts are whole), and the scroll bar, left unpainted while the cards
    // came, is painted again.
    void partsMadeInStepsAreWhole_data() {
        QTest::addColumn<QString>("reloadBetween");
        QTest::newRow("one load") << QString();
        QTest::newRow("reload between the hero's steps") << "storeMovementHero";
        QTest::newRow("reload between the sales card's steps") << "sectionSales";
        QTest::newRow("reload between the purchases card's steps") << "sectionPurchases";
        QTest::newRow("reload between the rankings' steps") << "storeMovementRankings";
    }
    void partsMadeInStepsAreWhole() {
        QFETCH(QString, reloadBetween);
        ReportTestShop shop;
        fillMarch(shop);
        StoreMovementSummaryPage page(shop.service(), march());
        page.resize(1400, 900);
        page.show();
        if (!reloadBetween.isEmpty()) {
            // The part is there, its second step not yet run (each step
            // waits for a turn of its own).
            QVERIFY(turnUntil([&page, &reloadBetween] {
                return page.contentView() && partsOf(page.contentView()).contains(reloadBetween);
            }));
            QVERIFY(page.isLoading());
            page.setConfig(marchFifth());
        }
        QVERIFY(waitLoaded(page));
        QWidget* content = page.contentView();
        const auto directNames = [](QWidget* w, const char* className) {
            QStringList names;
            for (QObject* child : w->children()) {
                if (child->inherits(className)) {
                    names << child->objectName();
                }
            }
            return names;
        };
        QWidget* hero = content->findChild<QWidget*>("storeMovementHero");
        QVERIFY(hero);
        QCOMPARE(directNames(hero, "StoreMovementTapTile"),
                 (QStringList{"heroCash", "heroNetSales", "heroSales", "heroProfit", "heroPurchases", "heroExpenses"}));
        QCOMPARE(hero->layout()->count(), 6);
        for (const char* name : {"sectionSalesBody", "sectionPurchasesBody"}) {
            QWidget* body = content->findChild<QWidget*>(name);
            QVERIFY2(body, name);
            QCOMPARE(body->layout()->count(), 2);
            QVERIFY(body->layout()->itemAt(0)->widget()->objectName().endsWith("Mix"));
            QVERIFY(body->layout()->itemAt(1)->widget()->isVisible());
        }
        QCOMPARE(content->findChild<QWidget*>("sectionSalesBody")->findChildren<StoreMovementTapTile*>().size(), 8);
        QCOMPARE(content->findChild<QWidget*>("sectionPurchasesBody")->findChildren<StoreMovementTapTile*>().size(), 6);
        QWidget* rankings = content->findChild<QWidget*>("storeMovementRankings");
        QVERIFY(rankings);
        QCOMPARE(directNames(rankings, "QWidget"), (QStringList{"rankProducts", "rankCustomers"}));
        for (QWidget* piece : {hero, rankings}) {
            for (QWidget* child : piece->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                QVERIFY2(child->isVisible(), qPrintable(child->objectName()));
            }
        }
        QScrollBar* bar = page.findChild<QScrollArea*>("storeMovementScroll")->verticalScrollBar();
        QVERIFY(bar->updatesEnabled());
        // The figures are the last period's, and the earlier content goes.
        const QString heroSales = reloadBetween.isEmpty() ? QStringLiteral("150.00 SAR") : QStringLiteral("100.00 SAR");
        QCOMPARE(labelText(content, "heroSalesValue"), heroSales);
        QTRY_COMPARE(page.findChildren<QWidget*>("storeMovementContent").size(), 1);
        for (const char* name : {"heroExpenses", "salesCustomerPayments", "purchasesSupplierPayments", "rankCustomers"}) {
            QCOMPARE(page.findChildren<QWidget*>(name).size(), 1);
        }
    }

    // A load whose figures arrive after the session ended keeps nothing for
    // the next session (and does not throw on the way back).
    void aLoadLandingAfterTheSessionEndedKeepsNothing() {
        ReportTestShop shop;
        fillMarch(shop);
        const AppUserSession session = shop.service().context().requireSession();
        StoreMovementSummaryPage page(shop.service(), march());
        // The load's request is made on the next turn; the session ends
        // while its figures are read.
        QTRY_VERIFY(page.loadsStarted() == 1);
        QCoreApplication::processEvents();
        shop.service().context().setSession(std::nullopt);
        QTRY_VERIFY(!page.isLoading());
        QVERIFY(!page.errorText()); // the figures were read for the session that asked
        shop.service().context().setSession(session);
        const StoreMovementSummaryPage::Config config = march();
        QVERIFY(!shop.service().reports().keptStoreMovementSummary(config.from.date(), config.to.date(),
                                                                    config.taxPercent));
    }

    // A failed load names its reason; the retry loads again.
    void aFailedLoadOffersARetry() {
        ReportTestShop shop;
        fillMarch(shop);
        QSqlDatabase db = shop.db();
        QVERIFY(QSqlQuery(db).exec("ALTER TABLE expenses RENAME TO expenses_away"));
        StoreMovementSummaryPage page(shop.service(), march());
        page.resize(1024, 700);
        page.show();
        QVERIFY(waitLoaded(page));
        QVERIFY(page.errorText());
        QVERIFY(page.errorLabel()->isVisible());
        QVERIFY(page.errorLabel()->text().startsWith(u("تعذر تحميل حركة المتجر:\n")));
        QVERIFY(page.errorLabel()->text().size() > u("تعذر تحميل حركة المتجر:\n").size());
        QVERIFY(page.retryButton()->isVisible());
        savePicture(&page, QStringLiteral("dashboard_error"));
        QVERIFY(QSqlQuery(db).exec("ALTER TABLE expenses_away RENAME TO expenses"));
        QTest::mouseClick(page.retryButton(), Qt::LeftButton);
        QVERIFY(waitLoaded(page));
        QVERIFY(!page.errorText());
        QCOMPARE(page.dashboard()->amount("totalExpenses"), 500.0);
    }

    // The export table: 26 rows in order, headers in the language, counts.
    void exportTable_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("ar") << false;
        QTest::newRow("en") << true;
    }
    void exportTable() {
        QFETCH(bool, english);
        ReportTestShop shop;
        fillMarch(shop);
        const StoreMovementDashboard d =
            shop.service().reports().storeMovementSummaryBetween(QDate(2026, 3, 1), QDate(2026, 3, 31), 15);
        const QList<ReportRow> rows = StoreMovementExportTable::rows(d, english, QStringLiteral("SAR"));
        QCOMPARE(rows.size(), 26);
        const QStringList headers = english ? QStringList{"Item", "Value", "Count"}
                                            : QStringList{u("البند"), u("القيمة"), u("العدد")};
        for (const ReportRow& r : rows) {
            QCOMPARE((QStringList{r[0].first, r[1].first, r[2].first}), headers);
        }
        QCOMPARE(rows[0][0].second.toString(), english ? QStringLiteral("Cash balance") : u("رصيد الصندوق"));
        QCOMPARE(rows[25][0].second.toString(),
                 english ? QStringLiteral("Supplier payables (opening/cash)") : u("ذمم الموردين (افتتاحي/نقد)"));
        // Rows without a count always show the dash.
        for (int i : {0, 1, 9, 10, 17, 19, 22, 23, 24, 25}) {
            QCOMPARE(rows[i][2].second.toString(), u("—"));
        }
        QCOMPARE(rows[2][2].second.toString(), QStringLiteral("2")); // net sales: the sales invoices
        QCOMPARE(rows[3][2].second.toString(), QStringLiteral("2"));
        QCOMPARE(rows[3][1].second.toString(), QStringLiteral("150.00 SAR"));
        QCOMPARE(rows[7][2].second.toString(), u("—"));              // no cheque sale
        QCOMPARE(rows[11][2].second.toString(), QStringLiteral("1")); // the purchase invoices
        QCOMPARE(rows[13][1].second.toString(), QStringLiteral("40.00 SAR"));
        QCOMPARE(StoreMovementExportTable::rows(d, english, QString())[3][1].second.toString(),
                 QStringLiteral("150.00"));
        QCOMPARE(StoreMovementExportTable::periodTitle(english, QDate(2026, 3, 1), QDate(2026, 3, 31)),
                 english ? QStringLiteral("Store movement from 01-03-2026 to 31-03-2026")
                         : u("حركة المتجر من 01-03-2026 إلى 31-03-2026"));
    }

    // The spreadsheet read back by openpyxl: sheet, direction, title row,
    // bold grey headers, 26 rows in order, widths, texts kept exactly.
    void spreadsheetExport_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("ar") << "ar";
        QTest::newRow("en") << "en";
    }
    void spreadsheetExport() {
        QFETCH(QString, language);
        AppLocaleState::instance().applySavedLanguageCode(language);
        const bool english = language == "en";
        ReportTestShop shop;
        fillMarch(shop);
        QTemporaryDir dir;
        const QString path = dir.filePath("movement.xlsx");
        QString suggested;
        StoreMovementSummaryPage::savePathChooser() = [&](QWidget*, const QString& name,
                                                          const StoreMovementSummaryPage::PathChosen& chosen) {
            suggested = name;
            chosen(path);
        };
        StoreMovementSummaryPage page(shop.service(), march());
        page.show();
        QVERIFY(waitLoaded(page));
        page.exportExcel();
        QVERIFY(QFile::exists(path));
        QVERIFY(QRegularExpression("^store_movement_\\d{8}_\\d{6}\\.xlsx$").match(suggested).hasMatch());
        SnackBar* snack = SnackBar::current(&page);
        QVERIFY(snack);
        QCOMPARE(snack->text(), (english ? QStringLiteral("Excel exported: ") : u("تم تصدير Excel: ")) + path);

        const QString script = QStringLiteral(R"(
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
out = {"sheets": wb.sheetnames, "rtl": bool(ws.sheet_view.rightToLeft), "max_row": ws.max_row,
       "a1": ws["A1"].value, "headers": [ws.cell(2, c).value for c in (1, 2, 3)],
       "header_bold": all(ws.cell(2, c).font.b for c in (1, 2, 3)),
       "header_fill": ws.cell(2, 1).fill.fgColor.rgb, "body_bold": bool(ws.cell(3, 1).font.b),
       "items": [ws.cell(r, 1).value for r in range(3, 29)], "values": [ws.cell(r, 2).value for r in range(3, 29)],
       "counts": [ws.cell(r, 3).value for r in range(3, 29)],
       "widths": [next((d.width for d in ws.column_dimensions.values() if d.min and d.min <= i <= d.max), None)
                  for i in (1, 2, 3)]}
print(json.dumps(out, ensure_ascii=False))
)");
        QProcess py;
        py.start("/usr/bin/python3", {"-c", script, path});
        QVERIFY(py.waitForFinished(30000));
        QCOMPARE(py.exitCode(), 0);
        const QJsonObject o = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
        QCOMPARE(o["sheets"].toArray().toVariantList(), QVariantList{"StoreMovement"});
        QCOMPARE(o["rtl"].toBool(), !english);
        QCOMPARE(o["max_row"].toInt(), 28);
        QCOMPARE(o["a1"].toString(), StoreMovementExportTable::periodTitle(english, QDate(2026, 3, 1), QDate(2026, 3, 31)));
        const QVariantList expectedHeaders =
            english ? QVariantList{"Item", "Value", "Count"} : QVariantList{u("البند"), u("القيمة"), u("العدد")};
        QCOMPARE(o["headers"].toArray().toVariantList(), expectedHeaders);
        QVERIFY(o["header_bold"].toBool());
        QVERIFY(!o["body_bold"].toBool());
        QVERIFY(o["header_fill"].toString().endsWith("EEEEEE"));
        const QList<ReportRow> expected = page.exportRows();
        QStringList items, values, counts;
        for (const ReportRow& r : expected) {
            items << r[0].second.toString();
            values << r[1].second.toString();
            counts << r[2].second.toString();
        }
        QCOMPARE(o["items"].toVariant().toStringList(), items);
        QCOMPARE(o["values"].toVariant().toStringList(), values);
        QCOMPARE(o["counts"].toVariant().toStringList(), counts);
        // Brackets and the slash stay as they are in the spreadsheet.
        QVERIFY(items[1].contains('(') && items[23].contains('/'));
        const QVariantList widths = o["widths"].toArray().toVariantList();
        QVERIFY(std::abs(widths[0].toDouble() - 28) < 1);
        QVERIFY(std::abs(widths[1].toDouble() - 16) < 1);
        QVERIFY(std::abs(widths[2].toDouble() - 16) < 1);
    }

    void cancelledSpreadsheetWritesNothing() {
        AppLocaleState::instance().applySavedLanguageCode("en");
        ReportTestShop shop;
        QTemporaryDir exports;
        StoreMovementSummaryPage::savePathChooser() = [](QWidget*, const QString&,
                                                         const StoreMovementSummaryPage::PathChosen& chosen) {
            chosen(std::nullopt);
        };
        StoreMovementSummaryPage page(shop.service(), march());
        page.show();
        QVERIFY(waitLoaded(page));
        const QString folder = qEnvironmentVariable("LOCALAPPDATA");
        const auto xlsxCount = [&] {
            QDirIterator it(folder, {"*.xlsx"}, QDir::Files, QDirIterator::Subdirectories);
            int n = 0;
            while (it.hasNext()) {
                it.next();
                ++n;
            }
            return n;
        };
        const int before = xlsxCount();
        page.exportExcel();
        QCOMPARE(SnackBar::current(&page)->text(), QStringLiteral("Export cancelled"));
        QCOMPARE(xlsxCount(), before);
    }

    // The period PDF and print today, read back through pdftotext: headers
    // in the language, the cleaned texts, today's figures only.
    void pdfExports_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("ar") << "ar";
        QTest::newRow("en") << "en";
    }
    void pdfExports() {
        QFETCH(QString, language);
        AppLocaleState::instance().applySavedLanguageCode(language);
        const bool english = language == "en";
        ReportTestShop shop;
        fillMarch(shop);
        const QDate today = QDate::currentDate();
        shop.sale(today.toString("yyyy-MM-dd") + "T08:00:00.000", 4321.5, "cash");
        QList<std::pair<QString, QByteArray>> outputs;
        QStringList names;
        StoreMovementSummaryPage::pdfOutput() = [&](QWidget*, const QByteArray& pdf, const QString& name,
                                                    const QString& title) {
            outputs.append({title, pdf});
            names << name;
        };
        StoreMovementSummaryPage page(shop.service(), march());
        page.show();
        QVERIFY(waitLoaded(page));
        page.exportCurrentPdf();
        page.printToday();
        QCOMPARE(outputs.size(), 2);
        const PdfProbe period(outputs[0].second);
        QVERIFY(period.isValid());
        const QString periodText = period.text();
        for (const QString& h : english ? QStringList{"Item", "Value", "Count"}
                                        : QStringList{u("البند"), u("القيمة"), u("العدد")}) {
            QVERIFY2(periodText.contains(h), qPrintable(periodText));
        }
        QVERIFY(periodText.contains("150.00"));
        QVERIFY(!periodText.contains("4,321.50"));
        // "(" prints as " - ", ")" is dropped, "/" prints as "-".
        QVERIFY(!periodText.contains('(') && !periodText.contains(')') && !periodText.contains('/'));
        if (english) {
            QVERIFY(periodText.contains("Net cash movement - period"));
            QVERIFY(periodText.contains("Customer receivables - opening-cash"));
        }
        QVERIFY(periodText.contains("01-03-2026"));

        const QString day = today.toString("dd-MM-yyyy");
        QCOMPARE(outputs[1].first, (english ? QStringLiteral("Store movement — ") : u("حركة المتجر — ")) + day);
        const QString todayText = PdfProbe(outputs[1].second).text();
        QVERIFY2(todayText.contains("4,321.50"), qPrintable(todayText));
        QVERIFY(!todayText.contains("150.00"));
        // The em dash of the title prints as "-".
        QVERIFY(todayText.contains(day) && !todayText.contains(u("—")));
        if (english) {
            QVERIFY(todayText.contains("Store movement - " + day));
        }
        QVERIFY(names[1].endsWith(".pdf"));
        // The page still shows March.
        QCOMPARE(page.from(), QDate(2026, 3, 1));
        QCOMPARE(page.dashboard()->amount("totalSales"), 150.0);
    }

private:
    StoreMovementSummaryPage::PdfOutput _pdfOutput;
    StoreMovementSummaryPage::SavePathChooser _saveChooser;
};

QTEST_MAIN(TestStoreMovementDashboard)
#include "tst_store_movement_dashboard.moc"

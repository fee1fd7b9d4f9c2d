// The two daily charts: the dashboard's sales spark chart and the stock
// movement chart page. Their geometry is checked through the functions the
// painters draw from; the stock chart page on a real database (daily sums of
// absolute quantities, the empty range, a failed load and its retry, the
// detail table handed to the host, dropped stale loads). Saves pictures when
// RUZIDOV_SCREENSHOT_DIR is set.
#include "l10n/app_locale_state.h"
#include "domain/accounting_service.h"
#include "reports/reports_service.h"
#include "reports/store_movement_daily_activity.h"
#include "reports/ui/daily_sales_spark_chart.h"
#include "reports/ui/daily_sales_spark_geometry.h"
#include "reports/ui/store_movement_chart_canvas.h"
#include "reports/ui/store_movement_chart_geometry.h"
#include "reports/ui/store_movement_chart_page.h"
#include "support/report_test_shop.h"

#include "support/background_tasks_settled.h"
#include "support/held_worker_reads.h"
#include "support/queued_events.h"
#include "ui_kit/background_task.h"
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSqlQuery>
#include <QThreadPool>
#include <QProgressDialog>
#include <QSqlDatabase>
#include <QtTest>
#include <climits>
#include <cmath>

namespace {
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Without the variable nothing is processed or written. Pictures do not decide a test: the result
// of `save()` is not looked at.
void savePicture(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
    if (dir.isEmpty()) {
        return;
    }
    QCoreApplication::processEvents();
    w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// An absolute tolerance, fit for coordinates of some hundreds of pixels. A NaN is near nothing, as
// the comparison is then false.
bool near(double a, double b) { return std::abs(a - b) < 1e-9; }

QList<QProgressDialog*> chartProgressWindows(QWidget* page) {
    return page->findChildren<QProgressDialog*>(StoreMovementChartPage::progressWindowName());
}

// Consecutive calendar days: 14 March with n = 3 gives the 14th, 15th and 16th, and n = 0 gives an
// empty list.
QList<QDate> daysFrom(const QDate& first, int n) {
    QList<QDate> out;
    for (int i = 0; i < n; ++i) {
        out << first.addDays(i);
    }
    return out;
}
} // namespace

class TestStoreMovementCharts : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function and each data row, also after a failed one, so the switch to
    // English in the failure test does not reach the tests that compare Arabic texts.
    void cleanup() { AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("ar")); }

    // Slots, bars and points of the spark chart in a W × H area.
    void sparkGeometry_data() {
        // The expected slot is the width less 12, shared among the days, and a bar takes 55% of
        // it: (312 - 12) / 3 = 100 and 55.
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("slot");
        QTest::addColumn<double>("barWidth");
        QTest::addColumn<double>("maxValue");
        QTest::newRow("three days") << QList<double>{50, 100, 25} << QSizeF(312, 148) << 100.0 << 55.0 << 100.0;
        // With no value above zero the scale's maximum is 1, which keeps the division by it
        // defined; the negative days below get the same.
        QTest::newRow("all zero") << QList<double>{0, 0} << QSizeF(212, 148) << 100.0 << 55.0 << 1.0;
        QTest::newRow("negative days") << QList<double>{-5, -1} << QSizeF(212, 148) << 100.0 << 55.0 << 1.0;
        QTest::newRow("one day") << QList<double>{7} << QSizeF(412, 148) << 400.0 << 220.0 << 7.0;
        // 588 / 366 is about 1.6, and 55% of that is under one pixel, so the bar is held at its
        // least width of 2, wider than its slot.
        QTest::newRow("366 days in 600") << QList<double>(366, 3.0) << QSizeF(600, 148) << 588.0 / 366 << 2.0 << 3.0;
    }
    void sparkGeometry() {
        QFETCH(QList<double>, values);
        QFETCH(QSizeF, size);
        QFETCH(double, slot);
        QFETCH(double, barWidth);
        QFETCH(double, maxValue);
        const DailySalesSparkGeometry g = DailySalesSparkGeometry::compute(values, size);
        QVERIFY(near(g.slot, slot));
        QVERIFY(near(g.barWidth, barWidth));
        QCOMPARE(g.maxValue, maxValue);
        // 10 pixels stay free above the plot and 8 below the baseline: a height of 148 leaves 130,
        // with the baseline at 140.
        const double h = size.height() - 18;
        // Four lines cut the plot into thirds; for a height of 148 they lie at 10, 53.3, 96.7 and
        // 140.
        const QList<double> grid{10, 10 + h / 3, 10 + 2 * h / 3, 10 + h};
        QCOMPARE(g.gridY.size(), 4);
        for (int k = 0; k < 4; ++k) {
            QVERIFY(near(g.gridY[k], grid[k]));
        }
        QCOMPARE(g.baseline, 10 + h);
        QCOMPARE(g.bars.size(), values.size());
        for (qsizetype i = 0; i < values.size(); ++i) {
            // Negative days count as zero, so their points lie on the baseline and their bars have
            // no height.
            const double v = std::max(0.0, values[i]);
            const QPointF p = g.points[i];
            // In the row "three days" the first value, 50 of 100, gives x = 6 + 0 + 50 = 56 and y
            // = 10 + 0.5 × 130 = 75. The bar is centred on that point and reaches from it down to
            // the baseline.
            QVERIFY(near(p.x(), 6 + i * slot + slot / 2));
            QVERIFY(near(p.y(), 10 + (1 - v / maxValue) * h));
            QVERIFY(near(g.bars[i].center().x(), p.x()));
            QVERIFY(near(g.bars[i].top(), p.y()));
            QVERIFY(near(g.bars[i].bottom(), g.baseline));
        }
    }
    void sparkHighAndHalfDays() {
        const DailySalesSparkGeometry g = DailySalesSparkGeometry::compute({40, 80, 0}, QSizeF(306, 148));
        QCOMPARE(g.points[1].y(), 10.0);                       // the top grid line
        QVERIFY(near(g.points[0].y(), 10 + 0.5 * (148 - 18))); // half way to the baseline
        QCOMPARE(g.points[2].y(), g.baseline);
        // No values is a valid input and gives an empty geometry.
        QVERIFY(DailySalesSparkGeometry::compute({}, QSizeF(300, 148)).isEmpty());
    }
    // The chart repaints for other values or colours only.
    void sparkRepaintsOnChange() {
        DailySalesSparkChart chart;
        chart.setColors(Qt::blue, Qt::green, Qt::gray);
        chart.setValues({1, 2, 3});
        // Only the difference from this count is compared, so it does not matter how many repaints
        // the first settings asked for.
        const int after = chart.repaintRequests();
        chart.setValues({1, 2, 3});
        chart.setColors(Qt::blue, Qt::green, Qt::gray);
        QCOMPARE(chart.repaintRequests(), after);
        chart.setValues({1, 2, 4});
        QCOMPARE(chart.repaintRequests(), after + 1);
        chart.resize(366, 148);
        // As many days as pixels: the slot falls below one pixel, and drawing must still give a
        // picture.
        chart.setValues(QList<double>(366, 1.0));
        QImage image = chart.grab().toImage();
        QVERIFY(!image.isNull());
    }

    // The picture is drawn on a worker for the chart's values and size:
    // once back it shows the tall day's bar and nothing on an empty day;
    // other values, then another width, are drawn again.
    void sparkPictureFollowsValuesAndSize() {
        DailySalesSparkChart chart;
        // Bars and line need colours that differ from the background, since `filled` below can
        // only tell two pixels apart.
        chart.setColors(Qt::blue, Qt::red, Qt::gray);
        chart.setValues({0, 10, 0});
        chart.resize(306, 148);
        chart.show();
        QTRY_VERIFY(chart.isDrawn());
        // Between the lowest two grid lines, where only a bar or its line
        // can be.
        const auto filled = [&chart](int day) {
            const DailySalesSparkGeometry g = DailySalesSparkGeometry::compute(chart.values(), QSizeF(chart.size()));
            const QImage image = chart.grab().toImage();
            const QPoint at(int(g.points[day].x()), int(g.baseline) - 20);
            return image.pixel(at) != image.pixel(2, 2);
        };
        QVERIFY(filled(1));
        QVERIFY(!filled(0));
        QVERIFY(!filled(2));
        chart.setValues({10, 0, 0});
        // Checked before the event loop turns: new values make the old picture count as outdated
        // at once, so the wait after this really waits for the new one.
        QVERIFY(!chart.isDrawn());
        QTRY_VERIFY(chart.isDrawn());
        QVERIFY(filled(0));
        QVERIFY(!filled(1));
        chart.resize(600, 148);
        QTRY_VERIFY(chart.isDrawn());
        QCOMPARE(chart.grab().size(), QSize(600, 148));
        // The geometry is computed again from the new size, so the sampled points move along with
        // the wider slots.
        QVERIFY(filled(0));
        QVERIFY(!filled(2));
    }

    // The stock chart's scale, labels and points.
    void stockChartScaleAndLabels_data() {
        // The top of the scale is 8% above the highest value (100 gives 108, 9 gives 9.72) and 1
        // when all are zero. The five labels run from the top to zero in quarters, for 9.72 as
        // 9.7, 7.3, 4.9, 2.4 and 0.0.
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("top");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("days");
        QTest::newRow("max 100") << QList<double>{0, 100, 40, 60, 20, 10, 5} << 108.0
                                 << QStringList{"108", "81", "54", "27", "0.0"} << QStringList{"3/14", "3/17", "3/20"};
        // "*" marks a label whose text is not compared: 0.75 and 0.25 here, and 4.05 and 1.35 in
        // the next row, lie half way between two texts of one decimal, where the result hangs on
        // rounding.
        QTest::newRow("all zero") << QList<double>{0, 0} << 1.0 << QStringList{"1.0", "*", "0.5", "*", "0.0"}
                                  << QStringList{"3/14", "3/15"};
        QTest::newRow("one day") << QList<double>{5} << 5.4 << QStringList{"5.4", "*", "2.7", "*", "0.0"}
                                 << QStringList{"3/14"};
        QTest::newRow("three days") << QList<double>{9, 1, 2} << 9.72 << QStringList{"9.7", "7.3", "4.9", "2.4", "0.0"}
                                    << QStringList{"3/14", "3/15", "3/16"};
    }
    void stockChartScaleAndLabels() {
        QFETCH(QList<double>, values);
        QFETCH(double, top);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, days);
        QFont font;
        // A fixed pixel size, so the label rectangles checked below do not follow the platform's
        // default font size.
        font.setPixelSize(10);
        const QSizeF size(656, 236);
        const StoreMovementChartGeometry g =
            StoreMovementChartGeometry::compute(daysFrom(QDate(2026, 3, 14), int(values.size())), values, size, font);
        QVERIFY(g.drawn);
        QVERIFY(near(g.scaleTop, top));
        // The margins are 44 on the left, 8 on top, 12 on the right and 28 at the bottom: 656 - 56
        // = 600 and 236 - 36 = 200. The day labels must fit into the bottom margin.
        QCOMPARE(g.plot, QRectF(44, 8, 600, 200));
        QCOMPARE(g.gridY, (QList<double>{8, 58, 108, 158, 208}));
        QStringList valueTexts, dayTexts;
        for (const auto& l : g.valueLabels) {
            valueTexts << l.text;
            QVERIFY(l.rect.top() >= 0 && l.rect.bottom() <= size.height());
            QCOMPARE(l.rect.left(), 4.0);
        }
        for (const auto& l : g.dayLabels) {
            dayTexts << l.text;
            QVERIFY(l.rect.left() >= 0 && l.rect.right() <= size.width());
            QCOMPARE(l.rect.top(), 208.0 + 6);
        }
        // Sizes are compared first, so the loop cannot read past the end of either list.
        QCOMPARE(valueTexts.size(), labels.size());
        for (qsizetype i = 0; i < labels.size(); ++i) {
            if (labels[i] != QLatin1String("*")) {
                QCOMPARE(valueTexts[i], labels[i]);
            }
        }
        QCOMPARE(dayTexts, days);
        // One day cannot make a line: it becomes a dot in the middle of the plot, at 44 + 600 / 2
        // = 344, with its label centred below. From two days on the points span the plot from edge
        // to edge.
        if (values.size() == 1) {
            QVERIFY(g.dot);
            QCOMPARE(g.dot->x(), 44 + 300.0);
            QVERIFY(g.points.isEmpty());
            QVERIFY(near(g.dayLabels[0].rect.center().x(), 344));
        } else {
            QVERIFY(!g.dot);
            QCOMPARE(g.points.first().x(), 44.0);
            QCOMPARE(g.points.last().x(), 644.0);
            for (const QPointF& p : g.points) {
                QVERIFY(p.y() >= 8 && p.y() <= 208);
            }
        }
    }
    void stockChartEdges() {
        QFont font;
        QVERIFY(!StoreMovementChartGeometry::compute({}, {}, QSizeF(600, 300), font).drawn);
        // 56 is the sum of the left and right margins, so no width is left for the plot and
        // nothing is drawn.
        QVERIFY(!StoreMovementChartGeometry::compute({QDate(2026, 3, 1)}, {1}, QSizeF(56, 300), font).drawn);
        // First, middle and last day get a label. Two days have no middle, and neither index may
        // appear twice.
        QCOMPARE(StoreMovementChartGeometry::labelledDays(2), (QList<int>{0, 1}));
        QCOMPARE(StoreMovementChartGeometry::labelledDays(7), (QList<int>{0, 3, 6}));
        QCOMPARE(StoreMovementChartGeometry::dayText(QDate(2026, 3, 4)), QStringLiteral("3/4"));
        // A label at the right end is pulled back inside the canvas.
        const StoreMovementChartGeometry g = StoreMovementChartGeometry::compute(
            {QDate(2026, 12, 30), QDate(2026, 12, 31)}, {1, 2}, QSizeF(70, 100), font);
        // At a width of 70 the plot ends at x = 58, only 12 pixels from the canvas edge, less than
        // half of a wider label may need. The small tolerance allows for rounding in the shift.
        QVERIFY(g.dayLabels.last().rect.right() <= 70.0 + 1e-9);
    }

    // The stock chart's picture is drawn on a worker for its days and size:
    // once back the line passes through the busy day's point and the plot
    // stays clear above a quiet day; other data, then another width, are
    // drawn again.
    void stockChartPictureFollowsDataAndSize() {
        StoreMovementChartCanvas canvas;
        const QList<QDate> days{QDate(2026, 3, 1), QDate(2026, 3, 2), QDate(2026, 3, 3)};
        canvas.resize(400, 220);
        canvas.setData(days, {0, 10, 0});
        canvas.show();
        QTRY_VERIFY(canvas.isDrawn());
        const auto inked = [&canvas, &days](int day, const QList<double>& values, double fromBaseline) {
            const StoreMovementChartGeometry g = StoreMovementChartGeometry::compute(
                days, values, QSizeF(canvas.size()), canvas.labelFont());
            const QImage image = canvas.grab().toImage();
            const QPoint at(int(g.points[day].x()), int(g.plot.bottom() - fromBaseline * g.plot.height()));
            return image.pixel(at) != image.pixel(canvas.width() - 2, 2);
        };
        // The busy day's point is on the line; high above a quiet day the
        // plot is bare.
        QVERIFY(inked(1, {0, 10, 0}, 10 / (10 * 1.08)));
        QVERIFY(!inked(0, {0, 10, 0}, 0.8));
        canvas.setData(days, {10, 0, 0});
        QVERIFY(!canvas.isDrawn());
        QTRY_VERIFY(canvas.isDrawn());
        QVERIFY(!inked(1, {10, 0, 0}, 0.8));
        canvas.resize(640, 220);
        QTRY_VERIFY(canvas.isDrawn());
        QCOMPARE(canvas.grab().size(), QSize(640, 220));
        QVERIFY(inked(0, {10, 0, 0}, 10 / (10 * 1.08)));
    }

    // Day of a stored movement date and the days of a period.
    void movementDays_data() {
        QTest::addColumn<QVariant>("value");
        // An invalid QDate in this column stands for "no day".
        QTest::addColumn<QDate>("day");
        // The day is taken as written, without a change of time zone: 23:30 on the 14th stays on
        // the 14th.
        QTest::newRow("late evening") << QVariant("2026-03-14T23:30:00") << QDate(2026, 3, 14);
        QTest::newRow("millis") << QVariant("2026-03-14T08:00:00.123") << QDate(2026, 3, 14);
        QTest::newRow("padded") << QVariant("  2026-03-14 ") << QDate(2026, 3, 14);
        QTest::newRow("date-time value") << QVariant(QDateTime(QDate(2026, 3, 2), QTime(1, 0))) << QDate(2026, 3, 2);
        // A date with the day first is not guessed at; it gives no day.
        QTest::newRow("unreadable") << QVariant("14/03/2026 10:00") << QDate();
        QTest::newRow("empty") << QVariant(QString()) << QDate();
        QTest::newRow("null") << QVariant() << QDate();
    }
    void movementDays() {
        QFETCH(QVariant, value);
        QFETCH(QDate, day);
        const std::optional<QDate> got = StoreMovementDailyActivity::parseMovementDay(value);
        // A missing result is turned into an invalid QDate, so one comparison serves readable and
        // unreadable values.
        QCOMPARE(got.value_or(QDate()), day);
    }
    void daysAcrossAClockChange() {
        // Summer time starts on 29 March 2026 in Europe and on 8 March in the
        // US: every calendar day is there once either way.
        QCOMPARE(StoreMovementDailyActivity::enumerateDays(QDate(2026, 3, 27), QDate(2026, 3, 31)).size(), 5);
        QCOMPARE(StoreMovementDailyActivity::enumerateDays(QDate(2026, 3, 7), QDate(2026, 3, 9)),
                 (QList<QDate>{QDate(2026, 3, 7), QDate(2026, 3, 8), QDate(2026, 3, 9)}));
        // A period that ends before it starts has no days; the page turns this into its empty
        // message.
        QVERIFY(StoreMovementDailyActivity::enumerateDays(QDate(2026, 3, 9), QDate(2026, 3, 8)).isEmpty());
    }

    // The page on a real database: |in| + |out| per day.
    void chartPageSumsEachDay() {
        ReportTestShop shop;
        const QString tea = shop.product(QStringLiteral("Tea"), 5, 10);
        // Quantities for "out" are stored once negative and once positive to show that the sign
        // does not matter: the 14th gives |5| + |-3| = 8, the 16th gives 2, and the 15th, without
        // movements, still appears with 0.
        shop.movement(tea, "2026-03-14T09:00:00.000", "in", 5);
        shop.movement(tea, "2026-03-14T23:30:00.000", "out", -3);
        shop.movement(tea, "2026-03-16T10:00:00.000", "out", 2);
        shop.movement(tea, "2026-03-20T10:00:00.000", "in", 50); // after the period
        StoreMovementChartPage page(shop.service(), QDate(2026, 3, 14), QDate(2026, 3, 16));
        page.resize(900, 500);
        page.show();
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.days(), (QList<QDate>{QDate(2026, 3, 14), QDate(2026, 3, 15), QDate(2026, 3, 16)}));
        QCOMPARE(page.values(), (QList<double>{8, 0, 2}));
        QVERIFY(page.captionLabel()->isVisible());
        QVERIFY(page.tableButton()->isEnabled());
        savePicture(&page, QStringLiteral("stock_chart_page"));

        // A reversed period is loaded like another one and ends without days, so the page shows
        // its empty label and no error.
        page.setPeriod(QDate(2026, 3, 16), QDate(2026, 3, 14));
        QTRY_VERIFY(!page.isLoading());
        QVERIFY(page.days().isEmpty());
        QVERIFY(page.findChild<QLabel*>("storeMovementChartEmpty")->isVisible());
        QCOMPARE(page.findChild<QLabel*>("storeMovementChartEmpty")->text(), u("لا توجد أيام في الفترة المحددة."));
    }

    // The full-width table button keeps its icon beside its text, the pair
    // in the middle and the icon first in the reading direction: at the
    // right in Arabic, at the left in English, on a wide and a narrow
    // window. (The icon is swapped for a block of one colour to tell it
    // from the letters.)
    void chartPageTableButtonReadsInItsLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("ar 1600") << QStringLiteral("ar") << 1600;
        QTest::newRow("ar 1024") << QStringLiteral("ar") << 1024;
        QTest::newRow("en 1600") << QStringLiteral("en") << 1600;
        QTest::newRow("en 1024") << QStringLiteral("en") << 1024;
    }
    void chartPageTableButtonReadsInItsLanguage() {
        QFETCH(QString, language);
        QFETCH(int, width);
        AppLocaleState::instance().applySavedLanguageCode(language);
        const Qt::LayoutDirection was = QApplication::layoutDirection();
        QApplication::setLayoutDirection(AppLocaleState::instance().layoutDirection());
        const auto restore = qScopeGuard([was] {
            QApplication::setLayoutDirection(was);
            AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("ar"));
        });
        ReportTestShop shop;
        const QString tea = shop.product(QStringLiteral("Tea"), 5, 10);
        shop.movement(tea, "2026-03-14T09:00:00.000", "in", 5);
        StoreMovementChartPage page(shop.service(), QDate(2026, 3, 14), QDate(2026, 3, 16));
        page.resize(width, width == 1600 ? 1000 : 700);
        page.show();
        QTRY_VERIFY(!page.isLoading());
        savePicture(&page, QStringLiteral("stock_chart_button_%1_%2").arg(language).arg(width));
        QPushButton* button = page.tableButton();
        QCOMPARE(button->text(), language == QLatin1String("ar") ? u("عرض الجدول التفصيلي") : u("Open detail table"));
        QVERIFY(button->width() > width - 60);
        const QColor mark(255, 0, 255);
        QPixmap block(button->iconSize());
        block.fill(mark);
        button->setIcon(QIcon(block));
        const QImage image = button->grab().toImage();
        // Columns of the icon and of the letters, along the middle rows
        // (clear of the rounded corners).
        const QRgb fill = image.pixel(image.width() / 2, 2);
        int iconLeft = INT_MAX, iconRight = -1, textLeft = INT_MAX, textRight = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
                const QRgb p = image.pixel(x, y);
                if (QColor(p) == mark) {
                    iconLeft = std::min(iconLeft, x);
                    iconRight = std::max(iconRight, x);
                } else if (p != fill) {
                    textLeft = std::min(textLeft, x);
                    textRight = std::max(textRight, x);
                }
            }
        }
        QVERIFY(iconRight >= 0 && textRight >= 0);
        QVERIFY(textRight - textLeft > 40);
        const bool rightToLeft = language == QLatin1String("ar");
        // Beside each other, the icon leading.
        const int gap = rightToLeft ? iconLeft - textRight : textLeft - iconRight;
        QVERIFY2(gap > 0 && gap <= 12, qPrintable(QStringLiteral("gap %1").arg(gap)));
        // The pair in the middle of the button.
        const int middle = (std::min(iconLeft, textLeft) + std::max(iconRight, textRight)) / 2;
        QVERIFY2(std::abs(middle - image.width() / 2) <= 6, qPrintable(QStringLiteral("middle %1 of %2").arg(middle).arg(image.width())));
    }

    // The chart reads one summed row per day that has movements, however
    // many movements a day holds, with the same sums as the movements.
    void chartReadsOneRowPerDay() {
        ReportTestShop shop;
        const QString tea = shop.product(QStringLiteral("Tea"), 5, 10);
        // Day and direction repeat every 6 movements, so each of the three days gets 20 of 2 in
        // and 20 of 1.5 out: 40 + 30 = 70.
        for (int i = 0; i < 120; ++i) {
            shop.movement(tea, QStringLiteral("2026-03-%1T%2:15:00.000").arg(14 + i % 3).arg(8 + i % 12, 2, 10, QLatin1Char('0')),
                          i % 2 ? "out" : "in", i % 2 ? -1.5 : 2);
        }
        shop.movement(tea, "2026-03-13T23:59:59.000", "in", 100); // the day before
        const QList<StockActivityDay> days = shop.service().reports().stockActivityByDayBetween(QDate(2026, 3, 14), QDate(2026, 3, 16));
        QCOMPARE(days.size(), 3);
        // Both the summed rows and the single movements go through the same function, so a
        // difference could only come from how they were read.
        const StoreMovementDailyActivity summed = StoreMovementDailyActivity::fromMovements(days, QDate(2026, 3, 14), QDate(2026, 3, 16));
        QList<StockActivityDay> movements;
        for (const StockMovementReportRow& m :
             shop.service().reports().stockMovementsBetween(QDate(2026, 3, 14), QDate(2026, 3, 16))) {
            movements.append({m.movementDate, m.quantity});
        }
        const StoreMovementDailyActivity each =
            StoreMovementDailyActivity::fromMovements(movements, QDate(2026, 3, 14), QDate(2026, 3, 16));
        // 2 and 1.5 are exact in binary, so both ways of adding give the very same doubles
        // whatever the order.
        QCOMPARE(summed.values, each.values);
        QCOMPARE(summed.values, (QList<double>{70, 70, 70}));
        // The sums come from the index alone, not a table row per movement.
        QSqlDatabase db = shop.db();
        QSqlQuery plan(db);
        // EXPLAIN QUERY PLAN does not run the statement, so made-up scope and date values will do.
        // The SQL is written out here, so a change to the service's query must be repeated by hand
        // for this check to keep its meaning.
        QVERIFY(plan.exec(QStringLiteral(
            "EXPLAIN QUERY PLAN SELECT substr(m.movementDate, 1, 10) AS movementDate, SUM(ABS(m.quantity)) AS quantity "
            "FROM stockMovements m WHERE m.organizationId = 'o' AND m.branchId = 'b' AND m.movementDate >= 'a' AND "
            "m.movementDate <= 'z' GROUP BY 1 ORDER BY 1")));
        QStringList steps;
        while (plan.next()) {
            // The fourth column of the plan holds the readable step. SQLite writes COVERING INDEX
            // there when the index supplies all the columns the statement needs.
            steps << plan.value(3).toString();
        }
        QVERIFY2(steps.join(' ').contains(QStringLiteral("COVERING INDEX idx_stock_scope_date_qty")), qPrintable(steps.join(" | ")));
    }

    // A failed load says why and the retry reads again; of two period
    // changes only the second lands.
    void chartPageFailureRetryAndStaleLoads() {
        // The error text is compared in English below; `cleanup()` puts Arabic back.
        AppLocaleState::instance().applySavedLanguageCode("en");
        ReportTestShop shop;
        const QString tea = shop.product(QStringLiteral("Tea"), 5, 10);
        shop.movement(tea, "2026-03-14T09:00:00.000", "in", 4);
        QSqlDatabase db = shop.db();
        // Renaming the table makes the read fail but keeps its rows, so after the rename back the
        // retry finds the movement of 4.
        QVERIFY(QSqlQuery(db).exec("ALTER TABLE stockMovements RENAME TO stockMovements_away"));
        StoreMovementChartPage page(shop.service(), QDate(2026, 3, 14), QDate(2026, 3, 14));
        page.resize(1024, 700);
        page.show();
        QTRY_VERIFY(!page.isLoading());
        QVERIFY(page.errorText());
        QVERIFY(page.messageLabel()->text().startsWith("Could not load chart data: "));
        QVERIFY(page.retryButton()->isVisible());
        QVERIFY(QSqlQuery(db).exec("ALTER TABLE stockMovements_away RENAME TO stockMovements"));
        QTest::mouseClick(page.retryButton(), Qt::LeftButton);
        // The click must already have put the page into loading, or this wait would pass at once
        // and the next check would still see the old error.
        QTRY_VERIFY(!page.isLoading());
        QVERIFY(!page.errorText());
        QCOMPARE(page.values(), (QList<double>{4}));

        // No event runs between the two calls, so the first load is overtaken before its answer
        // can be taken. If it landed last, the page would show 31 days of January and not the two
        // values below.
        page.setPeriod(QDate(2026, 1, 1), QDate(2026, 1, 31));
        page.setPeriod(QDate(2026, 3, 13), QDate(2026, 3, 14));
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.values(), (QList<double>{0, 4}));
        // The first load, the retry and both period changes: the overtaken load was started too,
        // and only its result was dropped.
        QCOMPARE(page.loadsStarted(), 4);
    }

    // The days are read on a worker behind the progress window: the page
    // answers only on a later turn; a cancel shows no chart and offers the
    // retry, whose read gives the same days; a page closed while it reads
    // leaves nothing running and no connection open.
    void chartPageReadsOnAWorkerAndCancels() {
        AppLocaleState::instance().applySavedLanguageCode("en");
        ReportTestShop shop;
        const QString tea = shop.product(QStringLiteral("Tea"), 5, 10);
        shop.movement(tea, "2026-03-14T09:00:00.000", "in", 4);
        shop.movement(tea, "2026-03-15T09:00:00.000", "out", -1);
        auto* page = new StoreMovementChartPage(shop.service(), QDate(2026, 3, 14), QDate(2026, 3, 15));
        page->resize(1024, 700);
        page->show();
        QVERIFY(page->isLoading());
        const QList<BackgroundTask*> running = BackgroundTask::runningOf(page);
        QCOMPARE(running.size(), 1);
        QVERIFY(running.first()->dialog());
        QCOMPARE(running.first()->dialog()->objectName(), StoreMovementChartPage::progressWindowName());
        running.first()->dialog()->findChild<QPushButton*>()->click();
        QVERIFY(!page->isLoading());
        QVERIFY(page->isCancelled());
        QVERIFY(!page->errorText());
        QVERIFY(page->days().isEmpty());
        QVERIFY(!page->canvas()->isVisible());
        QCOMPARE(page->messageLabel()->text(), QStringLiteral("Reading the chart data was cancelled."));
        QVERIFY(page->retryButton()->isVisible());
        QVERIFY(backgroundTasksSettled(page));
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(queuedEventsRun());
        QVERIFY(page->isCancelled()); // the dropped read brought nothing
        QVERIFY(page->days().isEmpty());

        QTest::mouseClick(page->retryButton(), Qt::LeftButton);
        QVERIFY(!page->isCancelled());
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->days(), (QList<QDate>{QDate(2026, 3, 14), QDate(2026, 3, 15)}));
        QCOMPARE(page->values(), (QList<double>{4, 1}));
        QVERIFY(page->canvas()->isVisible());

        page->setPeriod(QDate(2026, 3, 14), QDate(2026, 3, 14));
        QCOMPARE(BackgroundTask::runningOf(page).size(), 1);
        delete page;
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(queuedEventsRun());
        QCOMPARE(QSqlDatabase::connectionNames().filter(QStringLiteral("ruzidov_worker")).size(), 0);
    }

    // A period changed while a read runs: the older read's progress window
    // goes at once and only the newer read's stands, the older read's late
    // answer changes nothing, and the chart is the newer period's.
    void chartPageNewerReadReplacesTheOlderWindow_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ar 1600x1000") << QStringLiteral("ar") << QSize(1600, 1000);
        QTest::newRow("en 1024x700") << QStringLiteral("en") << QSize(1024, 700);
    }
    void chartPageNewerReadReplacesTheOlderWindow() {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        AppLocaleState::instance().applySavedLanguageCode(language);
        // The program's windows turn with its language.
        const Qt::LayoutDirection was = QApplication::layoutDirection();
        QApplication::setLayoutDirection(AppLocaleState::instance().layoutDirection());
        const auto restore = qScopeGuard([was] { QApplication::setLayoutDirection(was); });
        ReportTestShop shop;
        const QString tea = shop.product(QStringLiteral("Tea"), 5, 10);
        shop.movement(tea, "2026-03-14T09:00:00.000", "in", 4);
        shop.movement(tea, "2026-03-15T09:00:00.000", "out", -1);
        shop.movement(tea, "2026-03-16T09:00:00.000", "in", 9);
        const QDate older(2026, 3, 16);
        const QDate newer(2026, 3, 14);
        HeldWorkerReads held(StoreMovementChartPage::progressWindowName());
        StoreMovementChartPage page(shop.service(), older, older);
        page.resize(size);
        page.show();
        QTRY_VERIFY(held.entered(1));
        QCOMPARE(BackgroundTask::runningOf(&page).size(), 1);
        const QPointer<BackgroundTask> olderTask = BackgroundTask::runningOf(&page).first();
        const QPointer<QProgressDialog> olderWindow = olderTask->dialog();
        QVERIFY(olderWindow);
        QTRY_VERIFY(olderWindow->isVisible());

        page.setPeriod(newer, QDate(2026, 3, 15));
        QVERIFY(olderWindow.isNull());
        const QList<BackgroundTask*> running = BackgroundTask::runningOf(&page);
        QCOMPARE(running.size(), 1);
        QVERIFY(running.first() != olderTask);
        QCOMPARE(chartProgressWindows(&page).size(), 1);
        const QPointer<QProgressDialog> newerWindow = chartProgressWindows(&page).first();
        QCOMPARE(running.first()->dialog(), newerWindow.data());
        QTRY_VERIFY(newerWindow && newerWindow->isVisible());
        savePicture(&page, QStringLiteral("stock_chart_reading_%1_%2").arg(language).arg(size.width()));
        savePicture(newerWindow, QStringLiteral("stock_chart_reading_window_%1").arg(language));

        // The older read ends first: nothing of it shows, and no window
        // comes back.
        held.release(1);
        QTRY_VERIFY(held.left(1));
        QTRY_VERIFY(olderTask.isNull());
        QVERIFY(queuedEventsRun());
        QVERIFY(page.isLoading());
        QVERIFY(!page.isCancelled());
        QVERIFY(!page.errorText());
        QVERIFY(page.days().isEmpty());
        QCOMPARE(chartProgressWindows(&page), (QList<QProgressDialog*>{newerWindow.data()}));
        QVERIFY(newerWindow->isVisible());

        QVERIFY(held.entered(2));
        held.release(2);
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.days(), (QList<QDate>{QDate(2026, 3, 14), QDate(2026, 3, 15)}));
        QCOMPARE(page.values(), (QList<double>{4, 1}));
        QVERIFY(page.canvas()->isVisible());
        QVERIFY(!page.isCancelled());
        QVERIFY(newerWindow.isNull());
        QVERIFY(chartProgressWindows(&page).isEmpty());
        QCOMPARE(page.loadsStarted(), 2);
    }

    // A page closed while its read is held: its window goes with it, and
    // the read that ends afterwards finds nobody and leaves nothing open.
    void chartPageClosedWhileItsReadIsHeld() {
        ReportTestShop shop;
        const QString tea = shop.product(QStringLiteral("Tea"), 5, 10);
        shop.movement(tea, "2026-03-14T09:00:00.000", "in", 4);
        const QDate day(2026, 3, 14);
        HeldWorkerReads held(StoreMovementChartPage::progressWindowName());
        auto* page = new StoreMovementChartPage(shop.service(), day, day);
        page->resize(1024, 700);
        page->show();
        QTRY_VERIFY(held.entered(1));
        QCOMPARE(chartProgressWindows(page).size(), 1);
        const QPointer<QProgressDialog> window = chartProgressWindows(page).first();
        QTRY_VERIFY(window && window->isVisible());
        delete page;
        QVERIFY(window.isNull());
        held.release(1);
        QTRY_VERIFY(held.left(1));
        QVERIFY(pooledWorkSettled());
        for (QWidget* w : QApplication::topLevelWidgets()) {
            QVERIFY2(!qobject_cast<QProgressDialog*>(w), qPrintable(w->objectName()));
        }
        QCOMPARE(QSqlDatabase::connectionNames().filter(QStringLiteral("ruzidov_worker")).size(), 0);
    }

    // The detail table goes to the host when it takes it, once its rows
    // were read on a worker.
    void chartPageHandsTheTableToItsHost() {
        ReportTestShop shop;
        const QString tea = shop.product(QStringLiteral("Tea"), 5, 10);
        shop.movement(tea, "2026-03-14T09:00:00.000", "in", 4);
        std::optional<QueryReportSpec> handed;
        StoreMovementChartPage page(shop.service(), QDate(2026, 3, 1), QDate(2026, 3, 31),
                                    [&](QueryReportSpec spec, std::optional<FigureColumns::Measured>) {
                                        handed = std::move(spec);
                                    });
        page.show();
        QTest::mouseClick(page.tableButton(), Qt::LeftButton); // works while loading
        QTRY_VERIFY_WITH_TIMEOUT(handed, 20000);
        QCOMPARE(handed->title, u("عرض حركة المتجر"));
        QCOMPARE(handed->rows.size(), 1);
    }
};

// Creates the QApplication that the widgets need before the tests run.
QTEST_MAIN(TestStoreMovementCharts)
#include "tst_store_movement_charts.moc"

/*
 * Passes display sizes to DesktopWindowGeometry::forDisplay and checks the small-display flag,
 * size limits, starting size and maximize flag it returns. Each row of sizes_data is one display,
 * which sizes compares field by field. The rows cover large and small screens, the step between
 * 900 and 901 high, and a display smaller than the usual minimum window.
 */
#include "shell/root/ui/desktop_window_geometry.h"

#include <QtTest>

class TestDesktopWindowGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sizes_data() {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<bool>("small");
        QTest::addColumn<QSizeF>("max");
        QTest::addColumn<QSizeF>("min");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("maximized");
        // Here the limit is the display less 40 each way, and the size is 0.92 x 1920 = 1766.4 by
        // 0.9 x 1080 = 972.
        QTest::newRow("1920x1080") << 1920.0 << 1080.0 << false << QSizeF(1880, 1040) << QSizeF(980, 620)
                                   << QSizeF(1766.4, 972) << true;
        // 0.92 x 2560 = 2355.2 exceeds the 1920 limit, so the limit wins.
        QTest::newRow("2560x1440") << 2560.0 << 1440.0 << false << QSizeF(1920, 1080) << QSizeF(980, 620)
                                   << QSizeF(1920, 1080) << true;
        QTest::newRow("1600x900") << 1600.0 << 900.0 << true << QSizeF(1560, 860) << QSizeF(1024, 600)
                                  << QSizeF(1536, 846) << false;
        QTest::newRow("1366x768") << 1366.0 << 768.0 << true << QSizeF(1326, 728) << QSizeF(1024, 600)
                                  << QSizeF(1311.36, 721.92) << false;
        QTest::newRow("1280x800") << 1280.0 << 800.0 << true << QSizeF(1240, 760) << QSizeF(1024, 600)
                                  << QSizeF(1240, 752) << false;
        QTest::newRow("1280x720") << 1280.0 << 720.0 << true << QSizeF(1240, 680) << QSizeF(1024, 600)
                                  << QSizeF(1240, 680) << false;
        QTest::newRow("901 high is not small") << 1600.0 << 901.0 << false << QSizeF(1560, 861)
                                               << QSizeF(980, 620) << QSizeF(1472, 810.9) << true;
        // The minimum shrinks with the limit: 800 - 40 = 760, below the usual 1024.
        QTest::newRow("tiny display") << 800.0 << 600.0 << true << QSizeF(760, 560) << QSizeF(760, 560)
                                      << QSizeF(760, 560) << false;
    }
    void sizes() {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(bool, small);
        QFETCH(QSizeF, max);
        QFETCH(QSizeF, min);
        QFETCH(QSizeF, size);
        QFETCH(bool, maximized);
        const auto g = DesktopWindowGeometry::forDisplay(w, h);
        QCOMPARE(g.smallDisplay, small);
        QCOMPARE(QSizeF(g.maxWidth, g.maxHeight), max);
        QCOMPARE(QSizeF(g.minWidth, g.minHeight), min);
        // Products such as 0.96 x 1366 are inexact in binary, hence the fuzzy comparison.
        QVERIFY2(qFuzzyCompare(g.width, size.width()) && qFuzzyCompare(g.height, size.height()),
                 qPrintable(QStringLiteral("%1 x %2").arg(g.width).arg(g.height)));
        QCOMPARE(g.maximize, maximized);
    }
};

QTEST_GUILESS_MAIN(TestDesktopWindowGeometry)
#include "tst_desktop_window_geometry.moc"

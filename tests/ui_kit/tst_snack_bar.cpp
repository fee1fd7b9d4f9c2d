// The program's one snack bar: one per window, a new message replaces the
// one shown in the same bar, each kind in its theme colour, gone after its
// time, placed at the bottom and kept there while the window changes size.
#include "ui_kit/app_theme.h"
#include "ui_kit/snack_bar.h"

#include <QTest>
#include <QWidget>

// Each test makes its own window, so no bar is carried over from one to the next. The last message
// and kind are read from the class and not from a bar, so they outlive the window.
class TestSnackBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneBarPerWindowReplacedInPlace() {
        QWidget window;
        window.resize(800, 600);
        auto* inner = new QWidget(&window);
        window.show();
        // Asked for through a child widget, yet the bar's parent must be the top-level window.
        // This is how calls from different parts of a window come to share one bar.
        SnackBar* first = SnackBar::show(inner, QStringLiteral("first"));
        QVERIFY(first);
        QCOMPARE(first->parentWidget(), &window);
        SnackBar* second = SnackBar::show(&window, QStringLiteral("second"), SnackBar::Kind::Error);
        // Compares pointers: the same object has to be used again, not an equal one made in its
        // place.
        QCOMPARE(second, first);
        QCOMPARE(SnackBar::current(inner), first);
        QCOMPARE(first->text(), QStringLiteral("second"));
        QCOMPARE(first->kind(), SnackBar::Kind::Error);
        QCOMPARE(window.findChildren<SnackBar*>().size(), 1);
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("second"));
        QCOMPARE(SnackBar::lastKind(), SnackBar::Kind::Error);
        // Clicks reach what lies under it.
        QVERIFY(first->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void eachKindInItsColour_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QColor>("background");
        // The expected colours come from the theme in force, not from fixed values, so the rows
        // follow a change of the theme's colours.
        const AppThemeData theme = AppTheme::instance().themeData();
        const AppStyleColors& colors = AppTheme::instance().colors();
        // The kind travels as an int, and the test casts it back.
        QTest::newRow("info") << int(SnackBar::Kind::Info) << theme.scheme.inverseSurface;
        QTest::newRow("success") << int(SnackBar::Kind::Success) << colors.success;
        QTest::newRow("warning") << int(SnackBar::Kind::Warning) << colors.warning;
        QTest::newRow("error") << int(SnackBar::Kind::Error) << theme.scheme.error;
    }
    void eachKindInItsColour() {
        QFETCH(int, kind);
        QFETCH(QColor, background);
        QWidget window;
        window.resize(640, 480);
        window.show();
        SnackBar* bar = SnackBar::show(&window, QString::fromUtf8("تم حفظ الفاتورة — Invoice saved"), SnackBar::Kind(kind));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Only the bar is drawn into the picture, so nothing of the window mixes in. The colours
        // are compared through rgb(), which leaves the alpha out.
        const QImage picture = bar->grab().toImage();
        // The middle of the left edge's padding: only the background there.
        QCOMPARE(picture.pixelColor(6, picture.height() / 2).rgb(), background.rgb());
        if (const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR"); !dir.isEmpty()) {
            window.grab().save(dir + QStringLiteral("/snack_bar_") + QString::fromUtf8(QTest::currentDataTag()) +
                               QStringLiteral(".png"));
        }
    }

    void placedAtTheBottomAndGoneAfterItsTime() {
        QWidget window;
        window.resize(1000, 700);
        window.show();
        // Shown for 150 ms, which keeps the wait for its end short.
        SnackBar* bar = SnackBar::show(&window, QStringLiteral("short"), SnackBar::Kind::Info, 150);
        QVERIFY(bar->isVisible());
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1: the value is
        // 675, with 24 rows free below the bar.
        QCOMPARE(bar->geometry().bottom(), 700 - 24 - 1);
        QCOMPARE(bar->width(), 560);
        // Centred: (1000 - 560) / 2 = 220.
        QCOMPARE(bar->x(), (1000 - 560) / 2);
        window.resize(400, 500);
        // The window is now narrower than the bar's 560, so the width becomes 400 - 32 = 368. The
        // check is repeated because the bar may follow the new size only once events have run.
        QTRY_COMPARE(bar->width(), 400 - 32);
        QCOMPARE(bar->geometry().bottom(), 500 - 24 - 1);
        QTRY_VERIFY(!bar->isVisible());
        QCOMPARE(SnackBar::current(&window), bar); // hidden, kept for the next message
        // Without a widget there is no window to hold a bar, so null comes back, but the message
        // is still recorded as the last one.
        QVERIFY(!SnackBar::show(nullptr, QStringLiteral("nowhere")));
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("nowhere"));
    }
};

QTEST_MAIN(TestSnackBar)
#include "tst_snack_bar.moc"

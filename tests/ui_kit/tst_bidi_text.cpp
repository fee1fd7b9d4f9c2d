// Where the letters of mixed texts are drawn: an amount keeps its minus at
// its left and its currency after it in both languages, a number with a
// Latin unit stays one run inside Arabic, and arrows point forward.
#include "l10n/app_locale_state.h"
#include "ui_kit/bidi_text.h"

#include <QApplication>
#include <QTextLayout>
#include <QtTest>

namespace {
// The x of the left edge of the logical character `index` of `text` laid out
// on one line in a paragraph of the given direction.
class LaidOut {
public:
    LaidOut(const QString& text, Qt::LayoutDirection paragraph) : _layout(text, QApplication::font()) {
        QTextOption option;
        option.setTextDirection(paragraph);
        _layout.setTextOption(option);
        _layout.beginLayout();
        _line = _layout.createLine();
        _line.setLineWidth(4000);
        _layout.endLayout();
    }
    // Left edge of the drawn character: the smaller of its two cursor edges.
    qreal x(qsizetype index) const {
        return std::min(_line.cursorToX(int(index)), _line.cursorToX(int(index + 1)));
    }
    qreal xOf(const QString& part) const {
        const qsizetype at = _layout.text().indexOf(part);
        Q_ASSERT(at >= 0);
        return x(at);
    }

private:
    QTextLayout _layout;
    QTextLine _line;
};
} // namespace

class TestBidiText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AppLocaleState::instance().resetForTesting(); }

    // Each row: the text, the paragraph direction and two parts of it; the
    // first part must be drawn left of the second.
    void drawnOrder_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        const QString dollar = QStringLiteral("دولار");
        QTest::newRow("ar minus left of number")
            << BidiText::amount(-80.7, dollar, 2, Qt::RightToLeft) << true << QStringLiteral("-") << QStringLiteral("80");
        QTest::newRow("ar currency left of number")
            << BidiText::amount(-80.7, dollar, 2, Qt::RightToLeft) << true << dollar << QStringLiteral("80");
        QTest::newRow("ar amount alone minus left")
            << BidiText::amount(-80.7, QString(), 2, Qt::RightToLeft) << true << QStringLiteral("-") << QStringLiteral("80");
        QTest::newRow("ar latin code left of number")
            << BidiText::amount(12.5, QStringLiteral("USD"), 2, Qt::RightToLeft) << true << QStringLiteral("USD")
            << QStringLiteral("12");
        QTest::newRow("ar latin code left of negative number")
            << BidiText::amount(-12.5, QStringLiteral("USD"), 2, Qt::RightToLeft) << true << QStringLiteral("USD")
            << QStringLiteral("-");
        QTest::newRow("ar sentence with negative amount")
            << QStringLiteral("صافي الصندوق: ") + BidiText::amount(-64.95, dollar, 2, Qt::RightToLeft) << true
            << QStringLiteral("-") << QStringLiteral("64");
        QTest::newRow("en minus left of number")
            << QStringLiteral("Net cashbox: ") + BidiText::amount(-64.95, dollar, 2, Qt::LeftToRight) << false
            << QStringLiteral("-") << QStringLiteral("64");
        QTest::newRow("en number left of arabic currency")
            << QStringLiteral("Net cashbox: ") + BidiText::amount(-64.95, dollar, 2, Qt::LeftToRight) << false
            << QStringLiteral("64") << dollar;
        QTest::newRow("en amount alone in a right-to-left cell")
            << BidiText::amount(-5, dollar, 2, Qt::LeftToRight) << true << QStringLiteral("-") << QStringLiteral("5");
        QTest::newRow("ar number left of its unit")
            << BidiText::latinRuns(QStringLiteral("A4 للطابعات المكتبية. 80 أو 58 mm للطابعات الحرارية"), Qt::RightToLeft)
            << true << QStringLiteral("58") << QStringLiteral("mm");
        QTest::newRow("ar 58 mm after the word or")
            << BidiText::latinRuns(QStringLiteral("80 أو 58 mm للطابعات"), Qt::RightToLeft) << true
            << QStringLiteral("58") << QStringLiteral("أو");
        QTest::newRow("ar thermal label")
            << BidiText::latinRuns(QStringLiteral("حراري 80 mm"), Qt::RightToLeft) << true << QStringLiteral("80")
            << QStringLiteral("mm");
        QTest::newRow("ar thermal label word on the right")
            << BidiText::latinRuns(QStringLiteral("طباعة حراري 58 mm"), Qt::RightToLeft) << true << QStringLiteral("mm")
            << QStringLiteral("حراري");
    }
    void drawnOrder() {
        QFETCH(QString, text);
        QFETCH(bool, rtl);
        QFETCH(QString, left);
        QFETCH(QString, right);
        const LaidOut laid(text, rtl ? Qt::RightToLeft : Qt::LeftToRight);
        QVERIFY2(laid.xOf(left) < laid.xOf(right), qPrintable(left + QStringLiteral(" | ") + right));
    }

    void latinRunsMarks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<QString>("expected");
        const QString m(BidiText::kLeftToRightMark);
        QTest::newRow("unit after number") << QStringLiteral("حراري 80 mm") << true << "حراري " + m + "80 mm" + m;
        QTest::newRow("two numbers, one unit")
            << QStringLiteral("80 أو 58 mm.") << true << "80 أو " + m + "58 mm" + m + ".";
        QTest::newRow("already marked") << "حراري " + m + "80 mm" + m << true << "حراري " + m + "80 mm" + m;
        QTest::newRow("no unit") << QStringLiteral("الكمية 5") << true << QStringLiteral("الكمية 5");
        QTest::newRow("left to right untouched") << QStringLiteral("Thermal 80 mm") << false << QStringLiteral("Thermal 80 mm");
        QTest::newRow("decimal number") << QStringLiteral("عرض 2.5 cm") << true << "عرض " + m + "2.5 cm" + m;
    }
    void latinRunsMarks() {
        QFETCH(QString, text);
        QFETCH(bool, rtl);
        QFETCH(QString, expected);
        QCOMPARE(BidiText::latinRuns(text, rtl ? Qt::RightToLeft : Qt::LeftToRight), expected);
    }

    void forwardArrow() {
        QCOMPARE(BidiText::forwardArrow(Qt::RightToLeft), QStringLiteral("←"));
        QCOMPARE(BidiText::forwardArrow(Qt::LeftToRight), QStringLiteral("→"));
        QCOMPARE(BidiText::forwardArrow(), QStringLiteral("←"));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        QCOMPARE(BidiText::forwardArrow(), QStringLiteral("→"));
        QCOMPARE(BidiText::amount(-1, QStringLiteral("USD"), 2),
                 QString(BidiText::kLeftToRightMark) + "-1.00" + BidiText::kLeftToRightMark + " USD");
    }
};

QTEST_MAIN(TestBidiText)
#include "tst_bidi_text.moc"

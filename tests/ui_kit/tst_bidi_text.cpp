// Where the letters of mixed texts are drawn: an amount keeps its minus at
// its left and its currency after it in both languages, a number with a
// Latin unit stays one run inside Arabic, and arrows point forward.
#include "l10n/app_locale_state.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/reading_direction_style.h"

#include <QApplication>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTextLayout>
#include <QtTest>

namespace {
// The x of the left edge of the logical character `index` of `text` laid out
// on one line in a paragraph of the given direction.
class LaidOut {
public:
    // Lays the text out once, in the application font, so that x and xOf can ask for positions
    // afterwards without painting anything.
    LaidOut(const QString& text, Qt::LayoutDirection paragraph) : _layout(text, QApplication::font()) {
        QTextOption option;
        // The direction is set outright. Left to itself the layout would take it from the first
        // strong letter of the text, and a row could not put an English text into an Arabic
        // paragraph.
        option.setTextDirection(paragraph);
        _layout.setTextOption(option);
        _layout.beginLayout();
        _line = _layout.createLine();
        // One line is created, so the width has to be larger than the longest test text; anything
        // that wrapped would have no position on this line.
        _line.setLineWidth(4000);
        _layout.endLayout();
    }
    // Left edge of the drawn character: the smaller of its two cursor edges.
    qreal x(qsizetype index) const {
        // In a left-to-right run the cursor edge before a character is its left one, in a
        // right-to-left run its right one. An Arabic letter drawn from 50 to 60 gives 60 and then
        // 50, and the smaller is its left edge in both cases.
        return std::min(_line.cursorToX(int(index)), _line.cursorToX(int(index + 1)));
    }
    qreal xOf(const QString& part) const {
        // Finds the first occurrence and measures only its first character, so a row must name a
        // part whose first hit is the one it means.
        const qsizetype at = _layout.text().indexOf(part);
        Q_ASSERT(at >= 0);
        return x(at);
    }

private:
    // The line refers to the layout it was created from and is usable only as long as that layout
    // lives, so one object holds both.
    QTextLayout _layout;
    QTextLine _line;
};
// The mean x of where two parts of a text are drawn, found by painting the
// first in red and the second in blue on one line in a paragraph of the
// given direction (the cursor edges of a character are ambiguous at the
// edges of an isolated run; the pixels are not).
std::pair<double, double> drawnCentres(const QString& text, Qt::LayoutDirection paragraph, const QString& first,
                                       const QString& second) {
    // A fixed pixel size keeps the glyphs inside the 40-pixel-high image below, whatever the
    // default font size of the platform.
    QFont font = QApplication::font();
    font.setPixelSize(24);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(paragraph);
    layout.setTextOption(option);
    const auto range = [&text](const QString& part, const QColor& colour) {
        QTextLayout::FormatRange r;
        // As in LaidOut::xOf, the first occurrence counts, but here the whole part is coloured and
        // not just its first character.
        r.start = int(text.indexOf(part));
        r.length = int(part.size());
        r.format.setForeground(colour);
        Q_ASSERT(r.start >= 0);
        return r;
    };
    layout.setFormats({range(first, Qt::red), range(second, Qt::blue)});
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(3000);
    layout.endLayout();
    QImage image(3000, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    layout.draw(&painter, QPointF(0, 4));
    painter.end();
    double sums[2] = {0, 0};
    int counts[2] = {0, 0};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Sorts a pixel into red (0), blue (1) or neither (-1). White has both channels at 255
            // and black both at 0, so neither passes. A half-blended red edge such as (255, 128,
            // 128) is left out as well, because its blue is not under 100.
            const int which = c.red() > 160 && c.blue() < 100 ? 0 : (c.blue() > 160 && c.red() < 100 ? 1 : -1);
            if (which >= 0) {
                sums[which] += x;
                ++counts[which];
            }
        }
    }
    // Guards the divisions below. Where assertions are compiled out, a part without ink gives 0.0
    // / 0, which is not a number, and the caller's "less than" comparison then fails.
    Q_ASSERT(counts[0] > 0 && counts[1] > 0);
    return {sums[0] / counts[0], sums[1] / counts[1]};
}

// The leftmost and rightmost columns a widget draws text in (dark pixels
// on its light background).
std::pair<int, int> inkColumns(QWidget& widget) {
    // grab() renders the widget off screen, so a label need not be shown first. The columns are
    // pixels of the grabbed image and equal widget coordinates at a device pixel ratio of 1.
    const QImage image = widget.grab().toImage();
    // The starting values are out of range on purpose: a widget with no dark pixel returns its
    // width and -1, which a caller can tell from real ink by checking that the last column is not
    // negative.
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 110) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}
} // namespace

// Checks order in three ways. Simple rows compare cursor positions from LaidOut, sentences with
// isolated runs compare painted pixels from drawnCentres, and widgets are grabbed and searched for
// ink. The remaining tests compare the strings themselves, including the invisible marks, so a
// change of marks can fail there while the drawing stays the same.
class TestBidiText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first test. The label, line edit and date edit tests look at widgets
    // drawn under this style.
    void initTestCase() { ReadingDirectionStyle::install(); }
    // Qt Test calls this before each test function and each data row, so a language set by one of
    // them does not leak into the next.
    void init() { AppLocaleState::instance().resetForTesting(); }

    // A plain label keeps to the start side of its own direction whatever
    // script its text begins with; an alignment said to be absolute stays.
    void labelAlignsByItsDirection_data() {
        // The alignment column is a logical one: Qt mirrors left and right in a right-to-left
        // widget unless AlignAbsolute is set. So AlignLeft stands for the start side, which is the
        // right edge in an Arabic label.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("inkRight");
        QTest::newRow("latin in arabic") << QStringLiteral("Fuel") << true << int(Qt::AlignLeft) << true;
        QTest::newRow("arabic in arabic") << QStringLiteral("وقود") << true << int(Qt::AlignLeft) << true;
        QTest::newRow("arabic in english") << QStringLiteral("وقود") << false << int(Qt::AlignLeft) << false;
        // The text opens with a left-to-right mark, which counts as a strong left-to-right
        // character. A label that took its side from the first strong character would put this
        // Arabic amount on the left.
        QTest::newRow("marked amount in arabic")
            << QString(BidiText::kLeftToRightMark) + QStringLiteral("-101,291.50") + BidiText::kLeftToRightMark +
                   QStringLiteral(" دولار")
            << true << int(Qt::AlignLeft) << true;
        // The mirrored counterpart of the first row: AlignRight is the end side, so in an Arabic
        // label the ink lies at the left.
        QTest::newRow("end edge in arabic") << QStringLiteral("Fuel") << true << int(Qt::AlignRight) << false;
        QTest::newRow("absolute left in arabic")
            << QStringLiteral("وقود") << true << int(Qt::AlignLeft | Qt::AlignAbsolute) << false;
    }
    void labelAlignsByItsDirection() {
        QFETCH(QString, text);
        QFETCH(bool, rtl);
        QFETCH(int, alignment);
        QFETCH(bool, inkRight);
        QLabel label(text);
        // Fixed colours make the text dark on white under any platform palette, which the grey
        // threshold in inkColumns relies on.
        label.setStyleSheet(QStringLiteral("QLabel { background: white; color: black; }"));
        label.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        label.setAlignment(Qt::Alignment(alignment) | Qt::AlignVCenter);
        // 300 is the middle of this width. The texts are much shorter than half of it, so all of
        // the ink must lie in one half, and the checks below ask for the edge of the ink nearest
        // the middle.
        label.resize(600, 40);
        const auto [first, last] = inkColumns(label);
        // Without this, a label that drew nothing would pass both checks: its first column would
        // be 600 and its last -1.
        QVERIFY(last >= 0);
        if (inkRight) {
            QVERIFY2(first > 300, qPrintable(QString::number(first)));
        } else {
            QVERIFY2(last < 300, qPrintable(QString::number(last)));
        }
    }

    // In these rows the letters decide and the invisible marks do not. Letters of one script give
    // that script's direction, letters of both scripts leave it to the layout, and a text without
    // letters reads left to right.
    void paragraphDirection_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("layoutRtl");
        QTest::addColumn<bool>("readsRtl");
        const QString lrm(BidiText::kLeftToRightMark);
        const QString rlm(BidiText::kRightToLeftMark);
        QTest::newRow("latin word in arabic") << QStringLiteral("Fuel") << true << false;
        // The leading right-to-left mark would win under a first-strong-character rule, yet the
        // only letters are Latin, so left to right is expected.
        QTest::newRow("english amount in arabic window") << rlm + QStringLiteral("617.00 dollars") << true << false;
        QTest::newRow("marked arabic amount") << lrm + "-101,291.50" + lrm + QStringLiteral(" دولار") << true << true;
        QTest::newRow("marked arabic amount, english window")
            << lrm + "-101,291.50" + lrm + QStringLiteral(" دولار") << false << true;
        // Both scripts occur and Arabic comes first, but the layout is left to right and the
        // paragraph follows it. The next row also starts in Arabic and goes the other way, because
        // its layout does.
        QTest::newRow("arabic name then english amount")
            << QStringLiteral("عميل 5   407.97 dollars") << false << false;
        QTest::newRow("arabic sentence with a latin word") << QStringLiteral("تقرير PDF") << true << true;
        // Digits and hyphens have no strong direction. The expected answer is left to right even
        // in an Arabic layout, and the empty text below is treated alike.
        QTest::newRow("date alone in arabic") << QStringLiteral("2026-12-18") << true << false;
        QTest::newRow("arabic alone in english") << QStringLiteral("آخر 5 حركات صندوق") << false << true;
        QTest::newRow("empty") << QString() << true << false;
    }
    void paragraphDirection() {
        QFETCH(QString, text);
        QFETCH(bool, layoutRtl);
        QFETCH(bool, readsRtl);
        QCOMPARE(ReadingDirectionStyle::paragraphDirection(text, layoutRtl ? Qt::RightToLeft : Qt::LeftToRight),
                 readsRtl ? Qt::RightToLeft : Qt::LeftToRight);
    }

    // A line edit keeps to the start side of its direction whatever it holds,
    // and turns round with its direction.
    void lineEditAlignsByItsDirection() {
        QWidget parent;
        parent.setLayoutDirection(Qt::RightToLeft);
        // The edit has no direction of its own yet, so it takes its parent's, now and at each
        // later change of the parent.
        auto* edit = new QLineEdit(QStringLiteral("Payment method"), &parent);
        // The frame goes here and the border in the style sheet, because a dark outline would
        // count as ink and stretch the measured columns over the full width.
        edit->setFrame(false);
        edit->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; border: none; }"));
        edit->setGeometry(0, 0, 600, 40);
        parent.resize(600, 40);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QVERIFY2(inkColumns(*edit).first > 300, qPrintable(QString::number(inkColumns(*edit).first)));
        // Only the parent is turned; the same edit must then draw at the other side without being
        // given a new text or alignment.
        parent.setLayoutDirection(Qt::LeftToRight);
        QVERIFY2(inkColumns(*edit).second < 300, qPrintable(QString::number(inkColumns(*edit).second)));
        // In a left-to-right field AlignRight is the end side, so the text moves to the right half
        // although the direction is unchanged.
        edit->setAlignment(Qt::AlignRight);
        QVERIFY(inkColumns(*edit).first > 300);
        // A field typed left to right in an Arabic form keeps to its right.
        parent.setLayoutDirection(Qt::RightToLeft);
        // Takes back the AlignRight set above, so that the last check is about directions alone.
        edit->setAlignment(Qt::AlignLeft);
        // From here on the edit has its own direction and no longer follows the parent. The ink is
        // still expected in the right half, so the side comes from the form and not from the
        // field.
        edit->setLayoutDirection(Qt::LeftToRight);
        QVERIFY2(inkColumns(*edit).first > 300, qPrintable(QString::number(inkColumns(*edit).first)));
    }

    // The currency of a marked negative amount reads after the number in an
    // Arabic label: drawn at its left, as in every other Arabic amount.
    void labelReadsMarkedAmountInItsDirection() {
        const QString amount = QString(BidiText::kLeftToRightMark) + QStringLiteral("-101,291.50") +
                               BidiText::kLeftToRightMark + QStringLiteral(" دولار");
        QLabel whole(amount);
        QLabel number(QStringLiteral("-101,291.50"));
        for (QLabel* label : {&whole, &number}) {
            label->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; }"));
            label->setLayoutDirection(Qt::RightToLeft);
            // Absolute alignment pushes both labels against the same physical edge, whatever their
            // layout direction does to a plain AlignRight, so their right ink columns can be
            // compared.
            label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
            label->resize(400, 40);
        }
        // Both end at the right edge when the number is drawn last, at the right.
        QVERIFY(std::abs(inkColumns(whole).second - inkColumns(number).second) <= 2);
    }

    // A right-to-left date edit shows its sections in the order of its
    // format, also after its direction changes.
    void dateEditKeepsFormatOrder() {
        QWidget parent;
        parent.setLayoutDirection(Qt::RightToLeft);
        auto* edit = new QDateEdit(QDate(2026, 12, 17), &parent);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(edit->text(), QStringLiteral("17-12-2026")); // Qt's own order, before the style sees it
        // Showing the parent also polishes the edit, which is when a style first gets hold of a
        // widget; from then on the text must follow the display format.
        parent.show();
        QCOMPARE(edit->text(), QStringLiteral("2026-12-17"));
        // The sections may only be shown in another order. The date itself must not change, for
        // example by reading the day as the year.
        QCOMPARE(edit->date(), QDate(2026, 12, 17));
        QVERIFY(edit->isRightToLeft());
        // There and back again: each change makes Qt lay the sections out anew, so the format
        // order has to be restored after a change and not just at the first showing.
        parent.setLayoutDirection(Qt::LeftToRight);
        parent.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(edit->text(), QStringLiteral("2026-12-17"));
        // The order must not be bought by turning the widget left to right, which would also move
        // its text and buttons.
        QVERIFY(edit->isRightToLeft());
        edit->setDate(QDate(2027, 1, 2));
        QCOMPARE(edit->text(), QStringLiteral("2027-01-02"));
    }

    // Each row: the text, the paragraph direction and two parts of it; the
    // first part must be drawn left of the second.
    void drawnOrder_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        const QString dollar = QStringLiteral("دولار");
        // A minus is a weak character. In a right-to-left paragraph a bare -80.70 would be drawn
        // with the minus at the right of the digits, so this row needs the marks that amount puts
        // in.
        QTest::newRow("ar minus left of number")
            << BidiText::amount(-80.7, dollar, 2, Qt::RightToLeft) << true << QStringLiteral("-") << QStringLiteral("80");
        QTest::newRow("ar currency left of number")
            << BidiText::amount(-80.7, dollar, 2, Qt::RightToLeft) << true << dollar << QStringLiteral("80");
        QTest::newRow("ar amount alone minus left")
            << BidiText::amount(-80.7, QString(), 2, Qt::RightToLeft) << true << QStringLiteral("-") << QStringLiteral("80");
        // A number marked left to right and a Latin code after it would merge into one
        // left-to-right run, with the code at the right. The row expects two runs, so that USD
        // stands where an Arabic currency word would.
        QTest::newRow("ar latin code left of number")
            << BidiText::amount(12.5, QStringLiteral("USD"), 2, Qt::RightToLeft) << true << QStringLiteral("USD")
            << QStringLiteral("12");
        QTest::newRow("ar latin code left of negative number")
            << BidiText::amount(-12.5, QStringLiteral("USD"), 2, Qt::RightToLeft) << true << QStringLiteral("USD")
            << QStringLiteral("-");
        QTest::newRow("ar sentence with negative amount")
            << QStringLiteral("صافي الصندوق: ") + BidiText::amount(-64.95, dollar, 2, Qt::RightToLeft) << true
            << QStringLiteral("-") << QStringLiteral("64");
        // amount keeps the currency word it was given, so the Arabic word stays in this English
        // sentence. money swaps it for the language's own word, as unitsAreIsolatedOnce shows.
        QTest::newRow("en minus left of number")
            << QStringLiteral("Net cashbox: ") + BidiText::amount(-64.95, dollar, 2, Qt::LeftToRight) << false
            << QStringLiteral("-") << QStringLiteral("64");
        QTest::newRow("en number left of arabic currency")
            << QStringLiteral("Net cashbox: ") + BidiText::amount(-64.95, dollar, 2, Qt::LeftToRight) << false
            << QStringLiteral("64") << dollar;
        // The amount was written for English and is then placed in a right-to-left paragraph, so
        // its minus must hold its place without help from its surroundings.
        QTest::newRow("en amount alone in a right-to-left cell")
            << BidiText::amount(-5, dollar, 2, Qt::LeftToRight) << true << QStringLiteral("-") << QStringLiteral("5");
        // Unlike a currency, a unit belongs to the right of its number here. Without marks the
        // Arabic words before it would split "58 mm" into two runs and draw the unit at the left.
        QTest::newRow("ar number left of its unit")
            << BidiText::latinRuns(QStringLiteral("A4 للطابعات المكتبية. 80 أو 58 mm للطابعات الحرارية"), Qt::RightToLeft)
            << true << QStringLiteral("58") << QStringLiteral("mm");
        // The whole run has to stay in the order of the sentence: 58 follows the Arabic word, so
        // it is drawn to the left of it.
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
        // Cursor edges are enough for these rows; sentences with isolated runs go through
        // mixedSentenceOrder and its painted pixels.
        const LaidOut laid(text, rtl ? Qt::RightToLeft : Qt::LeftToRight);
        QVERIFY2(laid.xOf(left) < laid.xOf(right), qPrintable(left + QStringLiteral(" | ") + right));
    }

    // Sentences screens build from a date, a date-time, an id, an amount or
    // a percentage and the words around them: each row names two parts, the
    // first drawn left of the second, and whether the paragraph is Arabic.
    void mixedSentenceOrder_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        const auto R = Qt::RightToLeft;
        const auto L = Qt::LeftToRight;
        const QString dollar = QStringLiteral("دولار");
        // unit wraps each date in a left-to-right isolate. Inside a date the order is then left to
        // right, while the two dates and the words around them follow the Arabic paragraph from
        // right to left.
        const QString period = QStringLiteral("الفترة ") + BidiText::unit(QStringLiteral("2026-12-01")) +
                               QStringLiteral(" إلى ") + BidiText::unit(QStringLiteral("2026-12-17"));
        // "-01" first occurs at the end of the first date, so this compares the start of that date
        // with its own last section.
        QTest::newRow("ar date reads year first") << period << true << QStringLiteral("2026-12-0") << QStringLiteral("-01");
        // The earlier date is read first and so stands further right: the order between isolates
        // is the paragraph's and not the dates'.
        QTest::newRow("ar first date right of second") << period << true << QStringLiteral("2026-12-17")
                                                        << QStringLiteral("2026-12-01");
        QTest::newRow("ar date left of its words") << period << true << QStringLiteral("2026-12-01")
                                                    << QStringLiteral("الفترة");
        const QString stamp = QStringLiteral("حركة الصندوق حتى ") + BidiText::unit(QStringLiteral("2026-12-17 20:11"));
        // The time is searched as "20:11", since a bare "20" would already match inside the year.
        QTest::newRow("ar date-time keeps date before time") << stamp << true << QStringLiteral("2026") << QStringLiteral("20:11");
        const QString id = QStringLiteral("فاتورة ") + BidiText::unit(QStringLiteral("9B5A9E89-7CA")) + QStringLiteral(" للعميل");
        QTest::newRow("ar id reads in its order") << id << true << QStringLiteral("9B5A") << QStringLiteral("7CA");
        // The percentage reads "-37.0%" with its marks taken out. The three rows below fix it from
        // left to right as minus, digits and sign, with the Arabic word to the right of them all.
        const QString change = QStringLiteral("تغيّر ") + BidiText::percent(-37.0, 1);
        QTest::newRow("ar percent minus at its left") << change << true << QStringLiteral("-") << QStringLiteral("37");
        QTest::newRow("ar percent sign right of minus") << change << true << QStringLiteral("-") << QStringLiteral("%");
        QTest::newRow("ar percent after its word") << change << true << QStringLiteral("%") << QStringLiteral("تغيّر");
        const QString chip = QStringLiteral("مستودع الشمال: ") + BidiText::unit(QStringLiteral("-5"));
        QTest::newRow("ar warehouse chip minus left") << chip << true << QStringLiteral("-") << QStringLiteral("5");
        const QString kpi = BidiText::money(-101291.5, dollar, 2, R);
        QTest::newRow("ar lone amount currency at the left") << kpi << true << dollar << QStringLiteral("101");
        QTest::newRow("ar lone amount minus at the left") << kpi << true << QStringLiteral("-") << QStringLiteral("101");
        // Without its marks this reads "الإجمالي -5,375.89 دولار (-3.4%)". Read from the right,
        // the word comes first, then the number, the currency and at the far left the percentage,
        // which is why % must lie left of the currency.
        const QString total = QStringLiteral("الإجمالي ") + BidiText::money(-5375.89, dollar, 2, R) + QStringLiteral(" (") +
                              BidiText::percent(-3.4, 1) + QStringLiteral(")");
        QTest::newRow("ar total amount then percent") << total << true << QStringLiteral("%") << dollar;
        // "-5" is the sign with the thousands digit and "375.89" the rest after the comma, so this
        // also shows that the grouping comma does not break the number in two.
        QTest::newRow("ar total amount minus") << total << true << QStringLiteral("-5") << QStringLiteral("375.89");
        // name keeps the 5 with the Arabic name. Plain text would pull the following 407.97 into
        // the right-to-left run as well and draw it on the far side of the name.
        const QString customer = BidiText::name(QStringLiteral("عميل 5")) + QStringLiteral("   ") +
                                 BidiText::money(407.97, dollar, 2, L);
        QTest::newRow("en amount after arabic name") << customer << false << QStringLiteral("عميل") << QStringLiteral("407");
        QTest::newRow("en currency after number") << customer << false << QStringLiteral("407") << QStringLiteral("dollars");
        // Inside the name the order is still Arabic: its 5 is drawn left of the word, although the
        // sentence around it is English.
        QTest::newRow("en arabic name keeps its number") << customer << false << QStringLiteral("5") << QStringLiteral("عميل");
        const QString reason = QStringLiteral("Most returned: ") + BidiText::name(QStringLiteral("شاي أخضر")) +
                               QStringLiteral(" · ") + BidiText::money(-12.5, dollar, 2, L);
        QTest::newRow("en negative amount after arabic text") << reason << false << QStringLiteral("شاي")
                                                               << QStringLiteral("-12");
        QTest::newRow("en negative amount minus left") << reason << false << QStringLiteral("-") << QStringLiteral("12.50");
        const QString note = QStringLiteral("From ") + BidiText::unit(QStringLiteral("2026-12-01")) + QStringLiteral(" to ") +
                             BidiText::unit(QStringLiteral("2026-12-17"));
        QTest::newRow("en dates in order") << note << false << QStringLiteral("2026-12-01") << QStringLiteral("2026-12-17");
        // Here the text carries only marks and no isolates. The paragraph direction is given by
        // the test, so the leading mark must not turn the sentence round and send the currency to
        // the right.
        const QString marked = QString(BidiText::kLeftToRightMark) + QStringLiteral("-101,291.50") +
                               BidiText::kLeftToRightMark + QStringLiteral(" ") + dollar;
        QTest::newRow("ar paragraph with a leading mark keeps currency left")
            << marked << true << dollar << QStringLiteral("101");
        // A screen's date and date-time written by BidiText::date, inside
        // the sentences that hold them.
        const QDateTime deleted(QDate(2026, 12, 29), QTime(14, 7));
        const QString trash = QStringLiteral("كرتونة  ·  تاريخ الحذف: ") +
                              BidiText::date(deleted, QStringLiteral("yyyy/MM/dd HH:mm"));
        QTest::newRow("ar deletion time: date before time") << trash << true << QStringLiteral("2026/") << QStringLiteral("14:07");
        QTest::newRow("ar deletion time after its words") << trash << true << QStringLiteral("14:07")
                                                          << QStringLiteral("تاريخ");
        const QString edit = QStringLiteral("إضافة للصندوق · 100.00 · ") +
                             BidiText::date(deleted, QStringLiteral("yyyy-MM-dd"));
        QTest::newRow("ar day reads year first") << edit << true << QStringLiteral("2026-12") << QStringLiteral("-29");
        // No words surround this one, so the date and time have to keep their order in an Arabic
        // paragraph by their own isolate alone.
        const QString drive = BidiText::date(deleted, QStringLiteral("yyyy-MM-dd HH:mm"));
        QTest::newRow("ar lone date-time keeps date before time") << drive << true << QStringLiteral("2026-")
                                                                  << QStringLiteral("14:07");
    }
    void mixedSentenceOrder() {
        QFETCH(QString, text);
        QFETCH(bool, rtl);
        QFETCH(QString, left);
        QFETCH(QString, right);
        // Compares the average column of all pixels of each part. Longer parts are therefore
        // judged by their middle, not by their first letter.
        const auto [leftX, rightX] = drawnCentres(text, rtl ? Qt::RightToLeft : Qt::LeftToRight, left, right);
        // The message uses the plain text, because the invisible marks would only confuse whoever
        // reads the failure.
        QVERIFY2(leftX < rightX, qPrintable(BidiText::plain(text) + QStringLiteral(": ") + left + QStringLiteral(" | ") +
                                            right));
    }

    // A screen's day or moment: Western digits in its pattern, one unit;
    // nothing for a missing value; the same in both languages.
    void shownDates_data() {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("plain");
        // Month, day and minute are below ten, so the rows also show that each is padded to two
        // digits: 03, 07 and 04.
        const QDateTime t(QDate(2026, 3, 7), QTime(15, 4, 9));
        // The empty pattern makes the test call date without a pattern, which checks the default
        // form.
        QTest::newRow("program's day") << t << QString() << QStringLiteral("2026/03/07");
        QTest::newRow("day of a cash or expense row") << t << QStringLiteral("yyyy-MM-dd") << QStringLiteral("2026-03-07");
        QTest::newRow("moment of a list") << t << QStringLiteral("yyyy-MM-dd HH:mm") << QStringLiteral("2026-03-07 15:04");
        QTest::newRow("moment of a backup") << t << QStringLiteral("yyyy/MM/dd HH:mm") << QStringLiteral("2026/03/07 15:04");
        QTest::newRow("missing") << QDateTime() << QStringLiteral("yyyy-MM-dd") << QString();
    }
    void shownDates() {
        QFETCH(QDateTime, value);
        QFETCH(QString, pattern);
        QFETCH(QString, plain);
        // A missing value gives an empty text and not a pair of isolate characters around nothing,
        // so a caller can still test it for emptiness.
        const QString expected = plain.isEmpty() ? QString()
                                                 : BidiText::kLeftToRightIsolate + plain + BidiText::kPopDirectionalIsolate;
        for (const auto language : {AppLocaleState::Language::Arabic, AppLocaleState::Language::English}) {
            AppLocaleState::instance().setLanguage(language);
            QCOMPARE(pattern.isEmpty() ? BidiText::date(value) : BidiText::date(value, pattern), expected);
            // A pattern with hours cannot be filled from a QDate, so only the day patterns go
            // through that overload as well; the missing row does too, with an invalid date.
            if (!pattern.contains(QLatin1Char('H'))) {
                QCOMPARE(pattern.isEmpty() ? BidiText::date(value.date()) : BidiText::date(value.date(), pattern), expected);
            }
        }
    }

    void unitsAreIsolatedOnce() {
        const QString date = BidiText::unit(QStringLiteral("2026-12-01"));
        // A text that is already one unit comes back unchanged, so code may isolate a value
        // without knowing whether it was done before.
        QCOMPARE(BidiText::unit(date), date);
        QCOMPARE(BidiText::unit(QString()), QString());
        QCOMPARE(BidiText::plain(date), QStringLiteral("2026-12-01"));
        QCOMPARE(BidiText::plain(BidiText::percent(-37, 1)), QStringLiteral("-37.0%"));
        // 0.04 rounds to 0.0 at one decimal, and a positive value gets no plus sign.
        QCOMPARE(BidiText::plain(BidiText::percent(0.04, 1)), QStringLiteral("0.0%"));
        const QString I(BidiText::kLeftToRightIsolate);
        const QString P(BidiText::kPopDirectionalIsolate);
        // Finds dates inside a finished sentence, with dashes or slashes and with a time if one
        // follows. The Arabic comma stays outside the isolate, and the eight digits without
        // separators are not taken for a date.
        QCOMPARE(BidiText::dateUnits(QStringLiteral("من 2026-12-01 إلى 2026/12/17 20:11، رقم 20261201")),
                 "من " + I + "2026-12-01" + P + " إلى " + I + "2026/12/17 20:11" + P + "، رقم 20261201");
        // The inner call isolates the date-time, from the year to the milliseconds, as one unit;
        // the outer call must not wrap it a second time.
        QCOMPARE(BidiText::dateUnits(BidiText::dateUnits(QStringLiteral("حتى 2026-12-17T20:11:00.000"))),
                 "حتى " + I + "2026-12-17T20:11:00.000" + P);
        // Mixed separators do not make a date, so the text is returned as it was.
        QCOMPARE(BidiText::dateUnits(QStringLiteral("2026-12/01")), QStringLiteral("2026-12/01"));
        // The currency word follows the language of the direction.
        QCOMPARE(BidiText::plain(BidiText::money(-5, QStringLiteral("دولار"), 2, Qt::LeftToRight)),
                 QStringLiteral("-5.00 dollars"));
        QCOMPARE(BidiText::plain(BidiText::money(-5, QStringLiteral("دولار"), 2, Qt::RightToLeft)),
                 QStringLiteral("-5.00 دولار"));
        // A code such as USD has no word to swap and stays as given. The thousands separator shows
        // that money groups digits: 1500 becomes 1,500.00.
        QCOMPARE(BidiText::plain(BidiText::money(1500, QStringLiteral("USD"), 2, Qt::LeftToRight)),
                 QStringLiteral("1,500.00 USD"));
    }

    // A label too narrow for its whole sentence wraps between words, never
    // between an amount and its currency; read back plain, its spaces are
    // spaces.
    void amountsStayWholeWhenWrapped_data() {
        QTest::addColumn<bool>("rtl");
        QTest::newRow("arabic") << true;
        QTest::newRow("english") << false;
    }
    void amountsStayWholeWhenWrapped() {
        QFETCH(bool, rtl);
        const auto direction = rtl ? Qt::RightToLeft : Qt::LeftToRight;
        const QString cash = BidiText::unbroken(BidiText::money(182247.94, QStringLiteral("دولار"), 2, direction));
        const QString deferred = BidiText::unbroken(BidiText::money(-102488.58, QStringLiteral("دولار"), 2, direction));
        const QString text = QStringLiteral("نقد ") + cash + QStringLiteral(" · آجل ") + deferred;
        QCOMPARE(BidiText::plain(cash), rtl ? QStringLiteral("182,247.94 دولار") : QStringLiteral("182,247.94 dollars"));
        // Measured without marks, as the width of the sentence on one line. Each width tried below
        // is a share of it, so the text cannot fit on a single line.
        const qreal whole = QFontMetricsF(QApplication::font()).horizontalAdvance(BidiText::plain(text));
        // Every width from a third of the sentence to nearly all of it.
        for (int percent = 35; percent <= 95; percent += 5) {
            QTextLayout layout(text, QApplication::font());
            QTextOption option;
            option.setTextDirection(direction);
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            // createLine returns an invalid line once the text is used up. Each line needs its
            // width before the next is created, as that decides where the next one starts.
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(whole * percent / 100.0);
            }
            layout.endLayout();
            // Proves that wrapping took place at this width; otherwise the check below would pass
            // without testing anything.
            QVERIFY(layout.lineCount() >= 2);
            for (const QString& amount : {cash, deferred}) {
                const qsizetype at = text.indexOf(amount);
                const int first = layout.lineForTextPosition(int(at)).lineNumber();
                // The last character of the amount belongs to the currency part, so equal line
                // numbers mean that number and currency were kept together.
                const int last = layout.lineForTextPosition(int(at + amount.size() - 1)).lineNumber();
                QVERIFY2(first == last, qPrintable(QStringLiteral("%1% wide: ").arg(percent) + BidiText::plain(amount)));
            }
        }
    }

    void latinRunsMarks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<QString>("expected");
        const QString m(BidiText::kLeftToRightMark);
        // The marks enclose number and unit together, which makes them one left-to-right run in
        // the Arabic text.
        QTest::newRow("unit after number") << QStringLiteral("حراري 80 mm") << true << "حراري " + m + "80 mm" + m;
        // Only the number directly before the unit is marked. The 80 stays bare, and the full stop
        // lies outside the closing mark so that it follows the Arabic sentence.
        QTest::newRow("two numbers, one unit")
            << QStringLiteral("80 أو 58 mm.") << true << "80 أو " + m + "58 mm" + m + ".";
        // Marks already in place are not doubled, so the text can pass through latinRuns more than
        // once.
        QTest::newRow("already marked") << "حراري " + m + "80 mm" + m << true << "حراري " + m + "80 mm" + m;
        // A number with no Latin unit after it has nothing to be held together with and gets no
        // marks.
        QTest::newRow("no unit") << QStringLiteral("الكمية 5") << true << QStringLiteral("الكمية 5");
        QTest::newRow("left to right untouched") << QStringLiteral("Thermal 80 mm") << false << QStringLiteral("Thermal 80 mm");
        // The opening mark goes before the 2 and not before the 5: the decimal point counts as
        // part of the number.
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
        // Without an argument the direction comes from the current language, which is Arabic after
        // the reset in init; the switch to English then turns the arrow.
        QCOMPARE(BidiText::forwardArrow(), QStringLiteral("←"));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        QCOMPARE(BidiText::forwardArrow(), QStringLiteral("→"));
        // The marks enclose only the sign and the number, while the space and the code stay
        // outside them. This exact form is what the drawing tests above build on for left-to-right
        // text.
        QCOMPARE(BidiText::amount(-1, QStringLiteral("USD"), 2),
                 QString(BidiText::kLeftToRightMark) + "-1.00" + BidiText::kLeftToRightMark + " USD");
    }
};

// Creates the QApplication that the fonts and widgets in these tests need before any of them runs.
QTEST_MAIN(TestBidiText)
#include "tst_bidi_text.moc"

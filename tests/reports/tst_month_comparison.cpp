// The month comparison: the maths of each card (change, direction, chip
// text, bar heights) as a table, the zero-base rule, the grid and the
// page-or-dialog choice by window width, and the hub's month chip on a real
// database (its figures, and a failed load shown without opening anything).
// Saves pictures when RUZIDOV_SCREENSHOT_DIR is set.
#include "l10n/app_locale_state.h"
#include "reports/ui/month_comparison_figures.h"
#include "reports/ui/month_comparison_panel.h"
#include "reports/ui/month_comparison_screen.h"
#include "reports/ui/queries_screen.h"
#include "support/report_test_shop.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/snack_bar.h"

#include <QLabel>
#include <QSqlQuery>
#include <QToolButton>
#include <QLayout>
#include "ui_kit/bidi_text.h"

#include <QtTest>

namespace {
using Figures = MonthComparisonFigures;

// Does nothing unless the variable names a folder, so an ordinary run writes no pictures. The name
// comes without its ending, which is added here.
void savePicture(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
    if (dir.isEmpty()) {
        return;
    }
    // Layout and paint events still waiting are handled first, or the picture could show the
    // widget half laid out.
    QCoreApplication::processEvents();
    w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Each pair gives its card a different outcome: sales go from 10,000 to 12,500.50, which is
// 25.005% and reads +25.0%; purchases stay level; expenses start from zero; net cash falls below a
// zero base. The values stand in the order of the cards: sales, purchases, expenses, net cashbox.
MonthOverMonth sample() {
    MonthOverMonth m;
    m.currentMonth = {12500.5, 3000, 450, -250};
    m.previousMonth = {10000, 3000, 0, 0};
    return m;
}
} // namespace

class TestMonthComparison : public QObject {
    Q_OBJECT
private slots:
    // Runs before every data row, so expected English texts hold whatever language the row before
    // switched to. Tests of Arabic switch again in their own body.
    void init() { AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("en")); }
    // QtTest calls this after a failed check too, so a row that stops halfway doesn't leave its
    // language behind.
    void cleanup() { AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("ar")); }

    void cardFigures_data() {
        QTest::addColumn<double>("previous");
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("change");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("currentBar");
        QTest::addColumn<double>("previousBar");
        const int up = int(Figures::Direction::Up), down = int(Figures::Direction::Down),
                  flat = int(Figures::Direction::Flat);
        // Bars run from 6 to 50: the larger positive value of the pair gets 50, the other its
        // share of that, and a value of zero or less still shows as 6.
        QTest::newRow("no data") << 0.0 << 0.0 << 0.0 << flat << "No data in either period" << 6.0 << 6.0;
        // Nothing can be divided by a zero base, so the change is a fixed 100 and the chip speaks
        // of activity in place of a percentage.
        QTest::newRow("first activity") << 0.0 << 250.0 << 100.0 << up << "Activity this month" << 50.0 << 6.0;
        // (150 - 200) / 200 is -25%, and the lower bar is 150 / 200 of 50, which is 37.5.
        QTest::newRow("fall by a quarter") << 200.0 << 150.0 << -25.0 << down << "Change -25.0%" << 37.5 << 50.0;
        QTest::newRow("unchanged") << 200.0 << 200.0 << 0.0 << flat << "Change +0.0%" << 50.0 << 50.0;
        // The difference is divided by the size of the base, not by the signed base: (50 + 100) /
        // 100 gives +150%. Dividing by -100 would turn this rise into a fall.
        QTest::newRow("negative base rising") << -100.0 << 50.0 << 150.0 << up << "Change +150.0%" << 50.0 << 6.0;
        QTest::newRow("positive base falling") << 100.0 << -50.0 << -150.0 << down << "Change -150.0%" << 6.0 << 50.0;
        QTest::newRow("to nothing") << 100.0 << 0.0 << -100.0 << down << "Change -100.0%" << 6.0 << 50.0;
        // From a zero base the direction follows the current value's sign,
        // and no percentage is shown.
        QTest::newRow("zero base, negative net cash")
            << 0.0 << -250.0 << -100.0 << down << "Activity this month" << 6.0 << 6.0;
        // One epsilon for the text and the direction: never "no data" in red.
        QTest::newRow("tiny base") << 0.000001 << 0.0 << 0.0 << flat << "No data in either period" << 6.0 << 6.0;
        // The text is rounded to one decimal but the change is not: 0.05 reads +0.1%. The previous
        // bar is 1000 / 1000.5 of 50, just under full height.
        QTest::newRow("small rise") << 1000.0 << 1000.5 << 0.05 << up << "Change +0.1%" << 50.0 << 50000 / 1000.5;
    }
    void cardFigures() {
        QFETCH(double, previous);
        QFETCH(double, current);
        QFETCH(double, change);
        QFETCH(int, direction);
        QFETCH(QString, text);
        QFETCH(double, currentBar);
        QFETCH(double, previousBar);
        // The current value goes first here, while the table's columns start with the previous
        // one. Swapped, a fall from 200 to 150 would come out as a rise.
        const Figures f = Figures::of(current, previous);
        // The tolerance is absolute because several rows expect exactly zero, where one relative
        // to the expected value would leave no room for rounding.
        QVERIFY2(std::abs(f.change - change) < 1e-9, qPrintable(QString::number(f.change)));
        QCOMPARE(int(f.direction), direction);
        // The chip's text carries direction marks around the number; they are taken off so that
        // the table can hold ordinary strings.
        QCOMPARE(BidiText::plain(f.text()), text);
        QVERIFY(std::abs(f.currentBar - currentBar) < 1e-9);
        QVERIFY(std::abs(f.previousBar - previousBar) < 1e-9);
    }
    void arabicChipText() {
        AppLocaleState::instance().applySavedLanguageCode("ar");
        // Compared with its marks on, unlike the table above: just the percentage is wrapped, so
        // its sign and percent mark keep their places inside the Arabic sentence.
        QCOMPARE(Figures::changePercentText(-25),
                 QString::fromUtf8("تغيّر ") + BidiText::unit(QStringLiteral("-25.0%")));
        QCOMPARE(Figures::of(0, 0).text(), QString::fromUtf8("لا بيانات في الفترتين"));
        // -0.04 rounds to zero at one decimal, and must then read +0.0% and not -0.0%.
        QCOMPARE(BidiText::plain(Figures::changePercentText(-0.04)), QString::fromUtf8("تغيّر +0.0%"));
    }

    // Each limit is tried on both sides: four cards to a line start at 720, and the dialog
    // replaces the page at 900. Between the two a page already has four cards to a line.
    void layoutByWindowWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("perRow");
        QTest::addColumn<bool>("page");
        QTest::newRow("719") << 719 << 2 << true;
        QTest::newRow("720") << 720 << 4 << true;
        QTest::newRow("899") << 899 << 4 << true;
        QTest::newRow("900") << 900 << 4 << false;
    }
    void layoutByWindowWidth() {
        QFETCH(int, width);
        QFETCH(int, perRow);
        QFETCH(bool, page);
        QCOMPARE(Figures::cardsPerRow(width), perRow);
        QCOMPARE(Figures::opensAsPage(width), page);
        MonthComparisonPanel panel(sample());
        panel.resize(width, 800);
        panel.show();
        // Card positions and sizes mean something only once the panel is on screen and its layout
        // has run.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(panel.cardsPerRow(), perRow);
        const QList<QWidget*> cards = panel.cards();
        QCOMPARE(cards.size(), 4);
        // Counts the cards whose top edge equals that of the first card, so the real layout is
        // tested and not just the number the panel reports: 2 at a width of 719, all 4 from 720.
        int firstLine = 0;
        for (QWidget* c : cards) {
            firstLine += c->geometry().top() == cards[0]->geometry().top() ? 1 : 0;
        }
        QCOMPARE(firstLine, perRow);
        // The card keeps its shape (at least 220 high) unless what it holds
        // needs more at that width: then it takes that, nothing is cut.
        const int byShape = std::max(220, int(cards[0]->width() / Figures::cardAspect(perRow)));
        QLayout* inside = cards[0]->layout();
        QVERIFY(inside);
        // Where text wraps, the height needed depends on the width given, so the layout is asked
        // for the height at the card's actual width.
        const int holds = inside->hasHeightForWidth() ? inside->totalHeightForWidth(cards[0]->width())
                                                      : inside->totalMinimumSize().height();
        // Two pixels are allowed for rounding when the layout shares out whole pixels. The message
        // gives both candidate heights, to show which of them the card missed.
        QVERIFY2(std::abs(cards[0]->height() - std::max(byShape, holds)) <= 2,
                 qPrintable(QStringLiteral("%1 (shape %2, content %3)").arg(cards[0]->height()).arg(byShape).arg(holds)));
        QVERIFY(cards[0]->height() >= holds - 1);
    }

    // The four cards in order with their values, previous values and chips.
    void panelCards() {
        MonthComparisonPanel panel(sample());
        QStringList labels, values, chips;
        for (QWidget* card : panel.cards()) {
            labels << card->findChild<QLabel*>("monthCardLabel")->text();
            // The three characters removed are the left-to-right isolate, its closing mark and the
            // left-to-right mark. They are invisible, yet would make the comparison fail.
            values << card->findChild<QLabel*>("monthCardValue")->text().remove(QChar(0x2066)).remove(QChar(0x2069)).remove(QChar(0x200E));
            chips << BidiText::plain(card->findChild<QLabel*>("monthCardChip")->text());
        }
        QCOMPARE(labels, (QStringList{"Sales", "Purchases", "Expenses", "Net cashbox"}));
        QCOMPARE(values, (QStringList{"12,500.50", "3,000.00", "450.00", "-250.00"}));
        // Only the end of the chip is compared, which leaves open what stands in front of the
        // text.
        QVERIFY(chips[0].endsWith("Change +25.0%"));
        QVERIFY(chips[1].endsWith("Change +0.0%"));
        QVERIFY(chips[2].endsWith("Activity this month"));
        QVERIFY(chips[3].endsWith("Activity this month"));
        // Expenses and net cash show the same words, so the direction is what tells them apart:
        // -250 against a zero base points down.
        QCOMPARE(panel.cards()[3]->findChild<QLabel*>("monthCardChip")->property("direction").toInt(),
                 int(Figures::Direction::Down));
        QCOMPARE(panel.cards()[0]->findChild<QLabel*>("monthCardPrevious")->text().remove(QChar(0x2066)).remove(QChar(0x2069)).remove(QChar(0x200E)),
                 QStringLiteral("Previous: 10,000.00"));
    }

    // Both forms in both languages and sizes (pictures for a person).
    void bothForms_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("window");
        QTest::newRow("ar wide") << "ar" << QSize(1600, 1000);
        QTest::newRow("en wide") << "en" << QSize(1600, 1000);
        QTest::newRow("ar narrow") << "ar" << QSize(1024, 700);
        QTest::newRow("en narrow") << "en" << QSize(1024, 700);
        QTest::newRow("ar compact") << "ar" << QSize(800, 700);
        QTest::newRow("en compact") << "en" << QSize(800, 700);
    }
    void bothForms() {
        QFETCH(QString, language);
        QFETCH(QSize, window);
        AppLocaleState::instance().applySavedLanguageCode(language);
        QWidget host;
        host.resize(window);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Of the three widths only 800 is below 900 and opens as a page; 1024 and 1600 open as
        // dialogs.
        const bool asPage = Figures::opensAsPage(window.width());
        MonthComparisonScreen screen(sample(), asPage, &host);
        // A page fills the window, while a dialog is held to 920 by 660. Both dialog windows here
        // are larger than that, so their dialogs come out the same size.
        screen.resize(asPage ? window : QSize(std::min(920, window.width()), std::min(660, window.height())));
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.isPage(), asPage);
        QCOMPARE(screen.layoutDirection(), language == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
        // The page's back button comes first, the dialog's close button last.
        const QRect close = screen.closeButton()->geometry();
        // The button's geometry is relative to its parent, so its side is judged against the
        // parent's width and not the screen's.
        const QWidget* band = screen.closeButton()->parentWidget();
        const bool atRight = close.center().x() > band->width() / 2;
        // First means right in Arabic and left in English. The button is therefore at the right
        // for an Arabic page and an English dialog, and at the left for an Arabic dialog and an
        // English page.
        QCOMPARE(atRight, (language == "ar") == asPage);
        // Taken before the click below, which hides the screen.
        savePicture(&screen, QStringLiteral("month_%1_%2x%3").arg(language).arg(window.width()).arg(window.height()));
        QTest::mouseClick(screen.closeButton(), Qt::LeftButton);
        QVERIFY(!screen.isVisible());
    }

    // The hub's chip reads this month against the last from the database.
    void hubChipLoadsTheFigures() {
        ReportTestShop shop;
        const QDate today = QDate::currentDate();
        // The day before the first of this month, whatever the months' lengths: from 15 March 2024
        // it is 29 February, and from any day in January it is 31 December of the year before.
        const QDate lastMonth = QDate(today.year(), today.month(), 1).addDays(-1);
        shop.sale(today.toString("yyyy-MM-dd") + "T08:00:00.000", 300, "cash");
        // A quote must not count as a sale. If it did, this month would read 399 instead of 300.
        shop.sale(QDate(today.year(), today.month(), 1).toString("yyyy-MM-dd") + "T08:00:00.000", 99, "cash",
                  QStringLiteral("quote"));
        shop.sale(lastMonth.toString("yyyy-MM-dd") + "T20:00:00.000", 200, "cash");
        QueriesScreen hub(shop.service(), {});
        std::optional<MonthOverMonth> shown;
        // Takes the place of opening the comparison, so the test receives the figures themselves
        // and no window has to be closed.
        hub.setMonthComparisonShower([&](QWidget*, const MonthOverMonth& m) { shown = m; });
        hub.show();
        hub.findChild<QToolButton*>("queriesMonthComparison")->click();
        QVERIFY(shown);
        QCOMPARE(shown->currentMonth.sales, 300.0);
        QCOMPARE(shown->previousMonth.sales, 200.0);
        QCOMPARE(BidiText::plain(Figures::of(shown->currentMonth.sales, shown->previousMonth.sales).text()),
                 QStringLiteral("Change +50.0%"));

        // A failed load names its reason and opens nothing.
        shown.reset();
        QSqlDatabase db = shop.db();
        // With its table renamed, the statement over expenses fails as a real database error
        // would. The name is put back at the end of the test.
        QVERIFY(QSqlQuery(db).exec("ALTER TABLE expenses RENAME TO expenses_away"));
        hub.findChild<QToolButton*>("queriesMonthComparison")->click();
        QVERIFY(!shown);
        SnackBar* snack = SnackBar::current(&hub);
        QVERIFY(snack);
        // What follows the colon is the reason of the failure, so only the fixed beginning is
        // compared.
        QVERIFY(snack->text().startsWith("Could not load the month comparison: "));
        QVERIFY(QSqlQuery(db).exec("ALTER TABLE expenses_away RENAME TO expenses"));
    }
};

QTEST_MAIN(TestMonthComparison)
#include "tst_month_comparison.moc"

/*
 * Checks rules that need no window: where a menu is placed, how dates and times are written, and
 * how calling codes are cleaned, judged and looked up. It runs without a GUI application, so
 * nothing here may create a widget. Tests with many cases take them from a table of inputs and
 * expected results, while the others state a few directly. Only the digit test changes
 * process-wide state, the default locale and the interface language, and it resets both at its
 * end.
 */
#include "l10n/dial_code_table.h"
#include "l10n/app_locale_state.h"
#include "l10n/international_dial.h"
#include "l10n/ui_date_time_format.h"

#include "ui_kit/menu_placement.h"

#include <QTest>

// Date and time texts and calling-code rules: the pure logic
// behind the shared controls.
class TestUiKitLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A menu is moved the least to lie inside its window; one larger than
    // the window keeps the window's leading edge.
    void menuKeptInsideItsWindow_data() {
        QTest::addColumn<QRect>("menu");
        QTest::addColumn<QRect>("placed");
        // The test below writes the same window out again, so both must change together. It spans
        // x from 100 to 1124 and y from 50 to 750, so a menu of 300 by 400 can start no further
        // than x = 1124 - 300 = 824 and y = 750 - 400 = 350.
        const QRect window(100, 50, 1024, 700);
        QTest::newRow("inside") << QRect(300, 100, 300, 400) << QRect(300, 100, 300, 400);
        QTest::newRow("past the right edge") << QRect(900, 90, 300, 400) << QRect(824, 90, 300, 400);
        QTest::newRow("past the left edge") << QRect(20, 90, 300, 400) << QRect(100, 90, 300, 400);
        QTest::newRow("past the bottom") << QRect(300, 500, 300, 400) << QRect(300, 350, 300, 400);
        QTest::newRow("past two edges") << QRect(1000, 600, 300, 400) << QRect(824, 350, 300, 400);
        // 1200 does not fit into 1024, so the left edge is held at 100 and the right one hangs
        // over.
        QTest::newRow("wider than the window") << QRect(0, 60, 1200, 400) << QRect(100, 60, 1200, 400);
        QTest::newRow("taller than the window") << QRect(200, 0, 300, 900) << QRect(200, 50, 300, 900);
    }
    void menuKeptInsideItsWindow() {
        QFETCH(QRect, menu);
        QFETCH(QRect, placed);
        QCOMPARE(MenuPlacement::inside(menu, QRect(100, 50, 1024, 700)), placed);
    }

    void times_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("arabic");
        QTest::newRow("afternoon") << QTime(15, 4, 9) << "3:04:09 PM" << QString::fromUtf8("3:04:09 م");
        // Hours 0 and 12 both leave 0 when divided by 12, yet both must read 12, the first as AM
        // and the second as PM.
        QTest::newRow("midnight") << QTime(0, 0, 0) << "12:00:00 AM" << QString::fromUtf8("12:00:00 ص");
        QTest::newRow("noon") << QTime(12, 0, 0) << "12:00:00 PM" << QString::fromUtf8("12:00:00 م");
        QTest::newRow("before noon") << QTime(11, 59, 59) << "11:59:59 AM" << QString::fromUtf8("11:59:59 ص");
        QTest::newRow("no leading zero") << QTime(9, 5, 3) << "9:05:03 AM" << QString::fromUtf8("9:05:03 ص");
    }
    void times() {
        QFETCH(QTime, time);
        QFETCH(QString, english);
        QFETCH(QString, arabic);
        const QDateTime dt(QDate(2024, 3, 7), time);
        QCOMPARE(UiDateTimeFormat::formatTime12Sec(dt, false), english);
        QCOMPARE(UiDateTimeFormat::formatTime12Sec(dt, true), arabic);
        // The PDF variant has to give the very same time text as the screen; only the dates differ
        // between the two.
        QCOMPARE(UiDateTimeFormat::formatTime12SecForPdf(dt, false), english);
        QCOMPARE(UiDateTimeFormat::formatTime12SecForPdf(dt, true), arabic);
    }

    void dates() {
        const QDateTime dt(QDate(2024, 3, 7), QTime(15, 4, 9));
        QCOMPARE(UiDateTimeFormat::formatCalendarDate(dt), QStringLiteral("2024/03/07"));
        QCOMPARE(UiDateTimeFormat::formatCalendarDate(dt, QStringLiteral("yyyy-MM-dd HH:mm")), QStringLiteral("2024-03-07 15:04"));
        // EEEE is the Unicode pattern for a full weekday name, which Qt's own formats write as
        // dddd, so the formatter has to understand this notation itself.
        QCOMPARE(UiDateTimeFormat::formatCalendarDate(dt, QStringLiteral("EEEE h:mm a")), QStringLiteral("Thursday 3:04 PM"));
        // On paper the day comes first with hyphens, on the screen the year comes first with
        // slashes.
        QCOMPARE(UiDateTimeFormat::formatCalendarDateForPdf(dt), QStringLiteral("07-03-2024"));
        QCOMPARE(UiDateTimeFormat::formatCalendarDateTime(dt, false), QStringLiteral("2024/03/07 - 3:04:09 PM"));
        QCOMPARE(UiDateTimeFormat::formatCalendarDateTimeForPdf(dt, true), QString::fromUtf8("07-03-2024 - 3:04:09 م"));
    }

    // Whatever language the interface is in, and whatever the process
    // locale, dates and times never carry Arabic-Indic digits.
    void westernDigitsInBothLanguages() {
        const QLocale previous;
        // Locale-aware formatting for Egypt writes Arabic-Indic digits, so a formatter that leaned
        // on the default locale would be caught here.
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        for (auto lang : {AppLocaleState::Language::Arabic, AppLocaleState::Language::English}) {
            AppLocaleState::instance().setLanguage(lang);
            const bool arabic = UiDateTimeFormat::isArabicLocaleUi();
            const QDateTime dt(QDate(2025, 12, 31), QTime(23, 58, 7));
            const QString all = UiDateTimeFormat::formatCalendarDateTime(dt, arabic) +
                                UiDateTimeFormat::formatCalendarDateTimeForPdf(dt, arabic) +
                                UiDateTimeFormat::formatCalendarDate(dt, QStringLiteral("yyyy-MM-dd"));
            for (const QChar c : all) {
                QVERIFY2(!(c.unicode() >= 0x0660 && c.unicode() <= 0x0669), qPrintable(all));
            }
            // Shows that the text scanned above really held a date.
            QVERIFY(all.contains(QStringLiteral("2025/12/31")));
        }
        QLocale::setDefault(previous);
        AppLocaleState::instance().resetForTesting();
    }

    void westernNumerals() {
        QCOMPARE(UiDateTimeFormat::toWesternNumerals(QString::fromUtf8("١٢:٣٠")), QStringLiteral("12:30"));
        // Persian digits lie in another Unicode range than the Arabic-Indic ones and must come
        // back unchanged.
        const QString persian = QString::fromUtf8("۱۲");
        QCOMPARE(UiDateTimeFormat::toWesternNumerals(persian), persian);
        QCOMPARE(UiDateTimeFormat::toWesternNumerals(QString()), QString());
        QVERIFY(UiDateTimeFormat::isArabicLocaleUi(QLocale(QLocale::Arabic, QLocale::SaudiArabia)));
        QVERIFY(UiDateTimeFormat::isArabicLocaleUi(QLocale(QLocale::Arabic)));
        QVERIFY(!UiDateTimeFormat::isArabicLocaleUi(QLocale(QLocale::English)));
    }

    void normalizeDial_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("empty") << "" << "";
        // Blank and hyphen are dropped and the leading 00 turns into a plus: 00 970-59 becomes
        // 0097059 and then +97059.
        QTest::newRow("double zero with blank and hyphen") << "00 970-59" << "+97059";
        QTest::newRow("double zero") << "0097059" << "+97059";
        QTest::newRow("plus with blank") << "+ 1-202" << "+1202";
        QTest::newRow("late plus dropped") << "12+56" << "+1256";
        QTest::newRow("no plus") << "970" << "+970";
        QTest::newRow("two plus") << "++44" << "+44";
        QTest::newRow("letter dropped") << "+4a4" << "+44";
        // Text without digits leaves a bare plus, while blank input stays empty. The next test
        // shows that a bare plus is no likely code.
        QTest::newRow("letters only") << "abc" << "+";
    }
    void normalizeDial() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(normalizeInternationalDial(input), expected);
    }

    void likelyDial_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("expected");
        QTest::newRow("lone plus") << "+" << false;
        QTest::newRow("one digit") << "+1" << true;
        // One to fifteen digits after the plus are accepted; the next row goes one over.
        QTest::newRow("15 digits") << "+123456789012345" << true;
        QTest::newRow("16 digits") << "+1234567890123456" << false;
        QTest::newRow("letter") << "+12a" << false;
        QTest::newRow("no plus") << "970" << false;
        // These count as digits in Unicode, so the check has to ask for 0 to 9 and not for digits
        // in general.
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("+٩٧٠") << false;
    }
    void likelyDial() {
        QFETCH(QString, input);
        QFETCH(bool, expected);
        QCOMPARE(isLikelyInternationalDial(input), expected);
    }

    void countries() {
        QCOMPARE(DialCodeTable::authDialCodeOptions().size(), 76);
        QCOMPARE(DialCodeTable::countries().size(), 76);
        // The two tables must keep the same codes in the same order, index by index.
        for (int i = 0; i < 76; ++i) {
            QCOMPARE(DialCodeTable::authDialCodeOptions()[i].code, DialCodeTable::countries()[i].dial);
        }
        QCOMPARE(countryFromDial(QStringLiteral("970"))->iso, QStringLiteral("ps"));
        QCOMPARE(countryFromDial(QStringLiteral("  +970  "))->nameEn, QStringLiteral("Palestine"));
        // Several countries share +1 and +7; the lookup has to answer with one fixed country for
        // each.
        QCOMPARE(countryFromDial(QStringLiteral("+1"))->nameEn, QStringLiteral("United States"));
        QCOMPARE(countryFromDial(QStringLiteral("+7"))->nameEn, QStringLiteral("Russia"));
        // A missing plus and outer blanks are forgiven, but a 00 prefix is not, so callers have to
        // normalize such input first.
        QVERIFY(!countryFromDial(QStringLiteral("00970")));
        QVERIFY(!countryFromDial(QStringLiteral("")));
        // The option list names +1 differently from the country table, although the codes line up.
        QCOMPARE(InternationalDial::optionForCode(QStringLiteral("+1"))->nameEn, QStringLiteral("USA / Canada"));
        QVERIFY(!InternationalDial::optionForCode(QStringLiteral("+354")));
    }

    void searchCodes() {
        // A blank search is no filter and gives the whole list.
        QCOMPARE(InternationalDial::search(QStringLiteral("  ")).size(), 76);
        const auto byCode = InternationalDial::search(QStringLiteral("970"));
        QVERIFY(std::any_of(byCode.begin(), byCode.end(), [](const auto& o) { return o.code == "+970"; }));
        const auto united = InternationalDial::search(QStringLiteral("United"));
        QStringList codes;
        for (const auto& o : united) {
            codes << o.code;
        }
        // The order of the hits is checked too. +1 is missing because its option reads USA /
        // Canada, without the word searched for.
        QCOMPARE(codes, (QStringList{QStringLiteral("+971"), QStringLiteral("+44")}));
        QCOMPARE(InternationalDial::search(QString::fromUtf8("فلسطين")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestUiKitLogic)
#include "tst_ui_kit_logic.moc"

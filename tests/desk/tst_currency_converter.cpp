/*
 * Checks the currency converter's arithmetic on typed text, its input filter and the choice it
 * remembers, together with two unrelated desk helpers: the live clock's week, day and hand angles,
 * and the help catalogue's search. Most calls are static functions given plain values, so no
 * shared set-up is needed beyond the language. Only the tests of the remembered choice use a
 * preference store, each in its own temporary folder.
 */
#include "desk/currency_converter.h"
#include "desk/desk_preference_store.h"
#include "desk/help_faq_catalog.h"
#include "desk/live_clock_face.h"
#include "l10n/app_locale_state.h"

#include <QTemporaryDir>
#include <QtTest>

// The converter's arithmetic and memory, and the other desk tables: the live
// clock's week and day numbers and hands, and the help catalogue's search.
class TestCurrencyConverter : public QObject {
    Q_OBJECT
private slots:
    // The help texts and search words below are compared in English, and the catalogue follows the
    // language of the process.
    void initTestCase() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::English); }

    void conversion_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("inverse");
        // The em dash stands for "no value": conversion() puts it in where compute() returns an
        // empty result or inverse.
        const QString dash = QString(QChar(0x2014));
        QTest::newRow("100 at 3.75") << "100" << "3.75" << "375" << "0.266667";
        QTest::newRow("comma rate") << "1" << "3,5" << "3.5" << "0.285714";
        // A comma is read as a decimal point and not as a thousands separator, so this amount is a
        // little over one.
        QTest::newRow("comma amount") << "1,234" << "1" << "1.234" << "1";
        QTest::newRow("rate 128") << "1" << "128" << "128" << "0.007813";
        // Amount and rate are treated differently. An empty or unreadable amount counts as 0 and
        // the inverse is still given, while an empty, unreadable or zero rate leaves both values
        // empty.
        QTest::newRow("empty amount") << "" << "2" << "0" << "0.5";
        QTest::newRow("rate 0") << "5" << "0" << dash << dash;
        QTest::newRow("lone point") << "5" << "." << dash << dash;
        QTest::newRow("empty rate") << "1" << "" << dash << dash;
        QTest::newRow("two points") << "1.2.3" << "2" << "0" << "0.5";
        // Both values are rounded to six decimals: 1 / 0.3333333 is about 3.0000003 and is shown
        // as 3.
        QTest::newRow("thirds") << "1" << "0.3333333" << "0.333333" << "3";
    }
    void conversion() {
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, result);
        QFETCH(QString, inverse);
        const auto out = CurrencyConverter::compute(amount, rate);
        const QString dash = QString(QChar(0x2014));
        QCOMPARE(out.result ? CurrencyConverter::formatNum(*out.result) : dash, result);
        QCOMPARE(out.inverse ? CurrencyConverter::formatNum(*out.inverse) : dash, inverse);
    }

    void inputFilter() {
        // The letter, the minus sign and the Arabic-Indic digit are dropped, but both the comma
        // and the point stay. The filter looks at single characters and does not make sure that
        // the text is a valid number.
        QCOMPARE(CurrencyConverter::filterInput(QStringLiteral("1a-2,5.") + QChar(0x0663)), QStringLiteral("12,5."));
        QCOMPARE(CurrencyConverter::storeCodeShown(QStringLiteral("  ")), QString(QChar(0x2014)));
        QCOMPARE(CurrencyConverter::storeCodeShown(QStringLiteral(" SAR ")), QStringLiteral("SAR"));
    }

    // A stored code is trimmed and put in upper case before it is looked up; one that is not in
    // the list falls back to USD.
    void rememberedChoice_data() {
        QTest::addColumn<QString>("storedCode");
        QTest::addColumn<QString>("code");
        QTest::newRow("lower case with blank") << " gbp" << "GBP";
        QTest::newRow("not in the list") << "XAU" << "USD";
        QTest::newRow("two letters") << "US" << "USD";
    }
    void rememberedChoice() {
        QFETCH(QString, storedCode);
        QFETCH(QString, code);
        QTemporaryDir dir;
        DeskPreferenceStore store(dir.filePath(QStringLiteral("prefs.json")));
        QVERIFY(!store.setString(QString::fromLatin1(CurrencyConverter::kForeignKey), storedCode));
        QCOMPARE(CurrencyConverter::load(store).foreignCode, code);
    }

    void saveAndReopen() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.json"));
        DeskPreferenceStore store(path);
        // Nothing has been saved yet, so loading from a path without a file must give an empty
        // rate instead of failing.
        QCOMPARE(CurrencyConverter::load(store).rateText, QString());
        CurrencyConverter::save(store, QStringLiteral("EUR"), QStringLiteral(" 4,1 "));
        DeskPreferenceStore again(path);
        const auto remembered = CurrencyConverter::load(again);
        QCOMPARE(remembered.foreignCode, QStringLiteral("EUR"));
        QCOMPARE(remembered.rateText, QStringLiteral("4,1"));
        // Reads the stored text directly, which shows that the blanks were removed on saving and
        // not just on loading. The comma is kept as typed.
        QCOMPARE(again.getString(QString::fromLatin1(CurrencyConverter::kRateKey)).value_or(QString()),
                 QStringLiteral("4,1"));
    }

    // Weeks run from Sunday to Saturday, and week 1 is the one that holds 1 January, so the last
    // days of December can belong to week 1 of the next year. 1 January 2026 is a Thursday, so
    // that week already starts on Sunday 28 December 2025. ISO week numbers, as QDate::weekNumber
    // gives them, differ: 1 January 2023 would be week 52.
    void weekAndDay_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("week");
        QTest::addColumn<int>("day");
        QTest::newRow("1 January 2026") << QDate(2026, 1, 1) << 1 << 1;
        QTest::newRow("Saturday 3 January 2026") << QDate(2026, 1, 3) << 1 << 3;
        QTest::newRow("Sunday 4 January 2026") << QDate(2026, 1, 4) << 2 << 4;
        QTest::newRow("Saturday 27 December 2025") << QDate(2025, 12, 27) << 52 << 361;
        QTest::newRow("Sunday 28 December 2025") << QDate(2025, 12, 28) << 1 << 362;
        QTest::newRow("Wednesday 31 December 2025") << QDate(2025, 12, 31) << 1 << 365;
        QTest::newRow("31 December 2024 (leap)") << QDate(2024, 12, 31) << 1 << 366;
        QTest::newRow("Sunday 1 January 2023") << QDate(2023, 1, 1) << 1 << 1;
        QTest::newRow("Saturday 30 December 2023") << QDate(2023, 12, 30) << 52 << 364;
        QTest::newRow("Sunday 31 December 2023") << QDate(2023, 12, 31) << 1 << 365;
    }
    void weekAndDay() {
        QFETCH(QDate, date);
        QFETCH(int, week);
        QFETCH(int, day);
        QCOMPARE(LiveClockFace::weekOfYear(date), week);
        QCOMPARE(LiveClockFace::dayOfYear(date), day);
    }

    void hands_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<double>("hour");
        QTest::addColumn<double>("minute");
        QTest::addColumn<double>("second");
        QTest::newRow("03:00:00") << QTime(3, 0, 0) << 90.0 << 0.0 << 0.0;
        QTest::newRow("12:30:00") << QTime(12, 30, 0) << 15.0 << 180.0 << 0.0;
        QTest::newRow("00:00:00") << QTime(0, 0, 0) << 0.0 << 0.0 << 0.0;
        // The hour hand moves with the minutes but not with the seconds: 10 × 30 + 10 × 0.5 = 305.
        // The minute hand does move with the seconds: 10 × 6 + 30 × 0.1 = 63.
        QTest::newRow("10:10:30") << QTime(10, 10, 30) << 305.0 << 63.0 << 180.0;
    }
    void hands() {
        QFETCH(QTime, time);
        QFETCH(double, hour);
        QFETCH(double, minute);
        QFETCH(double, second);
        QCOMPARE(LiveClockFace::hourAngle(time), hour);
        QCOMPARE(LiveClockFace::minuteAngle(time), minute);
        QCOMPARE(LiveClockFace::secondAngle(time), second);
    }

    void helpCatalogue() {
        // One of the six categories is left out of the desktop catalogue, so the counts below
        // change when a category or question is added.
        QCOMPARE(HelpFaqCatalog::allCategories().size(), 6);
        const auto desktop = HelpFaqCatalog::desktopCatalog();
        QCOMPARE(desktop.size(), 5);
        QCOMPARE(HelpFaqCatalog::itemCount(desktop), 14);
        QCOMPARE(desktop.first().title, QStringLiteral("Sales & purchases"));
        // Counts matches instead of stopping at the first, so the question must appear exactly
        // once across the categories, with the desktop wording in its answer.
        int previews = 0;
        for (const auto& c : desktop) {
            for (const auto& i : c.items) {
                if (i.question == QLatin1String("How do I preview an older invoice?")) {
                    ++previews;
                    QVERIFY(i.answer.contains(QLatin1String("recent-invoices ribbon")));
                }
            }
        }
        QCOMPARE(previews, 1);
        // The search ignores case, and categories without a match are left out instead of being
        // returned empty.
        const auto backup = HelpFaqCatalog::filtered(desktop, QStringLiteral("BACKUP"));
        QCOMPARE(backup.size(), 2);
        QCOMPARE(HelpFaqCatalog::itemCount(backup), 4);
        // A query of blanks counts as no filter and returns all five categories.
        QCOMPARE(HelpFaqCatalog::filtered(desktop, QStringLiteral("   ")).size(), 5);
        // The Arabic word finds nothing while the language is English, so the search covers only
        // the texts in the current language.
        QVERIFY(HelpFaqCatalog::filtered(desktop, QString::fromUtf8("نسخة")).isEmpty());
        // The plus sign, blanks and hyphen are stripped so that only digits follow the base
        // address.
        QCOMPARE(HelpFaqCatalog::chatAddress(QStringLiteral("https://wa.me/"), QStringLiteral("+970 59-900 0000")),
                 QStringLiteral("https://wa.me/970599000000"));
    }
};

QTEST_GUILESS_MAIN(TestCurrencyConverter)
#include "tst_currency_converter.moc"

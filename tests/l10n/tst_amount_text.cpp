// The one rule of amounts (number, sign, currency, reading direction) and
// the English names of the records the program creates itself.
#include "identity/user_account_constants.h"
#include "l10n/amount_text.h"
#include "l10n/app_locale_state.h"
#include "l10n/built_in_name_text.h"
#include "posting/transactions/transaction_walk_in_partners.h"
#include "storage/schema/warehouse_schema.h"

#include <QtTest>
#include <limits>

namespace {
// The left-to-right mark, U+200E, and below it the right-to-left mark, U+200F. Both are invisible,
// so the expected texts add them by name; typed into a literal, a missing mark could not be seen
// when a comparison fails.
const QString kLrm(QChar(0x200E));
const QString kRlm(QChar(0x200F));
} // namespace

// Compares whole strings, invisible marks included, since a misplaced mark shows on screen as a
// sign on the wrong side of the number. Some tables pass the direction or the language as an
// argument; the other tests switch the shared AppLocaleState and check that the same call then
// reads differently.
class TestAmountText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // AppLocaleState is one shared instance and some tests leave it in English, so it is reset
    // before each test function and each data row. The rows that expect Arabic depend on this.
    void init() { AppLocaleState::instance().resetForTesting(); }

    void money_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<QString>("expected");
        const QString dollar = QStringLiteral("دولار");
        QTest::newRow("ar positive arabic word") << 1500.0 << dollar << 2 << true << QStringLiteral("1,500.00 دولار");
        // Just the direction is left-to-right here; the interface language is still the reset one,
        // so the currency keeps its Arabic name.
        QTest::newRow("en positive arabic word") << 1500.0 << dollar << 2 << false << QStringLiteral("1,500.00 دولار");
        // A negative number is wrapped in left-to-right marks together with its minus, which keeps
        // the minus at the left of the digits inside right-to-left text.
        QTest::newRow("ar negative") << -80.7 << dollar << 2 << true << kLrm + "-80.70" + kLrm + " دولار";
        QTest::newRow("en negative") << -64.95 << dollar << 2 << false << kLrm + "-64.95" + kLrm + " دولار";
        QTest::newRow("ar latin code") << 12.5 << QStringLiteral("USD") << 2 << true << QStringLiteral("12.50 USD");
        QTest::newRow("en latin code") << 12.5 << QStringLiteral("USD") << 2 << false << QStringLiteral("12.50 USD");
        // After a marked number in right-to-left text, a Latin currency gets a right-to-left mark
        // in front, which keeps it from joining the number's left-to-right run. The positive row
        // above has no marks at all.
        QTest::newRow("ar negative latin code")
            << -1234567.5 << QStringLiteral("USD") << 2 << true << kLrm + "-1,234,567.50" + kLrm + " " + kRlm + "USD";
        QTest::newRow("no currency") << -3.0 << QString() << 2 << true << kLrm + "-3.00" + kLrm;
        // A currency of blanks counts as none, so no space trails the number.
        QTest::newRow("blank currency") << 3.0 << QStringLiteral("  ") << 0 << false << QStringLiteral("3");
        // The sign is chosen after rounding: -0.001 becomes 0.00 at two decimals, so neither a
        // minus nor marks are written.
        QTest::newRow("tiny negative has no sign") << -0.001 << dollar << 2 << true << QStringLiteral("0.00 دولار");
        // -2.5 is an exact tie in binary; rounding half to even would give -2.
        QTest::newRow("half away from zero") << -2.5 << QString() << 0 << false << kLrm + "-3" + kLrm;
        QTest::newRow("three decimals") << 1.2345 << QStringLiteral("JOD") << 3 << false << QStringLiteral("1.235 JOD");
        // NaN is written as zero and the currency is kept.
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << dollar << 2 << false
                             << QStringLiteral("0.00 دولار");
        QTest::newRow("currency trimmed") << 5.0 << QStringLiteral(" دولار ") << 2 << true << QStringLiteral("5.00 دولار");
    }
    void money() {
        QFETCH(double, amount);
        QFETCH(QString, currency);
        QFETCH(int, decimals);
        QFETCH(bool, rtl);
        QFETCH(QString, expected);
        QCOMPARE(AmountText::money(amount, currency, decimals, rtl ? Qt::RightToLeft : Qt::LeftToRight), expected);
    }

    // An Arabic currency name reads by its English name in English; codes
    // and Arabic pass as written.
    void currencyForLanguage_data() {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dollar in english") << QStringLiteral("دولار") << true << QStringLiteral("dollars");
        QTest::newRow("pound in english") << QStringLiteral("جنيه") << true << QStringLiteral("pounds");
        QTest::newRow("dollar in arabic") << QStringLiteral("دولار") << false << QStringLiteral("دولار");
        QTest::newRow("code in english") << QStringLiteral("JOD") << true << QStringLiteral("JOD");
        // An Arabic name without a known English one yields an empty text rather than the Arabic
        // name, so a caller must expect no currency at all.
        QTest::newRow("unknown arabic name in english") << QStringLiteral("تومان") << true << QString();
        QTest::newRow("padded name") << QStringLiteral(" يورو ") << true << QStringLiteral("euros");
    }
    void currencyForLanguage() {
        QFETCH(QString, currency);
        QFETCH(bool, english);
        QFETCH(QString, expected);
        QCOMPARE(AmountText::currencyForLanguage(currency, english), expected);
    }

    // The interface language also names the currency.
    void englishInterfaceNamesTheCurrencyInEnglish() {
        QCOMPARE(AmountText::money(1500, QStringLiteral("دولار"), 2), QStringLiteral("1,500.00 دولار"));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        QCOMPARE(AmountText::money(1500, QStringLiteral("دولار"), 2), QStringLiteral("1,500.00 dollars"));
    }

    // A movement's amount carries its sign at the number's left: money in
    // with a plus, money out with a minus, nothing with neither.
    void signedAmountsKeepTheirSignAtTheLeft_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("expected");
        QTest::newRow("in, arabic") << 12.25 << false << kLrm + "+12.25" + kLrm + " دولار";
        QTest::newRow("out, arabic") << -20.0 << false << kLrm + "-20.00" + kLrm + " دولار";
        // 0.001 rounds to 0.00, and an amount that shows as zero gets neither a plus nor marks.
        QTest::newRow("none") << 0.001 << false << QStringLiteral("0.00 دولار");
        QTest::newRow("in, english") << 12.25 << true << kLrm + "+12.25" + kLrm + " dollars";
    }
    void signedAmountsKeepTheirSignAtTheLeft() {
        QFETCH(double, amount);
        QFETCH(bool, english);
        QFETCH(QString, expected);
        if (english) {
            AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        }
        QCOMPARE(AmountText::signedMoney(amount, QStringLiteral("دولار"), 2), expected);
    }

    // Without a direction the interface language decides.
    void followsTheInterfaceLanguage() {
        // The reset language is Arabic, so the text is right-to-left and USD gets its mark; after
        // the switch to English the same call writes it without.
        QCOMPARE(AmountText::money(-2, QStringLiteral("USD"), 2), kLrm + "-2.00" + kLrm + " " + kRlm + "USD");
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        QCOMPARE(AmountText::money(-2, QStringLiteral("USD"), 2), kLrm + "-2.00" + kLrm + " USD");
    }

    // A number written elsewhere is held to the same rule once, however
    // often it passes through.
    void numberRunIsStable_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("negative") << QStringLiteral("-80.70") << kLrm + "-80.70" + kLrm;
        QTest::newRow("already marked") << kLrm + "-80.70" + kLrm << kLrm + "-80.70" + kLrm;
        QTest::newRow("positive") << QStringLiteral("80.70") << QStringLiteral("80.70");
        QTest::newRow("blanks") << QStringLiteral(" -1 ") << kLrm + "-1" + kLrm;
        QTest::newRow("plus") << QStringLiteral("+12.25") << kLrm + "+12.25" + kLrm;
    }
    void numberRunIsStable() {
        QFETCH(QString, number);
        QFETCH(QString, expected);
        QCOMPARE(AmountText::numberRun(number), expected);
        // A second pass must add nothing: -80.70 stays inside one pair of marks instead of gaining
        // another.
        QCOMPARE(AmountText::numberRun(AmountText::numberRun(number)), expected);
        // Stripping the marks has to give back the bare number, so " -1 " comes back as "-1",
        // without its blanks.
        QCOMPARE(AmountText::withoutMarks(expected), number.trimmed().remove(kLrm));
    }

    void builtInNames_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("english");
        // The built-in names are taken from the functions that supply them, so a renamed default
        // that the English names do not follow fails here.
        QTest::newRow("walk-in customer") << TransactionWalkInPartners::walkInCustomerName() << QStringLiteral("Walk-in customer");
        QTest::newRow("walk-in supplier") << TransactionWalkInPartners::walkInSupplierName() << QStringLiteral("Walk-in supplier");
        QTest::newRow("main warehouse") << WarehouseSchema::defaultWarehouseName() << QStringLiteral("Main warehouse");
        QTest::newRow("main warehouse (accounts)") << UserAccountConstants::defaultWarehouseName()
                                                   << QStringLiteral("Main warehouse");
        QTest::newRow("main branch") << UserAccountConstants::defaultBranchName() << QStringLiteral("Main branch");
        QTest::newRow("manager") << UserAccountConstants::defaultOwnerFullName() << QStringLiteral("Admin");
        QTest::newRow("stored with blanks") << " " + WarehouseSchema::defaultWarehouseName() + " "
                                            << QStringLiteral("Main warehouse");
        QTest::newRow("renamed warehouse") << QStringLiteral("مخزن الفرع") << QStringLiteral("مخزن الفرع");
        QTest::newRow("customer's own name") << QStringLiteral("Ahmad") << QStringLiteral("Ahmad");
        QTest::newRow("empty") << QString() << QString();
    }
    // The stored Arabic names are the ones the program writes, and each
    // shows its English name in English and stays as stored in Arabic.
    void builtInNames() {
        QFETCH(QString, stored);
        QFETCH(QString, english);
        QCOMPARE(BuiltInNameText::display(stored, AppLocaleState::Language::English), english);
        // A row counts as built in when its two columns differ. That also fits the padded row,
        // which is recognised despite its blanks and shown in Arabic without them, while other
        // names come back untouched.
        const bool builtIn = english != stored;
        QCOMPARE(BuiltInNameText::isBuiltIn(stored), builtIn);
        QCOMPARE(BuiltInNameText::display(stored, AppLocaleState::Language::Arabic),
                 builtIn ? stored.trimmed() : stored);
    }
};

QTEST_GUILESS_MAIN(TestAmountText)
#include "tst_amount_text.moc"

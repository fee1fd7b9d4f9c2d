// What the home decides as it opens: the module a "Start on" preference
// opens after sign-in, the name the app bar shows for a cloud account, and
// what the desk tools are handed from the store settings.
#include "home/home_cloud_account_name.h"
#include "home/home_desk_tool_inputs.h"
#include "home/home_startup_screen.h"

#include <QtTest>

namespace {
// Stands in for an empty optional, so a test can compare one plain string whether or not the code
// under test returned a value.
const QString kNone = QStringLiteral("(none)");
}

class TstHomeStartRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Blanks are trimmed and Latin letters go up before the value is judged, so "  ils " becomes
    // "ILS". Three blanks trim down to nothing and take the same default word as an empty setting.
    // Qt Test reads these narrow literals as UTF-8, which the Arabic rows depend on.
    void converterCurrencyCode_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("handed");
        QTest::addRow("a code as stored") << "SAR" << "SAR";
        QTest::addRow("blanks go, letters go up") << "  ils " << "ILS";
        QTest::addRow("a word is kept") << " دينار " << "دينار";
        QTest::addRow("empty gives the default word") << "" << "دولار";
        QTest::addRow("blank gives the default word") << "   " << "دولار";
    }
    void converterCurrencyCode() {
        QFETCH(QString, stored);
        QFETCH(QString, handed);
        QCOMPARE(HomeDeskToolInputs::converterCurrencyCode(stored), handed);
    }
    // The mapping is a lookup on the exact screen name, not a pass-through: "sale" becomes
    // "sales", yet "sales" itself, being a module key, finds nothing. Unknown, differently cased
    // and empty names end in an empty optional rather than a fallback module.
    void startupScreenModule_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("module");
        QTest::addRow("sale opens the sales tile") << "sale" << "sales";
        QTest::addRow("purchase opens the purchases tile") << "purchase" << "purchases";
        QTest::addRow("inventory") << "inventory" << "inventory";
        QTest::addRow("cash") << "cash" << "cash";
        QTest::addRow("expense opens the expenses tile") << "expense" << "expenses";
        QTest::addRow("the home opens nothing") << "home" << kNone;
        QTest::addRow("a module key is not a screen") << "sales" << kNone;
        QTest::addRow("names are exact") << "Sale" << kNone;
        QTest::addRow("blank") << "" << kNone;
    }
    void startupScreenModule() {
        QFETCH(QString, screen);
        QFETCH(QString, module);
        QCOMPARE(HomeStartupScreen::moduleKey(screen).value_or(kNone), module);
    }

    void cloudAccountName_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("shown");
        // This row carries a usable name and e-mail on purpose, but they are not copied anywhere
        // when signedIn is false, so the missing account alone decides the result.
        QTest::addRow("no account") << false << "Mona Ali" << "mona@example.com" << kNone;
        QTest::addRow("full name first, trimmed") << true << "  Mona Ali " << "mona@example.com" << "Mona Ali";
        QTest::addRow("blank name falls to the e-mail") << true << "   " << " mona@example.com " << "mona@example.com";
        QTest::addRow("nothing to show") << true << "" << "  " << kNone;
    }
    void cloudAccountName() {
        QFETCH(bool, signedIn);
        QFETCH(QString, fullName);
        QFETCH(QString, email);
        QFETCH(QString, shown);
        // Stays empty for a signed-out row. An account with blank fields is a different input,
        // though both end up as kNone.
        std::optional<SubscriberAuthSession> account;
        if (signedIn) {
            account = SubscriberAuthSession{};
            account->fullName = fullName;
            account->email = email;
        }
        QCOMPARE(HomeCloudAccountName::displayName(account).value_or(kNone), shown);
    }
};

QTEST_GUILESS_MAIN(TstHomeStartRules)
#include "tst_home_start_rules.moc"

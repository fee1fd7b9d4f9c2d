/*
 * Drives the desk calculator with key presses and compares what it displays and remembers. Most
 * cases are rows of key words that press() turns into engine calls on a fresh CalculatorEngine,
 * after which the display and, where given, the newest history line are compared. Other tests go
 * in through keyboard events and through the keypad's own key list, so the three ways of entering
 * keys are covered. The last test checks the number formatting by itself, without an engine.
 */
#include "desk/calculator_engine.h"
#include "desk/desk_number_text.h"
#include "l10n/app_locale_state.h"

#include <QtTest>

// Key sequences are written as blank-separated words: digits and "." are
// typed one character each ("12" types 1 then 2); "+ - x /" are the
// operators, "=" equals, "%" percent, "tax", "disc", "sign", "bs", "ac",
// "mc", "mr", "m+", "m-" the other keys.
namespace {

// Works on the engine as it stands, so a test can call it several times and look at the state in
// between. A word that matches no key name is typed character by character, so a misspelt name in
// a row does not fail here but reaches digit() as single characters.
void press(CalculatorEngine& calc, const QString& sequence) {
    for (const QString& word : sequence.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word == QLatin1String("+")) calc.setOp(CalculatorEngine::kPlus);
        else if (word == QLatin1String("-")) calc.setOp(CalculatorEngine::kMinus);
        else if (word == QLatin1String("x")) calc.setOp(CalculatorEngine::kTimes);
        else if (word == QLatin1String("/")) calc.setOp(CalculatorEngine::kDivide);
        else if (word == QLatin1String("=")) calc.equals();
        else if (word == QLatin1String("%")) calc.percent();
        else if (word == QLatin1String("tax")) calc.applyTax();
        else if (word == QLatin1String("disc")) calc.applyDiscount();
        else if (word == QLatin1String("sign")) calc.toggleSign();
        else if (word == QLatin1String("bs")) calc.backspace();
        else if (word == QLatin1String("ac")) calc.clear();
        else if (word == QLatin1String("mc")) calc.memoryClear();
        else if (word == QLatin1String("mr")) calc.memoryRecall();
        else if (word == QLatin1String("m+")) calc.memoryAdd();
        else if (word == QLatin1String("m-")) calc.memorySubtract();
        else for (const QChar ch : word) calc.digit(ch);
    }
}

} // namespace

class TestCalculatorEngine : public QObject {
    Q_OBJECT
private slots:
    // Expected texts such as "Error" and "Tax 15%" are English and the language is shared by the
    // whole process, so it is set once before the first test.
    void initTestCase() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::English); }

    void keySequences_data() {
        QTest::addColumn<double>("tax");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("newestHistory");
        // An empty history text means that the history is not checked, not that it must be empty:
        // the 10^20 row presses equals and still uses it.
        const QString none;
        // Each operator first works out the pending one: 2 + 3 gives 5, then 5 × 4 gives 20. The
        // history line holds only the last step, not the whole chain.
        QTest::newRow("left to right, no precedence") << 0.0 << "2 + 3 x 4 =" << "20" << QString::fromUtf8("5 × 4 = 20");
        QTest::newRow("subtraction chains") << 0.0 << "10 - 4 - 3 =" << "3" << QString::fromUtf8("6 − 3 = 3");
        QTest::newRow("equals takes the display again") << 0.0 << "5 + =" << "10" << "5 + 5 = 10";
        // The first equals clears the pending operator, so the second finds nothing to do and the
        // display stays at 10, not 15.
        QTest::newRow("second equals repeats nothing") << 0.0 << "5 + = =" << "10" << "5 + 5 = 10";
        QTest::newRow("division by zero") << 0.0 << "7 / 0 =" << "Error" << QString::fromUtf8("7 ÷ 0 = Error");
        QTest::newRow("digit after error starts afresh") << 0.0 << "7 / 0 = 4" << "4" << QString::fromUtf8("7 ÷ 0 = Error");
        // In the error state the plus is dropped, 3 starts a new number, and equals has no
        // operator to apply, so the history still begins with the division.
        QTest::newRow("operator in error does nothing") << 0.0 << "7 / 0 = + 3 =" << "3" << QString::fromUtf8("7 ÷ 0 = Error");
        QTest::newRow("tax at the store rate") << 15.0 << "100 tax" << "115" << none;
        // With no store rate the tax key divides by 100 instead of adding nothing: 50 becomes 0.5.
        QTest::newRow("tax at rate 0 is percent") << 0.0 << "50 tax" << "0.5" << none;
        // The discount is ten percent and does not depend on the tax rate: 80 - 8 = 72.
        QTest::newRow("fixed discount") << 0.0 << "80 disc" << "72" << none;
        // Percent divides the shown number by 100 and takes no share of the first operand: 10
        // becomes 0.1, so the sum is 200.1 and not 220.
        QTest::newRow("percent keeps the pending sum") << 0.0 << "200 + 10 % =" << "200.1" << "200 + 0.1 = 200.1";
        QTest::newRow("ten decimals") << 0.0 << "1 / 3 =" << "0.3333333333" << QString::fromUtf8("1 ÷ 3 = 0.3333333333");
        QTest::newRow("rounded up at ten") << 0.0 << "2 / 3 =" << "0.6666666667" << QString::fromUtf8("2 ÷ 3 = 0.6666666667");
        // After equals the engine goes on with the ten shown decimals, and 0.3333333333 × 3 is
        // 0.9999999999. The next row chains without equals, keeps the full value and reaches 1,
        // though its history line shows the rounded operand.
        QTest::newRow("result goes on as shown") << 0.0 << "1 / 3 = x 3 =" << "0.9999999999" << QString::fromUtf8("0.3333333333 × 3 = 0.9999999999");
        QTest::newRow("chain keeps the unrounded value") << 0.0 << "1 / 3 x 3 =" << "1" << QString::fromUtf8("0.3333333333 × 3 = 1");
        QTest::newRow("0.1 + 0.2") << 0.0 << ".1 + .2 =" << "0.3" << "0.1 + 0.2 = 0.3";
        // Whole numbers are written out in full up to here; from 10^21, in the next row, the
        // exponent form takes over.
        QTest::newRow("10^20 written out") << 0.0 << "10000000000 x 10000000000 =" << "100000000000000000000" << none;
        QTest::newRow("10^21 exponential") << 0.0 << "10000000000 x 10000000000 = x 10 =" << "1e+21" << none;
        // Recalling the empty memory shows 0 and also drops the waiting "5 +", so equals has
        // nothing to add.
        QTest::newRow("MR drops the pending sum") << 0.0 << "5 + mr =" << "0" << none;
        QTest::newRow("point first") << 0.0 << "." << "0." << none;
        QTest::newRow("second point ignored") << 0.0 << "1.2.3" << "1.23" << none;
        QTest::newRow("no leading zero") << 0.0 << "07" << "7" << none;
        QTest::newRow("sign on zero does nothing") << 0.0 << "sign" << "0" << none;
        // Changing the sign of a result makes it an entry that can be edited, so 3 is appended to
        // -5 instead of starting a new number.
        QTest::newRow("sign on a result, digit appends") << 0.0 << "2 + 3 = sign 3" << "-53" << "2 + 3 = 5";
        QTest::newRow("backspace after equals does nothing") << 0.0 << "2 + 3 = bs" << "5" << "2 + 3 = 5";
        QTest::newRow("backspace on one digit") << 0.0 << "7 bs" << "0" << none;
        // Backspace on -5 leaves only the minus sign, which equals must read as 0 and not as an
        // invalid number.
        QTest::newRow("lone minus counts as 0") << 0.0 << "9 + 5 sign bs =" << "9" << "9 + 0 = 9";
        // After m+ the next digit starts a new number: 12 + 3 = 15. If it were appended, the
        // second m+ would add 123.
        QTest::newRow("memory add and recall") << 0.0 << "12 m+ 3 m+ ac mr" << "15" << none;
        QTest::newRow("memory subtract") << 0.0 << "12 m+ 20 m- mr" << "-8" << none;
        QTest::newRow("operator replaces the pending one") << 0.0 << "8 + x 2 =" << "16" << QString::fromUtf8("8 × 2 = 16");
        // The value is about -1e-11, which rounds to nothing at ten decimals but keeps its sign. A
        // true minus zero is written as "0"; see numberForm_data.
        QTest::newRow("tiny negative shows -0") << 0.0 << "0.00000000001 sign + 0 =" << "-0" << none;
    }

    void keySequences() {
        QFETCH(double, tax);
        QFETCH(QString, keys);
        QFETCH(QString, display);
        QFETCH(QString, newestHistory);
        CalculatorEngine calc(tax);
        press(calc, keys);
        QCOMPARE(calc.display(), display);
        if (!newestHistory.isEmpty()) {
            QVERIFY(!calc.history().isEmpty());
            QCOMPARE(calc.history().first(), newestHistory);
        }
    }

    void historyKeepsFourWithoutDuplicates() {
        CalculatorEngine calc;
        // The second 1 + 1 gives a line that is already listed. It moves to the front instead of
        // being added again, so four sums leave three lines.
        press(calc, "1 + 1 = 2 + 2 = 3 + 3 = 1 + 1 =");
        QCOMPARE(calc.history(), QStringList({"1 + 1 = 2", "3 + 3 = 6", "2 + 2 = 4"}));
        press(calc, "4 + 4 = 5 + 5 =");
        QCOMPARE(calc.history().size(), 4);
        QCOMPARE(calc.history().first(), QStringLiteral("5 + 5 = 10"));
        // Two more sums make five lines, and the oldest, 2 + 2, falls off the end.
        QVERIFY(!calc.history().contains(QStringLiteral("2 + 2 = 4")));
        // The line was never calculated by this engine: the result is taken from the text after
        // the equals sign, and no lookup in the history is needed.
        calc.reuseHistory(QStringLiteral("12 × 3 = 36"));
        QCOMPARE(calc.display(), QStringLiteral("36"));
        QVERIFY(!calc.pendingOp());
    }

    void expressionAndPreview() {
        CalculatorEngine calc;
        press(calc, "12 x");
        QCOMPARE(calc.expressionLine(), QString::fromUtf8("12 ×"));
        // Right after the operator there is no second operand yet, so there is nothing to preview,
        // although equals would take the shown 12 again.
        QVERIFY(!calc.livePreview());
        press(calc, "3");
        QCOMPARE(calc.livePreview().value_or(QString()), QStringLiteral("= 36"));
        CalculatorEngine div;
        press(div, "5 / 0");
        // A division by zero gives no preview at all instead of an error text while the user is
        // still typing.
        QVERIFY(!div.livePreview());
    }

    // Keys and texts are paired by index and must be equally long. The last column counts the
    // events that handleKey should report as ignored.
    void keyboard_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("display");
        QTest::addColumn<int>("ignored");
        QTest::newRow("hyphen subtracts") << QList<int>{Qt::Key_9, Qt::Key_Minus, Qt::Key_4, Qt::Key_Return}
                                          << QStringList{"9", "-", "4", "\r"} << "5" << 0;
        QTest::newRow("star and slash") << QList<int>{Qt::Key_6, Qt::Key_Asterisk, Qt::Key_2, Qt::Key_Slash, Qt::Key_4, Qt::Key_Enter}
                                        << QStringList{"6", "*", "2", "/", "4", "\r"} << "3" << 0;
        // Only 5 gets through. The Arabic-Indic digit, the equals key and the comma are each
        // reported as ignored; Return and Enter act as equals in the rows above.
        QTest::newRow("arabic-indic digits and = ignored")
            << QList<int>{0, Qt::Key_Equal, Qt::Key_Comma, Qt::Key_5}
            << QStringList{QString(QChar(0x0663)), "=", ",", "5"} << "5" << 3;
        // Delete acts like backspace and does not clear: 12 becomes 1, then 13, then 1 again.
        QTest::newRow("backspace and delete") << QList<int>{Qt::Key_1, Qt::Key_2, Qt::Key_Backspace, Qt::Key_3, Qt::Key_Delete}
                                              << QStringList{"1", "2", "", "3", ""} << "1" << 0;
        QTest::newRow("percent") << QList<int>{Qt::Key_5, Qt::Key_Percent} << QStringList{"5", "%"} << "0.05" << 0;
    }

    void keyboard() {
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, texts);
        QFETCH(QString, display);
        QFETCH(int, ignored);
        CalculatorEngine calc;
        int ignoredCount = 0;
        for (int i = 0; i < keys.size(); ++i) {
            if (calc.handleKey(keys[i], texts[i]) == CalculatorEngine::KeyOutcome::ignored) {
                ++ignoredCount;
            }
        }
        QCOMPARE(calc.display(), display);
        QCOMPARE(ignoredCount, ignored);
        // Escape is checked after the count has been compared, so it does not affect the number of
        // ignored keys.
        QCOMPARE(calc.handleKey(Qt::Key_Escape, QString()), CalculatorEngine::KeyOutcome::close);
    }

    void keypadOrderAndTaxLabel() {
        CalculatorEngine calc(15);
        // The positions are fixed by the test, so a key added or moved in the list breaks these
        // indexes and the ones used with run() below.
        const auto keys = calc.keypadKeys();
        QCOMPARE(keys.size(), 25);
        QCOMPARE(keys[2].label, QStringLiteral("Tax 15%"));
        QVERIFY(keys[2].small);
        QCOMPARE(keys[8].label, CalculatorEngine::kDivide);
        QCOMPARE(keys[19].label, QStringLiteral("="));
        QCOMPARE(keys[24].label, QStringLiteral("."));
        QCOMPARE(CalculatorEngine(7.5).taxLabel(), QStringLiteral("Tax 7.5%"));
        // At rate 0 the label carries no number, matching the key's other action as a plain
        // percent.
        QCOMPARE(CalculatorEngine(0).taxLabel(), QStringLiteral("Tax"));
        // Pressing every key through the keypad runs its action.
        CalculatorEngine run(15);
        const auto pad = run.keypadKeys();
        run.run(pad[20]); // 1
        run.run(pad[23]); // 0
        run.run(pad[23]); // 0
        run.run(pad[2]);  // Tax 15%
        QCOMPARE(run.display(), QStringLiteral("115"));
    }

    void numberForm_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("minus zero") << -0.0 << 10 << "0";
        // In binary floating point 100 * 1.15 comes out just below 115, so this row shows that
        // rounding hides the error.
        QTest::newRow("115") << 100 * 1.15 << 10 << "115";
        // 1/2048 is exactly 0.00048828125 and is held exactly in a double, so the eleventh decimal
        // is a true tie. Rounding half to even would end in 2812; the expected 2813 is away from
        // zero.
        QTest::newRow("exact tie rounds away from zero") << 1.0 / 2048 << 10 << "0.0004882813";
        QTest::newRow("negative tie") << -1.0 / 2048 << 10 << "-0.0004882813";
        QTest::newRow("1e12 whole") << 1e12 << 10 << "1000000000000";
        QTest::newRow("1.5e22") << 1.5e22 << 10 << "1.5e+22";
        QTest::newRow("six decimals") << 1.0 / 128 << 6 << "0.007813";
        // Rounding at six decimals carries through all the nines to 1.000000, and the trailing
        // zeros and the point are then dropped.
        QTest::newRow("carry into the whole part") << 0.9999999 << 6 << "1";
    }
    void numberForm() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(DeskNumberText::format(value, decimals, QStringLiteral("x")), text);
    }
};

QTEST_GUILESS_MAIN(TestCalculatorEngine)
#include "tst_calculator_engine.moc"

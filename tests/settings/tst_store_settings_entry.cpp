// What the store settings screen makes of its typed fields, without the
// screen: how numbers are read and shown, every check of a save with its
// limits and its order, the values a passing save takes, and the tile
// preview line.
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "settings/dashboard_tile_preview.h"
#include "settings/store_settings_field_check.h"
#include "settings/store_settings_number_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

using L = AppLocalizations;
using N = StoreSettingsNumberText;

namespace {
using Field = QString StoreSettingsFieldCheck::Typed::*;
// Lets a data row name a form field as plain text: each key leads to a pointer to the matching
// member of Typed, which fieldChecks() then writes through. The static hash is built on the first
// call and shared afterwards. Looking up a key that is not here yields a null member pointer, so a
// new field needs an entry before a row can use it.
const QHash<QString, Field>& typedFields() {
    using T = StoreSettingsFieldCheck::Typed;
    static const QHash<QString, Field> fields = {
        {"storeName", &T::storeName},
        {"currency", &T::currencyCode},
        {"logo", &T::logoPath},
        {"stamp", &T::stampPath},
        {"backupFolder", &T::backupFolderPath},
        {"lowStock", &T::lowStockThreshold},
        {"tax", &T::taxPercent},
        {"step", &T::lineQtyStep},
        {"ribbon", &T::recentSaleRibbonLimit},
        {"returnDays", &T::returnWindowDays},
        {"returnMax", &T::returnMaxAmount},
    };
    return fields;
}
} // namespace

// Qt Test finds the private slots by name and feeds each test from the slot of the same name
// ending in _data, so the two must be renamed together. As the class has Q_OBJECT and lives in a
// .cpp file, the .moc include at the end is needed for it to link.
class TestStoreSettingsEntry : public QObject {
    Q_OBJECT
private:
    // Holds the real files and folders that the path checks look at. It is removed with the test
    // object, so paths built from it are good for the whole run.
    QTemporaryDir _dir;

    // Only joins the path and creates nothing, which is why file("gone.png") can serve as a path
    // that does not exist.
    QString file(const QString& name) const { return QDir(_dir.path()).filePath(name); }

    // Every field typed so that the save passes.
    StoreSettingsFieldCheck::Typed passing() const {
        // Depends on initTestCase() having created both images. Tests change single fields of this
        // copy, so an expected error can only come from the fields they touched.
        StoreSettingsFieldCheck::Typed t;
        t.storeName = "Shop";
        t.currencyCode = "ils";
        t.logoPath = file("logo.png");
        t.stampPath = file("stamp.png");
        t.backupFolderPath = _dir.path();
        t.lowStockThreshold = "5";
        t.taxPercent = "16";
        t.lineQtyStep = "1";
        t.recentSaleRibbonLimit = "12";
        t.returnWindowDays = "30";
        t.returnMaxAmount = "0";
        return t;
    }

private Q_SLOTS:
    // Runs once before all tests; if a check fails here, Qt Test runs none of them.
    void initTestCase() {
        QVERIFY(_dir.isValid());
        for (const char* name : {"logo.png", "stamp.png"}) {
            // The file is closed when f goes out of scope at the end of each pass. One byte is
            // enough, since the passing form is accepted with these files although they hold no
            // image data.
            QFile f(file(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        // Serves two ways: as a path that exists but must be refused as a logo, and as a valid
        // backup folder in passingValues().
        QVERIFY(QDir(_dir.path()).mkdir("folder"));
        AppLocaleState::instance().resetForTesting();
    }
    // Runs after every data row, even a failed one, so a language set by tilePreview() does not
    // reach the next row. It also keeps the language the same between fieldChecks_data(), which
    // reads the expected messages once, and the rows that compare them later.
    void cleanup() { AppLocaleState::instance().resetForTesting(); }

    void parseNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("comma as point, padded") << " 1,5 " << true << 1.5;
        QTest::newRow("negative") << "-3.25" << true << -3.25;
        QTest::newRow("exponent") << "1e3" << true << 1000.0;
        // With the comma read as a point this becomes "1.000.5", which is no number; it must not
        // be taken as 1000.5 or 1.
        QTest::newRow("thousands comma is a second point") << "1,000.5" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("word") << "five" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("hex") << "0x10" << false << 0.0;
        // The largest double is about 1.8e308, so 1e400 has to be refused rather than become
        // infinity.
        QTest::newRow("overflow") << "1e400" << false << 0.0;
    }
    void parseNumber() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const std::optional<double> read = N::parseNumber(text);
        QCOMPARE(read.has_value(), valid);
        // For refused text the value column is only filler, and reading an empty optional would be
        // undefined.
        if (valid) {
            QCOMPARE(*read, value);
        }
    }

    void parseWholeNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("value");
        // The qint64 casts are needed because Qt Test aborts when the type of a streamed value
        // differs from its column's type.
        QTest::newRow("padded") << " 42 " << true << qint64(42);
        QTest::newRow("signed") << "-1" << true << qint64(-1);
        QTest::newRow("plus") << "+7" << true << qint64(7);
        // Refused for its form, not its value: a decimal point is not allowed even when the number
        // is whole.
        QTest::newRow("decimal point") << "3.0" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("hex") << "0x1F" << false << qint64(0);
    }
    void parseWholeNumber() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, value);
        const std::optional<qint64> read = N::parseWholeNumber(text);
        QCOMPARE(read.has_value(), valid);
        if (valid) {
            QCOMPARE(*read, value);
        }
    }

    void numberTexts_data() {
        QTest::addColumn<QString>("kind"); // step, ceiling or two
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("step whole") << "step" << 1.0 << "1";
        QTest::newRow("step trailing zeros go") << "step" << 1.10 << "1.1";
        QTest::newRow("step four decimals") << "step" << 2.71828 << "2.7183";
        // At four decimals this rounds to 3.0000, and then the zeros and the point must go too.
        QTest::newRow("step next to whole") << "step" << 2.9999999 << "3";
        // Out of range steps are pulled to the nearest limit, 999 or 0.01, the same limits that
        // fieldChecks_data() sets for a typed step.
        QTest::newRow("step above the limit") << "step" << 5000.0 << "999";
        QTest::newRow("step below the limit") << "step" << 0.0 << "0.01";
        QTest::newRow("ceiling whole") << "ceiling" << 5000.0 << "5000";
        QTest::newRow("ceiling decimals") << "ceiling" << 12.125 << "12.125";
        QTest::newRow("ceiling zero") << "ceiling" << 0.0 << "0";
        QTest::newRow("ceiling negative") << "ceiling" << -5.0 << "0";
        // NaN compares false with everything, so a plain "below zero" test would let it through.
        QTest::newRow("ceiling not a number") << "ceiling" << std::numeric_limits<double>::quiet_NaN() << "0";
        // Rounds to 0.0000 at four decimals and must show as a plain 0, not as an exponent.
        QTest::newRow("ceiling below four decimals") << "ceiling" << 0.00001 << "0";
        QTest::newRow("two decimals") << "two" << 2.5 << "2.50";
        QTest::newRow("two decimals rounded") << "two" << 14.999 << "15.00";
    }
    void numberTexts() {
        QFETCH(QString, kind);
        QFETCH(double, value);
        QFETCH(QString, text);
        // Any kind other than the first two falls through to twoDecimals(), so a misspelt kind in
        // a row would test the wrong function.
        const QString shown = kind == "step"      ? N::formatQtyStep(value)
                              : kind == "ceiling" ? N::formatReturnMaxAmount(value)
                                                  : N::twoDecimals(value);
        QCOMPARE(shown, text);
    }

    // Each row types the fields of "edits" over a passing form; an empty
    // message means the save passes.
    void fieldChecks_data() {
        QTest::addColumn<QStringList>("edits"); // field=value
        QTest::addColumn<QString>("message");
        const QString logo = file("logo.png");
        // The baseline for the rows below: if this one fails, their results say little about the
        // field they edit.
        QTest::newRow("passing form") << QStringList{} << QString();
        QTest::newRow("blank store name") << QStringList{"storeName=  "} << L::settingsErrStoreName();
        QTest::newRow("blank currency") << QStringList{"currency= "} << L::settingsErrCurrency();
        QTest::newRow("no logo") << QStringList{"logo=  "} << QString();
        QTest::newRow("missing logo") << QStringList{"logo=" + file("gone.png")} << L::settingsErrLogoPath();
        // The path exists, so this shows that existence alone is not enough and that a file is
        // required.
        QTest::newRow("logo is a folder") << QStringList{"logo=" + file("folder")} << L::settingsErrLogoPath();
        QTest::newRow("missing stamp") << QStringList{"stamp=" + file("gone.png")} << L::settingsErrStampPath();
        QTest::newRow("no backup folder") << QStringList{"backupFolder= "} << QString();
        QTest::newRow("backup folder is a file") << QStringList{"backupFolder=" + logo}
                                                 << L::settingsErrBackupFolder();
        QTest::newRow("low stock at the limit") << QStringList{"lowStock=1000000"} << QString();
        QTest::newRow("low stock above") << QStringList{"lowStock=1000000.01"} << L::settingsErrLowStock();
        QTest::newRow("low stock negative") << QStringList{"lowStock=-0.01"} << L::settingsErrLowStock();
        QTest::newRow("low stock with comma") << QStringList{"lowStock=2,5"} << QString();
        QTest::newRow("tax 0") << QStringList{"tax=0"} << QString();
        QTest::newRow("tax 100") << QStringList{"tax=100"} << QString();
        QTest::newRow("tax above 100") << QStringList{"tax=100.01"} << L::settingsErrTax();
        QTest::newRow("step 0.01") << QStringList{"step=0.01"} << QString();
        QTest::newRow("step below 0.01") << QStringList{"step=0.009"} << L::settingsErrLineQtyStep();
        QTest::newRow("step 999") << QStringList{"step=999"} << QString();
        QTest::newRow("step above 999") << QStringList{"step=999.5"} << L::settingsErrLineQtyStep();
        QTest::newRow("ribbon 3") << QStringList{"ribbon=3"} << QString();
        QTest::newRow("ribbon 100") << QStringList{"ribbon=100"} << QString();
        QTest::newRow("ribbon 2") << QStringList{"ribbon=2"} << L::settingsErrRecentSaleRibbon();
        QTest::newRow("ribbon 101") << QStringList{"ribbon=101"} << L::settingsErrRecentSaleRibbon();
        QTest::newRow("ribbon not whole") << QStringList{"ribbon=3.0"} << L::settingsErrRecentSaleRibbon();
        QTest::newRow("return days blank") << QStringList{"returnDays="} << QString();
        // Text that is no number passes here, unlike in the ribbon field; passingValues() shows
        // that it is saved as 0. Only a number outside 0 to 3650 is refused, as the next rows
        // show.
        QTest::newRow("return days not a number") << QStringList{"returnDays=abc"} << QString();
        QTest::newRow("return days 3650") << QStringList{"returnDays=3650"} << QString();
        QTest::newRow("return days 3651") << QStringList{"returnDays=3651"} << L::settingsErrReturnWindowDays();
        QTest::newRow("return days negative") << QStringList{"returnDays=-1"} << L::settingsErrReturnWindowDays();
        QTest::newRow("return ceiling blank") << QStringList{"returnMax="} << QString();
        QTest::newRow("return ceiling negative") << QStringList{"returnMax=-0.5"} << L::settingsErrReturnMaxAmount();
        // Three fields are wrong and listed in reverse of the checking order, so the stamp message
        // proves that the order comes from the check and not from the edits.
        QTest::newRow("the earlier check speaks")
            << QStringList{"returnMax=-1", "tax=200", "stamp=" + file("gone.png")} << L::settingsErrStampPath();
        QTest::newRow("store name before all")
            << QStringList{"ribbon=1", "currency=", "storeName="} << L::settingsErrStoreName();
    }
    void fieldChecks() {
        QFETCH(QStringList, edits);
        QFETCH(QString, message);
        StoreSettingsFieldCheck::Typed typed = passing();
        for (const QString& edit : edits) {
            // Splits at the first equals sign only, so a value may contain more of them, and
            // "returnDays=" gives an empty text.
            const int eq = edit.indexOf('=');
            const Field field = typedFields().value(edit.left(eq));
            // Stops on a mistyped key, since writing through a null member pointer would be
            // undefined.
            QVERIFY2(field, qPrintable(edit));
            typed.*field = edit.mid(eq + 1);
        }
        const StoreSettingsFieldCheck::Outcome outcome = StoreSettingsFieldCheck::check(typed);
        QCOMPARE(outcome.message, message);
        // Values and message exclude each other: a save that passes has values and no message, a
        // refused one has a message and no values.
        QCOMPARE(outcome.values.has_value(), message.isEmpty());
    }

    // Types the fields with padding, a decimal comma, lower case and blanks to see what a passing
    // save stores: trimmed texts, an upper case currency code, and 0 for return fields that hold
    // no number.
    void passingValues() {
        StoreSettingsFieldCheck::Typed typed = passing();
        typed.storeName = "  My Shop ";
        typed.currencyCode = " usd ";
        typed.logoPath = "  " + file("logo.png") + " ";
        typed.backupFolderPath = " " + file("folder");
        typed.lowStockThreshold = "2,5";
        typed.taxPercent = " 7.5 ";
        typed.lineQtyStep = "0.25";
        typed.recentSaleRibbonLimit = " 12 ";
        typed.returnWindowDays = "abc";
        typed.returnMaxAmount = "";
        const auto outcome = StoreSettingsFieldCheck::check(typed);
        // Must come before the reference below, which would otherwise read an empty optional.
        QVERIFY(outcome.values);
        const StoreSettingsFieldCheck::Values& v = *outcome.values;
        QCOMPARE(v.storeName, QStringLiteral("My Shop"));
        QCOMPARE(v.currencyCode, QStringLiteral("USD"));
        QCOMPARE(v.logoPath, file("logo.png"));
        QCOMPARE(v.stampPath, file("stamp.png"));
        QCOMPARE(v.backupFolderPath, file("folder"));
        QCOMPARE(v.lowStockThreshold, 2.5);
        QCOMPARE(v.taxPercent, 7.5);
        QCOMPARE(v.lineQtyStep, 0.25);
        QCOMPARE(v.recentSaleRibbonLimit, qint64(12));
        QCOMPARE(v.returnWindowDays, qint64(0));
        QCOMPARE(v.returnMaxAmount, 0.0);
    }

    void tilePreview_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("typed"); // key=label
        QTest::addColumn<QStringList>("names"); // "@key" stands for the tile's own title
        QTest::newRow("typed label, trimmed") << false << QStringList{"sales", "cash"}
                                              << QStringList{"sales=  Till  "} << QStringList{"Till", "@cash"};
        QTest::newRow("blank label gives the title")
            << true << QStringList{"cash", "sales"} << QStringList{"cash=   "} << QStringList{"@cash", "@sales"};
        // The order list alone decides which tiles appear; a label typed for "sales" does not
        // bring that tile in.
        QTest::newRow("labels of tiles not shown are left out")
            << true << QStringList{"banks"} << QStringList{"sales=Till"} << QStringList{"@banks"};
        QTest::newRow("in the given order") << false << QStringList{"queries", "sales", "inventory"}
                                            << QStringList{} << QStringList{"@queries", "@sales", "@inventory"};
        // Written without "@", so the expected text is the literal key and not whatever the title
        // lookup returns.
        QTest::newRow("unknown tile by its key") << true << QStringList{"later"} << QStringList{}
                                                 << QStringList{"later"};
    }
    void tilePreview() {
        QFETCH(bool, english);
        QFETCH(QStringList, order);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, names);
        // Has to be set before the expected titles and prefix are read, so that both sides of the
        // comparison are in the same language.
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        QHash<QString, QString> labels;
        for (const QString& t : typed) {
            // The key is the part before the first equals sign and the label is all the rest, with
            // its spaces kept so that the trimming is left to the preview.
            labels.insert(t.section('=', 0, 0), t.section('=', 1));
        }
        QStringList expected;
        for (const QString& n : names) {
            expected << (n.startsWith('@') ? L::dashboardTileTitle(n.mid(1)) : n);
        }
        // The separator depends on the language: a middle dot in English and a left arrow in
        // Arabic, which follows the right to left reading. For the first row the names part is
        // "Till", the arrow and the title of "cash".
        QCOMPARE(DashboardTilePreview::text(order, labels),
                 L::dashboardPreviewPrefix() + ' ' + expected.join(english ? " · " : " ← "));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestStoreSettingsEntry)
#include "tst_store_settings_entry.moc"

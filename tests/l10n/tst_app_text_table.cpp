// The text table's data file and mechanism: every key has both texts, keys are
// unique, templates use exactly their declared arguments, the accessors follow
// the current language at call time, and number pieces round as documented.
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_text_table.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

namespace {

// One data line of a tab-separated file. The line number counts from 1, as an editor shows it, and
// serves the failure messages. The columns are raw: an escape such as \n is still two characters
// here.
struct Row {
    int line = 0;
    QStringList cols;
};

// Reads a resource path (":/...") or a disk path alike and ends the whole test program if the file
// can't be opened. Blank lines are skipped, as are lines whose very first character is #. The
// number of columns is not checked, so callers must do that before they index.
QList<Row> readRows(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        qFatal("cannot open %s", qPrintable(path));
    }
    QList<Row> rows;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString& l = lines.at(i);
        if (l.trimmed().isEmpty() || l.startsWith(QLatin1Char('#'))) {
            continue;
        }
        // Lines skipped above still count, so the number matches the file. The split keeps empty
        // fields: a row with no arguments has two tabs in a row and still yields six columns.
        rows.append({i + 1, l.split(QLatin1Char('\t'))});
    }
    return rows;
}

// Sets a language for the rest of a scope. The destructor also runs when a failed QCOMPARE returns
// early, so the language can't stay switched. It goes back to Arabic, not to the language that was
// set before. The guard must be a named variable, since a temporary would be destroyed at once.
class LanguageGuard {
public:
    explicit LanguageGuard(AppLocaleState::Language l) { AppLocaleState::instance().setLanguage(l); }
    ~LanguageGuard() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic); }
};

} // namespace

// The tests look at the table from three sides: the raw rows of the data file, the accessors that
// serve the texts, and the generator script run as a separate process. dataFileIsWellFormed checks
// the row format that other tests here rely on when they read a column by its index.
class TestAppTextTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Puts the shared locale state back before each test and data row. Several tests compare
    // Arabic texts first without choosing a language, so they depend on this.
    void init() { AppLocaleState::instance().resetForTesting(); }

    // The columns are, by index: 0 key, 1 group, 2 declared arguments, 3 source, 4 Arabic, 5
    // English. The first pass checks each row by itself, the second the links between rows.
    void dataFileIsWellFormed() {
        const QList<Row> rows = readRows(QStringLiteral(":/l10n/app_texts.tsv"));
        // A lower bound, so that an empty or cut-off file can't pass merely because the loops
        // below find nothing to check.
        QVERIFY(rows.size() > 1000);
        QSet<QString> keys;
        const QRegularExpression placeholder(QStringLiteral("\\{([A-Za-z][A-Za-z0-9_]*)\\}"));
        for (const Row& r : rows) {
            const QString where = QStringLiteral("line %1").arg(r.line);
            // Must stay ahead of the other checks: they read columns up to 5, and a failure here
            // leaves the test before a short row is indexed.
            QVERIFY2(r.cols.size() == 6, qPrintable(where));
            const QString& key = r.cols.at(0);
            QVERIFY2(!keys.contains(key), qPrintable(where + QStringLiteral(": duplicate key ") + key));
            keys.insert(key);
            QVERIFY2(r.cols.at(1) == QLatin1String("main") || r.cols.at(1) == QLatin1String("home"), qPrintable(where));
            const QString& source = r.cols.at(3);
            // The source is one of two fixed words, or "=" followed by the key whose texts this
            // row repeats.
            QVERIFY2(source == QLatin1String("quoted") || source == QLatin1String("written") || source.startsWith(QLatin1Char('=')),
                     qPrintable(where));
            for (int c : {4, 5}) {
                QVERIFY2(!r.cols.at(c).trimmed().isEmpty(), qPrintable(where + QStringLiteral(": empty text of ") + key));
                // Blanks at the edge are refused unless the text contains the two characters \n
                // somewhere, as a text of several lines may.
                QVERIFY2(r.cols.at(c) == r.cols.at(c).trimmed() || r.cols.at(c).contains(QLatin1String("\\n")),
                         qPrintable(where + QStringLiteral(": blank at the edge of ") + key));
            }
            QSet<QString> declared;
            if (!r.cols.at(2).isEmpty()) {
                for (const QString& a : r.cols.at(2).split(QLatin1Char(','))) {
                    // Keeps what stands before the colon, so a declaration like "days:int,name"
                    // yields the names days and name.
                    declared.insert(a.section(QLatin1Char(':'), 0, 0));
                }
            }
            for (int c : {4, 5}) {
                QSet<QString> used;
                auto it = placeholder.globalMatch(r.cols.at(c));
                while (it.hasNext()) {
                    used.insert(it.next().captured(1));
                }
                if (!declared.isEmpty()) {
                    // Each language must use exactly the declared names. Sets are compared, so
                    // order and repetition are free to differ between the languages. A row that
                    // declares nothing skips this, and braces in its text count as ordinary
                    // characters.
                    QVERIFY2(used == declared, qPrintable(where + QStringLiteral(": placeholders of ") + key));
                }
            }
        }
        // Aliases name an existing key with the same texts.
        QHash<QString, QPair<QString, QString>> texts;
        // The map is filled completely before aliases are checked, so an alias may name a key that
        // stands further down the file.
        for (const Row& r : rows) {
            texts.insert(r.cols.at(0), {r.cols.at(4), r.cols.at(5)});
        }
        for (const Row& r : rows) {
            if (r.cols.at(3).startsWith(QLatin1Char('='))) {
                const QString other = r.cols.at(3).mid(1);
                // Checked before the comparison because value() returns a pair of empty strings
                // for a missing key, which would give a misleading message.
                QVERIFY2(texts.contains(other), qPrintable(other));
                QCOMPARE(texts.value(r.cols.at(0)), texts.value(other));
            }
        }
    }

    // Compares byte for byte. Some tests read the copy built into the program and others the file
    // on disk; this one ensures that both speak of the same table.
    void resourceMatchesTheSourceFile() {
        QFile a(QStringLiteral(":/l10n/app_texts.tsv"));
        QFile b(QStringLiteral(RUZIDOV_SOURCE_DIR "/src/l10n/app_texts.tsv"));
        QVERIFY(a.open(QIODevice::ReadOnly));
        QVERIFY(b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
    }

    // Every text row is shown by the program: its key is named in a source
    // file under src/ (a map row by its map's name), or another row takes
    // its texts. The rows in texts_not_yet_shown.txt wait for a decision
    // (a screen to show them, or their removal); the test also fails when
    // one of them comes into use or leaves the table, so the list shrinks.
    void everyRowIsShown() {
        // Collects each identifier-like word of the sources. Matching is by word, not by use, so a
        // key named in a comment or a string counts as well.
        QSet<QString> words;
        QString sources;
        const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
        // Only .cpp and .h files are read. The data file lies under src/ too, and reading it would
        // make each key count as named by its own row.
        QDirIterator it(QStringLiteral(RUZIDOV_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = word.globalMatch(text); m.hasNext();) {
                words.insert(m.next().captured());
            }
        }
        const QList<Row> rows = readRows(QStringLiteral(RUZIDOV_SOURCE_DIR "/src/l10n/app_texts.tsv"));
        QSet<QString> aliased;
        for (const Row& r : rows) {
            // readRows doesn't check the number of columns, so a short row is passed over here.
            if (r.cols.size() > 3 && r.cols.at(3).startsWith(QLatin1Char('='))) {
                aliased.insert(r.cols.at(3).mid(1));
            }
        }
        QStringList unused;
        QSet<QString> keys;
        for (const Row& r : rows) {
            const QString key = r.cols.at(0);
            keys.insert(key);
            // A map row's key has the form map.entry, and the part before the first dot is what
            // the code names. A key without a dot is taken whole.
            const QString named = key.section(QLatin1Char('.'), 0, 0);
            if (!words.contains(named) && !aliased.contains(key)) {
                unused << key;
            }
        }
        QFile listed(QStringLiteral(RUZIDOV_SOURCE_DIR "/tests/l10n/texts_not_yet_shown.txt"));
        QVERIFY(listed.open(QIODevice::ReadOnly));
        // One key per line; blank lines and lines starting with # are left out.
        QSet<QString> waiting;
        for (const QString& line : QString::fromUtf8(listed.readAll()).split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#'))) {
                waiting.insert(line.trimmed());
            }
        }
        // The list is compared in both directions: unused rows that are not listed, and listed
        // keys that are used now or have left the table. Both are gathered in full, so one failure
        // message names each key concerned.
        QStringList unlisted, nowShown;
        for (const QString& key : unused) {
            if (!waiting.contains(key)) {
                unlisted << key;
            }
        }
        for (const QString& key : waiting) {
            if (!keys.contains(key) || !unused.contains(key)) {
                nowShown << key;
            }
        }
        QVERIFY2(unlisted.isEmpty(), qPrintable(QStringLiteral("rows nothing shows: ") + unlisted.join(u' ')));
        QVERIFY2(nowShown.isEmpty(),
                 qPrintable(QStringLiteral("listed as waiting, but shown or gone: ") + nowShown.join(u' ')));
    }

    // Asks the compiled table instead of the file. The cast from a counter relies on the key
    // values running from 0 to kAppTextKeyCount - 1 without gaps. The language is passed in, so
    // the current one plays no part.
    void everyKeyHasBothTexts() {
        for (int i = 0; i < kAppTextKeyCount; ++i) {
            const auto key = static_cast<AppTextKey>(i);
            QVERIFY2(!AppTextTable::rawText(key, AppLocaleState::Language::Arabic).isEmpty(), appTextKeyName(key));
            QVERIFY2(!AppTextTable::rawText(key, AppLocaleState::Language::English).isEmpty(), appTextKeyName(key));
        }
    }

    // Arabic stays in the English interface only where the wording is kept
    // Arabic in both languages: each such text has a row in
    // arabic_kept_texts.tsv (beside this test) quoting the words of the
    // program's written description that keep it. A text with
    // Arabic in its English column and no row fails; so does a row whose text
    // now reads English, or one for a text the table no longer has.
    void arabicStaysOnlyWhereKept_data() {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("keptBy");
        QTest::addColumn<bool>("inTable");
        // Maps a key to its quoted reason. The rest of the line is joined again with tabs, so a
        // quotation that contains a tab stays whole.
        QHash<QString, QString> kept;
        for (const Row& row : readRows(QStringLiteral(RUZIDOV_SOURCE_DIR "/tests/l10n/arabic_kept_texts.tsv"))) {
            QVERIFY2(!kept.contains(row.cols.at(0)), qPrintable(row.cols.at(0) + QStringLiteral(" is listed twice")));
            kept.insert(row.cols.at(0), row.cols.mid(1).join(QLatin1Char('\t')));
        }
        // The Unicode block U+0600 to U+06FF, which also holds Arabic punctuation and digits; one
        // such character is enough for a text to count as Arabic.
        const QRegularExpression arabic(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
        QSet<QString> seen;
        for (const Row& row : readRows(QStringLiteral(":/l10n/app_texts.tsv"))) {
            if (row.cols.size() < 6) {
                continue;
            }
            const QString& key = row.cols.at(0);
            seen.insert(key);
            // A test row is made for a text with Arabic in its English column or for a key that is
            // listed as kept. Other texts need no check and get no row. For an unlisted key,
            // kept.value() gives an empty string, which the test reads as "no reason".
            if (row.cols.at(5).contains(arabic) || kept.contains(key)) {
                QTest::newRow(qPrintable(key)) << row.cols.at(5) << kept.value(key) << true;
            }
        }
        // Listed keys that the table doesn't have would be missed by the loop above, so they get
        // rows of their own with inTable false.
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            if (!seen.contains(it.key())) {
                QTest::newRow(qPrintable(it.key())) << QString() << it.value() << false;
            }
        }
    }
    void arabicStaysOnlyWhereKept() {
        QFETCH(QString, english);
        QFETCH(QString, keptBy);
        QFETCH(bool, inTable);
        // Must come first: a key missing from the table carries an empty English text, which would
        // otherwise be reported as reading English now.
        QVERIFY2(inTable, "listed as kept Arabic, but the table has no such text");
        const bool readsArabic = english.contains(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]")));
        if (!readsArabic) {
            // A text without Arabic gets a row only by being listed, so a reason found here means
            // that its entry is out of date.
            QVERIFY2(keptBy.isEmpty(), "reads English now: its row in arabic_kept_texts.tsv goes");
            return;
        }
        QVERIFY2(!keptBy.isEmpty(), qPrintable(QStringLiteral("\"%1\" is Arabic in English and nothing keeps it so").arg(english)));
        // Where, and the words there.
        static const QRegularExpression reference(QStringLiteral("^\".+\"$"));
        // The reason must be wrapped in double quotes with at least one character between them:
        // "x" passes, while a bare pair of quotes fails.
        QVERIFY2(reference.match(keptBy).hasMatch(), qPrintable(keptBy));
    }

    // Arrows are not mirrored by a right-to-left layout: an Arabic path of
    // menus ("الإعدادات ← المبيعات") points left, the way it reads.
    void arabicArrowsPointForward() {
        // Searches the Arabic column alone for U+2192, the right-pointing arrow; English texts may
        // use it. The keys are gathered first so that one run names each of them.
        QStringList wrong;
        for (const Row& row : readRows(QStringLiteral(":/l10n/app_texts.tsv"))) {
            if (row.cols.size() >= 6 && row.cols.at(4).contains(QChar(0x2192))) {
                wrong << row.cols.at(0);
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    }

    void commonWords_data() {
        QTest::addColumn<QString>("ar");
        QTest::addColumn<QString>("en");
        QTest::addColumn<int>("which");
        QTest::newRow("viewAction") << QStringLiteral("عرض") << QStringLiteral("View") << 0;
        QTest::newRow("close") << QStringLiteral("إغلاق") << QStringLiteral("Close") << 1;
        QTest::newRow("delete") << QStringLiteral("حذف") << QStringLiteral("Delete") << 2;
        // Three accessors share the word Delete. Each is checked through its own function, so
        // rewording one key can't go unnoticed behind another.
        QTest::newRow("subscriberBackupDeleteAction") << QStringLiteral("حذف") << QStringLiteral("Delete") << 3;
        QTest::newRow("invColDelete") << QStringLiteral("حذف") << QStringLiteral("Delete") << 4;
        QTest::newRow("exportSaveCancelled") << QStringLiteral("أُلغي اختيار مكان الحفظ.")
                                             << QStringLiteral("Save location selection was cancelled.") << 5;
    }
    void commonWords() {
        QFETCH(QString, ar);
        QFETCH(QString, en);
        QFETCH(int, which);
        // Returns the text through a call, so that the second use below, after the switch to
        // English, fetches it anew.
        auto get = [which]() {
            switch (which) {
            case 0: return AppLocalizations::viewAction();
            case 1: return AppLocalizations::close();
            // The trailing underscore is there because delete is a C++ keyword.
            case 2: return AppLocalizations::delete_();
            case 3: return AppLocalizations::subscriberBackupDeleteAction();
            case 4: return AppLocalizations::invColDelete();
            default: return AppLocalizations::exportSaveCancelled();
            }
        };
        QCOMPARE(get(), ar);
        LanguageGuard english(AppLocaleState::Language::English);
        QCOMPARE(get(), en);
    }

    void switchingLanguageIsLiveAndSignalled() {
        // The spy has to exist before the first switch, as it records only signals sent after it
        // was created.
        QSignalSpy spy(&AppLocaleState::instance(), &AppLocaleState::languageChanged);
        QCOMPARE(AppLocalizations::cancel(), QStringLiteral("إلغاء"));
        QVERIFY(!AppLocalizations::isEnglish());
        // Blanks and letter case are ignored: "  EN " selects English and sends exactly one
        // signal.
        AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("  EN "));
        QCOMPARE(spy.count(), 1);
        QVERIFY(AppLocalizations::isEnglish());
        QCOMPARE(AppLocalizations::cancel(), QStringLiteral("Cancel"));
        QCOMPARE(AppLocaleState::instance().layoutDirection(), Qt::LeftToRight);
        AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("fr"));
        QCOMPARE(AppLocalizations::cancel(), QStringLiteral("إلغاء"));
        QCOMPARE(AppLocaleState::instance().layoutDirection(), Qt::RightToLeft);
        // "fr" has already brought back Arabic, so this shows that an empty code doesn't lead to
        // English.
        AppLocaleState::instance().applySavedLanguageCode(QString());
        QCOMPARE(AppLocalizations::cancel(), QStringLiteral("إلغاء"));
    }

    void supportedLocales() {
        // List equality covers the order too: Arabic comes first.
        QCOMPARE(AppLocalizations::supportedLanguageCodes(), (QStringList{QStringLiteral("ar"), QStringLiteral("en")}));
        // The language alone decides and the region is ignored, so en_GB and ar_DZ are both
        // supported.
        QVERIFY(AppLocalizations::isSupported(QLocale(QStringLiteral("en_GB"))));
        QVERIFY(AppLocalizations::isSupported(QLocale(QStringLiteral("ar_DZ"))));
        QVERIFY(!AppLocalizations::isSupported(QLocale(QStringLiteral("fr_FR"))));
    }

    void templatesAreFilledByConcatenation() {
        // An argument that looks like a placeholder is inserted as it is.
        QCOMPARE(AppLocalizations::appThankYouDialogBody(QStringLiteral("{storeName}")),
                 QStringLiteral("شكراً لك على استخدام البرنامج.\nنراك قريباً — {storeName}"));
        // An empty argument leaves the text around it untouched, including the dash and the blank
        // after it.
        QCOMPARE(AppLocalizations::appThankYouDialogBody(QString()),
                 QStringLiteral("شكراً لك على استخدام البرنامج.\nنراك قريباً — "));
        LanguageGuard english(AppLocaleState::Language::English);
        QCOMPARE(AppLocalizations::confirmExitWithBackup(QStringLiteral("D")),
                 QStringLiteral("A backup will be created on drive D before closing. Continue?"));
    }

    void fixedDecimals_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 5.0 << 2 << QStringLiteral("5.00");
        // 0.125 is exact in binary, so this is a true tie. Rounding goes away from zero and gives
        // 0.13, where rounding half to even would give 0.12.
        QTest::newRow("exact tie goes up") << 0.125 << 2 << QStringLiteral("0.13");
        QTest::newRow("negative tie away from zero") << -0.125 << 2 << QStringLiteral("-0.13");
        // The double nearest to 2.675 is slightly smaller, so it rounds down to 2.67. Multiplying
        // by 100 first would break this: the product becomes exactly 267.5 and rounds up to 2.68.
        QTest::newRow("below the tie in binary") << 2.675 << 2 << QStringLiteral("2.67");
        QTest::newRow("1.005 is below its tie") << 1.005 << 2 << QStringLiteral("1.00");
        // 9.995 is also stored slightly below the tie, so nothing is carried. 9.9999 in the next
        // row does carry, through both decimals into the integer part.
        QTest::newRow("carry") << 9.995 << 2 << QStringLiteral("9.99");
        QTest::newRow("carry into integer") << 9.9999 << 2 << QStringLiteral("10.00");
        QTest::newRow("one decimal tie") << 0.25 << 1 << QStringLiteral("0.3");
        QTest::newRow("one decimal") << -3.25 << 1 << QStringLiteral("-3.3");
        QTest::newRow("zero") << 0.0 << 1 << QStringLiteral("0.0");
        // The sign of a negative zero is dropped, so "-0.0" is not shown.
        QTest::newRow("negative zero") << -0.0 << 1 << QStringLiteral("0.0");
        QTest::newRow("large no grouping") << 1234567.891 << 2 << QStringLiteral("1234567.89");
    }
    void fixedDecimals() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(AppTextTable::fixedDecimals(value, decimals), expected);
    }

    // The build-time generator refuses an inconsistent data file with a
    // message naming the line, so a broken table never compiles.
    void generatorRejectsBadTables_data() {
        // An empty message means that the table must be accepted; otherwise the text must appear
        // in the generator's error output.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        const QString ok = QStringLiteral("a\tmain\t\tquoted\tنعم\tYes\n");
        QTest::newRow("valid") << ok << QString();
        QTest::newRow("duplicate key") << ok + ok << QStringLiteral("already defined on line 1");
        // The English column holds a single blank, which counts as empty.
        QTest::newRow("empty English") << QStringLiteral("a\tmain\t\tquoted\tنعم\t \n") << QStringLiteral("empty text");
        QTest::newRow("missing column") << QStringLiteral("a\tmain\tquoted\tنعم\tYes\n") << QStringLiteral("6 tab-separated");
        // The Arabic text uses the declared {name} and passes, so the message has to point at the
        // English one with {nom}.
        QTest::newRow("placeholder mismatch")
            << QStringLiteral("a\tmain\tname\tquoted\tمرحبا {name}\tHello {nom}\n") << QStringLiteral("English text of a");
        // Aliased texts are compared exactly: YES differs from Yes by case alone and is refused.
        QTest::newRow("alias differs") << ok + QStringLiteral("b\tmain\t\t=a\tنعم\tYES\n")
                                       << QStringLiteral("must give the same texts as a");
        QTest::newRow("unknown group") << QStringLiteral("a\tother\t\tquoted\tنعم\tYes\n") << QStringLiteral("unknown group");
        QTest::newRow("bad escape") << QStringLiteral("a\tmain\t\tquoted\tنعم\\q\tYes\n") << QStringLiteral("unknown escape");
    }
    void generatorRejectsBadTables() {
        QFETCH(QString, table);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile f(dir.filePath(QStringLiteral("t.tsv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(table.toUtf8());
        // Closing flushes the buffered text to disk; otherwise the generator might read an
        // incomplete table.
        f.close();
        QProcess p;
        // The arguments are the script, the table and the output folder. That folder does not
        // exist yet, so the generator has to create it. The interpreter must be present at this
        // fixed path.
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(RUZIDOV_SOURCE_DIR "/src/l10n/generate_app_texts.py"), f.fileName(), dir.filePath(QStringLiteral("out"))});
        // Also false when the process could not be started or runs longer than 30 seconds, so the
        // exit code is read only after a finished run.
        QVERIFY(p.waitForFinished(30000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (message.isEmpty()) {
            QCOMPARE(p.exitCode(), 0);
            QVERIFY(QFile::exists(dir.filePath(QStringLiteral("out/l10n/app_texts.h"))));
        } else {
            QVERIFY(p.exitCode() != 0);
            // A non-zero exit code alone proves little, since a script that crashes gives one too;
            // the expected words show that the right rule refused the table.
            QVERIFY2(err.contains(message), qPrintable(err));
        }
    }

    // If the ampersand came last, the & of a fresh &lt; would be escaped again and < would end up
    // as &amp;lt;. An input that already contains &lt; does become &amp;lt;, so it is displayed
    // literally.
    void activationEscapesAmpersandFirst() {
        QCOMPARE(AppLocalizations::activationEsc(QStringLiteral("a<b> & \"c\" &lt;")),
                 QStringLiteral("a&lt;b&gt; &amp; &quot;c&quot; &amp;lt;"));
    }
};

QTEST_GUILESS_MAIN(TestAppTextTable)
#include "tst_app_text_table.moc"

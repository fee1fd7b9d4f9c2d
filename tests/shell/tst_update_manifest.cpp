// Semantic versions, reading the update manifest and the newer-than rule.
#include "shell/app_update_manifest.h"
#include "shell/app_update_service.h"
#include "foundation/service_exception.h"

#include <QtTest>

namespace {
// JSON written with single quotes, to keep the tables readable.
QByteArray quoted(const char* text) { return QByteArray(text).replace('\'', '"'); }
} // namespace

// Each slot ending in _data fills a table, and Qt Test then runs the slot of the same name once
// per row. Nothing here uses the network: manifests are built in memory, and the installed version
// is handed to the service through its options.
class TstUpdateManifest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty canonical text marks a refused input, so no separate flag column is needed; a
    // version that parses cannot be expected to print as nothing.
    void parseAndDisplay_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("canonical"); // empty: does not parse
        QTest::newRow("plain") << "1.4.0" << "1.4.0";
        // Numeric parts are read as numbers and printed again, so 01.04.2+007 comes back as
        // 1.4.2+7, in the build part too.
        QTest::newRow("leading zeros") << "01.04.2+007" << "1.4.2+7";
        QTest::newRow("pre and build") << "1.4.2-rc.1+5" << "1.4.2-rc.1+5";
        // The first hyphen opens the pre-release part and the second belongs to the identifier
        // x-y. The zero in 0a stays, because an identifier with a letter is text.
        QTest::newRow("hyphen identifier") << "1.0.0-x-y.0a" << "1.0.0-x-y.0a";
        QTest::newRow("v prefix") << "v1.2.3" << "";
        QTest::newRow("two parts") << "1.2" << "";
        QTest::newRow("four parts") << "1.2.3.4" << "";
        QTest::newRow("empty pre identifier") << "1.2.3-a..b" << "";
        QTest::newRow("empty build") << "1.2.3+" << "";
        QTest::newRow("bad character") << "1.2.3-beta_1" << "";
        QTest::newRow("blank inside") << "1.2. 3" << "";
        QTest::newRow("negative") << "1.-2.3" << "";
    }
    void parseAndDisplay() {
        QFETCH(QString, text);
        QFETCH(QString, canonical);
        const auto v = SemanticVersion::parse(text);
        // Checked before the value is used, since a refused row has nothing to print.
        QCOMPARE(v.has_value(), !canonical.isEmpty());
        if (v) {
            QCOMPARE(AppUpdateManifest::formatForDisplay(*v), canonical);
        }
    }

    // The rows fix the ranking: major, minor and patch decide first, then the pre-release part,
    // and the build number breaks a tie. Equal versions are not newer, so an installed update is
    // not offered again.
    void newerThanInstalled_data() {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("newer");
        QTest::newRow("minor as number") << "1.9.0" << "1.10.0" << true;
        QTest::newRow("higher build") << "1.4.0+7" << "1.4.0+12" << true;
        // A missing build ranks below any build given here: 1.4.0 does not replace 1.4.0+7, while
        // 1.4.0+1 does replace 1.4.0.
        QTest::newRow("offered without build") << "1.4.0+7" << "1.4.0" << false;
        QTest::newRow("installed without build") << "1.4.0" << "1.4.0+1" << true;
        QTest::newRow("release above pre-release") << "1.4.0" << "1.4.0-beta.2" << false;
        QTest::newRow("pre-release to release") << "1.4.0-beta.2" << "1.4.0" << true;
        // Compared as text, 11 would sort before 2 and this update would be missed.
        QTest::newRow("numeric pre identifiers by value") << "1.4.0-beta.2" << "1.4.0-beta.11" << true;
        QTest::newRow("numeric below alphanumeric") << "1.4.0-1" << "1.4.0-alpha" << true;
        // Upper-case B (66) comes before lower-case b (98), so Beta ranks below beta and is not
        // newer.
        QTest::newRow("alphanumeric by character codes") << "1.0.0-beta" << "1.0.0-Beta" << false;
        QTest::newRow("shorter pre list ranks lower") << "1.0.0-alpha" << "1.0.0-alpha.1" << true;
        QTest::newRow("equal") << "2.3.4" << "2.3.4" << false;
        QTest::newRow("older major") << "2.0.0" << "1.99.99" << false;
        QTest::newRow("equal builds") << "1.0.0+5" << "1.0.0+5" << false;
        QTest::newRow("lower build") << "1.0.0+12" << "1.0.0+7" << false;
    }
    void newerThanInstalled() {
        QFETCH(QString, installed);
        QFETCH(QString, offered);
        QFETCH(bool, newer);
        AppUpdateService::Options options;
        // Package information keeps version and build apart, so the row is split at the first plus
        // sign: 1.4.0+7 gives version 1.4.0 and build 7. The text is captured by copy because the
        // service calls this later.
        options.packageInfo = [installed] {
            PackageInfo p;
            p.version = installed.section(QLatin1Char('+'), 0, 0);
            p.buildNumber = installed.contains(QLatin1Char('+')) ? installed.section(QLatin1Char('+'), 1) : QString();
            return p;
        };
        AppUpdateService service(options);
        AppUpdateManifest m;
        // Dereferenced without a check, so every offered text in the table has to be a version
        // that parses.
        m.version = *SemanticVersion::parse(offered);
        m.setupUrl = QStringLiteral("https://example.org/setup.exe");
        QCOMPARE(service.newerThanInstalledFromManifest(m).has_value(), newer);
    }

    void installedVersion() {
        PackageInfo p;
        p.version = QStringLiteral("1.4.0");
        // Blanks around a build number are dropped. Below, 12 b is no number, so the build is left
        // out and the version still stands, whereas an unreadable version throws.
        p.buildNumber = QStringLiteral(" 12 ");
        QCOMPARE(AppUpdateService::installedVersionFrom(p).canonicalText(), QStringLiteral("1.4.0+12"));
        p.buildNumber = QStringLiteral("12 b");
        QCOMPARE(AppUpdateService::installedVersionFrom(p).canonicalText(), QStringLiteral("1.4.0"));
        p.version = QStringLiteral("garbage");
        QVERIFY_THROWS_EXCEPTION(ServiceException, AppUpdateService::installedVersionFrom(p));
    }

    // An empty version column means that the whole manifest is refused, not just one of its
    // fields.
    void tryParse_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("version"); // empty: unusable
        // A version written as a JSON number has lost its second point. The first decimal is the
        // minor number and the rest the patch: 1.25 gives 1.2.5, and 2.105 gives 2.1.5 because 05
        // is 5. With 1.5 no patch is left, so it is refused.
        QTest::newRow("real 1.25 is 1.2.5")
            << (quoted("{'version': 1.25, 'setup_url': 'https://e.org/s.exe'}")) << "1.2.5";
        QTest::newRow("real 2.105 is 2.1.5")
            << (quoted("{'version': 2.105, 'setup_url': 'https://e.org/s.exe'}")) << "2.1.5";
        QTest::newRow("real 1.5 does not parse")
            << (quoted("{'version': 1.5, 'setup_url': 'https://e.org/s.exe'}")) << "";
        QTest::newRow("integer 2") << (quoted("{'version': 2, 'setup_url': 'https://e.org/s.exe'}")) << "";
        QTest::newRow("text 2.0") << (quoted("{'version': '2.0', 'setup_url': 'https://e.org/s.exe'}")) << "";
        QTest::newRow("text with blanks and build")
            << (quoted("{'version': '  1.4.0+12 ', 'setup_url': ' https://e.org/s.exe '}")) << "1.4.0+12";
        // One usable address is enough, and an empty setup_url counts as absent.
        QTest::newRow("only apk_url")
            << (quoted("{'version': '1.4.0', 'setup_url': '', 'apk_url': 'https://e.org/a.apk'}")) << "1.4.0";
        QTest::newRow("no installer address") << (quoted("{'version': '1.4.0', 'apk_url': '  '}")) << "";
        // A field of the wrong type refuses the manifest even when the field is optional.
        QTest::newRow("notes_en a number")
            << (quoted("{'version': '1.4.0', 'setup_url': 'https://e.org/s', 'notes_en': 3}")) << "";
        QTest::newRow("setup_url not text") << (quoted("{'version': '1.4.0', 'setup_url': true}")) << "";
        QTest::newRow("v prefix") << (quoted("{'version': 'v1.2.3', 'setup_url': 'https://e.org/s'}")) << "";
        QTest::newRow("missing version") << (quoted("{'setup_url': 'https://e.org/s'}")) << "";
        QTest::newRow("null version") << (quoted("{'version': null, 'setup_url': 'https://e.org/s'}")) << "";
        QTest::newRow("sha256 not text")
            << (quoted("{'version': '1.4.0', 'setup_url': 'https://e.org/s', 'setup_sha256': 5}")) << "";
    }
    void tryParse() {
        QFETCH(QByteArray, json);
        QFETCH(QString, version);
        const auto m = AppUpdateManifest::tryParse(OrderedJson::parse(json.toStdString()));
        QCOMPARE(m.has_value(), !version.isEmpty());
        if (m) {
            QCOMPARE(m->displayVersion(), version);
            // Guards the row whose address has blanks around it.
            QVERIFY(!m->resolveDownloadUrl().startsWith(QLatin1Char(' ')));
        }
    }

    void manifestFields() {
        const auto m = AppUpdateManifest::tryParse(OrderedJson::parse(quoted("{ "
            "'version': '1.5.0', 'setup_url': ' https://e.org/s.exe ', "
            "'setup_sha256': ' ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789 ', "
            "'notes_ar': '  ملاحظات  ', 'notes_en': '   '}").toStdString()));
        QVERIFY(m);
        QCOMPARE(m->resolveDownloadUrl(), QStringLiteral("https://e.org/s.exe"));
        // The digest is trimmed and put in lower case, the form in which Qt writes hex digests.
        QCOMPARE(*m->setupSha256, QStringLiteral("abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789"));
        // The field keeps the notes exactly as sent; the blanks go when releaseNotesFor() picks a
        // text.
        QCOMPARE(*m->notesAr, QStringLiteral("  ملاحظات  "));
        // English interface with only Arabic notes shows the Arabic ones.
        QCOMPARE(*m->releaseNotesFor(QStringLiteral("en")), QStringLiteral("ملاحظات"));
        QCOMPARE(*m->releaseNotesFor(QStringLiteral("ar")), QStringLiteral("ملاحظات"));
        AppUpdateManifest blank = *m;
        blank.notesAr = QStringLiteral("  ");
        // With both languages blank there is no text to fall back on, so the result is empty
        // rather than a blank string.
        QVERIFY(!blank.releaseNotesFor(QStringLiteral("en")).has_value());
        blank.notesEn = QStringLiteral("New");
        blank.notesAr = QStringLiteral("جديد");
        QCOMPARE(*blank.releaseNotesFor(QStringLiteral("en")), QStringLiteral("New"));
        QCOMPARE(*blank.releaseNotesFor(QStringLiteral("ar")), QStringLiteral("جديد"));
        // A malformed digest is not kept: the download then refuses to install.
        const auto bad = AppUpdateManifest::tryParse(
            OrderedJson::parse(quoted("{'version': '1.5.0', 'setup_url': 'https://e.org/s', 'setup_sha256': 'xyz'}").toStdString()));
        // A digest that is text but malformed costs only the digest, unlike one of another type,
        // which refuses the manifest in tryParse().
        QVERIFY(bad && !bad->setupSha256);
    }

    void manifestRequestUrlKeepsQueryAndReplacesCb() {
        const QUrl u = AppUpdateService::manifestRequestUrl(
            QStringLiteral("https://e.org/m.json?channel=beta&cb=1"), 1700000000123);
        // The old cb value is replaced, not joined by a second one, and channel survives.
        QCOMPARE(u.toString(), QStringLiteral("https://e.org/m.json?channel=beta&cb=1700000000123"));
    }
};

// Runs with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TstUpdateManifest)
#include "tst_update_manifest.moc"

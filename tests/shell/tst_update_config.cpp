// Update source selection and the HTTP body helpers every client relies on.
#include "platform/app_data_paths.h"
#include "shell/maker_endpoints.h"
#include "shell/remote_update_config.h"
#include "platform/platform_environment.h"
#include "net/http_response_text.h"
#include "support/test_app_data.h"
#include "foundation/maybe_gunzip_bytes.h"

#include <QDir>
#include <QtTest>

namespace {
// Runs the choice of manifest address through its possible sources (two environment variables,
// JSON files in several folders, the built-in default) and then the helpers that turn an HTTP body
// into text or a JSON object. The address tests share process-wide state: the environment, the
// remembered file search and the current endpoints, which init() resets around each test and data
// row. A precedence row therefore has to prepare its variables and files first and ask for the
// address last. The body tests need no such setup and work on bytes built in memory.
const QByteArray kUnset = "<unset>";

// Rows compare against kUnset by value, so a row can tell a variable that is absent from one that
// is set but blank.
void setOrUnset(const char* name, const QByteArray& value) {
    if (value == kUnset) {
        qunsetenv(name);
    } else {
        qputenv(name, value);
    }
}

// The value is pasted in as raw JSON, so callers bring their own quotes. sourceFile("12") gives
// {"other": 1, "manifest_url": 12}, a number, which a quoting helper could not produce.
QByteArray sourceFile(const QByteArray& url) { return "{\"other\": 1, \"manifest_url\": " + url + "}"; }
} // namespace

class TstUpdateConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        // The outcome of the file search outlives a call; without this reset a row would get the
        // address found by the row before it.
        RemoteUpdateConfig::resetForTesting();
        // defaultAddressIsASetting() replaces the endpoints for the whole process, so the defaults
        // have to be put back.
        MakerEndpoints::resetToDefaults();
        // Both variables are also cleared before the first test, so values inherited from the
        // calling shell cannot decide a row.
        qunsetenv("UPDATE_REMOTE_DISABLED");
        qunsetenv("UPDATE_MANIFEST_URL");
    }
    void cleanup() { init(); }

    void manifestUrlPrecedence_data() {
        QTest::addColumn<QByteArray>("disabled");
        QTest::addColumn<QByteArray>("envUrl");
        // Files as "folder/name=json" lines; folder is appdata or cwd.
        QTest::addColumn<QStringList>("files");
        // An empty address stands for "updates disabled"; manifestUrlPrecedence() derives the
        // expected enabled() from it.
        QTest::addColumn<QString>("expected");

        const QString def = QStringLiteral("https://ruzidov.com/download/update-manifest.json");
        QTest::newRow("nothing configured: built-in default") << kUnset << kUnset << QStringList{} << def;
        // The blanks around the variable's value must be trimmed, as the expected address has
        // none.
        QTest::newRow("environment wins over files")
            << kUnset << QByteArray("  https://env.example/m.json  ")
            << QStringList{"appdata/update_manifest.json=" + sourceFile("\"https://file.example/a.json\"")}
            << QStringLiteral("https://env.example/m.json");
        // The switch is compared without regard to case and surrounding blanks, and it outranks
        // both the variable and the file.
        QTest::newRow("disabled Yes with blanks beats everything")
            << QByteArray(" Yes ") << QByteArray("https://env.example/m.json")
            << QStringList{"appdata/update_manifest.json=" + sourceFile("\"https://file.example/a.json\"")}
            << QString();
        QTest::newRow("disabled 1") << QByteArray("1") << kUnset << QStringList{} << QString();
        QTest::newRow("disabled TRUE") << QByteArray("TRUE") << kUnset << QStringList{} << QString();
        // The mere presence of the variable is not enough: 0, no and off leave updates on.
        QTest::newRow("disabled 0 has no effect") << QByteArray("0") << kUnset << QStringList{} << def;
        QTest::newRow("disabled no has no effect") << QByteArray("no") << kUnset << QStringList{} << def;
        QTest::newRow("disabled off has no effect")
            << QByteArray("off") << QByteArray("https://env.example/m.json") << QStringList{}
            << QStringLiteral("https://env.example/m.json");
        QTest::newRow("blank environment url: files decide")
            << kUnset << QByteArray("   ")
            << QStringList{"cwd/remote_update.json=" + sourceFile("\" https://cwd.example/r.json \"")}
            << QStringLiteral("https://cwd.example/r.json");
        // The working folder holds the preferred file name and still loses, so the search goes
        // folder by folder and only then by name within a folder.
        QTest::newRow("app-data folder wins over working folder")
            << kUnset << kUnset
            << QStringList{"cwd/update_manifest.json=" + sourceFile("\"https://cwd.example/a.json\""),
                           "appdata/remote_update.json=" + sourceFile("\"https://appdata.example/r.json\"")}
            << QStringLiteral("https://appdata.example/r.json");
        // The losing file is listed, and so written, first; the order of creation must not matter.
        QTest::newRow("update_manifest.json wins over remote_update.json")
            << kUnset << kUnset
            << QStringList{"appdata/remote_update.json=" + sourceFile("\"https://appdata.example/r.json\""),
                           "appdata/update_manifest.json=" + sourceFile("\"https://appdata.example/u.json\"")}
            << QStringLiteral("https://appdata.example/u.json");
        // A file without a usable address does not end the search; the next candidate is still
        // read.
        QTest::newRow("blank manifest_url passed over")
            << kUnset << kUnset
            << QStringList{"appdata/update_manifest.json=" + sourceFile("\"  \""),
                           "appdata/remote_update.json=" + sourceFile("\"https://appdata.example/r.json\"")}
            << QStringLiteral("https://appdata.example/r.json");
        QTest::newRow("numeric manifest_url passed over")
            << kUnset << kUnset
            << QStringList{"appdata/update_manifest.json=" + sourceFile("12"),
                           "appdata/remote_update.json=" + sourceFile("\"https://appdata.example/r.json\"")}
            << QStringLiteral("https://appdata.example/r.json");
        // The second file parses, but its root is an array, so the address inside must not be dug
        // out. With both app-data files rejected, the search moves on to the working folder.
        QTest::newRow("broken JSON and array passed over")
            << kUnset << kUnset
            << QStringList{"appdata/update_manifest.json={\"manifest_url\": ",
                           "appdata/remote_update.json=[{\"manifest_url\": \"https://x.example\"}]",
                           "cwd/update_manifest.json=" + sourceFile("\"https://cwd.example/u.json\"")}
            << QStringLiteral("https://cwd.example/u.json");
        // A QString cannot carry a raw byte, so the row holds the character U+00FF, which
        // manifestUrlPrecedence() turns back into the single byte FF.
        QTest::newRow("invalid UTF-8 file passed over")
            << kUnset << kUnset
            << QStringList{QStringLiteral("appdata/update_manifest.json=\xFF"),
                           "cwd/update_manifest.json=" + sourceFile("\"https://cwd.example/u.json\"")}
            << QStringLiteral("https://cwd.example/u.json");
    }

    void manifestUrlPrecedence() {
        QFETCH(QByteArray, disabled);
        QFETCH(QByteArray, envUrl);
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        TestAppData data;
        setOrUnset("UPDATE_REMOTE_DISABLED", disabled);
        setOrUnset("UPDATE_MANIFEST_URL", envUrl);
        for (const QString& line : files) {
            // Only the first '=' separates path from content. "cwd/remote_update.json={...}" gives
            // the path "cwd/remote_update.json", and any later '=' stays in the content.
            const QString spec = line.section(QLatin1Char('='), 0, 0);
            QByteArray content = line.section(QLatin1Char('='), 1).toUtf8();
            // toUtf8() encodes U+00FF as the two bytes C3 BF, which would be valid UTF-8 and
            // defeat the row.
            if (content == "\xC3\xBF") {
                content = "\xFF"; // a lone byte that is not UTF-8
            }
            const QString folder = spec.section(QLatin1Char('/'), 0, 0) == QLatin1String("appdata")
                                       ? data.appDataFolder()
                                       : data.workingFolder();
            TestAppData::writeFile(QDir(folder).filePath(spec.section(QLatin1Char('/'), 1)), content);
        }
        AppDataPaths::initAppDataDirectory();
        // Asked for only now, because the first search is remembered and files written afterwards
        // would be missed.
        QCOMPARE(RemoteUpdateConfig::manifestUrl(), expected);
        QCOMPARE(RemoteUpdateConfig::enabled(), !expected.isEmpty());
    }

    void defaultAddressIsASetting() {
        TestAppData data;
        MakerEndpoints e;
        // Only the host is changed; the scheme and the path of the default address must stay the
        // same.
        e.webHost = QStringLiteral("updates.example.org");
        MakerEndpoints::setCurrent(e);
        QCOMPARE(RemoteUpdateConfig::manifestUrl(),
                 QStringLiteral("https://updates.example.org/download/update-manifest.json"));
    }

    void fileSearchRunsOncePerRunButEnvironmentIsReadEveryTime() {
        TestAppData data;
        AppDataPaths::initAppDataDirectory();
        const QString def = MakerEndpoints().defaultManifestUrl();
        QCOMPARE(RemoteUpdateConfig::manifestUrl(), def);
        // Under this name and in this folder the file would win a fresh search. The default coming
        // back again shows that the earlier empty result was kept too.
        TestAppData::writeFile(QDir(data.appDataFolder()).filePath("update_manifest.json"),
                               sourceFile("\"https://late.example/u.json\""));
        QCOMPARE(RemoteUpdateConfig::manifestUrl(), def);
        // No reset happens between these calls, so the variables must be read anew each time,
        // ahead of the remembered result.
        qputenv("UPDATE_MANIFEST_URL", "https://env.example/now.json");
        QCOMPARE(RemoteUpdateConfig::manifestUrl(), QStringLiteral("https://env.example/now.json"));
        qputenv("UPDATE_REMOTE_DISABLED", "yes");
        QCOMPARE(RemoteUpdateConfig::manifestUrl(), QString());
    }

    void candidateFoldersInOrderWithoutDuplicates() {
        TestAppData data;
        AppDataPaths::initAppDataDirectory();
        const QString exe = *PlatformEnvironment::executableFolder();
        // Makes the working folder and the program's folder the same, so three sources have to
        // shrink to two entries.
        QDir::setCurrent(exe);
        const QStringList folders = RemoteUpdateConfig::candidateFolders();
        QCOMPARE(folders.size(), 2);
        QCOMPARE(folders[0], QDir::cleanPath(data.appDataFolder()));
        QCOMPARE(folders[1], QDir::cleanPath(exe));
        // With three distinct folders the order is app data, working folder, program folder.
        QDir::setCurrent(data.workingFolder());
        const QStringList three = RemoteUpdateConfig::candidateFolders();
        QCOMPARE(three.size(), 3);
        QCOMPARE(three[1], QDir::cleanPath(data.workingFolder()));
        QCOMPARE(three[2], QDir::cleanPath(exe));
    }

    void decodeJsonMap_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected"); // compact JSON, or empty for none

        QTest::newRow("plain object") << QByteArray("{\"a\":1}") << QByteArray("{\"a\":1}");
        QTest::newRow("bom and blanks") << QByteArray("\xEF\xBB\xBF  \n{\"a\":\"b\"}  \n")
                                        << QByteArray("{\"a\":\"b\"}");
        // The page contains a complete object, yet nothing may be returned: the HTML check has to
        // come before any search for braces.
        QTest::newRow("html doctype") << QByteArray("  <!DOCTYPE html><html>{\"a\":1}</html>") << QByteArray();
        // Brace depth goes 1, 2 at "n", back to 1, then 0 at the end. Counting the brace inside
        // "x}y" would cut the object short.
        QTest::newRow("object between text, brace in string")
            << QByteArray("callback({\"a\":\"x}y\",\"n\":{\"m\":[1,2]}}); trailing")
            << QByteArray("{\"a\":\"x}y\",\"n\":{\"m\":[1,2]}}");
        // If the escaped quote were taken for the end of the string, the brace right after it
        // would close the object too early.
        QTest::newRow("escaped quote in string")
            << QByteArray("junk {\"a\":\"say \\\"}\\\" ok\"} more") << QByteArray("{\"a\":\"say \\\"}\\\" ok\"}");
        // A body that is valid JSON of another kind is refused; its inner object is not pulled out
        // as it is from surrounding text.
        QTest::newRow("array of objects") << QByteArray("[{\"a\":1}]") << QByteArray();
        QTest::newRow("number") << QByteArray("42") << QByteArray();
        QTest::newRow("null") << QByteArray("null") << QByteArray();
        // The inner object is complete but the outer one is not, and the inner one must not be
        // returned in its place.
        QTest::newRow("never closed") << QByteArray("x {\"a\": {\"b\": 1}") << QByteArray();
        QTest::newRow("empty") << QByteArray("   ") << QByteArray();
        QTest::newRow("gzip body") << gzipBytes("{\"gz\":true}") << QByteArray("{\"gz\":true}");
        // E9 followed by a quote is not valid UTF-8. Read as Latin-1 it is é, which comes out as
        // the UTF-8 bytes C3 A9.
        QTest::newRow("latin-1 fall-back keeps the rest")
            << QByteArray("{\"name\":\"caf\xE9\",\"k\":2}") << QByteArray("{\"name\":\"caf\xC3\xA9\",\"k\":2}");
    }

    void decodeJsonMap() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        HttpResponse r;
        r.statusCode = 200;
        r.body = body;
        const auto decoded = tryDecodeJsonMapFromResponse(r);
        if (expected.isEmpty()) {
            QVERIFY(!decoded.has_value());
        } else {
            QVERIFY(decoded.has_value());
            // The comparison is on text, so key order counts: the Latin-1 row expects "name"
            // before "k", as in the body.
            QCOMPARE(QByteArray::fromStdString(decoded->dump()), expected);
        }
    }

    void gunzipEdgeCases() {
        const QByteArray payload = QByteArray("hello gzip ").repeated(1000);
        QCOMPARE(maybeGunzipBytes(gzipBytes(payload)), payload);
        // Two concatenated members.
        QCOMPARE(maybeGunzipBytes(gzipBytes("ab") + gzipBytes("cd")), QByteArray("abcd"));
        // The magic alone, or a damaged stream, comes back as it was.
        const QByteArray damaged = gzipBytes(payload).left(20);
        // The first 20 bytes still begin with the gzip magic, so unpacking is tried and fails; no
        // partial output may leak out.
        QCOMPARE(maybeGunzipBytes(damaged), damaged);
        QCOMPARE(maybeGunzipBytes(QByteArray("\x1F\x8B", 2)), QByteArray("\x1F\x8B", 2));
        QCOMPARE(maybeGunzipBytes("x"), QByteArray("x"));
        // A damaged gzip body is then decoded as it stands (Latin-1).
        HttpResponse r;
        r.body = damaged;
        // Latin-1 maps each byte to one character, so 20 bytes must give 20 characters.
        QCOMPARE(httpResponseUtf8Text(r).size(), damaged.size());
    }

    void looksLikeHtml() {
        // Leading blanks, including line breaks and tabs, must be skipped before the tag is looked
        // for.
        QVERIFY(httpResponseLooksLikeHtml(QStringLiteral(" \n\t<html>")));
        QVERIFY(!httpResponseLooksLikeHtml(QStringLiteral("{\"a\":1}")));
        QVERIFY(!httpResponseLooksLikeHtml(QString()));
    }
};

// No widgets are used here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TstUpdateConfig)
#include "tst_update_config.moc"

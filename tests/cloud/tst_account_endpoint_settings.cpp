// Where the cloud account's server is: the order of the build value, the
// environment, the settings files and the default; how a base address is
// cleaned; and which addresses a request may go to at all (https, or plain
// http only to this machine).
#include "cloud/account_server_address.h"
#include "cloud/remote_signup_config.h"
#include "cloud/voucher_api_exception.h"
#include "support/test_app_data.h"

#include <QDir>
#include <QtTest>

namespace {

// The variables that setVars may set in a row. clearVars works from this list, so a variable used
// in a row but left out here would stay set in the process and decide the rows after it.
const char* const kVars[] = {"SIGNUP_REMOTE_DISABLED", "SIGNUP_API_BASE_URL", "SIGNUP_API_SHARED_SECRET",
                             "SIGNUP_REMOTE_ACTIVATION"};

void clearVars() {
    for (const char* v : kVars) {
        qunsetenv(v);
    }
}

// "name=value;name=value" into the environment.
void setVars(const QString& spec) {
    // Empty parts are skipped, so the empty spec of the "default" row sets nothing at all.
    for (const QString& pair : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The cut is at the first '=', so a value may hold further ones, but a ';' would end it.
        // Each pair needs its '='. The value is passed on untrimmed: "SIGNUP_REMOTE_DISABLED= YES
        // " gives " YES " with both blanks.
        const int eq = pair.indexOf(QLatin1Char('='));
        qputenv(pair.left(eq).toUtf8().constData(), pair.mid(eq + 1).toUtf8());
    }
}

} // namespace

// RemoteSignupConfig and AccountServerAddress are called through static functions, so the settings
// are shared by the whole process. Qt Test runs init and cleanup around each data row. Each row
// therefore starts with the listed variables unset, two new folders and a configuration that has
// not read anything yet.
class TestAccountEndpointSettings : public QObject {
    Q_OBJECT

private:
    // Lives from init to cleanup and supplies the folders of one row.
    std::unique_ptr<TestAppData> _app;
    QString _second; // the installation folder stand-in

    // mkpath also succeeds when the folder is already there, so this serves both the folders init
    // has made and the working folder.
    void writeFile(const QString& folder, const QString& name, const QByteArray& bytes) {
        QDir().mkpath(folder);
        TestAppData::writeFile(QDir(folder).filePath(name), bytes);
    }

private Q_SLOTS:
    void init() {
        _app = std::make_unique<TestAppData>();
        _second = _app->path(QStringLiteral("install"));
        QDir().mkpath(_app->appDataFolder());
        QDir().mkpath(_second);
        clearVars();
        // The order of this list is the search order: application data first, then the
        // installation folder.
        RemoteSignupConfig::resetForTesting({_app->appDataFolder(), _second});
    }
    void cleanup() {
        clearVars();
        // Without a list the configuration goes back to its usual folders, so it does not keep the
        // paths of the TestAppData that is dropped next.
        RemoteSignupConfig::resetForTesting();
        _app.reset();
    }

    void sanitizeApiBase_data() {
        QTest::addColumn<QString>("candidate");
        // An empty expected value means the candidate cannot be used as a base address.
        QTest::addColumn<QString>("expected");
        // Slashes, page and folder all go: "/public/vouchers.html//" is cut off entirely and only
        // scheme, host and port stay. The http is kept here.
        QTest::newRow("vouchers page and two slashes") << "http://127.0.0.1:8080/public/vouchers.html//"
                                                       << "http://127.0.0.1:8080";
        QTest::newRow("an .htm page is kept") << "https://a.example/app/vouchers.htm"
                                               << "https://a.example/app/vouchers.htm";
        QTest::newRow("PUBLIC in capitals") << "https://a.example/x/PUBLIC/" << "https://a.example/x";
        // The change to https depends on the host: the next row keeps http for another one.
        // Cleaning does not refuse such an address; AccountServerAddress::resolve does, as
        // requestAddress shows.
        QTest::newRow("vendor http upgraded") << "http://account.ruzidov.com/drqel" << "https://account.ruzidov.com/drqel";
        QTest::newRow("other http kept") << "http://shop.example/drqel" << "http://shop.example/drqel";
        QTest::newRow("bare host") << "example.com" << "";
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("trailing slashes") << " https://a.example/api/// " << "https://a.example/api";
    }
    void sanitizeApiBase() {
        QFETCH(QString, candidate);
        QFETCH(QString, expected);
        QCOMPARE(RemoteSignupConfig::sanitizeApiBase(candidate), expected);
    }

    // The sources in their order, each row a fresh process state.
    void precedence_data() {
        QTest::addColumn<QString>("vars");
        QTest::addColumn<QByteArray>("firstFile");  // app-data remote_signup.json
        QTest::addColumn<QByteArray>("secondFile"); // app-data remote_signup_config.json
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<bool>("enabled");
        // The blanks around s1 are there on purpose: the rows expect "s1", so a secret from a file
        // is trimmed.
        const QByteArray good = "{\"api_base_url\":\"https://file.example/drqel\",\"shared_secret\":\" s1 \"}";
        QTest::newRow("default") << "" << QByteArray() << QByteArray() << "https://account.ruzidov.com/drqel" << ""
                                 << true;
        QTest::newRow("file") << "" << good << QByteArray() << "https://file.example/drqel" << "s1" << true;
        QTest::newRow("env ahead of file") << "SIGNUP_API_BASE_URL=https://env.example/;SIGNUP_API_SHARED_SECRET=e1"
                                           << good << QByteArray() << "https://env.example" << "e1" << true;
        // A variable that is set but unusable still ends the search for the address, so the base
        // is empty and the server counts as off. The secret is looked up separately and still
        // comes from the file.
        QTest::newRow("unusable env hides file") << "SIGNUP_API_BASE_URL=example.com" << good << QByteArray() << ""
                                                 << "s1" << false;
        // The value is trimmed and its letter case ignored, so " YES " switches the server off.
        // That empties the base but leaves the file's secret readable.
        QTest::newRow("disabled YES keeps secret") << "SIGNUP_REMOTE_DISABLED= YES " << good << QByteArray() << ""
                                                   << "s1" << false;
        // Without api_base_url a file counts as absent: neither its secret nor its
        // activation_server=false has an effect, and the next file name is tried.
        QTest::newRow("file without base skipped whole")
            << "" << QByteArray("{\"shared_secret\":\"ignored\",\"activation_server\":false}")
            << QByteArray("{\"api_base_url\":\"https://second.example\"}") << "https://second.example" << "" << true;
        // It is the file that is skipped, not the mark: with these three bytes in front its
        // address and secret are both ignored and the default applies.
        QTest::newRow("byte-order mark skipped") << "" << QByteArray("\xEF\xBB\xBF") + good << QByteArray()
                                                 << "https://account.ruzidov.com/drqel" << "" << true;
        // In a file the text "no" does not switch off; the next two rows show that false and 0 do.
        // In the environment "no" does, as "env activation no" expects.
        QTest::newRow("file switch 'no' leaves on")
            << "" << QByteArray("{\"api_base_url\":\"https://f.example\",\"activation_server\":\"no\"}") << QByteArray()
            << "https://f.example" << "" << true;
        QTest::newRow("file switch false")
            << "" << QByteArray("{\"api_base_url\":\"https://f.example\",\"activation_server\":false}") << QByteArray()
            << "https://f.example" << "" << false;
        QTest::newRow("file switch 0") << "" << QByteArray("{\"api_base_url\":\"https://f.example\",\"activation_server\":0}")
                                       << QByteArray() << "https://f.example" << "" << false;
        QTest::newRow("env activation no") << "SIGNUP_REMOTE_ACTIVATION=no" << good << QByteArray()
                                           << "https://file.example/drqel" << "s1" << false;
        // One value of the wrong type rejects the whole file, so its valid address is lost too and
        // the default is used.
        QTest::newRow("secret of another type") << ""
                                                << QByteArray("{\"api_base_url\":\"https://f.example\",\"shared_secret\":5}")
                                                << QByteArray() << "https://account.ruzidov.com/drqel" << "" << true;
        QTest::newRow("not an object") << "" << QByteArray("[1,2]") << QByteArray() << "https://account.ruzidov.com/drqel"
                                       << "" << true;
    }
    void precedence() {
        QFETCH(QString, vars);
        QFETCH(QByteArray, firstFile);
        QFETCH(QByteArray, secondFile);
        QFETCH(QString, base);
        QFETCH(QString, secret);
        QFETCH(bool, enabled);
        setVars(vars);
        // An empty array stands for a file that does not exist, not for an empty file.
        if (!firstFile.isEmpty()) {
            writeFile(_app->appDataFolder(), QStringLiteral("remote_signup.json"), firstFile);
        }
        if (!secondFile.isEmpty()) {
            writeFile(_app->appDataFolder(), QStringLiteral("remote_signup_config.json"), secondFile);
        }
        QCOMPARE(RemoteSignupConfig::apiBaseUrl(), base);
        QCOMPARE(RemoteSignupConfig::sharedSecret(), secret);
        QCOMPARE(RemoteSignupConfig::activationServerEnabled(), enabled);
    }

    // A file in the working folder is never read: someone who can drop a
    // file there must not redirect the passwords.
    void workingFolderIsNotSearched() {
        writeFile(_app->workingFolder(), QStringLiteral("remote_signup.json"),
                  "{\"api_base_url\":\"https://planted.example\"}");
        // init has set an explicit folder list. Only after a reset without one do the checks below
        // see the folders the program itself would search.
        RemoteSignupConfig::resetForTesting();
        QVERIFY(!RemoteSignupConfig::settingsFolders().contains(QDir::cleanPath(_app->workingFolder())));
        QCOMPARE(RemoteSignupConfig::apiBaseUrl(), QString("https://account.ruzidov.com/drqel"));
    }

    // The application-data file comes before the installation folder's, and
    // the search runs once: a file written later is seen after a restart.
    void folderOrderAndOneSearch() {
        writeFile(_second, QStringLiteral("remote_signup.json"), "{\"api_base_url\":\"https://install.example\"}");
        // This first read runs the search and keeps its result, which is why the file written next
        // changes nothing.
        QCOMPARE(RemoteSignupConfig::apiBaseUrl(), QString("https://install.example"));
        writeFile(_app->appDataFolder(), QStringLiteral("remote_signup.json"), "{\"api_base_url\":\"https://mine.example\"}");
        QCOMPARE(RemoteSignupConfig::apiBaseUrl(), QString("https://install.example"));
        // The reset plays the part of a restart. Both files exist now, so the folder order
        // decides.
        RemoteSignupConfig::resetForTesting({_app->appDataFolder(), _second});
        QCOMPARE(RemoteSignupConfig::apiBaseUrl(), QString("https://mine.example"));
    }

    void requestAddress_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected"); // the address, or the refusal code
        // All slashes at the end of the base go and one is put before a path that has none:
        // "drqel///" and "api/health" become "drqel/api/health".
        QTest::newRow("one slash between") << "https://a.example/drqel///" << "api/health"
                                           << "https://a.example/drqel/api/health";
        QTest::newRow("loopback http") << "http://127.0.0.1:8787" << "/api/auth/login" << "http://127.0.0.1:8787/api/auth/login";
        QTest::newRow("localhost http") << "http://localhost:9" << "/api/x" << "http://localhost:9/api/x";
        QTest::newRow("ipv6 loopback") << "http://[::1]:9" << "/api/x" << "http://[::1]:9/api/x";
        QTest::newRow("http elsewhere refused") << "http://shop.example" << "/api/auth/login" << "invalid_api_url";
        QTest::newRow("no scheme") << "shop.example" << "/api/auth/login" << "invalid_api_url";
        // A blank base has a code of its own, so a server that is switched off can be told from an
        // address that is wrong.
        QTest::newRow("empty base") << "  " << "/api/auth/login" << "activation_server_disabled";
    }
    void requestAddress() {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // Takes either the address or the refusal code, so one column covers both outcomes. An
        // exception of another type is not caught here and fails the row.
        QString got;
        try {
            got = AccountServerAddress::resolve(base, path).toString();
        } catch (const VoucherApiException& e) {
            got = e.code();
        }
        QCOMPARE(got, expected);
    }
};

QTEST_GUILESS_MAIN(TestAccountEndpointSettings)
#include "tst_account_endpoint_settings.moc"

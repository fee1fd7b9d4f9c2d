/*
 * Checks how the start-with-system command is quoted, how it is taken from the output of reg.exe,
 * and how it is kept in an XDG autostart file. The Windows parts are fed sample text and
 * environment values instead of a live registry. The XDG tests write real files below a
 * TestAppData folder, so that object has to exist before the entry is used. They choose the
 * executable through a static override that the tests share.
 */
#include "platform/startup_registration.h"
#include "platform/windows_run_key.h"
#include "platform/xdg_autostart_entry.h"
#include "support/test_app_data.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestStartupRegistration : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this after each test function and data row, even a failed one, so an overridden
    // executable path never reaches the next test.
    void cleanup() { StartupRegistration::setExecutablePathForTesting(std::nullopt); }

    void quoting_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("quoted");
        QTest::addColumn<QString>("unquoted");
        QTest::newRow("plain") << " /opt/ruzidov/ruzidov " << "\"/opt/ruzidov/ruzidov\"" << "/opt/ruzidov/ruzidov";
        // Text that already has its quotes comes back unchanged from quoteCommand instead of
        // getting a second pair.
        QTest::newRow("already quoted") << "\"C:\\Program Files\\RuziDov\\ruzidov.exe\""
                                        << "\"C:\\Program Files\\RuziDov\\ruzidov.exe\""
                                        << "C:\\Program Files\\RuziDov\\ruzidov.exe";
        // One character can't be both the opening and the closing quote, so it counts as plain
        // text: quoting gives three quote characters and unquoting leaves the one.
        QTest::newRow("lone quote") << "\"" << "\"\"\"" << "\"";
        // Quoting keeps the blanks inside existing quotes, while unquoting removes the quotes and
        // then trims, which leaves "x".
        QTest::newRow("blanks inside quotes") << "\"  x  \"" << "\"  x  \"" << "x";
    }
    void quoting() {
        QFETCH(QString, input);
        QFETCH(QString, quoted);
        QFETCH(QString, unquoted);
        QCOMPARE(StartupRegistration::quoteCommand(input), quoted);
        QCOMPARE(StartupRegistration::unquoteCommand(input), unquoted);
    }

    void regQueryOutput_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("command");
        // The line with the key name comes first and must be skipped; the command is what follows
        // the type on the value line, without its quotes.
        QTest::newRow("sz") << "\r\nHKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\r\n"
                               "    RuziDov    REG_SZ    \"C:\\Apps\\ruzidov.exe\"\r\n\r\n"
                            << "C:\\Apps\\ruzidov.exe";
        // The variable stays as written: parsing doesn't expand %LOCALAPPDATA%.
        QTest::newRow("expand sz") << "    RuziDov    REG_EXPAND_SZ    %LOCALAPPDATA%\\r.exe\r\n" << "%LOCALAPPDATA%\\r.exe";
        QTest::newRow("no value line") << "ERROR: The system was unable to find the specified registry key or value."
                                       << QString();
        QTest::newRow("empty quotes") << "    RuziDov    REG_SZ    \"\"\r\n" << QString();
    }
    void regQueryOutput() {
        QFETCH(QString, output);
        QFETCH(QString, command);
        const auto parsed = WindowsRunKey::parseQueryOutput(output);
        QCOMPARE(parsed.value_or(QString()), command);
        // The comparison above can't tell nullopt from an optional holding an empty string. This
        // one can, so the "empty quotes" row must give nullopt.
        QCOMPARE(parsed.has_value(), !command.isEmpty());
    }

    void missingValueWordings_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("missing");
        QTest::newRow("english") << "ERROR: The system was unable to find the specified registry key or value." << true;
        QTest::newRow("french") << "Erreur : clé ou valeur de Registre spécifiée non trouvée." << true;
        QTest::newRow("arabic") << "خطأ: تعذر العثور على المفتاح" << true;
        // A refused access is a real error and must not be taken for a value that simply isn't
        // there.
        QTest::newRow("access denied") << "ERROR: Access is denied." << false;
    }
    void missingValueWordings() {
        QFETCH(QString, output);
        QFETCH(bool, missing);
        // The text is put in lower case before the call, so the wordings are matched in that form.
        QCOMPARE(WindowsRunKey::looksLikeRegistryValueMissing(output.toLower()), missing);
    }

    void regPathFromEnvironment() {
        TestAppData env;
        // The lookup order is SystemRoot, then WINDIR, then C:\Windows, so each variable is unset
        // before the next source is checked. The trailing backslash in "E:\W\" must not end up
        // doubled in the result.
        qputenv("SystemRoot", "D:\\Win");
        QCOMPARE(WindowsRunKey::regExecutablePath(), QStringLiteral("D:\\Win\\System32\\reg.exe"));
        qunsetenv("SystemRoot");
        qputenv("WINDIR", "E:\\W\\");
        QCOMPARE(WindowsRunKey::regExecutablePath(), QStringLiteral("E:\\W\\System32\\reg.exe"));
        qunsetenv("WINDIR");
        QCOMPARE(WindowsRunKey::regExecutablePath(), QStringLiteral("C:\\Windows\\System32\\reg.exe"));
    }

    // The autostart entry lives under XDG_CONFIG_HOME (pointed into the
    // test's folder), holds the quoted executable, reads back, and removing
    // it twice succeeds both times.
    void xdgEntryRoundTrip() {
        TestAppData env;
        // The blank in "bin dir" makes the quotes in the Exec line matter, as the path would
        // otherwise split into two arguments.
        const QString exe = env.path("bin dir/ruzidov");
        StartupRegistration::setExecutablePathForTesting(exe);
        XdgAutostartEntry entry;
        QVERIFY(XdgAutostartEntry::entryPath().startsWith(env.path("xdg/config/autostart")));
        QVERIFY(!entry.readRegisteredCommand());
        // An empty optional means success here; a failure carries its message as the value.
        QCOMPARE(entry.syncStartWithSystem(true), std::optional<QString>());
        const QByteArray text = TestAppData::readFile(XdgAutostartEntry::entryPath());
        QVERIFY(text.contains("Exec=\"" + exe.toUtf8() + "\"\n"));
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QCOMPARE(entry.readRegisteredCommand().value_or(QString()), exe);
        // Writing again replaces, never doubles the quotes.
        StartupRegistration::setExecutablePathForTesting("\"" + exe + "\"");
        QCOMPARE(entry.syncStartWithSystem(true), std::optional<QString>());
        QCOMPARE(entry.readRegisteredCommand().value_or(QString()), exe);
        QCOMPARE(entry.syncStartWithSystem(false), std::optional<QString>());
        QVERIFY(!QFile::exists(XdgAutostartEntry::entryPath()));
        QCOMPARE(entry.syncStartWithSystem(false), std::optional<QString>());
    }

    void xdgEntryFailures() {
        TestAppData env;
        // A path of blanks only counts as no path, so enabling must return the message below.
        StartupRegistration::setExecutablePathForTesting(QStringLiteral("  "));
        XdgAutostartEntry entry;
        QCOMPARE(entry.syncStartWithSystem(true).value_or(QString()),
                 QStringLiteral("Could not resolve application executable path."));
        // A file where the autostart folder should be: a message, no throw.
        StartupRegistration::setExecutablePathForTesting(QStringLiteral("/opt/r"));
        // The parent folder must exist so that a plain file can take the name autostart, which
        // then keeps a folder of that name from being created.
        QDir().mkpath(env.path("xdg/config"));
        TestAppData::writeFile(env.path("xdg/config/autostart"), "not a folder");
        const auto message = entry.syncStartWithSystem(true);
        QVERIFY(message.has_value());
        QVERIFY(!message->isEmpty());
        // HOME is used when XDG_CONFIG_HOME is unset.
        qunsetenv("XDG_CONFIG_HOME");
        // HOME isn't set in this test, so the expected path relies on TestAppData pointing it at
        // its own home folder.
        QCOMPARE(XdgAutostartEntry::autostartFolder(), QDir::cleanPath(env.path("home/.config/autostart")));
    }

    void execLineOnlyFromMainGroup() {
        // The wrong Exec comes first, so taking the first match in the text would give "/wrong".
        // The value is returned with its quotes still on, unlike the result of
        // readRegisteredCommand.
        const QByteArray text = "[Desktop Action x]\nExec=/wrong\n[Desktop Entry]\nName=R\nExec=\"/right\"\n";
        QCOMPARE(XdgAutostartEntry::execValue(text).value_or(QString()), QStringLiteral("\"/right\""));
        // An Exec key in some other group alone counts as no value.
        QVERIFY(!XdgAutostartEntry::execValue("[Other]\nExec=x\n"));
    }
};

QTEST_GUILESS_MAIN(TestStartupRegistration)
#include "tst_startup_registration.moc"

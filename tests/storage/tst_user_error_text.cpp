// What a screen shows for a failure: the engine's words never, the
// program's sentence in the interface language instead, with the engine's
// text kept in the log; refusals keep their own message.
#include "foundation/service_exception.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "storage/sql.h"
#include "storage/user_error_text.h"
#include "support/test_app_data.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <functional>
#include <nlohmann/json.hpp>

using L = AppLocalizations;
using Lang = AppLocaleState::Language;

namespace {
// Calls f once per language, Arabic first, and returns the pair as {Arabic, English}. Arabic is
// set again before returning, so a check made after it compares with the first of the pair.
// Whatever f logs is logged twice.
QPair<QString, QString> both(const std::function<QString()>& f) {
    AppLocaleState::instance().setLanguage(Lang::Arabic);
    const QString ar = f();
    AppLocaleState::instance().setLanguage(Lang::English);
    const QString en = f();
    AppLocaleState::instance().setLanguage(Lang::Arabic);
    return {ar, en};
}

// The error a real statement raises, as the program's SQL helper throws it.
QString shownFor(QSqlDatabase db, const QString& sql) {
    // The warning is announced inside the handler, just before the call that logs it: QTest fails
    // a test whose announced message never comes, so a statement that succeeds must announce none.
    try {
        Sql::exec(db, sql);
    } catch (const std::exception& e) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("shown to the user in the program's words"));
        return UserErrorText::of(e);
    }
    // A statement that raised nothing yields this marker, which matches no sentence, so the
    // caller's comparison fails and shows why.
    return QStringLiteral("<no error>");
}

// Options are set before open() because the driver reads them only while opening. A failure ends
// the run with qFatal, since QVERIFY returns without a value and cannot be used in a function that
// returns one.
QSqlDatabase openAt(const QString& name, const QString& path, const QString& options = {}) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(options);
    if (!db.open()) {
        qFatal("cannot open %s", qPrintable(path));
    }
    return db;
}
} // namespace

// The same mapping is checked from two sides: engineTexts feeds it worded errors, one row per
// kind, and realEngineFailures provokes some of those kinds in SQLite itself, so a change in the
// engine's wording shows up. otherFailures covers errors that do not come from the database. Each
// ignoreMessage is also a check, as the test fails unless a matching warning is logged.
class TestUserErrorText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each data row as well as each test, once the test's own QSqlDatabase handles are
    // destroyed; removing a connection while a handle is alive would leave it in use. It also runs
    // when a check has ended the test early.
    void cleanup() {
        AppLocaleState::instance().setLanguage(Lang::Arabic);
        for (const QString& name : QSqlDatabase::connectionNames()) {
            QSqlDatabase::removeDatabase(name);
        }
    }

    // Driver texts as SQLite words them, each to its sentence in both
    // languages; the raw text goes to the log only.
    void engineTexts_data() {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("key");
        // The key must be one of those in the texts table of engineTexts: an unknown one finds an
        // empty std::function, and calling that throws. Some rows carry a second phrase after
        // SQLite's own, so the match cannot demand the whole text.
        QTest::newRow("locked") << "database is locked Unable to fetch row" << "dbErrorLocked";
        QTest::newRow("table locked") << "database table is locked" << "dbErrorLocked";
        QTest::newRow("busy") << "database is busy" << "dbErrorLocked";
        QTest::newRow("disk full") << "database or disk is full Unable to fetch row" << "dbErrorDiskFull";
        QTest::newRow("read-only") << "attempt to write a readonly database" << "dbErrorReadOnly";
        QTest::newRow("malformed") << "database disk image is malformed" << "dbErrorCorrupt";
        QTest::newRow("not a database") << "file is not a database Unable to execute statement" << "dbErrorCorrupt";
        QTest::newRow("i/o") << "disk I/O error" << "dbErrorDiskIo";
        QTest::newRow("not null") << "NOT NULL constraint failed: products.name" << "dbErrorConstraint";
        QTest::newRow("check") << "CHECK constraint failed: qty > 0" << "dbErrorConstraint";
        QTest::newRow("foreign key") << "FOREIGN KEY constraint failed" << "dbErrorConstraint";
        // Both this row and the next are UNIQUE failures; the columns named decide between the
        // username sentence and the general duplicate one.
        QTest::newRow("unique, named index") << "UNIQUE constraint failed: users.organizationId, users.username"
                                              << "dbErrorUsernameTaken";
        QTest::newRow("unique, other") << "UNIQUE constraint failed: customers.id" << "dbErrorDuplicate";
        QTest::newRow("long search") << "LIKE or GLOB pattern too complex" << "dbErrorSearchTooLong";
        QTest::newRow("anything else") << "no such column: paidAmount" << "dbErrorSaveFailed";
    }
    void engineTexts() {
        QFETCH(QString, driver);
        QFETCH(QString, key);
        const QHash<QString, std::function<QString()>> texts = {
            {"dbErrorLocked", &L::dbErrorLocked},           {"dbErrorDiskFull", &L::dbErrorDiskFull},
            {"dbErrorReadOnly", &L::dbErrorReadOnly},       {"dbErrorCorrupt", &L::dbErrorCorrupt},
            {"dbErrorDiskIo", &L::dbErrorDiskIo},           {"dbErrorConstraint", &L::dbErrorConstraint},
            {"dbErrorUsernameTaken", &L::dbErrorUsernameTaken}, {"dbErrorDuplicate", &L::dbErrorDuplicate},
            {"dbErrorSearchTooLong", &L::dbErrorSearchTooLong}, {"dbErrorSaveFailed", &L::dbErrorSaveFailed},
        };
        const auto expected = both(texts.value(key));
        // Were the two sentences equal, the comparison below could not tell whether the language
        // was followed.
        QVERIFY(expected.first != expected.second);
        const DatabaseException error(driver, QStringLiteral("UPDATE t SET x = ?"));
        // One announcement covers one message, and both() below asks twice, once per language. The
        // text is escaped because it holds characters such as the dot in "products.name".
        for (int i = 0; i < 2; ++i) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(driver)));
        }
        const auto shown = both([&] { return UserErrorText::of(error); });
        QCOMPARE(shown, expected);
        QVERIFY(UserErrorText::hidesOwnText(error));
        // The same words carried by a plain refusal or a plain error.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(driver)));
        // The words are recognised behind a prefix and in a type that normally shows its own
        // message. Arabic is current again here, hence expected.first.
        QCOMPARE(UserErrorText::of(ServiceException(QStringLiteral("Exception: ") + driver)), expected.first);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(driver)));
        QCOMPARE(UserErrorText::printable(std::runtime_error(driver.toStdString())), expected.first);
    }

    // What SQLite really reports for a locked, a read-only and a damaged
    // file reaches the user as the program's sentence.
    void realEngineFailures() {
        TestAppData app;
        const QString path = app.path("shop.db");
        QSqlDatabase a = openAt("a", path);
        Sql::exec(a, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)");
        Sql::exec(a, "INSERT INTO t (name) VALUES ('x')");
        QCOMPARE(shownFor(a, "INSERT INTO t (name) VALUES (NULL)"), L::dbErrorConstraint());
        QCOMPARE(shownFor(a, "INSERT INTO t (name) VALUES ('x')"), L::dbErrorDuplicate());

        // With no busy timeout the insert below reports the lock at once instead of waiting for it
        // to clear.
        QSqlDatabase b = openAt("b", path, "QSQLITE_BUSY_TIMEOUT=0");
        Sql::exec(a, "BEGIN EXCLUSIVE");
        QCOMPARE(shownFor(b, "INSERT INTO t (name) VALUES ('y')"), L::dbErrorLocked());
        // Releases the file; under the exclusive lock the read-only connection below would meet
        // the lock before its own refusal.
        Sql::exec(a, "ROLLBACK");

        QSqlDatabase r = openAt("r", path, "QSQLITE_OPEN_READONLY");
        QCOMPARE(shownFor(r, "INSERT INTO t (name) VALUES ('z')"), L::dbErrorReadOnly());

        const QString damaged = app.path("damaged.db");
        // Repeated 'R' bytes form no SQLite header. Opening still succeeds, as SQLite reads the
        // file only at the first statement, so the failure comes from the SELECT and not from
        // openAt.
        TestAppData::writeFile(damaged, QByteArray(8192, 'R'));
        QSqlDatabase d = openAt("d", damaged);
        QCOMPARE(shownFor(d, "SELECT * FROM sqlite_master"), L::dbErrorCorrupt());
    }

    void otherFailures() {
        // A refusal shows its own message; printable keeps the prefix.
        const ServiceException refusal(QStringLiteral("اسم العميل مطلوب."));
        QCOMPARE(UserErrorText::of(refusal), QStringLiteral("اسم العميل مطلوب."));
        QCOMPARE(UserErrorText::printable(refusal), QStringLiteral("Exception: اسم العميل مطلوب."));
        QVERIFY(!UserErrorText::hidesOwnText(refusal));
        // A library's own text and an error of unknown kind read as the
        // general sentence, in the interface language.
        try {
            const auto parsed = nlohmann::json::parse("{oops");
            Q_UNUSED(parsed);
            QFAIL("parsed");
        } catch (const nlohmann::json::exception& e) {
            // Two announcements for the two calls both() makes to UserErrorText::of.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("json.exception"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("json.exception"));
            QCOMPARE(both([&] { return UserErrorText::of(e); }), both(&L::errorUnexpected));
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("json.exception"));
        // Here the type is a plain refusal, so the library's text is told by its wording alone.
        QCOMPARE(UserErrorText::of(ServiceException("[json.exception.type_error.302] type must be string")),
                 L::errorUnexpected());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknown type"));
        // An int has no what() to read. The call sits inside the handler because the current
        // exception exists only while it is being handled.
        const QString unknown = [] {
            try {
                throw 42;
            } catch (...) {
                return UserErrorText::ofCurrentException();
            }
        }();
        QCOMPARE(unknown, L::errorUnexpected());
    }
};

QTEST_MAIN(TestUserErrorText)
#include "tst_user_error_text.moc"

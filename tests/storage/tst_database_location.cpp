/*
 * Checks which database file a start opens and what it leaves behind for the next one. The tests
 * lay files at candidate places or write a pointer file, call the resolver, then read back the two
 * files it keeps in the application-data folder: the pointer to the chosen database and the
 * migration log. A pointed file that is large enough is opened at once; otherwise the candidates
 * are ranked by score, then length, then order, and a path in the data folder is the fallback. The
 * log texts are compared word for word, so a change of wording there breaks these tests.
 */
#include "storage/database_runtime_config.h"
#include "storage/database_location.h"
#include "support/sqlite_fixture.h"
#include "support/test_app_data.h"

#include <QtTest>

namespace {
// Cleaned because the log and the candidate list are compared with it as plain text.
QString defaultCandidate() {
    return QDir::cleanPath(DatabaseRuntimeConfig::engineDefaultDatabasesFolder() + "/ruzidov.db");
}
// Hangs on the working folder of the given environment, so the TestAppData must be alive before
// this path is used.
QString legacyCandidate(const TestAppData& env) {
    return QDir::cleanPath(env.workingFolder() + "/" + DatabaseRuntimeConfig::engineSubPath() + "/zevivad.db");
}
// The fill byte repeated from the start cannot form an SQLite header, so such a file holds no rows
// to count and can score by its size alone.
void writeBytes(const QString& path, qint64 size, char fill = 'x') {
    TestAppData::writeFile(path, QByteArray(size, fill));
}
// Gives the log messages without their time stamps, in the order written. The stamp must have
// milliseconds and one space after it; what follows is the message.
QStringList logMessages(const TestAppData& env) {
    const QString text = QString::fromUtf8(TestAppData::readFile(env.appDataFolder() + "/db_migrate.log"));
    QStringList out;
    static const QRegularExpression line(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3} (.*)$"));
    for (const QString& l : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto m = line.match(l);
        if (!m.hasMatch()) {
            // One malformed line replaces the whole result, so the comparison in the calling test
            // fails and the line is there to be seen.
            return {QStringLiteral("BAD LINE: ") + l};
        }
        out << m.captured(1);
    }
    return out;
}
// Returned untrimmed, so a line end written after the path would show up as a difference.
QString pointerText(const TestAppData& env) {
    return QString::fromUtf8(TestAppData::readFile(env.appDataFolder() + "/active_database_path.txt"));
}
} // namespace

class TestDatabaseLocation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstStartFallsBackToDataFolder() {
        TestAppData env;
        const QString path = DatabaseLocation::resolveDatabasePath();
        const QString expected = QDir::cleanPath(env.appDataFolder() + "/data/ruzidov.db");
        QCOMPARE(QDir::cleanPath(path), expected);
        // Pointer holds the path, relative to the application-data folder,
        // with no line end.
        QCOMPARE(pointerText(env), QStringLiteral("data/ruzidov.db"));
        const QStringList log = logMessages(env);
        // Two lines and no more: candidates whose file does not exist get no rank line.
        QCOMPARE(log.size(), 2);
        QVERIFY2(log[0].startsWith("resolve cwd=" + env.workingFolder() + " exe="), qPrintable(log[0]));
        QVERIFY(log[0].contains(" ffi=" + defaultCandidate() + " migrated=" + expected + " desktopFfi="));
        QCOMPARE(log[1], "OPEN FALLBACK " + expected + " (no existing db)");
    }

    // The two rows stand on either side of the limit: 16384 bytes, 16 KiB, is the smallest file
    // opened straight from the pointer, and one byte less sends the start on to the ranking.
    void pointerFastPathThreshold_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("fast");
        QTest::newRow("16384 bytes") << qint64(16384) << true;
        QTest::newRow("16383 bytes") << qint64(16383) << false;
    }
    void pointerFastPathThreshold() {
        QFETCH(qint64, size);
        QFETCH(bool, fast);
        TestAppData env;
        const QString target = env.path("elsewhere/shop.db");
        writeBytes(target, size);
        // The line end is added on purpose: a pointer that carries one must still name the same
        // file.
        TestAppData::writeFile(env.appDataFolder() + "/active_database_path.txt", target.toUtf8() + "\n");
        const QString path = DatabaseLocation::resolveDatabasePath();
        const QStringList log = logMessages(env);
        if (fast) {
            QCOMPARE(path, target);
            // The whole log is this one line, so the fast path returns before the resolve line and
            // any ranking.
            QCOMPARE(log, QStringList{"OPEN fast-path " + target + " size=16384"});
        } else {
            // A 16383-byte non-database scores 0 and is never chosen.
            QCOMPARE(QDir::cleanPath(path), QDir::cleanPath(env.appDataFolder() + "/data/ruzidov.db"));
            QVERIFY(log.contains("rank " + target + " score=0 size=16383"));
            QVERIFY(log.last().startsWith("OPEN FALLBACK "));
        }
    }

    // A path whose file is gone reads as no pointer at all, and the start then overwrites it with
    // the place it fell back to.
    void pointerToVanishedFileIsIgnored() {
        TestAppData env;
        TestAppData::writeFile(env.appDataFolder() + "/active_database_path.txt", env.path("gone.db").toUtf8());
        QVERIFY(!DatabaseLocation::readPersistedDatabasePath().has_value());
        DatabaseLocation::resolveDatabasePath();
        QCOMPARE(pointerText(env), QStringLiteral("data/ruzidov.db"));
    }

    // A copy of the whole application-data folder opens the database inside
    // the copy, not the one in the folder it was copied from; a database the
    // user keeps elsewhere stays named by its full path.
    void copiedFolderOpensItsOwnDatabase_data() {
        QTest::addColumn<bool>("inside");
        QTest::newRow("database in the data folder") << true;
        QTest::newRow("database kept elsewhere") << false;
    }
    void copiedFolderOpensItsOwnDatabase() {
        QFETCH(bool, inside);
        TestAppData env;
        const QString original = inside ? env.appDataFolder() + "/data/ruzidov.db" : env.path("elsewhere/shop.db");
        // 20000 bytes lie above the 16384 limit, so the pointer alone decides what is opened; a
        // smaller file of this kind would score 0 and lose to the fallback.
        writeBytes(original, 20000);
        QVERIFY(DatabaseLocation::persistDatabasePath(original));
        QCOMPARE(pointerText(env), inside ? QStringLiteral("data/ruzidov.db") : QDir::cleanPath(original));

        // The folder is copied and the program is started on the copy.
        const QString copy = env.path("copy/RuziDov");
        QVERIFY(QDir().mkpath(copy + "/data"));
        QVERIFY(QFile::copy(env.appDataFolder() + "/active_database_path.txt", copy + "/active_database_path.txt"));
        if (inside) {
            QVERIFY(QFile::copy(original, copy + "/data/ruzidov.db"));
        }
        // The variable names the parent of the RuziDov folder, so this points the program at the
        // copy.
        qputenv("LOCALAPPDATA", QFile::encodeName(env.path("copy")));
        const QString opened = DatabaseLocation::resolveDatabasePath();
        // Put back before the comparison, because a failing QCOMPARE returns from the test at once
        // and the environment belongs to the whole process.
        qputenv("LOCALAPPDATA", QFile::encodeName(env.localAppData()));
        QCOMPARE(opened, inside ? QDir::cleanPath(copy + "/data/ruzidov.db") : QDir::cleanPath(original));
    }

    // A pointer to a file that is gone is said in the log before the
    // candidates are ranked.
    void missingPointedFileIsLogged() {
        TestAppData env;
        TestAppData::writeFile(env.appDataFolder() + "/active_database_path.txt", "data/moved.db");
        DatabaseLocation::resolveDatabasePath();
        const QStringList log = logMessages(env);
        QVERIFY(!log.isEmpty());
        QCOMPARE(log.first(), "pointer names a missing file " + QDir::cleanPath(env.appDataFolder() + "/data/moved.db") +
                                  "; choosing among the candidates");
        QVERIFY(log.last().startsWith("OPEN FALLBACK "));
    }

    // A pointer that cannot be written answers false and says why in the
    // log (here a folder stands where the pointer file goes), so the store
    // can say the next start will choose again.
    void unwritablePointerAnswersFalseAndIsLogged() {
        TestAppData env;
        // Writing a file below that name turns the name itself into a folder, which no file write
        // can open.
        TestAppData::writeFile(env.appDataFolder() + "/active_database_path.txt/held", "x");
        const QString path = env.path("elsewhere/other.db");
        QVERIFY(!DatabaseLocation::persistDatabasePath(path));
        const QStringList log = logMessages(env);
        QVERIFY(!log.isEmpty());
        QVERIFY2(log.last().startsWith("pointer not written for " + path + ": "), qPrintable(log.last()));
        QVERIFY(QFileInfo(env.appDataFolder() + "/active_database_path.txt").isDir());
    }

    void largerFileBeatsFewRows() {
        TestAppData env;
        // 2 MiB that is not a database scores 2048; a database with three
        // counted rows scores 3.
        SqliteFixture::makeScoredDatabase(defaultCandidate(), 1, 2);
        writeBytes(legacyCandidate(env), 2 * 1024 * 1024);
        const QString path = DatabaseLocation::resolveDatabasePath();
        QCOMPARE(QDir::cleanPath(path), legacyCandidate(env));
        const QStringList log = logMessages(env);
        QVERIFY(log.contains(QStringLiteral("rank ") + defaultCandidate() + " score=3 size=" +
                             QString::number(QFileInfo(defaultCandidate()).size())));
        QCOMPARE(log.last(), "OPEN " + legacyCandidate(env) + " score=2048 size=2097152");
        // The chosen file lies outside the application-data folder, so the pointer holds its full
        // path.
        QCOMPARE(pointerText(env), legacyCandidate(env));
    }

    // Both databases get the same rows and so the same score; the extra 8000 is there to make the
    // second file longer, which wins although the other comes earlier in the list.
    void tiesGoToLongerThenEarlier() {
        TestAppData env;
        SqliteFixture::makeScoredDatabase(defaultCandidate(), 1, 1);
        SqliteFixture::makeScoredDatabase(legacyCandidate(env), 1, 1, 8000);
        QCOMPARE(QDir::cleanPath(DatabaseLocation::resolveDatabasePath()), legacyCandidate(env));
    }
    void exactTieKeepsEarlierCandidate() {
        TestAppData env;
        SqliteFixture::makeScoredDatabase(defaultCandidate(), 1, 1);
        QFile::copy(defaultCandidate(), legacyCandidate(env));
        // QFileInfo gives size 0 for a missing file, so this also shows that the copy was made.
        QCOMPARE(QFileInfo(defaultCandidate()).size(), QFileInfo(legacyCandidate(env)).size());
        QCOMPARE(QDir::cleanPath(DatabaseLocation::resolveDatabasePath()), defaultCandidate());
    }

    void smallEmptyDatabaseIsNeverChosen() {
        TestAppData env;
        SqliteFixture::run(defaultCandidate(), {"CREATE TABLE organizations (id TEXT)"});
        // Guards the setup: with no rows the score is 0 only while the file is too small for its
        // size to count.
        QVERIFY(QFileInfo(defaultCandidate()).size() < 16384);
        QCOMPARE(QDir::cleanPath(DatabaseLocation::resolveDatabasePath()),
                 QDir::cleanPath(env.appDataFolder() + "/data/ruzidov.db"));
    }

    void candidateOrder() {
        TestAppData env;
        qputenv("USERPROFILE", env.path("profile").toUtf8());
        const auto list = DatabaseLocation::candidatePaths(std::optional<QString>(env.path("ptr.db")));
        QCOMPARE(QDir::cleanPath(list.front()), defaultCandidate());
        // Duplicates are dropped; the pointer path comes last.
        QCOMPARE(list.back(), env.path("ptr.db"));
        QSet<QString> unique(list.begin(), list.end());
        QCOMPARE(int(unique.size()), int(list.size()));
        const QString sub = DatabaseRuntimeConfig::engineSubPath();
        const QString first = QDir::cleanPath(env.path("profile") + "/Desktop/" + sub + "/ruzidov.db");
        const QString arabicDocs = QDir::cleanPath(env.path("profile") + QStringLiteral("/المستندات/") + sub + "/zevivad.db");
        // Position in the list, or the list's size when the path is absent. The second check below
        // therefore proves that the later path is present, and with it the earlier one.
        auto at = [&](const QString& p) { return std::find(list.begin(), list.end(), p) - list.begin(); };
        QVERIFY(at(first) < at(arabicDocs));
        QVERIFY(at(arabicDocs) < qsizetype(list.size()));
        qunsetenv("USERPROFILE");
    }

    // Without the local application-data variable a start still resolves a path but leaves nothing
    // behind, neither in the usual folder nor under the roaming one.
    void onlyAppDataWritesNoPointerOrLog() {
        TestAppData env;
        env.unsetLocalAppData(env.path("roaming"));
        DatabaseLocation::resolveDatabasePath();
        QVERIFY(!QFileInfo::exists(env.appDataFolder() + "/db_migrate.log"));
        QVERIFY(!QFileInfo::exists(env.path("roaming/RuziDov/active_database_path.txt")));
        QVERIFY(!QFileInfo::exists(env.path("roaming/RuziDov/db_migrate.log")));
    }

    void nonDatabaseScoresZeroBySqlButBySize() {
        TestAppData env;
        const QString p = env.path("junk.bin");
        writeBytes(p, 40000);
        QCOMPARE(DatabaseLocation::operationalScoreForPath(p), 0);
        const auto c = DatabaseLocation::rank(p);
        // One point for each full KiB: 40000 / 1024 = 39.06, cut to 39. The file of 16383 bytes in
        // the threshold test scores 0 and not 15, so size does not count for small files.
        QCOMPARE(c.score, 39);
        QCOMPARE(c.length, qint64(40000));
        QCOMPARE(DatabaseLocation::rank(env.path("missing.db")).score, 0);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseLocation)
#include "tst_database_location.moc"

// The safety copy kept while the store's schema is upgraded: one at most,
// gone once the upgraded store has opened, and none at all when the disk
// cannot hold it (the store and the folder then stay exactly as they were).
#include "foundation/service_exception.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "storage/database_service.h"
#include "storage/schema/database_schema.h"
#include "storage/upgrade_safety_copy.h"
#include "support/file_size_limit.h"
#include "support/sqlite_fixture.h"
#include "support/test_app_data.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QtTest>

namespace {
// An older store in WAL mode, as a shop's is, at schema version 83.
QString olderStore(const TestAppData& env) {
    const QString path = env.path("data/ruzidov.db");
    SqliteFixture::makeScoredDatabase(path, 1, 2, 3 * 1024 * 1024);
    SqliteFixture::run(path, {"PRAGMA journal_mode = WAL", "PRAGMA user_version = 83"});
    TestAppData::writeFile(env.appDataFolder() + "/active_database_path.txt", path.toUtf8());
    return path;
}

// Every file of the folder with its size and digest.
QStringList folderState(const QString& folder) {
    QStringList out;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        out << f.fileName() + " " + QString::number(f.size()) + " " +
                   QCryptographicHash::hash(TestAppData::readFile(f.filePath()), QCryptographicHash::Sha1).toHex();
    }
    return out;
}

QStringList names(const QStringList& paths) {
    QStringList out;
    for (const QString& p : paths) {
        out << QFileInfo(p).fileName();
    }
    return out;
}

// Opens the store for work; the refusal's text, or empty once open.
QString openForWork() {
    try {
        DatabaseService::instance().database();
        return {};
    } catch (const DatabaseUpgradeFailedException& e) {
        return e.message();
    }
}
} // namespace

class TestUpgradeSafetyCopy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        DatabaseService::instance().closeDatabase();
        DatabaseService::setSchemaStepsForTesting({}, {});
        UpgradeSafetyCopy::setFreeSpaceReaderForTesting({});
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }

    // Copies left by earlier starts (a finished one, one broken off while
    // it was written) go before the new one; a failed upgrade keeps just
    // its own, a copy the disk refuses half-way leaves nothing, and the
    // upgrade that succeeds leaves none.
    void atMostOneCopyAfterRepeatedAndInterruptedUpgrades() {
        TestAppData env;
        const QString path = olderStore(env);
        TestAppData::writeFile(path + ".v80-20240101_000000.bak", QByteArray(4096, 'x'));
        TestAppData::writeFile(path + ".v83-20250101_000000.bak.part", QByteArray(8192, 'y'));

        QStringList seenDuringStep;
        bool fail = true;
        DatabaseService::setSchemaStepsForTesting({}, [&](QSqlDatabase& db, int, int) {
            seenDuringStep = names(UpgradeSafetyCopy::copiesOf(path));
            QSqlQuery(db).exec("ALTER TABLE users ADD COLUMN upgraded INTEGER");
            if (fail) {
                throw DatabaseException(QStringLiteral("step refused"));
            }
        });
        for (int attempt = 0; attempt < 3; ++attempt) {
            seenDuringStep.clear();
            QVERIFY(!openForWork().isEmpty());
            DatabaseService::instance().closeDatabase();
            QCOMPARE(seenDuringStep.size(), 1);
            QVERIFY2(seenDuringStep.first().startsWith("ruzidov.db.v83-") && seenDuringStep.first().endsWith(".bak"),
                     qPrintable(seenDuringStep.first()));
            QCOMPARE(names(UpgradeSafetyCopy::copiesOf(path)), seenDuringStep);
            QCOMPARE(SqliteFixture::userVersion(path), 83);
            QCOMPARE(SqliteFixture::query(UpgradeSafetyCopy::copiesOf(path).first(), "SELECT COUNT(*) FROM users"),
                     QStringList{"2"});
        }

        // The copy breaks off: the disk takes no file past 64 KB.
        seenDuringStep.clear();
        {
            const FileSizeLimit full(64 * 1024);
            QVERIFY(!openForWork().isEmpty());
            DatabaseService::instance().closeDatabase();
        }
        QVERIFY(seenDuringStep.isEmpty());
        QCOMPARE(UpgradeSafetyCopy::copiesOf(path), QStringList());
        QCOMPARE(SqliteFixture::userVersion(path), 83);

        fail = false;
        QCOMPARE(openForWork(), QString());
        QCOMPARE(seenDuringStep.size(), 1);
        const auto report = DatabaseService::instance().lastOpenReport();
        QCOMPARE(report->outcome, DatabaseOpenReport::Outcome::Upgraded);
        QVERIFY(report->safetyCopyRemoved);
        DatabaseService::instance().closeDatabase();
        QCOMPARE(UpgradeSafetyCopy::copiesOf(path), QStringList());
        QCOMPARE(SqliteFixture::userVersion(path), DatabaseSchema::kVersion);
    }

    void shortDiskLeavesStoreAndDiskAsTheyWere_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("arabic") << false;
        QTest::newRow("english") << true;
    }
    void shortDiskLeavesStoreAndDiskAsTheyWere() {
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        TestAppData env;
        const QString path = olderStore(env);
        // An earlier copy counts as room (it would go first), and is not
        // enough here either.
        TestAppData::writeFile(path + ".v82-20240101_000000.bak", QByteArray(4096, 'x'));
        qint64 needed = 0;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "measure");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            needed = UpgradeSafetyCopy::bytesNeeded(db) + UpgradeSafetyCopy::kMarginBytes;
            db.close();
        }
        QSqlDatabase::removeDatabase("measure");
        QVERIFY(needed > 4 * 1024 * 1024);
        const QString folder = QFileInfo(path).absolutePath();
        const QStringList before = folderState(folder);

        const qint64 free = 1024 * 1024 - 4096;
        QStringList askedAbout;
        UpgradeSafetyCopy::setFreeSpaceReaderForTesting([&](const QString& f) {
            askedAbout << f;
            return free;
        });
        bool stepRan = false;
        DatabaseService::setSchemaStepsForTesting({}, [&](QSqlDatabase&, int, int) { stepRan = true; });

        const QString shown = openForWork();
        const int neededMb = int((needed + 1024 * 1024 - 1) / (1024 * 1024));
        QVERIFY2(shown.contains(AppLocalizations::dbUpgradeCopyNeedsSpace(neededMb, 1)), qPrintable(shown));
        static const QRegularExpression arabic(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
        QCOMPARE(shown.contains(arabic), !english);
        QVERIFY(!stepRan);
        QCOMPARE(askedAbout, QStringList{folder});
        DatabaseService::instance().closeDatabase();
        QCOMPARE(folderState(folder), before);
        QCOMPARE(SqliteFixture::userVersion(path), 83);

        // With the room there, the same store upgrades and keeps no copy.
        UpgradeSafetyCopy::setFreeSpaceReaderForTesting([&](const QString&) { return needed; });
        QCOMPARE(openForWork(), QString());
        QVERIFY(stepRan);
        DatabaseService::instance().closeDatabase();
        QCOMPARE(UpgradeSafetyCopy::copiesOf(path), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestUpgradeSafetyCopy)
#include "tst_upgrade_safety_copy.moc"

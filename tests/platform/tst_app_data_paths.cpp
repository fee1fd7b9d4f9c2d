/*
 * Checks which folder is chosen for application data, the migrated database and the local state
 * when LOCALAPPDATA and APPDATA are set, unset or blank, and how the database profile is picked.
 * The path tests build a TestAppData first and change the environment on top of it before calling
 * the code under test, because the first initAppDataDirectory call fixes the folder for later
 * calls. Most paths are compared after QDir::cleanPath, so separator style and doubled slashes
 * make no difference.
 */
#include "platform/app_data_paths.h"
#include "storage/database_runtime_config.h"
#include "support/test_app_data.h"

#include <QtTest>

class TestAppDataPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void localAppDataWins() {
        TestAppData env;
        // APPDATA points to a different folder, so a result under env.appDataFolder() shows that
        // LOCALAPPDATA was preferred and not merely the only one set.
        qputenv("APPDATA", env.path(QStringLiteral("roaming")).toUtf8());
        const QString path = AppDataPaths::initAppDataDirectory();
        QCOMPARE(QDir::cleanPath(path), QDir::cleanPath(env.appDataFolder()));
        // The init call must also create both subfolders, not just return the path.
        QVERIFY(QFileInfo(path + QStringLiteral("/exports")).isDir());
        QVERIFY(QFileInfo(path + QStringLiteral("/backups")).isDir());
        QCOMPARE(QDir::cleanPath(AppDataPaths::appBackupsDirectoryPath()), QDir::cleanPath(path + "/backups"));
        QCOMPARE(QDir::cleanPath(AppDataPaths::appExportsDirectoryPath()), QDir::cleanPath(path + "/exports"));
        QCOMPARE(QDir::cleanPath(AppDataPaths::appDataFilePath("store_settings.json")),
                 QDir::cleanPath(path + "/store_settings.json"));
    }

    void appDataWhenLocalUnset() {
        TestAppData env;
        env.unsetLocalAppData(env.path(QStringLiteral("roaming")));
        QCOMPARE(QDir::cleanPath(AppDataPaths::initAppDataDirectory()),
                 QDir::cleanPath(env.path(QStringLiteral("roaming/RuziDov"))));
        // Only APPDATA: no pointer file and no migration log.
        QVERIFY(!DatabaseRuntimeConfig::localStateFolder().has_value());
        // The database file still resolves through APPDATA here, although localStateFolder is
        // empty for the same environment.
        QCOMPARE(QDir::cleanPath(*DatabaseRuntimeConfig::windowsMigratedDatabaseFile()),
                 QDir::cleanPath(env.path(QStringLiteral("roaming/RuziDov/data/ruzidov.db"))));
    }

    void xdgWhenNeitherSet() {
        TestAppData env;
        env.unsetLocalAppData();
        const QString expected = env.path(QStringLiteral("xdg/data/RuziDov"));
        QCOMPARE(QDir::cleanPath(AppDataPaths::initAppDataDirectory()), QDir::cleanPath(expected));
        // With neither variable set the local state folder has a value again, unlike the case with
        // only APPDATA.
        QCOMPARE(QDir::cleanPath(*DatabaseRuntimeConfig::localStateFolder()), QDir::cleanPath(expected));
    }

    void blankLocalAppDataDoesNotFallBackForTheDataFile() {
        TestAppData env;
        // Set but blank is not the same as unset: the usable APPDATA below must be ignored, and
        // both lookups give nullopt.
        qputenv("LOCALAPPDATA", "  ");
        qputenv("APPDATA", env.path(QStringLiteral("roaming")).toUtf8());
        QVERIFY(!DatabaseRuntimeConfig::windowsMigratedDatabaseFile().has_value());
        QVERIFY(!DatabaseRuntimeConfig::localStateFolder().has_value());
    }

    void secondCallReturnsStoredPath() {
        TestAppData env;
        const QString first = AppDataPaths::initAppDataDirectory();
        // The variable changes after the path was stored, so the second call must return the same
        // string and must not create a folder at the new place.
        qputenv("LOCALAPPDATA", env.path(QStringLiteral("elsewhere")).toUtf8());
        QCOMPARE(AppDataPaths::initAppDataDirectory(), first);
        QVERIFY(!QFileInfo::exists(env.path(QStringLiteral("elsewhere/RuziDov"))));
    }

    void filePathBeforeInitUsesWorkingFolder() {
        TestAppData env;
        // No init call may come before this one, since a stored folder would replace the working
        // folder in the result.
        QCOMPARE(QDir::cleanPath(AppDataPaths::appDataFilePath("x.json")),
                 QDir::cleanPath(env.workingFolder() + "/x.json"));
    }

    void profiles_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("profile");
        QTest::newRow("empty") << "" << int(DatabaseRuntimeProfile::production);
        // The blanks and capitals check that the text is trimmed and compared without regard to
        // case.
        QTest::newRow("dev") << " DEV " << int(DatabaseRuntimeProfile::development);
        QTest::newRow("development") << "development" << int(DatabaseRuntimeProfile::development);
        QTest::newRow("prod") << "prod" << int(DatabaseRuntimeProfile::production);
        // Unknown text falls back to production, just as empty text does.
        QTest::newRow("other") << "staging" << int(DatabaseRuntimeProfile::production);
    }
    void profiles() {
        QFETCH(QString, text);
        QFETCH(int, profile);
        QCOMPARE(int(DatabaseRuntimeConfig::resolveFromEnvironment(text)), profile);
    }

    void testProfilesRefuseDatabaseDirectory() {
        DatabaseRuntimeConfig::setProfileForTesting(DatabaseRuntimeProfile::unitTest);
        try {
            DatabaseRuntimeConfig::databaseDirectory();
            // Reached only when databaseDirectory returns without throwing.
            QFAIL("expected a refusal");
        } catch (const std::logic_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("Test profile DatabaseRuntimeProfile.unitTest requires "
                                    "configureForTesting(directory: ...)."));
        }
        // The profile was set through a static call and would outlive this test, so it is cleared
        // for whatever runs next.
        DatabaseRuntimeConfig::setProfileForTesting(std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestAppDataPaths)
#include "tst_app_data_paths.moc"

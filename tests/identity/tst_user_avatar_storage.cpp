/*
 * Checks how user pictures are imported into the managed folder, how stored paths turn into file
 * paths, and which files may be deleted. Each test creates its own TestAppData and then calls
 * initAppDataDirectory(), an order the later calls rely on because they work inside that
 * directory. Imports hand back a relative path starting with "user_avatars/", and
 * resolveDisplayPath() turns it into the file whose bytes or existence are checked. The deletion
 * test places its files directly, including a link and files outside the folder, and checks after
 * refusals that the targets are still there.
 */
#include "platform/app_data_paths.h"
#include "identity/user_avatar_storage.h"
#include "support/test_app_data.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <stdexcept>

// Storage of user pictures in the managed folder, and the rule that only a
// file whose canonical path lies inside that folder is ever deleted.
class TestUserAvatarStorage : public QObject {
    Q_OBJECT

    static QString writePicture(const QString& path, bool alpha) {
        // The alpha flag picks both the pixel format and a translucent colour (alpha 90 of 255),
        // so the picture has real transparency and not just a channel for it.
        QImage img(40, 30, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        img.fill(alpha ? QColor(10, 120, 200, 90) : QColor(10, 120, 200));
        // The format follows the suffix of the path.
        img.save(path);
        return path;
    }

private Q_SLOTS:
    void importsAndOptimises() {
        TestAppData data;
        AppDataPaths::initAppDataDirectory();
        // The source is a BMP, so the ".jpg" expected below comes from the conversion and not from
        // the source name.
        const QString jpg = writePicture(data.path("photo.bmp"), false);
        const auto stored = UserAvatarStorage::importFromPicker(jpg);
        QVERIFY(stored);
        QVERIFY(stored->startsWith(QStringLiteral("user_avatars/")));
        QVERIFY(stored->endsWith(QStringLiteral(".jpg")));
        QVERIFY(QFileInfo::exists(UserAvatarStorage::resolveDisplayPath(*stored)));
        // No ".import" copy is left behind.
        QCOMPARE(QDir(UserAvatarStorage::avatarsDirectoryPath()).entryList(QDir::Files).size(), 1);

        // Transparency must survive, which JPEG cannot hold, so this one stays a PNG.
        const auto png = UserAvatarStorage::importFromPicker(writePicture(data.path("clear.png"), true));
        QVERIFY(png && png->endsWith(QStringLiteral(".png")));

        // A file that cannot be decoded is kept as it is under ".import".
        TestAppData::writeFile(data.path("broken.jpg"), "not a picture");
        const auto broken = UserAvatarStorage::importFromPicker(data.path("broken.jpg"));
        QVERIFY(broken && broken->endsWith(QStringLiteral(".import")));
        QCOMPARE(TestAppData::readFile(UserAvatarStorage::resolveDisplayPath(*broken)), QByteArray("not a picture"));

        // A source that does not exist gives an empty result, unlike a broken one, which is still
        // stored.
        QVERIFY(!UserAvatarStorage::importFromPicker(data.path("missing.png")));
    }

    // The suffix kept when optimising fails: "pic.PNG" gives ".png" in lower case, while an
    // overlong suffix or none at all falls back to ".jpg".
    void optimiserErrorKeepsBytes_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("extension");
        QTest::newRow("own extension") << "pic.PNG" << ".png";
        QTest::newRow("too long") << "pic.verylongext" << ".jpg";
        QTest::newRow("none") << "pic" << ".jpg";
    }
    void optimiserErrorKeepsBytes() {
        QFETCH(QString, source);
        QFETCH(QString, extension);
        TestAppData data;
        AppDataPaths::initAppDataDirectory();
        TestAppData::writeFile(data.path(source), "bytes");
        // The second argument takes the place of the optimiser. Its exception must not leave
        // importFromPicker(); the bytes are stored as they came.
        const auto stored = UserAvatarStorage::importFromPicker(
            data.path(source), [](const QString&) -> QString { throw std::runtime_error("encoder failed"); });
        QVERIFY(stored);
        QVERIFY2(stored->endsWith(extension), qPrintable(*stored));
        QCOMPARE(TestAppData::readFile(UserAvatarStorage::resolveDisplayPath(*stored)), QByteArray("bytes"));
        // One file only, so the failed attempt leaves no temporary copy beside the result.
        QCOMPARE(QDir(UserAvatarStorage::avatarsDirectoryPath()).entryList(QDir::Files).size(), 1);
    }

    void resolvesStoredPaths() {
        TestAppData data;
        AppDataPaths::initAppDataDirectory();
        const QString root = AppDataPaths::appDataDirectoryPath();
        // Empty and blank paths mean no picture and must not resolve to the data directory itself.
        QCOMPARE(UserAvatarStorage::resolveDisplayPath(QString()), QString());
        QCOMPARE(UserAvatarStorage::resolveDisplayPath(QStringLiteral("  ")), QString());
        // Backslashes become slashes before the path is joined to the data directory.
        QCOMPARE(UserAvatarStorage::resolveDisplayPath(QStringLiteral("user_avatars\\a.png")),
                 QDir(root).filePath(QStringLiteral("user_avatars/a.png")));
        // An absolute path is only trimmed, not moved under the data directory.
        QCOMPARE(UserAvatarStorage::resolveDisplayPath(QStringLiteral(" /srv/pic.png ")), QStringLiteral("/srv/pic.png"));
        QCOMPARE(UserAvatarStorage::resolveDisplayPath(QStringLiteral("other/b.png")), QDir(root).filePath(QStringLiteral("other/b.png")));
        QCOMPARE(UserAvatarStorage::relativeStoragePath(QStringLiteral("x\\y.png")), QStringLiteral("user_avatars/x/y.png"));
    }

    // Only files inside the managed folder are deleted. A stored path that
    // climbs out with ".." (a restored backup can carry one) or a link that
    // points elsewhere leaves its target alone.
    void deletesOnlyManagedFiles() {
        TestAppData data;
        AppDataPaths::initAppDataDirectory();
        // The files below are written directly, without an import that could create the folder
        // first.
        UserAvatarStorage::ensureDirectory();
        const QString root = AppDataPaths::appDataDirectoryPath();
        const QString folder = UserAvatarStorage::avatarsDirectoryPath();
        // Sits one level above the managed folder, where "user_avatars/.." leads.
        TestAppData::writeFile(root + "/ruzidov.db", "database");
        TestAppData::writeFile(folder + "/a.png", "a");
        TestAppData::writeFile(folder + "/b.png", "b");
        TestAppData::writeFile(data.path("outside.png"), "outside");
        QVERIFY(QFile::link(data.path("outside.png"), folder + "/link.png"));

        QVERIFY(!UserAvatarStorage::isManagedPath(QStringLiteral("user_avatars/../ruzidov.db")));
        QVERIFY(!UserAvatarStorage::deleteIfManaged(QStringLiteral("user_avatars/../ruzidov.db")));
        // The same climb with backslashes, which must be normalised before the check.
        QVERIFY(!UserAvatarStorage::deleteIfManaged(QStringLiteral("user_avatars\\..\\ruzidov.db")));
        QVERIFY(!UserAvatarStorage::deleteIfManaged(folder + "/../ruzidov.db"));
        QVERIFY(QFileInfo::exists(root + "/ruzidov.db"));

        QVERIFY(!UserAvatarStorage::deleteIfManaged(data.path("outside.png")));
        // By its text this path lies inside the folder; only following the link shows that it does
        // not.
        QVERIFY(!UserAvatarStorage::isManagedPath(QStringLiteral("user_avatars/link.png")));
        QVERIFY(!UserAvatarStorage::deleteIfManaged(QStringLiteral("user_avatars/link.png")));
        QVERIFY(QFileInfo::exists(data.path("outside.png")));
        // The folder itself is not a managed file, so it can never be handed to deletion.
        QVERIFY(!UserAvatarStorage::isManagedPath(QStringLiteral("user_avatars")));
        QVERIFY(!UserAvatarStorage::isManagedPath(QStringLiteral("  ")));

        // Relative and absolute spellings of a file inside the folder are both accepted.
        QVERIFY(UserAvatarStorage::deleteIfManaged(QStringLiteral("user_avatars\\a.png")));
        QVERIFY(!QFileInfo::exists(folder + "/a.png"));
        QVERIFY(UserAvatarStorage::isManagedPath(folder + "/b.png"));
        QVERIFY(UserAvatarStorage::deleteIfManaged(folder + "/b.png"));
        QVERIFY(!QFileInfo::exists(folder + "/b.png"));
        // True means that a file was removed, so a missing one gives false.
        QVERIFY(!UserAvatarStorage::deleteIfManaged(QStringLiteral("user_avatars/gone.png")));
    }
};

QTEST_GUILESS_MAIN(TestUserAvatarStorage)
#include "tst_user_avatar_storage.moc"

// A backup killed while it copied the photos leaves folders under temporary
// names beside its file. The next backup in that folder removes them, gives
// the photo folder back its name when only a set-aside copy is left, and
// touches no folder of any other name.
#include "backup/backup_leftover_sweeper.h"
#include "backup/backup_service.h"
#include "catalog/product_image_storage.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "identity/identity_service.h"
#include "platform/app_data_paths.h"
#include "storage/database_service.h"
#include "support/test_app_data.h"

#include <QDir>
#include <QtTest>
#include <memory>

namespace {
// "name" is an empty folder, "name+" one with the backup marker (a complete
// copy), "name=text" one with the marker and a photo holding text.
void makeFolders(const QString& root, const QStringList& specs) {
    for (const QString& spec : specs) {
        QString name = spec;
        QString photo;
        bool marked = false;
        if (name.contains('=')) {
            photo = name.section('=', 1);
            name = name.section('=', 0, 0);
            marked = true;
        } else if (name.endsWith('+')) {
            name.chop(1);
            marked = true;
        }
        const QString folder = root + "/" + name;
        QVERIFY(QDir().mkpath(folder));
        if (marked) {
            TestAppData::writeFile(folder + "/" + ProductImageStorage::kBackupFolderMarker, "RuziDov backup photos\n");
            QVERIFY(ProductImageStorage::isBackupImagesFolder(folder));
        }
        if (!photo.isEmpty()) {
            TestAppData::writeFile(folder + "/p.jpg", photo.toUtf8());
        }
    }
}

QStringList foldersIn(const QString& root) {
    QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    names.sort();
    return names;
}
} // namespace

class TestInterruptedBackupLeftovers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sweep_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("photo"); // of b_images afterwards, empty: none
        QTest::newRow("beside a finished copy")
            << QStringList{"b_images=kept", "b_images.partial-100", "b_images.old-200+", "c_images.partial-5+",
                           "c_images.old-6"}
            << QStringList{"b_images", "c_images"} << "kept";
        QTest::newRow("only the set-aside copy is left")
            << QStringList{"b_images.old-100=old", "b_images.partial-200"} << QStringList{"b_images"} << "old";
        QTest::newRow("the new copy was complete")
            << QStringList{"b_images.old-100=old", "b_images.partial-100=new"} << QStringList{"b_images"} << "new";
        QTest::newRow("the newest complete copy wins")
            << QStringList{"b_images.partial-100=first", "b_images.partial-300=second", "b_images.partial-400"}
            << QStringList{"b_images"} << "second";
        QTest::newRow("nothing complete") << QStringList{"b_images.partial-100", "b_images.old-7"} << QStringList{}
                                          << "";
        QTest::newRow("other names are not touched")
            << QStringList{"b_images.partial-x", "notes.old-12", "b_images.partial-12.bak", "photos.partial-1"}
            << QStringList{"b_images.partial-12.bak", "b_images.partial-x", "notes.old-12", "photos.partial-1"}
            << "";
    }
    void sweep() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QString, photo);
        TestAppData app;
        const QString root = app.path("backups");
        makeFolders(root, before);
        BackupLeftoverSweeper::sweep(root);
        QCOMPARE(foldersIn(root), after);
        if (!photo.isEmpty()) {
            QCOMPARE(TestAppData::readFile(root + "/b_images/p.jpg"), photo.toUtf8());
        }
    }

    // Leftovers of earlier interrupted backups go at the next backup there.
    void nextBackupRemovesLeftovers() {
        TestAppData app;
        AppDataPaths::initAppDataDirectory();
        auto acc = std::make_unique<AccountingService>(DatabaseService::instance());
        acc->identity().bootstrapDefaults();
        acc->identity().enterGuestMode();
        TestAppData::writeFile(ProductImageStorage::imagesDirectoryPath() + "/p1.jpg", "live");
        const QString root = app.path("backups");
        makeFolders(root, {"a_images.partial-1", "a_images.old-2+", "b_images.partial-3", "b_images.old-4+",
                           "b_images.partial-5+", "mine"});
        acc->backup().backupToJson(root + "/b.json");
        QCOMPARE(foldersIn(root), (QStringList{"a_images", "b_images", "mine"}));
        QCOMPARE(TestAppData::readFile(root + "/b_images/p1.jpg"), QByteArray("live"));
        acc.reset();
    }
};

QTEST_GUILESS_MAIN(TestInterruptedBackupLeftovers)
#include "tst_interrupted_backup_leftovers.moc"

/*
 * Checks that SmallFileCache gives the current bytes of a file even when the file was changed
 * without telling it. Each row of the table starts with no file, saves "device-A", reads it twice
 * so that a copy may be kept, then changes the file in one way and compares the next read. A
 * second test covers an explicit forget and the separation of two paths.
 */
#include "platform/small_file_cache.h"

#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Truncates and refills the existing file, so the path still leads to the same file with new
// content.
void writeInPlace(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// QSaveFile writes to a temporary file and puts it in place of the old one on commit, so the path
// leads to a new file afterwards. Without the commit the old content would stay.
void saveAndRename(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
    QVERIFY(f.commit());
}
} // namespace

class TestSmallFileCache : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Whatever happens to the file outside the cache, the next read shows
    // it: a kept copy must never outlive the file it was read from.
    void readsFollowTheFile_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("expected"); // "-" for no file
        // "device-B" has 8 bytes like "device-A", so the size alone can't reveal this change; the
        // next row grows to 10 bytes.
        QTest::newRow("same size, saved and renamed") << "rename" << QByteArray("device-B");
        QTest::newRow("rewritten in place, longer") << "longer" << QByteArray("device-AAA");
        // At once, within the same tick of the file system's clock.
        QTest::newRow("rewritten in place, same size") << "sameSize" << QByteArray("device-Z");
        QTest::newRow("removed") << "remove" << QByteArray("-");
        QTest::newRow("removed and saved again") << "recreate" << QByteArray("device-C");
    }
    void readsFollowTheFile() {
        QFETCH(QString, change);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("id"));
        // Reading before the file exists gives an empty optional, and that miss must not stick
        // once the file is saved below.
        QVERIFY(!SmallFileCache::read(path));
        saveAndRename(path, "device-A");
        QCOMPARE(*SmallFileCache::read(path), QByteArray("device-A"));
        QCOMPARE(*SmallFileCache::read(path), QByteArray("device-A"));
        if (change == "rename") {
            saveAndRename(path, "device-B");
        } else if (change == "longer") {
            writeInPlace(path, "device-AAA");
        } else if (change == "sameSize") {
            writeInPlace(path, "device-Z");
        } else if (change == "remove") {
            QVERIFY(QFile::remove(path));
        } else {
            QVERIFY(QFile::remove(path));
            // This read lets the cache see the missing file between the two versions, so neither
            // "device-A" nor the miss may survive into the final read.
            QVERIFY(!SmallFileCache::read(path));
            saveAndRename(path, "device-C");
        }
        const auto now = SmallFileCache::read(path);
        if (expected == "-") {
            QVERIFY(!now);
        } else {
            QVERIFY(now);
            QCOMPARE(*now, expected);
        }
    }

    // The program's own writes say so, and two files never share an entry.
    void forgetAndSeparatePaths() {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a"));
        const QString b = dir.filePath(QStringLiteral("b"));
        writeInPlace(a, "first");
        writeInPlace(b, "other");
        QCOMPARE(*SmallFileCache::read(a), QByteArray("first"));
        QCOMPARE(*SmallFileCache::read(b), QByteArray("other"));
        // "again" has 5 bytes like "first", so the length doesn't change; the forget call then
        // drops what was kept for this path, while the other path must still give "other".
        writeInPlace(a, "again");
        SmallFileCache::forget(a);
        QCOMPARE(*SmallFileCache::read(a), QByteArray("again"));
        QCOMPARE(*SmallFileCache::read(b), QByteArray("other"));
    }
};

QTEST_GUILESS_MAIN(TestSmallFileCache)
#include "tst_small_file_cache.moc"

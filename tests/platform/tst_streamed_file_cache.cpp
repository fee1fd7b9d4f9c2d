#include "platform/streamed_file_cache.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {
constexpr qint64 kChunk = qint64(1) << 20;
constexpr int kChunks = 96;
constexpr long kTmpfsMagic = 0x01021994;

// How much of the file the system's cache holds now.
qint64 cachedBytes(int fd, qint64 size) {
    void* map = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        return -1;
    }
    const long page = ::sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> resident(size_t((size + page - 1) / page));
    qint64 bytes = -1;
    if (::mincore(map, size_t(size), resident.data()) == 0) {
        bytes = 0;
        for (unsigned char r : resident) {
            bytes += (r & 1) ? page : 0;
        }
    }
    ::munmap(map, size_t(size));
    return bytes;
}

// Whether the file system drops a file's written pages when asked at all.
bool dropsWhenAsked(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_CREAT | O_RDWR | O_TRUNC, 0644);
    if (fd < 0) {
        return false;
    }
    const QByteArray bytes(int(kChunk), 'p');
    const bool written = ::write(fd, bytes.constData(), size_t(kChunk)) == ssize_t(kChunk) && ::fsync(fd) == 0;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    const bool dropped = written && cachedBytes(fd, kChunk) < kChunk;
    ::close(fd);
    return dropped;
}

QByteArray chunkBytes(int index) { return QByteArray(int(kChunk), char('a' + index % 26)); }
} // namespace

class TestStreamedFileCache : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A long file written or read from start to end keeps only the last
    // stretch in the cache, and its bytes are the same as without it.
    void longFileLeavesLittleCached_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("written in order") << "ordered";
        // A database being built writes all over its file, through a
        // descriptor of its own.
        QTest::newRow("written anywhere, other descriptor") << "anywhere";
        QTest::newRow("read") << "read";
    }
    void longFileLeavesLittleCached() {
        QFETCH(QString, mode);
        const bool reading = mode == QLatin1String("read");
        QTemporaryDir dir;
        const QByteArray path = dir.filePath(QStringLiteral("long.bin")).toLocal8Bit();
        const int fd = ::open(path.constData(), O_CREAT | O_RDWR | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        struct statfs fs {};
        if (::fstatfs(fd, &fs) == 0 && long(fs.f_type) == kTmpfsMagic) {
            ::close(fd);
            QSKIP("a file in memory has no cache to leave");
        }
        if (!dropsWhenAsked(dir.filePath(QStringLiteral("probe.bin")).toLocal8Bit())) {
            ::close(fd);
            QSKIP("this file system keeps its cache to itself");
        }
        const qint64 size = kChunk * kChunks;
        if (mode == QLatin1String("anywhere")) {
            StreamedFileCache writer(path.constData());
            // Every chunk in a scattered order, some of them twice.
            for (int step = 0; step < kChunks + kChunks / 4; ++step) {
                const int i = (step * 37) % kChunks;
                const QByteArray bytes = chunkBytes(i);
                QCOMPARE(::pwrite(fd, bytes.constData(), size_t(bytes.size()), off_t(kChunk * i)), ssize_t(bytes.size()));
                writer.writtenAnywhere(kChunk);
            }
        } else {
            StreamedFileCache writer(reading ? -1 : fd);
            for (int i = 0; i < kChunks; ++i) {
                const QByteArray bytes = chunkBytes(i);
                QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
                writer.writtenUpTo(kChunk * (i + 1));
            }
        }
        if (reading) {
            // Read from a cache that holds the whole file, already on the
            // disk, as a file copied in a moment ago.
            QCOMPARE(::fsync(fd), 0);
            // The kernel may already have let some pages go on a machine
            // short of memory; what matters is that most of the file was
            // cached before the read, so what the reader leaves shows.
            const qint64 before = cachedBytes(fd, size);
            QVERIFY2(before > size / 2, qPrintable(QStringLiteral("%1 MiB cached before the read").arg(before >> 20)));
            QCOMPARE(::lseek(fd, 0, SEEK_SET), off_t(0));
            StreamedFileCache reader(fd);
            QByteArray bytes(int(kChunk), '\0');
            for (int i = 0; i < kChunks; ++i) {
                QCOMPARE(::read(fd, bytes.data(), size_t(kChunk)), ssize_t(kChunk));
                QCOMPARE(bytes, chunkBytes(i));
                reader.readUpTo(kChunk * (i + 1));
            }
        }
        const qint64 cached = cachedBytes(fd, size);
        QVERIFY(cached >= 0);
        QVERIFY2(cached <= 3 * StreamedFileCache::kBehindBytes,
                 qPrintable(QStringLiteral("%1 MiB of %2 MiB still cached").arg(cached >> 20).arg(size >> 20)));
        QCOMPARE(::fsync(fd), 0);
        // Every byte reached the file in its place.
        QCOMPARE(::lseek(fd, 0, SEEK_END), off_t(size));
        QByteArray bytes(int(kChunk), '\0');
        for (int i : {0, kChunks / 2, kChunks - 1}) {
            QCOMPARE(::pread(fd, bytes.data(), size_t(kChunk), off_t(kChunk * i)), ssize_t(kChunk));
            QCOMPARE(bytes, chunkBytes(i));
        }
        ::close(fd);
    }
};

QTEST_GUILESS_MAIN(TestStreamedFileCache)
#include "tst_streamed_file_cache.moc"

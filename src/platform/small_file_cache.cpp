#include "platform/small_file_cache.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {
struct Entry {
    bool exists = false;
    qint64 size = -1;
    qint64 modified = -1;
    qint64 changed = -1;
    qint64 identity = -1;
    std::optional<QByteArray> bytes;

    bool sameFile(const Entry& other) const {
        return exists == other.exists && size == other.size && modified == other.modified &&
               changed == other.changed && identity == other.identity;
    }
};

Entry stamp(const QString& path) {
    Entry e;
#ifdef Q_OS_UNIX
    // Nanosecond times and the inode: a save-and-rename always shows.
    struct stat st {};
    e.exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    if (e.exists) {
        e.size = qint64(st.st_size);
        e.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        e.changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
        e.identity = qint64(st.st_ino) ^ (qint64(st.st_dev) << 40);
    }
#else
    const QFileInfo info(path);
    e.exists = info.exists();
    if (e.exists) {
        e.size = info.size();
        e.modified = info.lastModified().toMSecsSinceEpoch();
        e.changed = info.metadataChangeTime().toMSecsSinceEpoch();
        e.identity = info.birthTime().isValid() ? info.birthTime().toMSecsSinceEpoch() : -1;
    }
#endif
    return e;
}

QMutex& cacheMutex() {
    static QMutex m;
    return m;
}

QHash<QString, Entry>& entries() {
    static QHash<QString, Entry> e;
    return e;
}
} // namespace

std::optional<QByteArray> SmallFileCache::read(const QString& path) {
    Entry now = stamp(path);
    QMutexLocker lock(&cacheMutex());
    auto& all = entries();
    const auto it = all.constFind(path);
    if (it != all.cend() && it->sameFile(now)) {
        return it->bytes;
    }
    if (now.exists) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            now.bytes = f.readAll();
        }
    }
    if (now.exists && !now.bytes) {
        all.remove(path); // unreadable now: try again next time
        return std::nullopt;
    }
    all.insert(path, now);
    return now.bytes;
}

void SmallFileCache::forget(const QString& path) {
    QMutexLocker lock(&cacheMutex());
    entries().remove(path);
}

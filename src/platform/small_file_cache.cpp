#include "platform/small_file_cache.h"

#include "platform/file_stamp.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {
struct Entry {
    FileStamp stamp;
    std::optional<QByteArray> bytes;
};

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
    Entry now{FileStamp::of(path), std::nullopt};
    QMutexLocker lock(&cacheMutex());
    auto& all = entries();
    const auto it = all.constFind(path);
    // A copy read while the file was fresh may predate a rewrite in the
    // same tick of the clock: it is trusted only once read from a settled
    // file.
    if (it != all.cend() && it->stamp == now.stamp && (it->stamp.settled() || !now.stamp.exists())) {
        return it->bytes;
    }
    if (now.stamp.exists()) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            now.bytes = f.readAll();
        }
    }
    if (now.stamp.exists() && !now.bytes) {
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

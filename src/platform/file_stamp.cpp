/*
 * Reads a file's metadata into a small value that can be compared later, so a change is noticed
 * without opening the file.
 */
#include "platform/file_stamp.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <time.h>
#endif

FileStamp FileStamp::of(const QString& path) {
    FileStamp s;
#ifdef Q_OS_UNIX
    // Nanosecond times and the inode: a save-and-rename always shows.
    struct stat st {};
    s._exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    if (s._exists) {
        s._size = qint64(st.st_size);
        s._modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        s._changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
        // The device number is moved up 40 bits so that equal inode numbers on two devices
        // normally give different identities.
        s._identity = qint64(st.st_ino) ^ (qint64(st.st_dev) << 40);
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const qint64 nowNs = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
        // The limit becomes 2000 * 1000000 ns, that is 2 s: a file modified 1.5 s ago, or dated in
        // the future, is not settled.
        s._settled = nowNs - s._modified > kSettleMs * 1000000;
    }
#else
    const QFileInfo info(path);
    s._exists = info.exists();
    if (s._exists) {
        s._size = info.size();
        s._modified = info.lastModified().toMSecsSinceEpoch();
        s._changed = info.metadataChangeTime().toMSecsSinceEpoch();
        s._identity = info.birthTime().isValid() ? info.birthTime().toMSecsSinceEpoch() : -1;
        s._settled = QDateTime::currentMSecsSinceEpoch() - s._modified > kSettleMs;
    }
#endif
    return s;
}

bool FileStamp::operator==(const FileStamp& other) const {
    // Two stamps of a missing file are equal, because their fields keep the same defaults.
    return _exists == other._exists && _size == other._size && _modified == other._modified &&
           _changed == other._changed && _identity == other._identity;
}

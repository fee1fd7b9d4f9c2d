#include "platform/streamed_file_cache.h"

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

StreamedFileCache::StreamedFileCache(int fd, qint64 behindBytes) : _fd(fd), _behind(behindBytes) {}

StreamedFileCache::StreamedFileCache(const char* path, qint64 behindBytes) : _fd(-1), _behind(behindBytes) {
#ifdef Q_OS_LINUX
    if (path) {
        _fd = ::open(path, O_RDONLY | O_CLOEXEC);
        _ownsFd = _fd >= 0;
    }
#else
    Q_UNUSED(path);
#endif
}

StreamedFileCache::~StreamedFileCache() {
#ifdef Q_OS_LINUX
    if (_ownsFd) {
        ::close(_fd);
    }
#endif
}

void StreamedFileCache::writtenUpTo(qint64 end) {
#ifdef Q_OS_LINUX
    if (_fd < 0 || end <= _handedToDisk) {
        return;
    }
    // Start writing the new bytes out now, without waiting for them.
    ::sync_file_range(_fd, _handedToDisk, end - _handedToDisk, SYNC_FILE_RANGE_WRITE);
    _handedToDisk = end;
    // Dropped in steps of the distance behind, so a call does real work only
    // now and then, and what was just written has had time to reach the disk.
    if (end - _dropped >= 2 * _behind) {
        dropUpTo(end - _behind, true);
    }
#else
    Q_UNUSED(end);
#endif
}

void StreamedFileCache::readUpTo(qint64 end) {
#ifdef Q_OS_LINUX
    if (_fd >= 0 && end - _dropped >= 2 * _behind) {
        dropUpTo(end - _behind, false);
    }
#else
    Q_UNUSED(end);
#endif
}

void StreamedFileCache::writtenAnywhere(qint64 bytes) {
#ifdef Q_OS_LINUX
    if (_fd < 0) {
        return;
    }
    _sinceDrop += bytes;
    if (_sinceDrop >= 2 * _behind) {
        _sinceDrop = 0;
        ::sync_file_range(_fd, 0, 0,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        ::posix_fadvise(_fd, 0, 0, POSIX_FADV_DONTNEED);
    }
#else
    Q_UNUSED(bytes);
#endif
}

void StreamedFileCache::dropUpTo(qint64 end, bool written) {
#ifdef Q_OS_LINUX
    const qint64 bytes = end - _dropped;
    if (written) {
        // Pages still waiting for the disk cannot be dropped: wait for them.
        ::sync_file_range(_fd, _dropped, bytes,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    }
    ::posix_fadvise(_fd, _dropped, bytes, POSIX_FADV_DONTNEED);
    _dropped = end;
#else
    Q_UNUSED(end);
    Q_UNUSED(written);
#endif
}

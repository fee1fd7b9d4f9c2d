#pragma once

#include <QtGlobal>

// Lets one long file pass through the system's file cache without filling it.
// What was written is handed to the disk at once, and what lies a little way
// behind is dropped from the cache once it is on the disk, so the same few
// megabytes of memory carry the whole file. Without this a backup would need
// as much fresh cache memory as the file is long, and memory the system has
// not used for a while can be slow to hand out (on a virtual machine above
// all: tens of seconds for a large backup, where the disk itself takes one).
// It only advises the system: the file's bytes and the errors of its writes
// and syncs are the same with it or without it. Linux; elsewhere it does nothing.
class StreamedFileCache {
public:
    static constexpr qint64 kBehindBytes = qint64(16) << 20;

    // `fd` is the open file's descriptor, -1 for none (then nothing is done).
    explicit StreamedFileCache(int fd, qint64 behindBytes = kBehindBytes);
    // For a file whose descriptor its writer keeps to itself: a descriptor
    // of its own on the same file reaches the same cache.
    explicit StreamedFileCache(const char* path, qint64 behindBytes = kBehindBytes);
    ~StreamedFileCache();
    StreamedFileCache(const StreamedFileCache&) = delete;
    StreamedFileCache& operator=(const StreamedFileCache&) = delete;

    // After a sequential writer's bytes up to `end` were written.
    void writtenUpTo(qint64 end);
    // After a sequential reader consumed the bytes up to `end`.
    void readUpTo(qint64 end);
    // After a writer that writes anywhere in the file (a database being
    // built) wrote `bytes` more: each time twice the distance behind has been
    // written, all the file holds so far is handed to the disk and dropped.
    void writtenAnywhere(qint64 bytes);

private:
    void dropUpTo(qint64 end, bool written);

    int _fd;
    bool _ownsFd = false;
    qint64 _behind;
    qint64 _handedToDisk = 0;
    qint64 _dropped = 0;
    qint64 _sinceDrop = 0;
};

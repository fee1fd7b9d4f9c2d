#include "storage/write_behind_vfs.h"

#include "platform/streamed_file_cache.h"

#include <QUrl>
#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {
constexpr const char* kVfsName = "ruzidov_write_behind";
// The URI parameter that asks for write-behind on a main database file.
constexpr const char* kParameter = "write_behind";
// The helper starts on a batch once this many pages wait (or when asked to
// empty the queue); consecutive pages go out in one call of up to kRunBytes
// (SQLite's own layer writes at most 128 KiB less one byte per call).
constexpr std::size_t kBatchPages = 256;
constexpr std::size_t kRunBytes = std::size_t(64) * 1024;

sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;

using PageMap = std::unordered_map<sqlite3_int64, char*>;

// The queue of one file. The connection's thread adds pages to `pending`;
// the helper takes all of them at once into `inFlight`, writes them in file
// order and then gives their buffers back. A page's newest copy is the one
// in `pending`, else the one in `inFlight`, else the one on the disk.
struct Queue {
    sqlite3_file* real = nullptr;
    int block = 0; // the page size, from the first page written
    std::mutex mutex;
    std::condition_variable changed;
    PageMap pending;
    PageMap inFlight;
    std::vector<char*> spare;
    sqlite3_int64 end = 0; // end of the furthest page handed over
    int error = SQLITE_OK; // the first write the disk refused
    bool emptying = false;
    bool stopping = false;
    // Keeps what was written out of the system's cache: a database as large
    // as the restored one would otherwise need as much fresh memory.
    std::optional<StreamedFileCache> cache;
    std::thread helper;

    ~Queue() {
        for (auto& entry : pending) {
            delete[] entry.second;
        }
        for (char* page : spare) {
            delete[] page;
        }
    }

    bool helperHasWork() const {
        return stopping || pending.size() >= kBatchPages || (emptying && !pending.empty());
    }

    void run() {
        std::vector<std::pair<sqlite3_int64, char*>> batch;
        std::vector<char> joined;
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return helperHasWork(); });
            if (pending.empty()) {
                return; // stopping, and nothing left
            }
            std::swap(pending, inFlight);
            batch.assign(inFlight.begin(), inFlight.end());
            const int size = block;
            changed.notify_all(); // room again for the connection
            lock.unlock();

            std::sort(batch.begin(), batch.end());
            int rc = SQLITE_OK;
            for (std::size_t i = 0; i < batch.size() && rc == SQLITE_OK;) {
                std::size_t j = i + 1;
                while (j < batch.size() && batch[j].first == batch[j - 1].first + size &&
                       (j - i + 1) * std::size_t(size) <= kRunBytes) {
                    ++j;
                }
                if (j == i + 1) {
                    rc = real->pMethods->xWrite(real, batch[i].second, size, batch[i].first);
                } else {
                    joined.resize((j - i) * std::size_t(size));
                    for (std::size_t k = i; k < j; ++k) {
                        std::memcpy(joined.data() + (k - i) * std::size_t(size), batch[k].second, std::size_t(size));
                    }
                    rc = real->pMethods->xWrite(real, joined.data(), int(joined.size()), batch[i].first);
                }
                i = j;
            }

            if (rc == SQLITE_OK && cache) {
                cache->writtenAnywhere(qint64(batch.size()) * size);
            }
            lock.lock();
            if (rc != SQLITE_OK && error == SQLITE_OK) {
                error = rc;
            }
            for (auto& entry : inFlight) {
                spare.push_back(entry.second);
            }
            inFlight.clear();
            changed.notify_all();
        }
    }

    // Waits until every page handed over is on the disk (or refused).
    void waitEmpty(std::unique_lock<std::mutex>& lock) {
        if (pending.empty() && inFlight.empty()) {
            return;
        }
        emptying = true;
        changed.notify_all();
        changed.wait(lock, [&] { return pending.empty() && inFlight.empty(); });
        emptying = false;
    }

    char* newestCopy(sqlite3_int64 offset) const {
        if (auto it = pending.find(offset); it != pending.end()) {
            return it->second;
        }
        if (auto it = inFlight.find(offset); it != inFlight.end()) {
            return it->second;
        }
        return nullptr;
    }
};

// SQLite's memory for a file of this layer: this header, then the base
// layer's file.
struct File {
    sqlite3_file base;
    Queue* queue;
};

constexpr int kHeaderBytes = int((sizeof(File) + 15) / 16 * 16);

sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kHeaderBytes);
}

Queue& queueOf(sqlite3_file* file) { return *reinterpret_cast<File*>(file)->queue; }

int fileClose(sqlite3_file* file) {
    Queue* queue = reinterpret_cast<File*>(file)->queue;
    int rc = SQLITE_OK;
    {
        std::unique_lock lock(queue->mutex);
        queue->waitEmpty(lock);
        rc = queue->error;
        queue->stopping = true;
        queue->changed.notify_all();
    }
    queue->helper.join();
    sqlite3_file* real = queue->real;
    delete queue;
    reinterpret_cast<File*>(file)->queue = nullptr;
    const int closed = real->pMethods->xClose(real);
    return rc != SQLITE_OK ? rc : closed;
}

int fileRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
    Queue& q = queueOf(file);
    {
        std::unique_lock lock(q.mutex);
        if (q.error != SQLITE_OK) {
            return q.error;
        }
        if (q.block > 0 && (!q.pending.empty() || !q.inFlight.empty())) {
            const sqlite3_int64 start = offset - offset % q.block;
            if (offset + amount <= start + q.block) {
                if (const char* page = q.newestCopy(start)) {
                    std::memcpy(data, page + (offset - start), std::size_t(amount));
                    return SQLITE_OK;
                }
            } else {
                // A read across pages (SQLite reads single pages): from the
                // disk once the queue is written.
                q.waitEmpty(lock);
                if (q.error != SQLITE_OK) {
                    return q.error;
                }
            }
        }
    }
    // Not queued: the disk holds its newest copy, and only this thread adds
    // pages, so none can be queued meanwhile.
    return q.real->pMethods->xRead(q.real, data, amount, offset);
}

int fileWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    Queue& q = queueOf(file);
    std::unique_lock lock(q.mutex);
    if (q.error != SQLITE_OK) {
        return q.error;
    }
    if (q.block == 0 && amount >= 512 && (amount & (amount - 1)) == 0 && offset % amount == 0) {
        q.block = amount;
    }
    if (amount != q.block || offset % q.block != 0) {
        // Anything but a whole page goes straight to the disk, after the
        // pages before it.
        q.waitEmpty(lock);
        if (q.error != SQLITE_OK) {
            return q.error;
        }
        lock.unlock();
        return q.real->pMethods->xWrite(q.real, data, amount, offset);
    }
    if (auto it = q.pending.find(offset); it != q.pending.end()) {
        std::memcpy(it->second, data, std::size_t(amount));
        return SQLITE_OK;
    }
    q.changed.wait(lock, [&] { return q.pending.size() < std::size_t(WriteBehindVfs::kPendingPages) || q.error != SQLITE_OK; });
    if (q.error != SQLITE_OK) {
        return q.error;
    }
    char* page = nullptr;
    if (q.spare.empty()) {
        page = new char[std::size_t(q.block)];
    } else {
        page = q.spare.back();
        q.spare.pop_back();
    }
    std::memcpy(page, data, std::size_t(amount));
    q.pending.emplace(offset, page);
    q.end = std::max(q.end, offset + amount);
    if (q.pending.size() == kBatchPages) {
        q.changed.notify_all();
    }
    return SQLITE_OK;
}

int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
    Queue& q = queueOf(file);
    std::unique_lock lock(q.mutex);
    q.waitEmpty(lock);
    if (q.error != SQLITE_OK) {
        return q.error;
    }
    q.end = std::min(q.end, size);
    lock.unlock();
    return q.real->pMethods->xTruncate(q.real, size);
}

int fileSync(sqlite3_file* file, int flags) {
    Queue& q = queueOf(file);
    {
        std::unique_lock lock(q.mutex);
        q.waitEmpty(lock);
        if (q.error != SQLITE_OK) {
            return q.error;
        }
    }
    return q.real->pMethods->xSync(q.real, flags);
}

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    Queue& q = queueOf(file);
    const int rc = q.real->pMethods->xFileSize(q.real, size);
    if (rc != SQLITE_OK) {
        return rc;
    }
    std::unique_lock lock(q.mutex);
    if (q.error != SQLITE_OK) {
        return q.error;
    }
    *size = std::max(*size, q.end);
    return SQLITE_OK;
}

int fileLock(sqlite3_file* file, int level) {
    sqlite3_file* real = queueOf(file).real;
    return real->pMethods->xLock(real, level);
}

int fileUnlock(sqlite3_file* file, int level) {
    sqlite3_file* real = queueOf(file).real;
    return real->pMethods->xUnlock(real, level);
}

int fileCheckReservedLock(sqlite3_file* file, int* out) {
    sqlite3_file* real = queueOf(file).real;
    return real->pMethods->xCheckReservedLock(real, out);
}

int fileControl(sqlite3_file* file, int op, void* arg) {
    if (op == SQLITE_FCNTL_MMAP_SIZE) {
        // Reads through a memory map would miss the queued pages.
        *static_cast<sqlite3_int64*>(arg) = 0;
        return SQLITE_OK;
    }
    sqlite3_file* real = queueOf(file).real;
    return real->pMethods->xFileControl(real, op, arg);
}

int fileSectorSize(sqlite3_file* file) {
    sqlite3_file* real = queueOf(file).real;
    return real->pMethods->xSectorSize(real);
}

int fileDeviceCharacteristics(sqlite3_file* file) {
    sqlite3_file* real = queueOf(file).real;
    // Atomic batches are written by the file system as one; the queue would
    // split them.
    return real->pMethods->xDeviceCharacteristics(real) & ~SQLITE_IOCAP_BATCH_ATOMIC;
}

// Version 1: no shared memory (no WAL) and no memory mapping.
const sqlite3_io_methods kMethods = {
    1,          fileClose, fileRead,       fileWrite,       fileTruncate,          fileSync,
    fileSize,   fileLock,  fileUnlock,     fileCheckReservedLock, fileControl, fileSectorSize,
    fileDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    const bool behind = name && (flags & SQLITE_OPEN_MAIN_DB) && sqlite3_uri_boolean(name, kParameter, 0);
    if (!behind) {
        // The layer's file memory is larger than the base layer's.
        return g_base->xOpen(g_base, name, file, flags, outFlags);
    }
    auto* own = reinterpret_cast<File*>(file);
    own->base.pMethods = nullptr;
    own->queue = nullptr;
    sqlite3_file* real = realOf(file);
    real->pMethods = nullptr;
    const int rc = g_base->xOpen(g_base, name, real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (real->pMethods) {
            real->pMethods->xClose(real);
        }
        return rc;
    }
    auto* queue = new Queue;
    queue->real = real;
    queue->cache.emplace(name);
    queue->helper = std::thread([queue] { queue->run(); });
    own->queue = queue;
    own->base.pMethods = &kMethods;
    return SQLITE_OK;
}

void registerLayer() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_base = sqlite3_vfs_find(nullptr);
        g_vfs = sqlite3_vfs{};
        g_vfs.iVersion = 2;
        g_vfs.szOsFile = kHeaderBytes + g_base->szOsFile;
        g_vfs.mxPathname = g_base->mxPathname;
        g_vfs.zName = kVfsName;
        g_vfs.xOpen = vfsOpen;
        g_vfs.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
            return g_base->xDelete(g_base, name, syncDir);
        };
        g_vfs.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
            return g_base->xAccess(g_base, name, flags, out);
        };
        g_vfs.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
            return g_base->xFullPathname(g_base, name, size, out);
        };
        g_vfs.xDlOpen = [](sqlite3_vfs*, const char* name) { return g_base->xDlOpen(g_base, name); };
        g_vfs.xDlError = [](sqlite3_vfs*, int size, char* out) { g_base->xDlError(g_base, size, out); };
        g_vfs.xDlSym = [](sqlite3_vfs*, void* handle, const char* symbol) {
            return g_base->xDlSym(g_base, handle, symbol);
        };
        g_vfs.xDlClose = [](sqlite3_vfs*, void* handle) { g_base->xDlClose(g_base, handle); };
        g_vfs.xRandomness = [](sqlite3_vfs*, int size, char* out) { return g_base->xRandomness(g_base, size, out); };
        g_vfs.xSleep = [](sqlite3_vfs*, int micros) { return g_base->xSleep(g_base, micros); };
        g_vfs.xCurrentTime = [](sqlite3_vfs*, double* out) { return g_base->xCurrentTime(g_base, out); };
        g_vfs.xGetLastError = [](sqlite3_vfs*, int size, char* out) { return g_base->xGetLastError(g_base, size, out); };
        g_vfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* out) {
            return g_base->xCurrentTimeInt64(g_base, out);
        };
        sqlite3_vfs_register(&g_vfs, 0);
    });
}
} // namespace

QString WriteBehindVfs::uri(const QString& path) {
    registerLayer();
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")) +
           QStringLiteral("?vfs=") + QLatin1String(kVfsName) + QLatin1Char('&') + QLatin1String(kParameter) +
           QStringLiteral("=1");
}

QString WriteBehindVfs::connectOptions() { return QStringLiteral("QSQLITE_OPEN_URI"); }

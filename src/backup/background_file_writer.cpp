/*
 * Collects written bytes in _chunk on the caller's thread and passes full chunks through a bounded
 * queue to a helper thread, which writes them to the target. Written buffers come back through
 * _spare for reuse. _mutex guards the queue, the spares, the closing flag and the error; _chunk
 * belongs to the caller's side alone. finish() must end the writing, as it hands over the last
 * partial chunk.
 */
#include "backup/background_file_writer.h"

#include "platform/streamed_file_cache.h"

#include <QFileDevice>
#include <QIODevice>

BackgroundFileWriter::BackgroundFileWriter(QIODevice& target) : _target(target) {
    _chunk.reserve(kChunkBytes);
    // Started when all other members exist, since _helper is declared last and run() uses them
    // from its first step.
    _helper = std::thread([this] { run(); });
    QIODevice::open(QIODevice::WriteOnly);
}

// Chunks already queued are still written, but bytes left in _chunk are not handed over here; that
// takes finish().
BackgroundFileWriter::~BackgroundFileWriter() {
    {
        std::lock_guard lock(_mutex);
        _closing = true;
    }
    _changed.notify_all();
    if (_helper.joinable()) {
        _helper.join();
    }
}

bool BackgroundFileWriter::finish() {
    handOver();
    {
        std::lock_guard lock(_mutex);
        _closing = true;
    }
    _changed.notify_all();
    if (_helper.joinable()) {
        _helper.join();
    }
    return !failed();
}

qint64 BackgroundFileWriter::readData(char*, qint64) { return -1; }

qint64 BackgroundFileWriter::writeData(const char* data, qint64 size) {
    if (failed()) {
        return -1;
    }
    _chunk.append(data, qsizetype(size));
    // Chunks are not cut to size: two writes of 700 KiB make one chunk of 1400 KiB.
    if (_chunk.size() >= kChunkBytes) {
        handOver();
    }
    return size;
}

bool BackgroundFileWriter::failed() {
    std::lock_guard lock(_mutex);
    if (_error.isEmpty()) {
        return false;
    }
    // The helper leaves its error in _error, and it is copied to the device here, on the caller's
    // thread.
    setErrorString(_error);
    return true;
}

void BackgroundFileWriter::handOver() {
    if (_chunk.isEmpty()) {
        return;
    }
    std::unique_lock lock(_mutex);
    // An error ends the wait too; the chunk is then dropped instead of queued.
    _changed.wait(lock, [&] { return _queue.size() < kWaitingChunks || !_error.isEmpty(); });
    if (_error.isEmpty()) {
        _queue.push_back(std::move(_chunk));
        _changed.notify_all();
    }
    _chunk = QByteArray();
    if (!_spare.empty()) {
        _chunk = std::move(_spare.front());
        _spare.pop_front();
    }
    lock.unlock();
    _chunk.resize(0);
    _chunk.reserve(kChunkBytes);
}

void BackgroundFileWriter::run() {
    // A backup file is long and read by nobody while it is written: keep it
    // from filling the system's cache.
    const auto* file = qobject_cast<QFileDevice*>(&_target);
    StreamedFileCache cache(file ? file->handle() : -1);
    qint64 written = 0;
    std::unique_lock lock(_mutex);
    for (;;) {
        _changed.wait(lock, [&] { return _closing || !_queue.empty(); });
        // Reached with an empty queue only when closing, so what was queued before is written
        // first.
        if (_queue.empty()) {
            return;
        }
        QByteArray next = std::move(_queue.front());
        _queue.pop_front();
        _changed.notify_all(); // room for the next chunk
        const bool write = _error.isEmpty();
        // The slow write runs unlocked, so the caller can queue more chunks meanwhile.
        lock.unlock();
        QString refused;
        if (write && _target.write(next) != next.size()) {
            refused = _target.errorString();
            if (refused.isEmpty()) {
                refused = QStringLiteral("write failed");
            }
        } else if (write) {
            written += next.size();
            cache.writtenUpTo(written);
        }
        next.resize(0);
        lock.lock();
        _spare.push_back(std::move(next));
        if (!refused.isEmpty() && _error.isEmpty()) {
            _error = refused;
            // The chunks still waiting are discarded, and a caller blocked in handOver() wakes to
            // see the error.
            _queue.clear();
            _changed.notify_all();
        }
    }
}

#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// A write-only device that passes what is written to a file (or any other
// device) from a helper thread, in order, in chunks of 1 MiB, so the caller
// goes on producing the next chunk while the last one reaches the disk. At
// most a few chunks wait; the caller waits when they are all taken. A file
// passes through the system's cache without filling it (StreamedFileCache).
// Once the file refuses a write, every later write fails with the file's
// error, and finish() reports it. The file must not be used by anyone else
// until finish() returns.
class BackgroundFileWriter : public QIODevice {
public:
    explicit BackgroundFileWriter(QIODevice& target);
    ~BackgroundFileWriter() override;
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // Writes what is left and waits for the helper; false, with the file's
    // error in errorString(), when a write was refused.
    bool finish();

    static constexpr qsizetype kChunkBytes = qsizetype(1) << 20;
    static constexpr std::size_t kWaitingChunks = 8;

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void handOver();
    void run();
    bool failed();

    QIODevice& _target;
    QByteArray _chunk;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<QByteArray> _queue;
    std::deque<QByteArray> _spare; // written chunks, kept for their memory
    bool _closing = false;
    QString _error;
    std::thread _helper;
};

#include "backup/backup_row_pipeline.h"

#include <QThread>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>
#include <optional>
#include <vector>

namespace {
// One step of the reader: a row, the end of a table, or the bytes read.
struct Item {
    enum class Kind { Row, TableEnd, Progress } kind = Kind::Row;
    QString table;
    OrderedJson row;
    qint64 bytes = 0;
};

struct Batch {
    std::vector<Item> items;
    bool last = false;                 // the reader has finished (or failed)
    std::exception_ptr failure;        // set on the last batch when the reader failed
    std::optional<BackupStreamReader::Summary> summary; // set on the last batch when it succeeded
};

// Thrown inside the reader when the taking side has stopped.
struct Stopped {};

class Queue {
public:
    // Blocks while the queue is full; false when the taking side stopped.
    bool push(Batch&& batch) {
        std::unique_lock lock(_mutex);
        _notFull.wait(lock, [&] { return _stopped || int(_batches.size()) < BackupRowPipeline::kQueuedBatches; });
        if (_stopped) {
            return false;
        }
        _batches.push_back(std::move(batch));
        _notEmpty.notify_one();
        return true;
    }
    Batch pop() {
        std::unique_lock lock(_mutex);
        _notEmpty.wait(lock, [&] { return !_batches.empty(); });
        Batch batch = std::move(_batches.front());
        _batches.pop_front();
        _notFull.notify_one();
        return batch;
    }
    // A batch the taking side is done with goes back to the reading side,
    // which frees it: memory is then allocated and freed on one thread,
    // sparing the allocator's cross-thread locking on every row.
    void giveBack(Batch&& batch) {
        std::lock_guard lock(_mutex);
        _spent.push_back(std::move(batch));
    }
    std::deque<Batch> takeSpent() {
        std::lock_guard lock(_mutex);
        return std::exchange(_spent, {});
    }
    void stop() {
        std::lock_guard lock(_mutex);
        _stopped = true;
        _batches.clear();
        _notFull.notify_all();
    }
    bool stopped() {
        std::lock_guard lock(_mutex);
        return _stopped;
    }

private:
    std::mutex _mutex;
    std::condition_variable _notFull;
    std::condition_variable _notEmpty;
    std::deque<Batch> _batches;
    std::deque<Batch> _spent;
    bool _stopped = false;
};
} // namespace

BackupStreamReader::Summary BackupRowPipeline::read(const QString& path, const BackupStreamReader::Tables& tables,
                                                    const BackupStreamReader::Callbacks& callbacks) {
    Queue queue;
    std::unique_ptr<QThread> reader(QThread::create([&] {
        Batch batch;
        // Rows the taking side is done with, kept for the reader to fill
        // again in place; the rest is freed here, on this thread.
        std::vector<OrderedJson> spare;
        const auto flush = [&] {
            for (Batch& spent : queue.takeSpent()) {
                for (Item& item : spent.items) {
                    if (item.kind == Item::Kind::Row && item.row.is_object() &&
                        spare.size() < std::size_t(kBatchRows)) {
                        spare.push_back(std::move(item.row));
                    }
                }
            }
            if (!queue.push(std::move(batch))) {
                throw Stopped{};
            }
            batch = Batch{};
        };
        const auto add = [&](Item&& item) {
            batch.items.push_back(std::move(item));
            if (int(batch.items.size()) >= kBatchRows) {
                flush();
            }
        };
        BackupStreamReader::Callbacks inner;
        inner.row = [&](const QString& table, OrderedJson& row) {
            add(Item{Item::Kind::Row, table, std::move(row), 0});
        };
        inner.tableEnd = [&](const QString& table) { add(Item{Item::Kind::TableEnd, table, {}, 0}); };
        inner.spareRow = [&](OrderedJson& row) {
            if (!spare.empty()) {
                row = std::move(spare.back());
                spare.pop_back();
            }
        };
        if (callbacks.progress) {
            inner.progress = [&](qint64 bytes) { add(Item{Item::Kind::Progress, {}, {}, bytes}); };
        }
        try {
            BackupStreamReader::Summary summary = BackupStreamReader::read(path, tables, inner);
            batch.summary = std::move(summary);
        } catch (const Stopped&) {
            return;
        } catch (...) {
            batch.failure = std::current_exception();
        }
        batch.last = true;
        queue.push(std::move(batch));
    }));
    reader->start();
    const auto finish = [&] {
        queue.stop();
        reader->wait();
    };
    try {
        for (;;) {
            Batch batch = queue.pop();
            for (Item& item : batch.items) {
                switch (item.kind) {
                case Item::Kind::Row:
                    if (callbacks.row) {
                        callbacks.row(item.table, item.row);
                    }
                    break;
                case Item::Kind::TableEnd:
                    if (callbacks.tableEnd) {
                        callbacks.tableEnd(item.table);
                    }
                    break;
                case Item::Kind::Progress:
                    callbacks.progress(item.bytes);
                    break;
                }
            }
            if (!batch.last) {
                queue.giveBack(std::move(batch));
                continue;
            }
            finish();
            if (batch.failure) {
                std::rethrow_exception(batch.failure);
            }
            return std::move(*batch.summary);
        }
    } catch (...) {
        finish();
        throw;
    }
}

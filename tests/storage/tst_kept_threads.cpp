// Work run at once on kept threads: every work runs at the same time as the
// others of its call, the call returns once all have ended and throws the
// first failure after that, work that itself runs work does not block, and
// a later call runs on the threads an earlier one left.
#include "storage/kept_threads.h"

#include <QTest>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace {
using namespace std::chrono_literals;

// Waits until `count` works have arrived, for at most five seconds: run one
// after the other, the first would wait alone.
bool allArrive(std::atomic<int>& arrived, int count) {
    ++arrived;
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (arrived.load() < count) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}
} // namespace

class TstKeptThreads : public QObject {
    Q_OBJECT

private slots:
    void worksRunAtOnce_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("one") << 1;
        QTest::newRow("more than the processors") << 3 * int(std::max(1u, std::thread::hardware_concurrency()));
    }
    void worksRunAtOnce() {
        QFETCH(int, count);
        std::atomic<int> arrived{0};
        std::atomic<int> together{0};
        std::vector<KeptThreads::Work> works;
        for (int i = 0; i < count; ++i) {
            works.push_back([&] {
                if (allArrive(arrived, count)) {
                    ++together;
                }
            });
        }
        KeptThreads::runAll(works);
        QCOMPARE(together.load(), count);
    }

    void firstFailureThrownAfterAllEnded() {
        std::atomic<int> ended{0};
        std::vector<KeptThreads::Work> works{
            [&] {
                ++ended;
                throw std::runtime_error("part failed");
            },
            [&] {
                std::this_thread::sleep_for(50ms);
                ++ended;
            },
            [&] { ++ended; }};
        try {
            KeptThreads::runAll(works);
            QFAIL("no failure thrown");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("part failed"));
        }
        QCOMPARE(ended.load(), 3);
        // The pool still runs work after a failure.
        std::atomic<int> ran{0};
        KeptThreads::runAll({[&] { ++ran; }, [&] { ++ran; }});
        QCOMPARE(ran.load(), 2);
    }

    // Every kept thread busy with work that waits on more work: the inner
    // works get threads of their own.
    void workThatRunsWorkDoesNotBlock() {
        const int outer = 2 * int(std::max(1u, std::thread::hardware_concurrency()));
        std::atomic<int> arrived{0};
        std::atomic<int> inner{0};
        std::vector<KeptThreads::Work> works;
        for (int i = 0; i < outer; ++i) {
            works.push_back([&] {
                allArrive(arrived, outer);
                KeptThreads::runAll({[&] { ++inner; }, [&] { ++inner; }});
            });
        }
        KeptThreads::runAll(works);
        QCOMPARE(inner.load(), 2 * outer);
    }

    void laterCallsRunOnTheKeptThreads() {
        std::mutex lock;
        const auto threadsOf = [&](int count) {
            std::set<std::thread::id> ids;
            std::atomic<int> arrived{0};
            std::vector<KeptThreads::Work> works;
            for (int i = 0; i < count; ++i) {
                works.push_back([&] {
                    allArrive(arrived, count);
                    const std::lock_guard<std::mutex> hold(lock);
                    ids.insert(std::this_thread::get_id());
                });
            }
            KeptThreads::runAll(works);
            return ids;
        };
        const std::set<std::thread::id> first = threadsOf(4);
        QCOMPARE(first.size(), std::size_t(4));
        QVERIFY(first.count(std::this_thread::get_id()) == 0);
        QCOMPARE(threadsOf(4), first);
        QCOMPARE(threadsOf(2).size(), std::size_t(2));
    }
};

QTEST_GUILESS_MAIN(TstKeptThreads)
#include "tst_kept_threads.moc"

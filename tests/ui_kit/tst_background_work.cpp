// The shared way of doing a screen's long work off the interface thread:
// the answer always comes on a later turn of the owner's event loop (never
// inside the call, never inside a loop of its own), a cancel or a closed
// owner drops it, and a database read runs on a connection of the workers',
// kept open between reads, or on the screen's connection when no second one
// can see the data.
#include "support/sqlite_fixture.h"
#include "foundation/service_exception.h"
#include "storage/kept_read_connections.h"
#include "ui_kit/background_task.h"
#include "ui_kit/worker_read.h"
#include "ui_kit/worker_release.h"
#include "support/queued_events.h"

#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <mutex>
#include <memory>
#include <optional>

namespace {
int countOn(QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM things"))) {
        throw std::runtime_error("no such table: things");
    }
    q.next();
    return q.value(0).toInt();
}

// Where the values of a list were freed, each once.
struct FreedLog {
    std::mutex mutex;
    QList<QThread*> threads;
    void add(QThread* thread) {
        std::lock_guard lock(mutex);
        threads << thread;
    }
    QList<QThread*> taken() {
        std::lock_guard lock(mutex);
        return threads;
    }
};

// A value that says where it was freed (a moved-from one says nothing).
struct Freed {
    explicit Freed(std::shared_ptr<FreedLog> log) : log(std::move(log)) {}
    Freed(const Freed& other) = default;
    Freed(Freed&& other) noexcept : log(std::move(other.log)) {}
    Freed& operator=(const Freed&) = default;
    ~Freed() {
        if (log) {
            log->add(QThread::currentThread());
        }
    }
    std::shared_ptr<FreedLog> log;
};

bool settled(QObject* owner) {
    return QTest::qWaitFor([owner] { return BackgroundTask::runningOf(owner).isEmpty(); }, 20000);
}
} // namespace

class TestBackgroundWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        QThreadPool::globalInstance()->waitForDone();
        SqliteFixture::closeAllConnections();
    }

    // The result comes after the call, on the interface thread, with what
    // the worker reported shown in the window meanwhile.
    void answerComesLaterOnTheOwnersThread() {
        QWidget owner;
        owner.show();
        QSemaphore go;
        std::atomic<Qt::HANDLE> workerThread = nullptr;
        Qt::HANDLE doneThread = nullptr;
        int answer = 0;
        BackgroundTask::Window window;
        window.label = QStringLiteral("working");
        window.cancelText = QStringLiteral("stop");
        window.objectName = QStringLiteral("workProgress");
        window.showAfterMs = 0;
        BackgroundTask* task = BackgroundTask::start<int>(
            &owner, window,
            [&](const BackgroundTask::Control& control) {
                workerThread = QThread::currentThreadId();
                control.report(3, 10, QStringLiteral("three of ten"));
                go.acquire();
                return 42;
            },
            [&](int& value) {
                doneThread = QThread::currentThreadId();
                answer = value;
            });
        QVERIFY(task);
        QCOMPARE(task->dialog()->objectName(), QStringLiteral("workProgress"));
        QTRY_COMPARE(task->dialog()->labelText(), QStringLiteral("three of ten"));
        QCOMPARE(task->dialog()->maximum(), 10);
        QCOMPARE(task->dialog()->value(), 3);
        QCOMPARE(answer, 0);
        go.release();
        QVERIFY(settled(&owner));
        QCOMPARE(answer, 42);
        QCOMPARE(doneThread, QThread::currentThreadId());
        QVERIFY(workerThread.load() != QThread::currentThreadId());
        QVERIFY(owner.findChildren<QProgressDialog*>().isEmpty());
    }

    // The window comes up once the work has taken the wait it was given, a
    // bar with a measure or without, not seconds later.
    void windowShowsAfterItsWait_data() {
        QTest::addColumn<int>("showAfterMs");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("at once") << 0 << qint64(0);
        QTest::newRow("a read's wait") << 300 << qint64(0);
        QTest::newRow("a longer wait, measured") << 1200 << qint64(50);
    }
    void windowShowsAfterItsWait() {
        QFETCH(int, showAfterMs);
        QFETCH(qint64, expected);
        QWidget owner;
        owner.show();
        QSemaphore go;
        BackgroundTask::Window window;
        window.label = QStringLiteral("working");
        window.cancelText = QStringLiteral("stop");
        window.showAfterMs = showAfterMs;
        window.expected = expected;
        BackgroundTask* task = BackgroundTask::start<int>(
            &owner, window,
            [&](const BackgroundTask::Control&) {
                go.acquire();
                return 1;
            },
            {});
        QVERIFY(task);
        const QPointer<QProgressDialog> dialog = task->dialog();
        QVERIFY(dialog);
        QVERIFY(!dialog->isVisible());
        // Every timer due by a little after the wait has fired (coarse
        // timers may fire a twentieth late).
        QVERIFY(timersDueWithin(showAfterMs + showAfterMs / 10 + 50));
        const bool shown = dialog && dialog->isVisible();
        go.release();
        QVERIFY(settled(&owner));
        QVERIFY(shown);
    }

    // Cancel: told once at the press, the flag the work looks at is up, and
    // what the work brings back afterwards is dropped.
    void cancelDropsTheAnswer() {
        QWidget owner;
        owner.show();
        QSemaphore go;
        std::atomic_bool sawCancel = false;
        int cancelled = 0;
        bool done = false;
        BackgroundTask::Window window;
        window.label = QStringLiteral("working");
        window.cancelText = QStringLiteral("stop");
        BackgroundTask::Ends ends;
        ends.cancelled = [&] { ++cancelled; };
        BackgroundTask* task = BackgroundTask::start<int>(
            &owner, window,
            [&](const BackgroundTask::Control& control) {
                go.acquire();
                sawCancel = control.cancelled();
                return 1;
            },
            [&](int&) { done = true; }, ends);
        task->dialog()->findChild<QPushButton*>()->click();
        QCOMPARE(cancelled, 1);
        QVERIFY(task->isCancelled());
        go.release();
        QVERIFY(settled(&owner));
        QVERIFY(queuedEventsRun());
        QVERIFY(sawCancel.load());
        QVERIFY(!done);
        QCOMPARE(cancelled, 1);
    }

    // A task dropped for a newer one: its window goes at once, it no longer
    // counts among the owner's running tasks, the work is asked to stop,
    // and neither its answer, its failure nor a cancel is told; a second
    // drop does nothing more.
    void droppedTaskTellsNothing_data() {
        QTest::addColumn<bool>("throws");
        QTest::newRow("answer") << false;
        QTest::newRow("failure") << true;
    }
    void droppedTaskTellsNothing() {
        QFETCH(bool, throws);
        QWidget owner;
        owner.show();
        QSemaphore go;
        std::atomic_bool sawCancel = false;
        int told = 0;
        BackgroundTask::Window window;
        window.label = QStringLiteral("working");
        window.cancelText = QStringLiteral("stop");
        window.showAfterMs = 0;
        BackgroundTask::Ends ends;
        ends.cancelled = [&] { ++told; };
        ends.failed = [&](const QString&) { ++told; };
        const QPointer<BackgroundTask> task = BackgroundTask::start<int>(
            &owner, window,
            [&, throws](const BackgroundTask::Control& control) {
                go.acquire();
                sawCancel = control.cancelled();
                if (throws) {
                    throw std::runtime_error("late failure");
                }
                return 1;
            },
            [&](int&) { ++told; }, ends);
        const QPointer<QProgressDialog> dialog = task->dialog();
        QTRY_VERIFY(dialog && dialog->isVisible());
        task->drop();
        QVERIFY(dialog.isNull());
        QVERIFY(BackgroundTask::runningOf(&owner).isEmpty());
        task->drop();
        go.release();
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(queuedEventsRun());
        QVERIFY(task.isNull());
        QVERIFY(sawCancel.load());
        QCOMPARE(told, 0);
    }

    // A task dropped inside its own answer (the screen starts its next
    // read there) finishes that answer and goes once.
    void taskDroppedInsideItsOwnAnswer() {
        QWidget owner;
        QPointer<BackgroundTask> task;
        int done = 0;
        task = BackgroundTask::start<int>(
            &owner, {}, [](const BackgroundTask::Control&) { return 1; },
            [&](int&) {
                ++done;
                task->drop();
            });
        QTRY_VERIFY(task.isNull());
        QVERIFY(queuedEventsRun());
        QCOMPARE(done, 1);
    }

    // What a closing screen hands over is freed once, on a worker, after
    // the parts that shared it went in the same turn; handed over off the
    // interface thread, it is freed at once where it is.
    void releasedValueIsFreedOnAWorker_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("alone") << 0;
        QTest::newRow("shared by a part going after it") << 1;
        QTest::newRow("from a worker") << 2;
    }
    void releasedValueIsFreedOnAWorker() {
        QFETCH(int, how);
        auto log = std::make_shared<FreedLog>();
        QList<Freed> rows;
        for (int i = 0; i < 3; ++i) {
            rows.append(Freed(log));
        }
        QCOMPARE(log->taken().size(), 0);
        if (how == 2) {
            QThread* worker = QThread::create([&rows] { WorkerRelease::release(std::move(rows)); });
            worker->start();
            QVERIFY(worker->wait(20000));
            QCOMPARE(log->taken(), (QList<QThread*>{worker, worker, worker}));
            delete worker;
            return;
        }
        std::optional<QList<Freed>> part;
        if (how == 1) {
            part = rows;
        }
        WorkerRelease::release(std::move(rows));
        QVERIFY(rows.isEmpty());
        part.reset();
        QCOMPARE(log->taken().size(), 0);
        QTRY_COMPARE(log->taken().size(), 3);
        QVERIFY(pooledWorkSettled());
        const QList<QThread*> threads = log->taken();
        QCOMPARE(threads.size(), 3);
        for (QThread* t : threads) {
            QVERIFY(t != QThread::currentThread());
        }
    }

    // An owner destroyed while the work runs: the work is asked to stop,
    // nothing is delivered, nothing is touched after it went.
    void closedOwnerGetsNothing() {
        auto owner = std::make_unique<QWidget>();
        owner->show();
        QSemaphore go;
        std::atomic_bool sawCancel = false;
        bool done = false;
        BackgroundTask::Window window;
        window.label = QStringLiteral("working");
        BackgroundTask::start<int>(
            owner.get(), window,
            [&](const BackgroundTask::Control& control) {
                go.acquire();
                sawCancel = control.cancelled();
                return 1;
            },
            [&](int&) { done = true; });
        owner.reset();
        go.release();
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(queuedEventsRun());
        QVERIFY(sawCancel.load());
        QVERIFY(!done);
        QVERIFY(!BackgroundTask::start<int>(
            nullptr, {}, [](const BackgroundTask::Control&) { return 1; }, [&](int&) { done = true; }));
    }

    // A work that throws ends in `failed` with the program's sentence for
    // it (a service's own refusal as it reads, never an engine's words),
    // never in done.
    void throwingWorkIsTold() {
        for (const bool refusal : {true, false}) {
            QObject owner;
            QString failure;
            bool done = false;
            BackgroundTask::Ends ends;
            ends.failed = [&](const QString& message) { failure = message; };
            BackgroundTask::start<int>(
                &owner, {},
                [refusal](const BackgroundTask::Control&) -> int {
                    if (refusal) {
                        throw ServiceException(QStringLiteral("broken"));
                    }
                    throw std::runtime_error("engine words");
                },
                [&](int&) { done = true; }, ends);
            QVERIFY(settled(&owner));
            if (refusal) {
                QCOMPARE(failure, QStringLiteral("broken"));
            } else {
                QVERIFY(!failure.isEmpty());
                QVERIFY(!failure.contains(QStringLiteral("engine")));
            }
            QVERIFY(!done);
        }
    }

    // A file is read on a connection of the workers'; an in-memory
    // database on the caller's connection, a turn later; a missing table
    // ends in the user's sentence, not the engine's words.
    void readsOnTheWorkersOwnConnection_data() {
        QTest::addColumn<bool>("file");
        QTest::newRow("file") << true;
        QTest::newRow("in memory") << false;
    }
    void readsOnTheWorkersOwnConnection() {
        QFETCH(bool, file);
        QTemporaryDir dir;
        const QString path = file ? dir.filePath(QStringLiteral("read.db")) : QStringLiteral(":memory:");
        const QString name = QStringLiteral("worker_read_test");
        QStringList created{QStringLiteral("CREATE TABLE things (id INTEGER)"), QStringLiteral("INSERT INTO things VALUES (1)"),
                            QStringLiteral("INSERT INTO things VALUES (2)")};
        if (file) {
            SqliteFixture::run(path, created);
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            if (!file) {
                for (const QString& sql : created) {
                    QSqlQuery(db).exec(sql);
                }
            }
            QCOMPARE(WorkerRead::offThread(db), file);
            QObject receiver;
            std::atomic<Qt::HANDLE> readThread = nullptr;
            std::optional<int> got;
            QString failure;
            WorkerRead::start<int>(
                &receiver, db,
                [&](QSqlDatabase& on) {
                    readThread = QThread::currentThreadId();
                    return countOn(on);
                },
                [&](int& n) { got = n; }, [&](const QString& why) { failure = why; });
            QVERIFY(!got);
            QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 20000);
            QCOMPARE(*got, 2);
            QVERIFY(failure.isEmpty());
            QCOMPARE(readThread.load() != QThread::currentThreadId(), file);

            got.reset();
            WorkerRead::start<int>(
                &receiver, db,
                [](QSqlDatabase& on) -> int {
                    QSqlQuery q(on);
                    if (!q.exec(QStringLiteral("SELECT nothing FROM nowhere"))) {
                        throw std::runtime_error(q.lastError().text().toStdString());
                    }
                    return 0;
                },
                [&](int& n) { got = n; }, [&](const QString& why) { failure = why; });
            QTRY_VERIFY_WITH_TIMEOUT(!failure.isEmpty(), 20000);
            QVERIFY(!got);
            QVERIFY2(!failure.contains(QStringLiteral("nowhere")), qPrintable(failure));
        }
        QSqlDatabase::removeDatabase(name);
    }

    // The reads of a file share one connection kept open between them,
    // which reads every row committed since its last read, in either
    // journal mode; a read while another runs gets a connection of its own,
    // and both read the same rows.
    void keptConnectionReadsLaterCommits_data() {
        QTest::addColumn<QString>("journal");
        QTest::newRow("write-ahead log") << QStringLiteral("WAL");
        QTest::newRow("rollback journal") << QStringLiteral("DELETE");
    }
    void keptConnectionReadsLaterCommits() {
        QFETCH(QString, journal);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.db"));
        SqliteFixture::run(path, {QStringLiteral("PRAGMA journal_mode = ") + journal,
                                  QStringLiteral("CREATE TABLE things (id INTEGER)"),
                                  QStringLiteral("INSERT INTO things VALUES (1)")});
        const QString name = QStringLiteral("worker_read_kept");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QObject receiver;
            const auto readNow = [&]() -> std::optional<int> {
                std::optional<int> got;
                WorkerRead::start<int>(
                    &receiver, db, [](QSqlDatabase& on) { return countOn(on); }, [&](int& n) { got = n; },
                    [](const QString& why) { qWarning().noquote() << why; });
                if (!QTest::qWaitFor([&] { return got.has_value(); }, 20000)) {
                    return std::nullopt;
                }
                QThreadPool::globalInstance()->waitForDone();
                return got;
            };
            QCOMPARE(readNow(), std::optional<int>(1));
            QCOMPARE(KeptReadConnections::keptFor(path), 1);
            for (int i = 2; i <= 3; ++i) {
                QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO things VALUES (%1)").arg(i)));
                QCOMPARE(readNow(), std::optional<int>(i));
                QCOMPARE(KeptReadConnections::keptFor(path), 1);
            }

            QSemaphore go;
            std::optional<int> first, second;
            WorkerRead::start<int>(
                &receiver, db,
                [&](QSqlDatabase& on) {
                    go.acquire();
                    return countOn(on);
                },
                [&](int& n) { first = n; }, [](const QString&) {});
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO things VALUES (4)")));
            WorkerRead::start<int>(
                &receiver, db,
                [&](QSqlDatabase& on) {
                    go.release();
                    return countOn(on);
                },
                [&](int& n) { second = n; }, [](const QString&) {});
            QTRY_VERIFY_WITH_TIMEOUT(first && second, 20000);
            QCOMPARE(*first, 4);
            QCOMPARE(*second, 4);
            QThreadPool::globalInstance()->waitForDone();
            QCOMPARE(KeptReadConnections::keptFor(path), 1);
            KeptReadConnections::closeFile(path);
            QCOMPARE(KeptReadConnections::keptFor(path), 0);
        }
        QSqlDatabase::removeDatabase(name);
    }

    // A read behind its progress window: the window shows over the screen
    // while the read runs, its cancel is told at once and the answer that
    // comes afterwards is dropped; an uncancelled read is applied and takes
    // its window with it.
    void shownReadCancels_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("read to the end") << false;
    }
    void shownReadCancels() {
        QFETCH(bool, cancel);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shown.db"));
        SqliteFixture::run(path, {QStringLiteral("CREATE TABLE things (id INTEGER)"),
                                  QStringLiteral("INSERT INTO things VALUES (7)")});
        const QString name = QStringLiteral("worker_read_shown");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QWidget screen;
            screen.show();
            QSemaphore go;
            std::optional<int> got;
            int cancelled = 0;
            bool failed = false;
            BackgroundTask::Window window;
            window.label = QStringLiteral("reading");
            window.cancelText = QStringLiteral("stop");
            window.objectName = QStringLiteral("shownReadProgress");
            window.showAfterMs = 0;
            WorkerRead::startShown<int>(
                &screen, window, db,
                [&](QSqlDatabase& on) {
                    go.acquire();
                    return countOn(on);
                },
                [&](int& n) { got = n; }, [&](const QString&) { failed = true; }, [&] { ++cancelled; });
            QTRY_VERIFY(screen.findChild<QProgressDialog*>(QStringLiteral("shownReadProgress")));
            auto* progress = screen.findChild<QProgressDialog*>(QStringLiteral("shownReadProgress"));
            QCOMPARE(progress->labelText(), QStringLiteral("reading"));
            if (cancel) {
                progress->findChild<QPushButton*>()->click();
                QCOMPARE(cancelled, 1);
            }
            go.release();
            QVERIFY(settled(&screen));
            QVERIFY(queuedEventsRun());
            QCOMPARE(got.has_value(), !cancel);
            if (!cancel) {
                QCOMPARE(*got, 1);
            }
            QCOMPARE(cancelled, cancel ? 1 : 0);
            QVERIFY(!failed);
            QTRY_VERIFY(screen.findChildren<QProgressDialog*>().isEmpty());
        }
        QSqlDatabase::removeDatabase(name);
    }

    // A receiver gone before the answer comes gets nothing.
    void goneReceiverGetsNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gone.db"));
        SqliteFixture::run(path, {QStringLiteral("CREATE TABLE things (id INTEGER)")});
        const QString name = QStringLiteral("worker_read_gone");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            bool applied = false;
            bool failed = false;
            QSemaphore go;
            auto receiver = std::make_unique<QObject>();
            WorkerRead::start<int>(
                receiver.get(), db,
                [&](QSqlDatabase& on) {
                    go.acquire();
                    return countOn(on);
                },
                [&](int&) { applied = true; }, [&](const QString&) { failed = true; });
            receiver.reset();
            go.release();
            QThreadPool::globalInstance()->waitForDone();
            QVERIFY(queuedEventsRun());
            QVERIFY(!applied);
            QVERIFY(!failed);
        }
        QSqlDatabase::removeDatabase(name);
    }
};

QTEST_MAIN(TestBackgroundWork)
#include "tst_background_work.moc"

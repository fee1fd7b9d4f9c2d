/*
 * Reads, writes and removes secrets through QtKeychain jobs on the credential-store thread. A
 * blocking call posts a job, waits on a future and has judge turn the answer into an outcome; the
 * non-waiting read sends its answer back through a queued call instead. All paths share one State,
 * whose flag moves once from the platform store to the in-memory store. Each method looks at that
 * flag before its job, and the blocking ones again afterwards, since the job itself may have set
 * it.
 */
#include "cloud/keychain_secure_value_store.h"

#include "cloud/keychain_thread.h"
#include "cloud/memory_secure_value_store.h"

#include <QDebug>
#include <atomic>
#include <chrono>
#include <future>
#include <qt6keychain/keychain.h>

namespace {

enum class KeychainJobKind { read, write, remove };

QString keychainJobName(KeychainJobKind kind) {
    switch (kind) {
    case KeychainJobKind::read:
        return QStringLiteral("read");
    case KeychainJobKind::write:
        return QStringLiteral("write");
    case KeychainJobKind::remove:
        break;
    }
    return QStringLiteral("delete");
}

// What one job ended with, copied off the job on the credential-store thread.
struct KeychainAnswer {
    // Starts as an error so that an answer left unfilled cannot pass for a success.
    QKeychain::Error error = QKeychain::OtherError;
    QString errorText;
    QString text;
};

// The last two differ in what follows: unavailable means the store has moved to memory, failed
// means only this call did not succeed.
enum class KeychainOutcome { ok, notFound, unavailable, failed };

// On the credential-store thread: starts the job and hands its answer to
// `finished` there.
void startKeychainJob(const QString& service, KeychainJobKind kind, const QString& key, const QString& value,
              std::function<void(const KeychainAnswer&)> finished) {
    QKeychain::Job* job = nullptr;
    if (kind == KeychainJobKind::read) {
        job = new QKeychain::ReadPasswordJob(service);
    } else if (kind == KeychainJobKind::write) {
        auto* writer = new QKeychain::WritePasswordJob(service);
        writer->setTextData(value);
        job = writer;
    } else {
        job = new QKeychain::DeletePasswordJob(service);
    }
    // The job deletes itself after finishing, so the handler below copies out all that is needed
    // before it returns.
    job->setAutoDelete(true);
    // Without this fallback QtKeychain reports an error when it has no backend, rather than
    // keeping the secret in plain settings.
    job->setInsecureFallback(false);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, finished = std::move(finished)]() {
        KeychainAnswer answer;
        answer.error = job->error();
        answer.errorText = job->errorString();
        // Only a successful read has text to copy; writes, deletes and errors leave it empty.
        if (auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(job); reader && answer.error == QKeychain::NoError) {
            answer.text = reader->textData();
        }
        finished(answer);
    });
    job->start();
}

} // namespace

// Held by shared pointer so that a pending read can keep a weak one and notice that the store has
// gone.
struct KeychainSecureValueStore::State {
    QString service;
    std::atomic<bool> fallenBack{false};
    MemorySecureValueStore memory;

    void fallBack(const QString& reason) {
        // The exchange returns the previous value, so only the first caller prints the warning
        // even when two threads arrive together. Nothing sets the flag back.
        if (fallenBack.exchange(true)) {
            return;
        }
        qWarning().noquote() << QStringLiteral(
                                    "[RUZIDOV_SECURE_STORE] no credential store available (%1); the cloud-account "
                                    "session is kept for this run only and nothing secret is written to disk")
                                    .arg(reason);
    }

    // Sorts an answer into an outcome. The three errors grouped below switch this store to memory
    // for good; others, such as a denied access, are logged and leave the platform store in use
    // for the next call.
    KeychainOutcome judge(KeychainJobKind kind, const QString& key, const KeychainAnswer& answer) {
        switch (answer.error) {
        case QKeychain::NoError:
            return KeychainOutcome::ok;
        case QKeychain::EntryNotFound:
            return KeychainOutcome::notFound;
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented:
        case QKeychain::OtherError:
            fallBack(answer.errorText);
            return KeychainOutcome::unavailable;
        default:
            qWarning().noquote() << QStringLiteral("[RUZIDOV_SECURE_STORE] %1 of %2 failed: %3")
                                        .arg(keychainJobName(kind), key, answer.errorText);
            return KeychainOutcome::failed;
        }
    }

    // Runs one job and waits for its answer without running this thread's
    // event loop.
    KeychainOutcome run(KeychainJobKind kind, const QString& key, const QString& value, QString* readBack) {
        // The promise is shared because the waiting caller may time out and return first; the
        // posted job's copy keeps it alive for a late answer. Sharing also makes the lambda
        // copyable, which std::function requires.
        auto promise = std::make_shared<std::promise<KeychainAnswer>>();
        std::future<KeychainAnswer> future = promise->get_future();
        const bool posted = KeychainThread::post([service = service, kind, key, value, promise]() {
            startKeychainJob(service, kind, key, value, [promise](const KeychainAnswer& a) { promise->set_value(a); });
        });
        if (!posted) {
            fallBack(QStringLiteral("the program is closing"));
            return KeychainOutcome::unavailable;
        }
        // The wait ends after 30000 ms, that is 30 seconds. This counts as failed and not as
        // unavailable, so the next call tries the platform again. The job itself is not cancelled.
        if (future.wait_for(std::chrono::milliseconds(kAnswerWaitMs)) != std::future_status::ready) {
            qWarning().noquote() << QStringLiteral("[RUZIDOV_SECURE_STORE] %1 of %2: no answer in time")
                                        .arg(keychainJobName(kind), key);
            return KeychainOutcome::failed;
        }
        KeychainAnswer answer;
        // If the posted work is destroyed without running, the last copy of the promise goes
        // unfulfilled and get throws a broken-promise error.
        try {
            answer = future.get();
        } catch (const std::future_error&) {
            // The credential-store thread stopped before the job ran.
            return KeychainOutcome::failed;
        }
        const KeychainOutcome outcome = judge(kind, key, answer);
        if (outcome == KeychainOutcome::ok && readBack) {
            *readBack = answer.text;
        }
        return outcome;
    }
};

KeychainSecureValueStore::KeychainSecureValueStore(QString service) : _state(std::make_shared<State>()) {
    _state->service = std::move(service);
    _state->memory.setPersistent(false);
}

KeychainSecureValueStore::~KeychainSecureValueStore() = default;

bool KeychainSecureValueStore::persistent() const { return !_state->fallenBack; }

std::optional<QString> KeychainSecureValueStore::read(const QString& key) {
    if (_state->fallenBack) {
        return _state->memory.read(key);
    }
    QString value;
    if (_state->run(KeychainJobKind::read, key, {}, &value) == KeychainOutcome::ok) {
        return value;
    }
    // The call above may have just switched the store to memory, which then answers. Otherwise a
    // missing entry and a failed read both give none.
    return _state->fallenBack ? _state->memory.read(key) : std::nullopt;
}

void KeychainSecureValueStore::readWithoutWaiting(const QString& key, ReadDone done) {
    // Once switched to memory, `done` runs before this method returns, so a caller must have its
    // own state ready beforehand.
    if (_state->fallenBack) {
        done(_state->memory.read(key));
        return;
    }
    // The answer comes back to this thread through an object living here.
    // It goes once the answer is handed over.
    auto* receiver = new QObject;
    // A weak pointer, so a pending answer does not keep the state alive after the store is
    // destroyed.
    std::weak_ptr<State> weak = _state;
    // Runs on the credential-store thread and only queues the inner lambda, which judges the
    // answer and calls `done` on the receiver's thread.
    auto deliver = [weak, key, done = std::move(done), receiver](const KeychainAnswer& answer) {
        QMetaObject::invokeMethod(
            receiver,
            [weak, key, done, answer, receiver]() {
                // Scheduled before the check below so the receiver is also released when the store
                // has gone; it is deferred because the receiver is still handling this very call.
                receiver->deleteLater();
                const auto state = weak.lock();
                if (!state) {
                    return;
                }
                const KeychainOutcome outcome = state->judge(KeychainJobKind::read, key, answer);
                if (outcome == KeychainOutcome::ok) {
                    done(answer.text);
                } else {
                    done(outcome == KeychainOutcome::unavailable ? state->memory.read(key) : std::nullopt);
                }
            },
            Qt::QueuedConnection);
    };
    const bool posted = KeychainThread::post([service = _state->service, key, deliver = std::move(deliver)]() {
        startKeychainJob(service, KeychainJobKind::read, key, {}, deliver);
    });
    if (!posted) {
        // Nothing was queued to the receiver, so it can be deleted directly.
        delete receiver;
        _state->fallBack(QStringLiteral("the program is closing"));
        done(_state->memory.read(key));
    }
}

bool KeychainSecureValueStore::write(const QString& key, const QString& value) {
    if (_state->fallenBack) {
        return _state->memory.write(key, value);
    }
    if (_state->run(KeychainJobKind::write, key, value, nullptr) == KeychainOutcome::ok) {
        return true;
    }
    // When this very call found no credential store, the value goes to memory, so it is not lost
    // for the run. After any other failure the caller gets false.
    return _state->fallenBack ? _state->memory.write(key, value) : false;
}

bool KeychainSecureValueStore::remove(const QString& key) {
    if (_state->fallenBack) {
        return _state->memory.remove(key);
    }
    const KeychainOutcome outcome = _state->run(KeychainJobKind::remove, key, {}, nullptr);
    if (_state->fallenBack) {
        return _state->memory.remove(key);
    }
    // An entry that was not there counts as removed, since the key is absent either way.
    return outcome == KeychainOutcome::ok || outcome == KeychainOutcome::notFound;
}

#include "cloud/keychain_secure_value_store.h"

#include <QDebug>
#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {
enum Kind { kRead, kWrite, kDelete };
}

KeychainSecureValueStore::KeychainSecureValueStore(QString service) : _service(std::move(service)) {
    _memory.setPersistent(false);
}

KeychainSecureValueStore::Outcome KeychainSecureValueStore::run(int kind, const QString& key, const QString& value,
                                                                QString* readBack) {
    QKeychain::Job* job = nullptr;
    QKeychain::ReadPasswordJob* reader = nullptr;
    if (kind == kRead) {
        reader = new QKeychain::ReadPasswordJob(_service);
        job = reader;
    } else if (kind == kWrite) {
        auto* w = new QKeychain::WritePasswordJob(_service);
        w->setTextData(value);
        job = w;
    } else {
        job = new QKeychain::DeletePasswordJob(_service);
    }
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    const QKeychain::Error error = job->error();
    const QString errorText = job->errorString();
    if (reader && error == QKeychain::NoError && readBack) {
        *readBack = reader->textData();
    }
    delete job;
    switch (error) {
    case QKeychain::NoError:
        return Outcome::ok;
    case QKeychain::EntryNotFound:
        return Outcome::notFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
        fallBack(errorText);
        return Outcome::unavailable;
    default:
        qWarning().noquote() << QStringLiteral("[RUZIDOV_SECURE_STORE] %1 of %2 failed: %3")
                                    .arg(kind == kRead ? QStringLiteral("read") : kind == kWrite ? QStringLiteral("write") : QStringLiteral("delete"),
                                         key, errorText);
        return Outcome::failed;
    }
}

void KeychainSecureValueStore::fallBack(const QString& reason) {
    if (_fallenBack) {
        return;
    }
    _fallenBack = true;
    qWarning().noquote() << QStringLiteral(
                                "[RUZIDOV_SECURE_STORE] no credential store available (%1); the cloud-account "
                                "session is kept for this run only and nothing secret is written to disk")
                                .arg(reason);
}

std::optional<QString> KeychainSecureValueStore::read(const QString& key) {
    if (_fallenBack) {
        return _memory.read(key);
    }
    QString value;
    const Outcome o = run(kRead, key, {}, &value);
    if (o == Outcome::ok) {
        return value;
    }
    return _fallenBack ? _memory.read(key) : std::nullopt;
}

void KeychainSecureValueStore::readWithoutWaiting(const QString& key, ReadDone done) {
    if (_fallenBack) {
        done(_memory.read(key));
        return;
    }
    auto* reader = new QKeychain::ReadPasswordJob(_service);
    reader->setAutoDelete(true);
    reader->setInsecureFallback(false);
    reader->setKey(key);
    QObject::connect(reader, &QKeychain::Job::finished, reader, [this, reader, key, done]() {
        switch (reader->error()) {
        case QKeychain::NoError:
            done(reader->textData());
            return;
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented:
        case QKeychain::OtherError:
            fallBack(reader->errorString());
            done(_memory.read(key));
            return;
        default:
            done(std::nullopt);
            return;
        }
    });
    reader->start();
}

bool KeychainSecureValueStore::write(const QString& key, const QString& value) {
    if (_fallenBack) {
        return _memory.write(key, value);
    }
    const Outcome o = run(kWrite, key, value, nullptr);
    if (o == Outcome::ok) {
        return true;
    }
    return _fallenBack ? _memory.write(key, value) : false;
}

bool KeychainSecureValueStore::remove(const QString& key) {
    if (_fallenBack) {
        return _memory.remove(key);
    }
    const Outcome o = run(kDelete, key, {}, nullptr);
    if (_fallenBack) {
        return _memory.remove(key);
    }
    return o == Outcome::ok || o == Outcome::notFound;
}

/*
 * Fetches the setup program over HTTP into a QSaveFile, hashing it on the way, and commits the
 * file only after the checks pass. start() validates its input, opens the file and sends the
 * request; the reply's signals then drive onReadyRead() for the body and onFinished() for the
 * verdict. The watchdog, and cancel() while a reply exists, abort that reply and leave the
 * reporting to onFinished(). _done latches the outcome, so a late event sends no second result.
 */
#include "shell/installer_download.h"

#include "net/http_transport_policy.h"
#include "foundation/whole_file_save.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

InstallerDownload::InstallerDownload(QUrl url, std::optional<QString> expectedSha256, QString destinationPath,
                                     Timeouts timeouts, QObject* parent)
    : QObject(parent), _url(std::move(url)), _expectedSha256(std::move(expectedSha256)),
      _destinationPath(std::move(destinationPath)), _timeouts(timeouts) {
    _watchdog.setSingleShot(true);
    connect(&_watchdog, &QTimer::timeout, this, [this] {
        // Set before abort(), whose finished signal leads to onFinished(), where this flag tells a
        // timeout from an unreachable server.
        _timedOut = true;
        if (_reply) {
            _reply->abort();
        }
    });
}

InstallerDownload::~InstallerDownload() {
    if (_reply) {
        // Disconnected first because abort() emits finished, which would run onFinished() and send
        // signals from an object being destroyed.
        _reply->disconnect(this);
        _reply->abort();
    }
    cleanUp();
}

QString InstallerDownload::validateSetupHeaderAndSize(const QByteArray& firstBytes, qint64 size) {
    if (size < 2 || firstBytes.size() < 2 || firstBytes[0] != 'M' || firstBytes[1] != 'Z') {
        return QStringLiteral("Downloaded setup is not a valid Windows installer (corrupt file on server)");
    }
    if (size < kMinimumSetupBytes) {
        return QStringLiteral("Downloaded setup is too small (") +
               QString::number(static_cast<double>(size) / 1048576.0, 'f', 1) +
               QStringLiteral(" MB) — upload the full RuziDov-Setup.exe from dist/ (~18 MB)");
    }
    return {};
}

void InstallerDownload::start() {
    if (_running || _done) {
        return;
    }
    // Set before the checks because cancel() ignores an object that is not running, and a refusal
    // is still pending when start() returns.
    _running = true;
    // Queued so that failed() is emitted from the event loop after start() has returned, not in
    // the middle of the caller's own call.
    const auto deferFail = [this](const QString& message) {
        QMetaObject::invokeMethod(this, [this, message] { fail(message); }, Qt::QueuedConnection);
    };
    if (_url.isEmpty() || !_url.isValid() || _url.host().isEmpty()) {
        deferFail(QStringLiteral("HTTP unreachable"));
        return;
    }
    if (!HttpTransportPolicy::isAllowed(_url)) {
        deferFail(QStringLiteral("Refused to download the update over an insecure connection (HTTPS required)"));
        return;
    }
    if (!_expectedSha256 || _expectedSha256->trimmed().isEmpty()) {
        deferFail(QStringLiteral("The update has no SHA-256 checksum, so it cannot be verified"));
        return;
    }
    const QString folder = QFileInfo(_destinationPath).absolutePath();
    QDir().mkpath(folder);
    _file = std::make_unique<QSaveFile>(_destinationPath);
    if (!WholeFileSave::open(*_file)) {
        const QString err = _file->errorString();
        _file.reset();
        deferFail(QStringLiteral("Could not write the setup file: ") + err);
        return;
    }
    _manager = new QNetworkAccessManager(this);
    QNetworkRequest request(_url);
    // Under this policy a redirect waits until redirectAllowed() is emitted, so a new address
    // passes the transport check before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    _reply = _manager->get(request);
    connect(_reply, &QNetworkReply::redirected, this, [this](const QUrl& target) {
        if (HttpTransportPolicy::isAllowed(target)) {
            Q_EMIT _reply->redirectAllowed();
        } else if (_reply) {
            _reply->abort();
        }
    });
    connect(_reply, &QNetworkReply::readyRead, this, &InstallerDownload::onReadyRead);
    connect(_reply, &QNetworkReply::finished, this, &InstallerDownload::onFinished);
    // Runs until the first piece of a 200 body arrives; onReadyRead() then restarts it with the
    // idle limit.
    _watchdog.start(_timeouts.headersMs);
}

void InstallerDownload::cancel() {
    if (!_running || _done) {
        return;
    }
    _cancelRequested = true;
    // Without a reply, as while a refusal from start() is still queued, no finished signal will
    // come, so the cancel is reported here; _done then silences the queued fail().
    if (_reply) {
        _reply->abort(); // finished() follows and reports the cancel
    } else {
        _done = true;
        _running = false;
        cleanUp();
        Q_EMIT cancelled();
    }
}

void InstallerDownload::onReadyRead() {
    if (!_reply || _done) {
        return;
    }
    if (!_statusChecked) {
        _statusChecked = true;
        const int status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200) {
            return; // reported when the reply finishes
        }
        const QVariant length = _reply->header(QNetworkRequest::ContentLengthHeader);
        _total = length.isValid() && length.toLongLong() > 0 ? length.toLongLong() : -1;
        if (_reply->rawHeader("Content-Encoding").trimmed().toLower() == "gzip") {
            _total = -1; // the declared length is the compressed size
        }
    }
    if (_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
        _reply->readAll();
        return;
    }
    _watchdog.start(_timeouts.idleMs);
    const QByteArray chunk = _reply->readAll();
    if (chunk.isEmpty()) {
        return;
    }
    if (_firstBytes.size() < 2) {
        // The two signature bytes may arrive in separate pieces: after a piece of one byte,
        // left(1) takes just the missing one from the next.
        _firstBytes.append(chunk.left(2 - _firstBytes.size()));
    }
    _hash.addData(chunk);
    if (_file->write(chunk) != chunk.size()) {
        fail(QStringLiteral("Could not write the setup file: ") + _file->errorString());
        return;
    }
    _received += chunk.size();
    if (_total > 0) {
        Q_EMIT progress(std::clamp(static_cast<double>(_received) / static_cast<double>(_total), 0.0, 1.0));
    } else {
        Q_EMIT progress(-1.0);
    }
}

void InstallerDownload::onFinished() {
    if (!_reply || _done) {
        return;
    }
    _watchdog.stop();
    QNetworkReply* reply = _reply;
    reply->deleteLater();
    // Tested before the timeout and the status because an aborted reply may also lack a status and
    // would then be reported as unreachable.
    if (_cancelRequested) {
        _reply = nullptr;
        _done = true;
        _running = false;
        cleanUp();
        Q_EMIT cancelled();
        return;
    }
    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (_timedOut) {
        _reply = nullptr;
        fail(QStringLiteral("Download timed out"));
        return;
    }
    if (!statusValue.isValid()) {
        _reply = nullptr;
        fail(QStringLiteral("HTTP unreachable"));
        return;
    }
    const int status = statusValue.toInt();
    if (status != 200) {
        _reply = nullptr;
        fail(QStringLiteral("HTTP ") + QString::number(status));
        return;
    }
    onReadyRead(); // whatever is still buffered
    _reply = nullptr;
    if (_done) {
        return;
    }
    // The 200 status came with the headers, so a connection lost midway through the body shows up
    // only here.
    if (reply->error() != QNetworkReply::NoError) {
        fail(QStringLiteral("Download failed: ") + reply->errorString());
        return;
    }
    // Tells that the body has ended; the size, signature and checksum checks can still fail after
    // it.
    Q_EMIT progress(1.0);
    const QString invalid = validateSetupHeaderAndSize(_firstBytes, _received);
    if (!invalid.isEmpty()) {
        fail(invalid);
        return;
    }
    const QString digest = QString::fromLatin1(_hash.result().toHex());
    // toHex() gives lower-case digits, so the published value is brought to that form. The
    // optional holds a value here because start() sends no request without one.
    if (digest != _expectedSha256->trimmed().toLower()) {
        fail(QStringLiteral("Downloaded setup does not match its published SHA-256 checksum"));
        return;
    }
    if (!WholeFileSave::finish(*_file)) {
        const QString err = _file->errorString();
        _file.reset();
        fail(QStringLiteral("Could not write the setup file: ") + err);
        return;
    }
    _file.reset();
    _done = true;
    _running = false;
    Q_EMIT succeeded(_destinationPath);
}

void InstallerDownload::fail(const QString& message) {
    if (_done) {
        return;
    }
    _done = true;
    _running = false;
    if (_reply) {
        QNetworkReply* r = _reply;
        _reply = nullptr;
        // Cut off before abort() so that its finished signal cannot re-enter onFinished().
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
    cleanUp();
    Q_EMIT failed(message);
}

// Does nothing once _file is reset, so the destructor can call it after a finished download
// without touching the committed setup.
void InstallerDownload::cleanUp() {
    if (_file) {
        _file->cancelWriting();
        _file.reset(); // an uncommitted QSaveFile removes its temporary file
    }
}

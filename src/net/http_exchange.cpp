/*
 * Runs one HTTP request and reduces its end to either a response or a failure kind with a text.
 * Both start functions create the reply, attach the handlers through watch and start the deadline.
 * The deadline and the size limit only set a flag and abort the reply; onReplyFinished reads those
 * flags, picks the outcome and passes it to finish, which stores it and emits the signal. An
 * object serves one request, because the finished state is never reset.
 */
#include "net/http_exchange.h"

#include <QBuffer>
#include <QDebug>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>

HttpExchange::HttpExchange(QObject* parent) : QObject(parent), _manager(new QNetworkAccessManager(this)) {
    _deadline.setSingleShot(true);
    connect(&_deadline, &QTimer::timeout, this, [this] {
        // The flag is set before the abort because abort makes the reply emit finished, possibly
        // before it returns, and onReplyFinished must already see the reason.
        _timedOut = true;
        if (_reply) {
            _reply->abort();
        }
    });
}

HttpExchange::~HttpExchange() {
    if (_reply) {
        // Disconnecting first keeps the abort from calling back into an object that is being
        // destroyed.
        _reply->disconnect(this);
        _reply->abort();
    }
}

QNetworkRequest HttpExchange::prepared(const QUrl& url, const Headers& headers) const {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    return request;
}

void HttpExchange::start(const QByteArray& method, const QUrl& url, const Headers& headers, const QByteArray& body,
                         int timeoutMs) {
    const QNetworkRequest request = prepared(url, headers);
    if (method == "GET") {
        _reply = _manager->get(request);
    } else if (method == "POST") {
        _reply = _manager->post(request, body);
    } else {
        _reply = _manager->sendCustomRequest(request, method, body);
    }
    watch(url);
    // A limit of zero or less counts as 1 ms.
    _deadline.start(qMax(1, timeoutMs));
}

void HttpExchange::start(const QByteArray& method, const QUrl& url, const Headers& headers, QIODevice* body,
                         int timeoutMs) {
    // As a child of the exchange the device lives as long as the upload needs it and is deleted
    // with the exchange.
    body->setParent(this);
    _body = body;
    QNetworkRequest request = prepared(url, headers);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    _reply = method == "POST" ? _manager->post(request, body) : _manager->sendCustomRequest(request, method, body);
    watch(url);
    _deadline.start(qMax(1, timeoutMs));
}

void HttpExchange::watch(const QUrl& url) {
    // The host is captured by value because the handler runs after this function has returned.
    connect(_reply, &QNetworkReply::sslErrors, this, [this, host = url.host()](const QList<QSslError>& errors) {
        // The errors are never ignored: the reply fails with a handshake error.
        _tlsFailed = true;
        QStringList reasons;
        for (const auto& e : errors) {
            reasons << e.errorString();
        }
        qWarning().noquote() << QStringLiteral("[RUZIDOV_TLS] certificate check failed for host %1: %2")
                                    .arg(host, reasons.join(QStringLiteral("; ")));
    });
    // The limit is read here, so setting one after start on an exchange without a limit has no
    // effect.
    if (_maxBodyBytes >= 0) {
        connect(_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            // The announced length can end the exchange before the body arrives: with a limit of
            // 1000, a total of 5000 aborts at the first report. An unknown total is -1 and never
            // passes the limit, so the received count decides then. A body of exactly the limit is
            // accepted.
            if ((received > _maxBodyBytes || total > _maxBodyBytes) && _reply && !_tooLarge) {
                _tooLarge = true;
                _reply->abort();
            }
        });
    }
    connect(_reply, &QNetworkReply::finished, this, &HttpExchange::onReplyFinished);
}

void HttpExchange::onReplyFinished() {
    QNetworkReply* reply = _reply;
    if (!reply) {
        return;
    }
    reply->deleteLater();
    _reply = nullptr;
    _deadline.stop();
    if (_body) {
        // The file under the body is free again once the answer is known.
        _body->close();
    }
    // The exchange's own reasons come first, since an aborted reply reports just a cancelled
    // operation and may already carry a status.
    if (_timedOut) {
        finish(std::nullopt, Failure::timeout, QStringLiteral("timed out"));
        return;
    }
    if (_tooLarge) {
        finish(std::nullopt, Failure::tooLarge, QStringLiteral("answer larger than %1 bytes").arg(_maxBodyBytes));
        return;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    // A handshake can also fail without the sslErrors signal, so the reply's error code is checked
    // too and logged only if the handler has not done so.
    const bool tls = _tlsFailed || error == QNetworkReply::SslHandshakeFailedError;
    if (tls) {
        if (!_tlsFailed) {
            qWarning().noquote() << QStringLiteral("[RUZIDOV_TLS] secure connection failed for host %1: %2")
                                        .arg(reply->url().host(), reply->errorString());
        }
        finish(std::nullopt, Failure::tls, reply->errorString());
        return;
    }
    // The status decides, not the error code: Qt sets an error for a 404 or 500 as well, yet those
    // are answers. Without a status no HTTP answer came.
    if (!status.isValid()) {
        finish(std::nullopt, Failure::transport, reply->errorString());
        return;
    }
    HttpResponse r;
    r.statusCode = status.toInt();
    r.body = reply->readAll();
    r.headers = reply->rawHeaderPairs();
    r.url = reply->url();
    finish(r, Failure::none, {});
}

void HttpExchange::finish(std::optional<HttpResponse> response, Failure failure, const QString& error) {
    if (_finished) {
        return;
    }
    _finished = true;
    // The outcome is stored before the signal, because receivers read it through the accessors.
    _response = std::move(response);
    _failure = failure;
    _errorText = error;
    Q_EMIT finished();
}

HttpExchange* HttpExchange::send(QObject* owner, Request r, Done done) {
    auto* exchange = new HttpExchange(owner);
    exchange->setMaxBodyBytes(r.maxBodyBytes);
    // Connected before start so that no end can be missed. The exchange is also the context, so
    // deleting it drops the callback.
    connect(exchange, &HttpExchange::finished, exchange, [exchange, done = std::move(done)]() {
        exchange->deleteLater();
        // A copy, so the result handed to done stays valid even if done deletes the owner and the
        // exchange with it.
        const Result result = exchange->result();
        if (done) {
            done(result);
        }
    });
    // A device takes precedence over the byte body when both are set.
    if (r.bodyDevice) {
        exchange->start(r.method, r.url, r.headers, r.bodyDevice, r.timeoutMs);
    } else {
        exchange->start(r.method, r.url, r.headers, r.body, r.timeoutMs);
    }
    return exchange;
}

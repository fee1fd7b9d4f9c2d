#include "net/http_exchange.h"

#include <QBuffer>
#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>

HttpExchange::HttpExchange(QObject* parent) : QObject(parent), _manager(new QNetworkAccessManager(this)) {
    _deadline.setSingleShot(true);
    connect(&_deadline, &QTimer::timeout, this, [this] {
        _timedOut = true;
        if (_reply) {
            _reply->abort();
        }
    });
}

HttpExchange::~HttpExchange() {
    if (_reply) {
        _reply->disconnect(this);
        _reply->abort();
    }
}

void HttpExchange::start(const QByteArray& method, const QUrl& url, const Headers& headers, const QByteArray& body,
                         int timeoutMs) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    if (method == "GET") {
        _reply = _manager->get(request);
    } else if (method == "POST") {
        _reply = _manager->post(request, body);
    } else {
        _reply = _manager->sendCustomRequest(request, method, body);
    }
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
    if (_maxBodyBytes >= 0) {
        connect(_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            if ((received > _maxBodyBytes || total > _maxBodyBytes) && _reply && !_tooLarge) {
                _tooLarge = true;
                _reply->abort();
            }
        });
    }
    connect(_reply, &QNetworkReply::finished, this, &HttpExchange::onReplyFinished);
    _deadline.start(qMax(1, timeoutMs));
}

void HttpExchange::onReplyFinished() {
    QNetworkReply* reply = _reply;
    if (!reply) {
        return;
    }
    reply->deleteLater();
    _reply = nullptr;
    _deadline.stop();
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
    const bool tls = _tlsFailed || error == QNetworkReply::SslHandshakeFailedError;
    if (tls) {
        if (!_tlsFailed) {
            qWarning().noquote() << QStringLiteral("[RUZIDOV_TLS] secure connection failed for host %1: %2")
                                        .arg(reply->url().host(), reply->errorString());
        }
        finish(std::nullopt, Failure::tls, reply->errorString());
        return;
    }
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
    _response = std::move(response);
    _failure = failure;
    _errorText = error;
    Q_EMIT finished();
}

HttpExchange::Result HttpExchange::runBlocking(const QByteArray& method, const QUrl& url, const Headers& headers,
                                               const QByteArray& body, int timeoutMs, qint64 maxBodyBytes) {
    HttpExchange exchange;
    exchange.setMaxBodyBytes(maxBodyBytes);
    QEventLoop loop;
    connect(&exchange, &HttpExchange::finished, &loop, &QEventLoop::quit);
    exchange.start(method, url, headers, body, timeoutMs);
    if (!exchange.isFinished()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return {exchange.response(), exchange.failure(), exchange.errorText()};
}

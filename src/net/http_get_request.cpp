/*
 * Fetches one address with GET and ends with either a response or an error text. The transport
 * policy is asked about the first address and about each redirect target before it is followed.
 * Timeout, abort and normal end all arrive at onReplyFinished, and finish stores the outcome
 * before it emits the signal, once per object.
 */
#include "net/http_get_request.h"

#include "net/http_transport_policy.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

HttpGetRequest::HttpGetRequest(QObject* parent) : QObject(parent), _manager(new QNetworkAccessManager(this)) {
    _deadline.setSingleShot(true);
    connect(&_deadline, &QTimer::timeout, this, [this] {
        _timedOut = true;
        if (_reply) {
            _reply->abort();
        }
    });
}

HttpGetRequest::~HttpGetRequest() {
    if (_reply) {
        _reply->disconnect(this);
        _reply->abort();
    }
}

void HttpGetRequest::start(const QUrl& url, int timeoutMs) {
    if (!HttpTransportPolicy::isAllowed(url)) {
        // Queued, so finished is emitted from the event loop after start has returned and a caller
        // may connect after calling start.
        QMetaObject::invokeMethod(
            this, [this] { finish(std::nullopt, QStringLiteral("address refused: HTTPS required")); },
            Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setRawHeader("Accept", "application/json, */*");
    _reply = _manager->get(request);
    // Under the user-verified policy Qt holds each redirect until redirectAllowed is emitted; a
    // refused target aborts the request instead.
    connect(_reply, &QNetworkReply::redirected, this, [this](const QUrl& target) {
        if (HttpTransportPolicy::isAllowed(target)) {
            Q_EMIT _reply->redirectAllowed();
        } else if (_reply) {
            _reply->abort();
        }
    });
    connect(_reply, &QNetworkReply::finished, this, &HttpGetRequest::onReplyFinished);
    _deadline.start(timeoutMs);
}

void HttpGetRequest::abort() {
    // With no reply running this does nothing; otherwise the end is still reported through
    // finished.
    if (_reply) {
        _reply->abort();
    }
}

void HttpGetRequest::onReplyFinished() {
    QNetworkReply* reply = _reply;
    if (!reply) {
        return;
    }
    reply->deleteLater();
    _reply = nullptr;
    _deadline.stop();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Tested before the status, because headers may have arrived before the deadline and a cut-off
    // body would otherwise pass as an answer.
    if (_timedOut) {
        finish(std::nullopt, QStringLiteral("timed out"));
        return;
    }
    if (!status.isValid()) {
        finish(std::nullopt, reply->errorString());
        return;
    }
    HttpResponse r;
    r.statusCode = status.toInt();
    r.body = reply->readAll();
    r.headers = reply->rawHeaderPairs();
    r.url = reply->url();
    finish(r, {});
}

void HttpGetRequest::finish(std::optional<HttpResponse> response, const QString& error) {
    if (_finished) {
        return;
    }
    _finished = true;
    _response = std::move(response);
    _errorText = error;
    Q_EMIT finished();
}

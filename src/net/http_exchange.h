#pragma once

#include "net/http_response.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// One HTTP request of any method with its own headers and body, whose whole
// exchange must end within a time limit. Redirects are not followed (a 3xx
// is an answer like any other). Certificate and host-name checks stay on:
// a TLS failure ends the exchange as `tls` and prints one console line that
// names the host, never the headers or the body.
class HttpExchange : public QObject {
    Q_OBJECT
public:
    // tooLarge: the answer's body passed the limit set for it and the
    // exchange was cut short.
    enum class Failure { none, timeout, transport, tls, tooLarge };
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    explicit HttpExchange(QObject* parent = nullptr);
    ~HttpExchange() override;

    void start(const QByteArray& method, const QUrl& url, const Headers& headers, const QByteArray& body,
               int timeoutMs);
    // The most body bytes the answer may have; past it the exchange ends as
    // tooLarge. Negative: no limit. Set before start.
    void setMaxBodyBytes(qint64 bytes) { _maxBodyBytes = bytes; }
    bool isFinished() const { return _finished; }
    // The answer, whatever its status; none after a failure.
    const std::optional<HttpResponse>& response() const { return _response; }
    Failure failure() const { return _failure; }
    QString errorText() const { return _errorText; }

    struct Result {
        std::optional<HttpResponse> response;
        Failure failure = Failure::none;
        QString errorText;
    };
    // Waits in a local event loop (user input held back) until the exchange ends.
    static Result runBlocking(const QByteArray& method, const QUrl& url, const Headers& headers,
                              const QByteArray& body, int timeoutMs, qint64 maxBodyBytes = -1);

Q_SIGNALS:
    void finished();

private:
    void onReplyFinished();
    void finish(std::optional<HttpResponse> response, Failure failure, const QString& error);

    QNetworkAccessManager* _manager = nullptr;
    QPointer<QNetworkReply> _reply;
    QTimer _deadline;
    bool _finished = false;
    bool _timedOut = false;
    bool _tlsFailed = false;
    bool _tooLarge = false;
    qint64 _maxBodyBytes = -1;
    std::optional<HttpResponse> _response;
    Failure _failure = Failure::none;
    QString _errorText;
};

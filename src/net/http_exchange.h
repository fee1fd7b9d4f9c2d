#pragma once

#include "net/http_response.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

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
    // The body is read from the device as it is sent (a large upload never
    // sits in memory); the exchange takes the device over. The device must
    // be sequential and report its whole length in size(): such a body can
    // be sent once only, so the network layer cannot send the request again
    // by itself when the connection drops before the answer (a second copy
    // on the server). Sent with its Content-Length, never buffered.
    void start(const QByteArray& method, const QUrl& url, const Headers& headers, QIODevice* body, int timeoutMs);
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
    Result result() const { return {_response, _failure, _errorText}; }

    struct Request {
        QByteArray method = "GET";
        QUrl url;
        Headers headers;
        QByteArray body;
        QIODevice* bodyDevice = nullptr; // taken over; see start
        int timeoutMs = 35000;
        qint64 maxBodyBytes = -1;
    };
    using Done = std::function<void(const Result&)>;
    // Starts the exchange as a child of owner and calls done once it ends.
    // When owner is destroyed first, the exchange is aborted and done never
    // runs: an answer for a screen that has closed is dropped. Deleting the
    // returned exchange cancels it the same way.
    static HttpExchange* send(QObject* owner, Request request, Done done);

Q_SIGNALS:
    void finished();

private:
    QNetworkRequest prepared(const QUrl& url, const Headers& headers) const;
    void watch(const QUrl& url);
    void onReplyFinished();
    void finish(std::optional<HttpResponse> response, Failure failure, const QString& error);

    QNetworkAccessManager* _manager = nullptr;
    QPointer<QNetworkReply> _reply;
    QPointer<QIODevice> _body;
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

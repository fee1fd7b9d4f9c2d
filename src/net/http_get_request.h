#pragma once

#include "net/http_response.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// One GET whose whole exchange, body included, must end within a time
// limit. Redirects are followed only to addresses HttpTransportPolicy
// allows. Any answer counts as a response, whatever its status; a time-out,
// a connection or TLS error, a refused address gives none.
class HttpGetRequest : public QObject {
    Q_OBJECT
public:
    explicit HttpGetRequest(QObject* parent = nullptr);
    ~HttpGetRequest() override;

    void start(const QUrl& url, int timeoutMs);
    void abort();
    bool isFinished() const { return _finished; }
    const std::optional<HttpResponse>& response() const { return _response; }
    QString errorText() const { return _errorText; }

Q_SIGNALS:
    void finished();

private:
    void onReplyFinished();
    void finish(std::optional<HttpResponse> response, const QString& error);

    QNetworkAccessManager* _manager = nullptr;
    QPointer<QNetworkReply> _reply;
    QTimer _deadline;
    bool _finished = false;
    bool _timedOut = false;
    std::optional<HttpResponse> _response;
    QString _errorText;
};

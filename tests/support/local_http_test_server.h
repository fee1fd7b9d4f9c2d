#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>

// A small HTTP/1.1 server on 127.0.0.1 for tests: each path answers with a
// configured status, headers and body, optionally late, in slow chunks, or
// without a Content-Length. Requests are recorded (path with query).
class LocalHttpTestServer : public QObject {
    Q_OBJECT
public:
    struct Route {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool sendContentLength = true;
        int delayMs = 0;       // before the status line
        int chunkSize = 0;     // 0: the whole body at once
        int chunkDelayMs = 0;  // between chunks
        bool neverAnswer = false;
    };

    explicit LocalHttpTestServer(QObject* parent = nullptr);
    bool listen();
    quint16 port() const { return _server.serverPort(); }
    QUrl url(const QString& pathAndQuery) const;

    void setRoute(const QString& path, const Route& route);
    void setJson(const QString& path, const QByteArray& json, int status = 200);
    // Requests seen, as "path?query".
    QStringList requests() const { return _requests; }
    int requestCount(const QString& path) const;
    // Bytes of body written so far (all routes).
    qint64 bodyBytesSent() const { return _bodyBytesSent; }

private:
    void onNewConnection();
    void answer(class QTcpSocket* socket, const QByteArray& requestHead);

    QTcpServer _server;
    QHash<QString, Route> _routes;
    QStringList _requests;
    qint64 _bodyBytesSent = 0;
};

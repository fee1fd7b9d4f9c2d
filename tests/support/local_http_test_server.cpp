/*
 * Serves configured answers from socket signals and timers, so the thread that owns the server
 * must run its event loop while a client waits. Each connection collects bytes until the blank
 * line that ends the request head, then answer() records the target, looks up the route by path
 * and sends at once or after a delay. A connection gets one answer and is then closed; the request
 * method and body play no part.
 */
#include "support/local_http_test_server.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

LocalHttpTestServer::LocalHttpTestServer(QObject* parent) : QObject(parent) {
    connect(&_server, &QTcpServer::newConnection, this, &LocalHttpTestServer::onNewConnection);
}

// Port 0 lets the system choose a free port, so url() is usable only after this succeeded.
bool LocalHttpTestServer::listen() { return _server.listen(QHostAddress::LocalHost, 0); }

QUrl LocalHttpTestServer::url(const QString& pathAndQuery) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery));
}

void LocalHttpTestServer::setRoute(const QString& path, const Route& route) { _routes.insert(path, route); }

void LocalHttpTestServer::setJson(const QString& path, const QByteArray& json, int status) {
    Route r;
    r.status = status;
    r.body = json;
    r.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    setRoute(path, r);
}

int LocalHttpTestServer::requestCount(const QString& path) const {
    int n = 0;
    for (const QString& r : _requests) {
        // Matches the path alone or followed by a query: `/a` counts `/a?x=1` but not `/ab`.
        if (r == path || r.startsWith(path + QLatin1Char('?'))) {
            ++n;
        }
    }
    return n;
}

void LocalHttpTestServer::onNewConnection() {
    while (QTcpSocket* socket = _server.nextPendingConnection()) {
        // Shared pointers, because this state belongs to one connection and must outlive the loop
        // that creates it.
        auto buffer = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, answered] {
            buffer->append(socket->readAll());
            // The head may arrive in several pieces, so the search runs over everything received
            // so far. The flag keeps later bytes from starting a second answer.
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end >= 0 && !*answered) {
                *answered = true;
                answer(socket, buffer->left(end));
            }
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

namespace {
QByteArray reasonFor(int status) {
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}
} // namespace

void LocalHttpTestServer::answer(QTcpSocket* socket, const QByteArray& requestHead) {
    // `GET /a?x=1 HTTP/1.1` splits at the spaces; the second part is the target.
    const QList<QByteArray> firstLine = requestHead.left(requestHead.indexOf("\r\n")).split(' ');
    const QString target = firstLine.size() > 1 ? QString::fromLatin1(firstLine[1]) : QString();
    // Recorded before the route is looked up, so unknown paths and routes that never answer are
    // counted too.
    _requests.append(target);
    const QString path = target.section(QLatin1Char('?'), 0, 0);
    Route route;
    if (_routes.contains(path)) {
        route = _routes.value(path);
    } else {
        route.status = 404;
        route.body = "<!DOCTYPE html><html><body>Not found</body></html>";
        route.headers = {{"Content-Type", "text/html"}};
    }
    if (route.neverAnswer) {
        return;
    }
    // The client may leave during the delay and the socket be deleted; the guard then turns null.
    QPointer<QTcpSocket> guard(socket);
    auto send = [this, guard, route] {
        if (!guard) {
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + ' ' + reasonFor(route.status) + "\r\n";
        for (const auto& h : route.headers) {
            head += h.first + ": " + h.second + "\r\n";
        }
        // Without this header the client learns the end of the body from the closing connection.
        if (route.sendContentLength) {
            head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
        }
        head += "Connection: close\r\n\r\n";
        guard->write(head);
        if (route.chunkSize <= 0) {
            guard->write(route.body);
            _bodyBytesSent += route.body.size();
            // Closing waits until the data already written has gone out.
            guard->disconnectFromHost();
            return;
        }
        // The chunks go out after send() has returned, so the offset and the step function live on
        // the heap. With chunkSize 4, a body of 10 bytes goes as 4, 4 and 2.
        auto offset = std::make_shared<qsizetype>(0);
        auto step = std::make_shared<std::function<void()>>();
        *step = [this, guard, route, offset, step] {
            if (!guard || guard->state() != QAbstractSocket::ConnectedState) {
                *step = nullptr;
                return;
            }
            const QByteArray chunk = route.body.mid(*offset, route.chunkSize);
            guard->write(chunk);
            _bodyBytesSent += chunk.size();
            *offset += chunk.size();
            if (*offset >= route.body.size()) {
                guard->disconnectFromHost();
                *step = nullptr;
                return;
            }
            QTimer::singleShot(route.chunkDelayMs, guard, [step] {
                if (*step) {
                    (*step)();
                }
            });
        };
        (*step)();
    };
    // The socket is the timer's context, so a deleted socket cancels the pending answer.
    if (route.delayMs > 0) {
        QTimer::singleShot(route.delayMs, socket, send);
    } else {
        send();
    }
}

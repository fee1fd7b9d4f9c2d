/*
 * Answers HTTP requests from in-memory accounts, tokens and backups, so client code can be tested
 * against working and failing servers. handleRequest turns each request into a Request and records
 * it, then picks an override, a failure or the normal answer from route, which asks
 * routeSubscriber first. The current mode decides how that answer is spoiled, if at all, on its
 * way out. Tokens issued at login or registration are what the subscriber endpoints and the
 * profile call check, so a test has to sign in before using them.
 */
#include "support/cloud_peer_server.h"

#include "foundation/maybe_gunzip_bytes.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QUrl>
#include <QUuid>
#include <algorithm>

namespace {

QString methodName(QHttpServerRequest::Method m) {
    switch (m) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    default: return QStringLiteral("OTHER");
    }
}

// A missing key, a value that is not a string and a body that is not an object all read as the
// empty text. The routes therefore need only one check, for emptiness, to reject bad input.
QString text(const OrderedJson& o, const char* key) {
    if (!o.is_object()) {
        return {};
    }
    const auto it = o.find(key);
    return it != o.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

OrderedJson errorJson(const char* code) { return OrderedJson{{"ok", false}, {"error", code}}; }

} // namespace

// HTTP header names ignore case, so "authorization" matches "Authorization". The first match wins,
// and an absent header gives the same empty result as an empty one; hasHeader tells them apart.
QByteArray CloudPeerServer::Request::header(const QByteArray& name) const {
    for (const auto& [k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0) {
            return v;
        }
    }
    return {};
}

bool CloudPeerServer::Request::hasHeader(const QByteArray& name) const {
    for (const auto& [k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

CloudPeerServer::CloudPeerServer(QObject* parent) : QAbstractHttpServer(parent) {}

// Requests left unanswered still hold their sockets. A QPointer turns null once its socket is
// deleted, for example after the client gave up, so the check keeps abort off dead objects.
CloudPeerServer::~CloudPeerServer() {
    for (auto& s : _held) {
        if (s) {
            s->abort();
        }
    }
}

// listen returns the port really bound, which matters when 0 asked for a free one, and returns 0
// on failure. The port is kept for baseUrl and for listening again after refuse mode.
bool CloudPeerServer::start(quint16 port) {
    _port = listen(QHostAddress::LocalHost, port);
    return _port != 0;
}

QString CloudPeerServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(_port); }

std::optional<CloudPeerServer::Mode> CloudPeerServer::modeFromName(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("up")) return Mode::up;
    if (n == QLatin1String("refuse")) return Mode::refuse;
    if (n == QLatin1String("hang")) return Mode::hang;
    if (n == QLatin1String("html") || n == QLatin1String("html502")) return Mode::html502;
    if (n == QLatin1String("gzip")) return Mode::gzip;
    if (n == QLatin1String("noise") || n == QLatin1String("json-in-noise")) return Mode::jsonInNoise;
    if (n == QLatin1String("bad-types") || n == QLatin1String("badtypes")) return Mode::badTypes;
    if (n == QLatin1String("cut")) return Mode::cut;
    if (n == QLatin1String("stall")) return Mode::stall;
    if (n == QLatin1String("garbage")) return Mode::garbage;
    return std::nullopt;
}

// Only a step into or out of refuse touches the listening sockets; a change such as cut to stall
// just sets the flag. Listening resumes on the same _port, so a base URL handed out earlier stays
// valid.
void CloudPeerServer::setMode(Mode mode) {
    const Mode before = _mode;
    _mode = mode;
    if (mode == Mode::refuse && before != Mode::refuse) {
        for (QTcpServer* s : servers()) {
            s->close();
        }
    } else if (mode != Mode::refuse && before == Mode::refuse) {
        for (QTcpServer* s : servers()) {
            s->listen(QHostAddress::LocalHost, _port);
        }
    }
}

void CloudPeerServer::setOverride(const QString& path, const Override& answer) { _overrides[path] = answer; }

void CloudPeerServer::addAccount(const Account& a) {
    Account copy = a;
    copy.email = a.email.trimmed().toLower();
    _accounts[copy.email] = copy;
}

std::optional<CloudPeerServer::Account> CloudPeerServer::account(const QString& email) const {
    const auto it = _accounts.constFind(email.trimmed().toLower());
    if (it == _accounts.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

QStringList CloudPeerServer::requestLines() const {
    QStringList lines;
    for (const auto& r : _requests) {
        lines << r.method + QLatin1Char(' ') + r.path;
    }
    return lines;
}

// Counts by path alone, whatever the method. Requests that were left hanging or answered by an
// override count too, because they are recorded before an answer is chosen.
int CloudPeerServer::count(const QString& path) const {
    int n = 0;
    for (const auto& r : _requests) {
        n += r.path == path ? 1 : 0;
    }
    return n;
}

// Earlier tokens of the same account stay valid, so several sessions can be open at once until
// revokeTokens clears them all.
QString CloudPeerServer::issueToken(const QString& email) {
    const QString token = QStringLiteral("peer-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    _tokens[token] = email;
    return token;
}

OrderedJson CloudPeerServer::sessionJson(const Account& a, const QString& token) const {
    return OrderedJson{{"ok", true},
                       {"token", token.toStdString()},
                       {"email", a.email.toStdString()},
                       {"organizationId", a.organizationId.toStdString()},
                       {"fullName", a.fullName.toStdString()},
                       {"phone", a.phone.toStdString()},
                       {"dialCode", a.dialCode.toStdString()}};
}

// An empty optional means the path is not a subscriber path and route should go on. Within the
// prefix an answer always comes back, and the token is checked before the path, so an unknown path
// without a valid token gives 401, not 404.
std::optional<CloudPeerServer::Answer> CloudPeerServer::routeSubscriber(const Request& r) {
    const QString prefix = QStringLiteral("/api/subscriber/");
    if (!r.path.startsWith(prefix)) {
        return std::nullopt;
    }
    QByteArray auth = r.header("Authorization");
    const QString token = auth.startsWith("Bearer ") ? QString::fromUtf8(auth.mid(7)) : QString();
    if (!_tokens.contains(token)) {
        return Answer{401, errorJson("unauthorized")};
    }
    if (r.path == QLatin1String("/api/subscriber/reports/snapshot") && r.method == QLatin1String("POST")) {
        if (!r.json) {
            return Answer{400, errorJson("validation")};
        }
        _snapshots << *r.json;
        return Answer{200, OrderedJson{{"ok", true}}};
    }
    const QString backups = QStringLiteral("/api/subscriber/backups");
    if (r.path == backups && r.method == QLatin1String("GET")) {
        OrderedJson list = OrderedJson::array();
        qint64 used = 0;
        // Usage is summed from the stored bytes, not from the record's sizeBytes, so a backup put
        // in by a test with a made-up record still counts at its real size.
        for (const auto& b : _backups) {
            list.push_back(b.record);
            used += b.data.size();
        }
        return Answer{200, OrderedJson{{"ok", true},
                                       {"backups", list},
                                       {"quota", OrderedJson{{"usedBytes", used},
                                                             {"maxBytes", _quota.maxBytes},
                                                             {"maxCount", _quota.maxCount},
                                                             {"maxFileBytes", _quota.maxFileBytes}}}}};
    }
    // The checks run from the file itself to the store: a missing or empty file gives 400, one
    // over the single-file limit 413, and one that does not fit the remaining quota 400 with its
    // own error code. Nothing is stored until all have passed.
    if (r.path == backups && r.method == QLatin1String("POST")) {
        const Part* file = nullptr;
        QHash<QString, QString> fields;
        for (const Part& p : r.parts) {
            if (p.name == QLatin1String("file")) {
                // Points into r.parts, which outlives this call, so the file's bytes are not
                // copied just to be checked.
                file = &p;
            } else {
                fields[p.name] = QString::fromUtf8(p.data);
            }
        }
        if (!file || file->data.isEmpty()) {
            return Answer{400, errorJson("validation")};
        }
        if (file->data.size() > _quota.maxFileBytes) {
            return Answer{413, errorJson("too_large")};
        }
        qint64 used = 0;
        for (const auto& b : _backups) {
            used += b.data.size();
        }
        // Both limits include the new file. With the default maxCount of 20, the twentieth upload
        // passes (19 + 1 is not over 20) and the next is refused (20 + 1 is).
        if (_backups.size() + 1 > _quota.maxCount || used + file->data.size() > _quota.maxBytes) {
            return Answer{400, errorJson("quota_exceeded")};
        }
        OrderedJson record{
            {"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
            {"createdAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()},
            {"sizeBytes", file->data.size()},
            {"sha256", QCryptographicHash::hash(file->data, QCryptographicHash::Sha256).toHex().toStdString()},
            {"label", fields.value(QStringLiteral("label")).toStdString()},
            {"devicePlatform", fields.value(QStringLiteral("devicePlatform")).toStdString()},
            {"deviceLabel", fields.value(QStringLiteral("deviceLabel")).toStdString()}};
        _backups << StoredBackup{record, file->data};
        return Answer{201, OrderedJson{{"ok", true}, {"backup", record}}};
    }
    if (r.path.startsWith(backups + QLatin1Char('/'))) {
        // What follows the prefix must be exactly an id and an action:
        // "/api/subscriber/backups/abc/download" splits into "abc" and "download". Any other shape
        // falls through to the 404 at the end.
        const QStringList parts = r.path.mid(backups.size() + 1).split(QLatin1Char('/'));
        if (parts.size() == 2) {
            const QString id = QUrl::fromPercentEncoding(parts[0].toUtf8());
            const auto found = std::find_if(_backups.begin(), _backups.end(), [&](const StoredBackup& b) {
                return QString::fromStdString(b.record.value("id", std::string())) == id;
            });
            if (found == _backups.end()) {
                return Answer{404, errorJson("not_found")};
            }
            if (parts[1] == QLatin1String("download") && r.method == QLatin1String("GET")) {
                Answer a;
                a.raw = found->data;
                return a;
            }
            if (parts[1] == QLatin1String("delete") && r.method == QLatin1String("POST")) {
                _backups.erase(found);
                return Answer{200, OrderedJson{{"ok", true}}};
            }
        }
    }
    return Answer{404, errorJson("not_found")};
}

CloudPeerServer::Answer CloudPeerServer::route(const Request& r) {
    // Without a parsed JSON body an empty object stands in, so the field reads below give empty
    // texts and end in the usual error answers.
    const OrderedJson body = r.json.value_or(OrderedJson::object());
    if (auto subscriber = routeSubscriber(r)) {
        return *subscriber;
    }
    if (r.path == QLatin1String("/api/health") && r.method == QLatin1String("GET")) {
        return {200, OrderedJson{{"ok", true}}};
    }
    if (r.path == QLatin1String("/api/auth/me") && r.method == QLatin1String("GET")) {
        QByteArray auth = r.header("Authorization");
        const QString token = auth.startsWith("Bearer ") ? QString::fromUtf8(auth.mid(7)) : QString();
        const auto it = _tokens.constFind(token);
        if (it == _tokens.constEnd()) {
            return {401, errorJson("unauthorized")};
        }
        Account a = _accounts.value(*it);
        // The changes are laid over a copy, so the stored account keeps its values and a later
        // login still returns the old profile. Keys other than these four have no effect.
        for (auto c = _profileChanges.constBegin(); c != _profileChanges.constEnd(); ++c) {
            if (c.key() == QLatin1String("fullName")) a.fullName = c.value();
            if (c.key() == QLatin1String("phone")) a.phone = c.value();
            if (c.key() == QLatin1String("dialCode")) a.dialCode = c.value();
            if (c.key() == QLatin1String("organizationId")) a.organizationId = c.value();
        }
        OrderedJson j = sessionJson(a, token);
        // The profile answer has the shape of a session, but the caller already holds the token,
        // so it is not sent back.
        j.erase("token");
        return {200, j};
    }
    if (r.method != QLatin1String("POST")) {
        return {404, errorJson("not_found")};
    }
    const QString email = text(body, "email").trimmed().toLower();
    if (r.path == QLatin1String("/api/auth/login")) {
        const auto a = account(email);
        if (!a || a->password != text(body, "password")) {
            return {401, errorJson("invalid_credentials")};
        }
        const QString org = text(body, "organizationId");
        // The organizations are compared only when both are given; a login without one, or an
        // account without one, passes on the password alone.
        if (!org.isEmpty() && !a->organizationId.isEmpty() && org != a->organizationId) {
            return {403, errorJson("organization_mismatch")};
        }
        return {200, sessionJson(*a, issueToken(a->email))};
    }
    if (r.path == QLatin1String("/api/auth/register") || r.path == QLatin1String("/api/signup")) {
        if (email.isEmpty() || !email.contains(QLatin1Char('@'))) {
            return {400, errorJson("validation")};
        }
        if (account(email)) {
            return {409, errorJson("email_taken")};
        }
        Account a{email, text(body, "password"), text(body, "organizationId"), text(body, "fullName"),
                  text(body, "phone"), text(body, "dialCode")};
        if (a.password.isEmpty()) {
            // An account created from a bcrypt hash; the peer keeps the hash.
            a.password = text(body, "passwordHash");
        }
        if (a.password.isEmpty()) {
            return {400, errorJson("validation")};
        }
        addAccount(a);
        // Both paths create the account in the same way, but signup only confirms it, while
        // register also signs in and returns a token.
        if (r.path == QLatin1String("/api/signup")) {
            return {200, OrderedJson{{"ok", true}}};
        }
        return {200, sessionJson(a, issueToken(a.email))};
    }
    if (r.path == QLatin1String("/api/auth/forgot-password")) {
        if (!account(email)) {
            return {404, errorJson("email_not_found")};
        }
        return {200, OrderedJson{{"ok", true}, {"mailSent", _mailSent}}};
    }
    return {404, errorJson("not_found")};
}

// Walks from delimiter to delimiter. Input that is not multipart gives an empty list, and a body
// that breaks off gives the parts completed before the break.
QList<CloudPeerServer::Part> CloudPeerServer::parseMultipart(const QByteArray& contentType, const QByteArray& body) {
    QList<Part> parts;
    const int b = contentType.indexOf("boundary=");
    if (!contentType.startsWith("multipart/form-data") || b < 0) {
        return parts;
    }
    QByteArray boundary = contentType.mid(b + 9);
    // The boundary may be quoted; the quotes are not part of the delimiter in the body. Unquoted,
    // the rest of the header is taken, so boundary must be its last parameter.
    if (boundary.startsWith('"')) {
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    }
    const QByteArray delimiter = "--" + boundary;
    int pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // Two dashes straight after the delimiter mark the end of the whole body.
        if (body.mid(pos, 2) == "--") {
            break;
        }
        pos += 2; // CRLF
        const int headEnd = body.indexOf("\r\n\r\n", pos);
        const int next = body.indexOf(delimiter, pos);
        if (headEnd < 0 || next < 0) {
            break;
        }
        Part part;
        for (const QByteArray& line : body.mid(pos, headEnd - pos).split('\n')) {
            const QByteArray l = line.trimmed();
            if (l.toLower().startsWith("content-disposition:")) {
                // The first match is taken, and the text filename=" contains name=" as well, so
                // name has to stand before filename in the line.
                const int n = l.indexOf("name=\"");
                if (n >= 0) {
                    part.name = QString::fromUtf8(l.mid(n + 6, l.indexOf('"', n + 6) - n - 6));
                }
                const int f = l.indexOf("filename=\"");
                if (f >= 0) {
                    part.fileName = QString::fromUtf8(l.mid(f + 10, l.indexOf('"', f + 10) - f - 10));
                }
            } else if (l.toLower().startsWith("content-type:")) {
                part.contentType = QString::fromUtf8(l.mid(13).trimmed());
            }
        }
        // Skips the 4 bytes of the blank line and drops the CRLF before the next delimiter, which
        // is not data. With headEnd at 100 and next at 120 the data is 14 bytes, from 104 to 117.
        part.data = body.mid(headEnd + 4, next - headEnd - 4 - 2);
        parts << part;
        pos = next;
    }
    return parts;
}

bool CloudPeerServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    Request r;
    r.method = methodName(request.method());
    r.path = request.url().path();
    r.headers = request.headers();
    r.body = request.body();
    if (!r.body.isEmpty()) {
        r.json = JsonText::parseObject(r.body);
    }
    r.parts = parseMultipart(r.header("Content-Type"), r.body);
    // Recorded before any answer is chosen, so a request that hangs or fails can still be found by
    // a test.
    _requests << r;
    if (_echo) {
        qInfo().noquote() << r.method << r.path;
    }

    const auto over = _overrides.constFind(r.path);
    // An override decides for its path even in hang mode: one with hang unset is answered while
    // other paths stay silent.
    const bool hang = (over != _overrides.constEnd() && over->hang) ||
                      (over == _overrides.constEnd() && _mode == Mode::hang);
    if (hang) {
        // Accepted and never answered; the socket is closed with the server.
        _held << QPointer<QTcpSocket>(socket);
        return true;
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    auto status = [](int s) { return static_cast<QHttpServerResponder::StatusCode>(s); };
    if (over != _overrides.constEnd()) {
        responder.write(over->body, over->contentType, status(over->status));
        return true;
    }
    if (_mode == Mode::html502) {
        responder.write(QByteArray("<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>"),
                        "text/html", status(502));
        return true;
    }
    // These three modes fail only after route has run, so its effects stay. A registration whose
    // answer was cut has created the account, and a retry gets 409. In html502 mode route is not
    // reached and nothing changes.
    Answer a = route(r);
    if (_mode == Mode::cut || _mode == Mode::stall || _mode == Mode::garbage) {
        failAnswer(a, socket);
        return true;
    }
    // Downloads leave before the steps below, so badTypes, gzip and jsonInNoise do not alter their
    // bytes.
    if (a.raw) {
        responder.write(*a.raw, "application/gzip", status(a.status));
        return true;
    }
    if (_mode == Mode::badTypes) {
        if (a.json.contains("error")) {
            a.json["error"] = 5;
        }
        if (a.json.contains("token")) {
            a.json["token"] = 5;
        }
    }
    QByteArray bytes = JsonText::dumpCompact(a.json);
    // The compressed body is sent as plain octets with no Content-Encoding, so the client has to
    // recognise gzip from the bytes.
    if (_mode == Mode::gzip) {
        bytes = gzipBytes(bytes);
    } else if (_mode == Mode::jsonInNoise) {
        bytes = "xx " + bytes + " yy";
    }
    responder.write(bytes, _mode == Mode::gzip ? "application/octet-stream" : "application/json", status(a.status));
    return true;
}

void CloudPeerServer::failAnswer(const Answer& a, QTcpSocket* socket) {
    if (_mode == Mode::stall) {
        _held << QPointer<QTcpSocket>(socket);
        return;
    }
    QByteArray bytes;
    if (_mode == Mode::garbage) {
        static const char kGarbage[] = "\x01\x02 this is no answer at all \xff\xfe\r\n\r\n";
        bytes = QByteArray(kGarbage, sizeof kGarbage - 1);
    } else {
        const QByteArray body = a.raw ? *a.raw : JsonText::dumpCompact(a.json);
        const QByteArray full = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Type: application/json\r\n" +
                                "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        // For status 200 the status line and its CRLF take 16 bytes and the other 24 end inside
        // "Content-Type: applicatio", so the client sees neither complete headers nor a body.
        bytes = full.left(40);
    }
    socket->write(bytes);
    socket->flush();
    // Closes only after the pending bytes are written, so the client receives the broken answer
    // before the connection ends.
    socket->disconnectFromHost();
}

// QAbstractHttpServer requires this handler and calls it when handleRequest returns false.
void CloudPeerServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

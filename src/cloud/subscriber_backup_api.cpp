/*
 * Talks to the account server's backup endpoints and turns downloaded bytes back into a backup
 * text on disk. The four request methods each build a request and hand it to one shared exchange
 * step, which adds the token and headers, sends it, and passes the response to a handler that
 * returns a value or throws. What is thrown reaches the caller through its reply, coded from the
 * HTTP status and the server's error word. Unpacking is a separate step: the digest is compared
 * first, then the bytes go through a checking sink that puts the file in place at the end.
 */
#include "cloud/subscriber_backup_api.h"

#include "cloud/account_request.h"
#include "cloud/account_server_address.h"
#include "cloud/remote_signup_config.h"
#include "cloud/subscriber_session_manager.h"
#include "cloud/voucher_api_exception.h"
#include "cloud/voucher_offline_exception.h"
#include "net/http_response_text.h"
#include "net/multipart_file_body.h"
#include "platform/platform_environment.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUuid>
#include <zlib.h>

namespace {

// Returns a reference into result, so the response may be used only while result lives. A body
// over the size limit is told as "invalid_backup"; a response missing for another reason counts as
// offline.
const HttpResponse& checked(const HttpExchange::Result& result) {
    if (!result.response) {
        if (result.failure == HttpExchange::Failure::tooLarge) {
            throw VoucherApiException(QStringLiteral("invalid_backup"), result.errorText);
        }
        throw VoucherOfflineException(result.errorText);
    }
    return *result.response;
}

// The reply as a JSON object; anything else is "invalid_response".
OrderedJson decoded(const HttpResponse& response) {
    // An HTML page is refused whatever the status, so a 502 with an HTML body ends here as
    // "invalid_response" and does not reach the status mapping.
    const QString text = httpResponseUtf8Text(response);
    if (text.trimmed().isEmpty() || httpResponseLooksLikeHtml(text)) {
        throw VoucherApiException(QStringLiteral("invalid_response"),
                                  QStringLiteral("status %1").arg(response.statusCode));
    }
    auto json = tryDecodeJsonMap(text);
    if (!json) {
        throw VoucherApiException(QStringLiteral("invalid_response"),
                                  QStringLiteral("status %1").arg(response.statusCode));
    }
    return *json;
}

// Only a JSON true counts: "ok": 1, "ok": "true" and a missing key all read as failure.
bool okTrue(const OrderedJson& reply) {
    const auto it = reply.find("ok");
    return it != reply.end() && it->is_boolean() && it->get<bool>();
}

// The tests run in order and the first match wins, by status or by the server's word. Status 400
// with "quota" gives "backup_quota", 409 with an unknown word gives "invalid_response", and 503
// with no word gives "auth_err_remote_server". A 200 whose "ok" is not true also lands on
// "invalid_response" unless its word says more.
const char* statusErrorCode(int status, const QString& e) {
    if (status == 401 || e == QLatin1String("unauthorized")) return "unauthorized";
    if (status == 403 || e == QLatin1String("forbidden")) return "forbidden";
    if (status == 404 || e == QLatin1String("not_found")) return "backup_not_found";
    if (status == 413 || e == QLatin1String("too_large")) return "backup_too_large";
    if (e == QLatin1String("invalid_backup")) return "invalid_backup";
    if (e == QLatin1String("quota") || e == QLatin1String("quota_exceeded")) return "backup_quota";
    if (status < 500) return "invalid_response";
    return "auth_err_remote_server";
}

// The error word is empty when the reply has none or holds another type; it helps choose the code
// and goes along as the exception's detail. Being noreturn, this lets a handler end on a call to
// it without returning a value.
[[noreturn]] void throwFromStatus(int status, const OrderedJson& reply) {
    QString e;
    if (const auto it = reply.find("error"); it != reply.end() && it->is_string()) {
        e = QString::fromStdString(it->get<std::string>()).trimmed();
    }
    throw VoucherApiException(QString::fromLatin1(statusErrorCode(status, e)), e);
}

[[noreturn]] void invalidBackup(const QString& detail) {
    throw VoucherApiException(QStringLiteral("invalid_backup"), detail);
}

// Writes the backup text, checking as it goes that it is UTF-8, begins with
// "{" and stays within the limit.
class BackupTextSink {
public:
    BackupTextSink(const QString& path, qint64 limit) : _file(path), _limit(limit) {
        if (!_file.open(QIODevice::WriteOnly)) {
            invalidBackup(_file.errorString());
        }
    }
    void write(const char* data, qint64 size) {
        // Counted before anything is written, so the chunk that crosses the limit never reaches
        // the file. With a limit of 10, chunks of 6 and 4 bytes pass; 6 and 5 make 11 and throw.
        _written += size;
        if (_written > _limit) {
            invalidBackup(QStringLiteral("backup text larger than %1 bytes").arg(_limit));
        }
        const QByteArray chunk = QByteArray::fromRawData(data, size);
        const QString text = _decoder.decode(chunk);
        if (_decoder.hasError()) {
            invalidBackup(QStringLiteral("backup text is not UTF-8"));
        }
        // Only the first character that is neither white space nor a byte order mark is tested. A
        // chunk without one leaves _started false, and the search goes on in the next chunk.
        if (!_started) {
            for (QChar c : text) {
                if (c.isSpace() || c == QChar(0xFEFF)) {
                    continue;
                }
                if (c != QLatin1Char('{')) {
                    invalidBackup(QStringLiteral("backup text does not begin with {"));
                }
                _started = true;
                break;
            }
        }
        // The bytes go out as received, not re-encoded from the decoded text, so leading white
        // space or a byte order mark stays in the file.
        if (_file.write(data, size) != size) {
            invalidBackup(_file.errorString());
        }
    }
    void finish() {
        (void)_decoder.decode(QByteArrayView());
        // _started is still false for an empty text or one of white space alone, which write lets
        // through.
        if (!_started || _decoder.hasError()) {
            invalidBackup(QStringLiteral("backup text is empty or not UTF-8"));
        }
        if (!_file.commit()) {
            invalidBackup(_file.errorString());
        }
    }

private:
    // Writes to a temporary file and puts it at the target path on commit. A sink destroyed before
    // finish has committed drops what it wrote.
    QSaveFile _file;
    qint64 _limit;
    qint64 _written = 0;
    bool _started = false;
    QStringDecoder _decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

void gunzipInto(const QByteArray& bytes, BackupTextSink& sink) {
    z_stream zs{};
    // Adding 16 to MAX_WBITS makes zlib expect a gzip header and trailer instead of its own
    // format.
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) {
        invalidBackup(QStringLiteral("cannot start decompression"));
    }
    // Releases the zlib state on each way out, including exceptions thrown by sink.write. It is
    // declared after inflateInit2 has succeeded, so there is a state to release.
    struct End {
        z_stream* z;
        ~End() { inflateEnd(z); }
    } end{&zs};
    // zlib takes a non-const pointer but does not write through it, so the input needs no copy.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    zs.avail_in = uInt(bytes.size());
    // One 1 MiB buffer serves every round, so the unpacked text is never held in memory whole.
    QByteArray out(1 << 20, Qt::Uninitialized);
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = uInt(out.size());
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            invalidBackup(QStringLiteral("the compressed backup is damaged"));
        }
        // avail_out is the room left over: of 1,048,576 bytes offered with 1,000,000 left, 48,576
        // are passed on. The sink counts them, so a small input that unpacks to a huge text stops
        // at the limit.
        sink.write(out.constData(), out.size() - qint64(zs.avail_out));
        if (rc == Z_STREAM_END) {
            // A gzip stream may hold several members in a row, whose texts are joined. It is
            // complete only when a member ends exactly where the input does; bytes after it that
            // are not gzip make the unpacking fail.
            if (zs.avail_in == 0) {
                return;
            }
            // Another gzip member follows.
            if (inflateReset(&zs) != Z_OK) {
                invalidBackup(QStringLiteral("the compressed backup is damaged"));
            }
        } else if (zs.avail_in == 0 && zs.avail_out != 0) {
            // The input is used up, the buffer still has room and no end was seen, so the stream
            // stops too early. With a full buffer the loop goes round again instead, because zlib
            // may still hold output.
            invalidBackup(QStringLiteral("the compressed backup is cut short"));
        }
    }
}

} // namespace

SubscriberBackupApi::SubscriberBackupApi(QString baseUrl, QString sharedSecret, std::function<QString()> token,
                                         Limits limits)
    : _baseUrl(std::move(baseUrl)), _secret(std::move(sharedSecret)), _token(std::move(token)), _limits(limits) {}

SubscriberBackupApi::SubscriberBackupApi(QString baseUrl, QString sharedSecret, std::function<QString()> token)
    : SubscriberBackupApi(std::move(baseUrl), std::move(sharedSecret), std::move(token), Limits()) {}

std::optional<SubscriberBackupApi> SubscriberBackupApi::fromConfig(const SubscriberSessionManager& manager) {
    const QString base = RemoteSignupConfig::apiBaseUrl().trimmed();
    if (base.isEmpty()) {
        return std::nullopt;
    }
    // The token function keeps this plain pointer and follows it at each request, so the manager
    // must outlive the returned object and its copies.
    const SubscriberSessionManager* m = &manager;
    Limits limits;
    limits.requestMs = manager.timeLimits().requestMs;
    limits.transferMs = manager.timeLimits().transferMs;
    return SubscriberBackupApi(base, RemoteSignupConfig::sharedSecret(), [m]() {
        return m->session() ? m->session()->token : QString();
    }, limits);
}

HttpExchange::Headers SubscriberBackupApi::headers(const QString& token, bool jsonAccept) const {
    HttpExchange::Headers h{{"User-Agent", "RuziDov/1.0"}};
    h.emplaceBack(QByteArray("Accept"), jsonAccept ? QByteArray("application/json")
                                                   : QByteArray("application/gzip, application/json"));
    // A blank secret or token leaves its header out altogether; no empty header is sent.
    if (const QString secret = _secret.trimmed(); !secret.isEmpty()) {
        h.emplaceBack(QByteArray("X-Installation-Secret"), secret.toUtf8());
    }
    if (const QString t = token.trimmed(); !t.isEmpty()) {
        h.emplaceBack(QByteArray("Authorization"), "Bearer " + t.toUtf8());
    }
    return h;
}

QString SubscriberBackupApi::requireToken() const {
    // An unset token function counts as signed out, just like a blank token.
    const QString token = _token ? _token().trimmed() : QString();
    if (token.isEmpty()) {
        throw VoucherApiException(QStringLiteral("unauthorized"));
    }
    return token;
}

// The path comes as a function so that an exception from idPath is raised inside the try below and
// answered through reply, not thrown at the caller.
template <class T, class Handle>
void SubscriberBackupApi::exchange(QObject* owner, const std::function<QString()>& pathOf, bool jsonAccept,
                                   HttpExchange::Request request, Reply<T> reply, Handle handle) const {
    try {
        const QString path = pathOf();
        // An unusable address is told before a missing token.
        (void)AccountServerAddress::resolve(_baseUrl, path);
        // The request's own headers, such as the upload's Content-Type, follow the common ones.
        request.headers = headers(requireToken(), jsonAccept) + request.headers;
        // The callback runs after this method has returned, so it holds its own copies of reply
        // and handle. checked and handle both run inside Outcome::of, which turns what they throw
        // into a failed outcome.
        AccountRequest::send(owner, _baseUrl, path, std::move(request),
                             [reply, handle](const HttpExchange::Result& result) {
                                 reply(Outcome<T>::of([&] { return handle(checked(result)); }));
                             });
    } catch (...) {
        // The upload's body is created without a parent, so when a missing token or bad address
        // stops the request before it is sent, it has to be freed here. A body with a parent is
        // left to that parent.
        if (request.bodyDevice && !request.bodyDevice->parent()) {
            delete request.bodyDevice;
        }
        // reply was copied into the callback, not moved, so it can still be used here.
        // Outcome::current takes the exception being handled and must be called inside the catch
        // block.
        answerLater(owner, std::move(reply), Outcome<T>::current());
    }
}

QString SubscriberBackupApi::idPath(const QString& id, const char* tail) {
    // The id "a1_b-2" with the tail "download" gives "/api/subscriber/backups/a1_b-2/download". An
    // unusable id is reported with the same code as a backup the server does not have.
    if (!SubscriberBackupRecord::isSafeId(id)) {
        throw VoucherApiException(QStringLiteral("backup_not_found"), QStringLiteral("unusable backup id"));
    }
    return QStringLiteral("/api/subscriber/backups/") + QString::fromLatin1(QUrl::toPercentEncoding(id)) +
           QLatin1Char('/') + QString::fromLatin1(tail);
}

void SubscriberBackupApi::listBackups(QObject* owner, Reply<ListResult> reply) const {
    HttpExchange::Request request;
    request.timeoutMs = _limits.requestMs;
    exchange(owner, [] { return QStringLiteral("/api/subscriber/backups"); }, true, std::move(request), std::move(reply),
             [](const HttpResponse& response) {
                 const OrderedJson reply = decoded(response);
                 if (response.statusCode != 200 || !okTrue(reply)) {
                     throwFromStatus(response.statusCode, reply);
                 }
                 ListResult list;
                 // A reply without a "backups" array gives an empty list, and entries that are not
                 // objects are skipped; neither fails the request.
                 if (const auto it = reply.find("backups"); it != reply.end() && it->is_array()) {
                     for (const OrderedJson& item : *it) {
                         if (!item.is_object()) {
                             continue;
                         }
                         SubscriberBackupRecord r = SubscriberBackupRecord::fromJson(item);
                         // An id that could reach another path is never used.
                         if (SubscriberBackupRecord::isSafeId(r.id)) {
                             list.backups << r;
                         }
                     }
                 }
                 if (const auto q = reply.find("quota"); q != reply.end() && q->is_object()) {
                     list.quota = SubscriberBackupQuota::fromJson(*q);
                 }
                 return list;
             });
}

void SubscriberBackupApi::uploadGzipFile(QObject* owner, const QString& gzipPath, const QString& deviceLabel,
                                         const QString& label, Reply<SubscriberBackupRecord> reply) const {
    QList<QPair<QByteArray, QString>> fields;
    // Blank labels are left out of the form, while devicePlatform is sent with each upload.
    if (!label.trimmed().isEmpty()) {
        fields.append({QByteArray("label"), label.trimmed()});
    }
    fields.append({QByteArray("devicePlatform"), QStringLiteral("desktop")});
    if (!deviceLabel.trimmed().isEmpty()) {
        fields.append({QByteArray("deviceLabel"), deviceLabel.trimmed()});
    }
    HttpExchange::Request request;
    request.method = "POST";
    request.timeoutMs = _limits.transferMs;
    // exchange has not been entered yet, so a failure to build the body must be caught here to
    // reach the caller through reply as well.
    try {
        auto* body = new MultipartFileBody(fields, "file", gzipPath, "application/octet-stream");
        // The type is asked of the body itself, because a multipart type has to name the boundary
        // that the body uses.
        request.headers.emplaceBack(QByteArray("Content-Type"), body->contentType());
        request.bodyDevice = body;
    } catch (...) {
        answerLater(owner, std::move(reply), Outcome<SubscriberBackupRecord>::current());
        return;
    }
    exchange(owner, [] { return QStringLiteral("/api/subscriber/backups"); }, true, std::move(request), std::move(reply),
             [](const HttpResponse& response) {
                 const OrderedJson reply = decoded(response);
                 const int status = response.statusCode;
                 if ((status == 200 || status == 201) && okTrue(reply)) {
                     const auto it = reply.find("backup");
                     // Without a backup object there is no record to hand back, so even a 201 with
                     // "ok": true is told as a failure.
                     if (it == reply.end() || !it->is_object()) {
                         throw VoucherApiException(QStringLiteral("invalid_response"),
                                                   QStringLiteral("no backup in the reply"));
                     }
                     return SubscriberBackupRecord::fromJson(*it);
                 }
                 throwFromStatus(status, reply);
             });
}

void SubscriberBackupApi::downloadBytes(QObject* owner, const QString& id, Reply<QByteArray> reply) const {
    HttpExchange::Request request;
    request.timeoutMs = _limits.transferMs;
    // A body refused as tooLarge is reported by checked as "invalid_backup", not as offline.
    request.maxBodyBytes = _limits.maxDownloadBytes;
    exchange(owner, [id] { return idPath(id, "download"); }, false, std::move(request), std::move(reply), [](const HttpResponse& response) {
        // Apart from refusing an empty body, a 200 is passed on as raw bytes; the digest and the
        // contents are left to unpackBackup.
        if (response.statusCode == 200) {
            if (response.body.isEmpty()) {
                invalidBackup(QStringLiteral("empty download"));
            }
            return response.body;
        }
        // An error body need not be JSON here. An unreadable one becomes an empty object and the
        // status alone picks the code: 404 gives "backup_not_found", 502 gives
        // "auth_err_remote_server".
        const auto reply = tryDecodeJsonMap(httpResponseUtf8Text(response));
        throwFromStatus(response.statusCode, reply.value_or(OrderedJson::object()));
    });
}

void SubscriberBackupApi::deleteBackup(QObject* owner, const QString& id, Reply<Done> reply) const {
    HttpExchange::Request request;
    request.method = "POST";
    request.timeoutMs = _limits.requestMs;
    exchange(owner, [id] { return idPath(id, "delete"); }, true, std::move(request), std::move(reply), [](const HttpResponse& response) {
        const OrderedJson reply = decoded(response);
        if (response.statusCode != 200 || !okTrue(reply)) {
            throwFromStatus(response.statusCode, reply);
        }
        return Done{};
    });
}

void SubscriberBackupApi::unpackBackup(const QByteArray& bytes, const QString& sha256, const QString& targetPath,
                                       qint64 maxUnpackedBytes) {
    if (const QString expected = sha256.trimmed().toLower(); !expected.isEmpty()) {
        // toHex writes lower-case digits, which is why the expected digest is lower-cased before
        // comparing. A blank digest skips the check.
        const QString actual = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        if (actual != expected) {
            invalidBackup(QStringLiteral("digest mismatch"));
        }
    }
    try {
        BackupTextSink sink(targetPath, maxUnpackedBytes);
        // 1F 8B are the two bytes that open a gzip stream. The casts matter where char is signed:
        // 0x8B would read as -117 and never compare equal.
        if (bytes.size() >= 2 && uchar(bytes[0]) == 0x1F && uchar(bytes[1]) == 0x8B) {
            gunzipInto(bytes, sink);
        } else {
            sink.write(bytes.constData(), bytes.size());
        }
        sink.finish();
    } catch (...) {
        // The sink was destroyed as the exception left the try block, so its temporary file is
        // already given up. This removes whatever stands at targetPath, a file from before the
        // call included.
        QFile::remove(targetPath);
        throw;
    }
}

QString SubscriberBackupApi::deviceLabel() {
    if (auto name = PlatformEnvironment::nonBlankVariable("COMPUTERNAME")) {
        return name->trimmed();
    }
    const QString host = QHostInfo::localHostName().trimmed();
    return host.isEmpty() ? QStringLiteral("Computer") : host;
}

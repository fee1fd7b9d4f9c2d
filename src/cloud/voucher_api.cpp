/*
 * Sends account requests as JSON over HTTP and turns each answer into a value or an exception held
 * in an Outcome. A public call builds its body and a handler that judges status and reply, and
 * sendJson adds headers and the time limit and starts the exchange. When the result arrives,
 * decodeReply checks the transport and the body before the handler sees them, so handlers deal
 * only with a status and a JSON object. Login and registration then pass through asSession, which
 * gives the caller a session in place of JSON. The members set by the constructor are only read
 * afterwards, so calls do not affect one another.
 */
#include "cloud/voucher_api.h"

#include "cloud/account_request.h"
#include "cloud/voucher_api_exception.h"
#include "cloud/voucher_offline_exception.h"
#include "net/http_response_text.h"

namespace {

// The reply's "error" text, "server_error" when missing or null; another
// JSON type is a type failure.
QString replyCode(const OrderedJson& reply) {
    const auto it = reply.find("error");
    if (it == reply.end() || it->is_null()) {
        return QStringLiteral("server_error");
    }
    if (!it->is_string()) {
        throw SubscriberAuthSession::TypeError("reply error is not a text");
    }
    return QString::fromStdString(it->get<std::string>());
}

// Handlers must return JSON, so a parsed session is written back to JSON here. Parsing it inside
// the handler matters: a malformed session then fails within decodeReply and gets that method's
// exception types.
OrderedJson sessionReply(const SubscriberAuthSession& s) { return s.toJson(); }

} // namespace

VoucherApi::VoucherApi(QString baseUrl, QString sharedSecret, AccountTimeLimits limits)
    : _baseUrl(std::move(baseUrl)), _secret(std::move(sharedSecret)), _limits(limits) {}

bool VoucherApi::jsonOk(const OrderedJson& reply) {
    const auto it = reply.find("ok");
    if (it == reply.end()) {
        return false;
    }
    if (it->is_boolean()) {
        return it->get<bool>();
    }
    // Numbers are compared as doubles, so 1 and 1.0 both count while 2 does not. The texts below
    // are matched exactly: "TRUE" or " 1" is not ok.
    if (it->is_number()) {
        return it->get<double>() == 1.0;
    }
    if (it->is_string()) {
        const std::string s = it->get<std::string>();
        return s == "1" || s == "true";
    }
    return false;
}

HttpExchange::Headers VoucherApi::headers(const QString& token, bool jsonBody) const {
    HttpExchange::Headers h{{"Accept", "application/json"}, {"User-Agent", "RuziDov/1.0"}};
    if (jsonBody) {
        h.emplaceBack(QByteArray("Content-Type"), "application/json; charset=utf-8");
    }
    // The secret and the token are trimmed before use, and a blank one leaves its header out
    // altogether instead of sending an empty value.
    if (const QString secret = _secret.trimmed(); !secret.isEmpty()) {
        h.emplaceBack(QByteArray("X-Installation-Secret"), secret.toUtf8());
    }
    if (const QString t = token.trimmed(); !t.isEmpty()) {
        h.emplaceBack(QByteArray("Authorization"), "Bearer " + t.toUtf8());
    }
    return h;
}

// The body is written out before the exchange starts, so callers may pass the address of a local
// object. It is used for POST only: a POST without one sends "{}", and any other method sends no
// body and no Content-Type.
void VoucherApi::sendJson(QObject* owner, const QByteArray& method, const QString& path, Handler handler,
                          const QString& token, const OrderedJson* body, Reply<OrderedJson> reply) const {
    const bool post = method == "POST";
    HttpExchange::Request request;
    request.method = method;
    request.headers = headers(token, post);
    if (post) {
        request.body = body ? JsonText::dumpCompact(*body) : QByteArray("{}");
    }
    request.timeoutMs = _limits.requestMs;
    try {
        // The handler is moved into the callback but the reply is copied, because the catch below
        // still needs the reply if send throws.
        AccountRequest::send(owner, _baseUrl, path, std::move(request),
                             [handler = std::move(handler), reply](const HttpExchange::Result& result) {
                                 reply(Outcome<OrderedJson>::of([&] { return decodeReply(result, handler); }));
                             });
    } catch (...) {
        // A failure to start the request goes to the reply like any later failure, so the caller
        // handles errors in one place.
        answerLater(owner, std::move(reply), Outcome<OrderedJson>::current());
    }
}

// Parsing runs inside Outcome::of, so an exception from fromJson, or from taking the value of a
// failed outcome, reaches the session reply as its failure.
Reply<OrderedJson> VoucherApi::asSession(Reply<SubscriberAuthSession> reply) {
    return [reply = std::move(reply)](const Outcome<OrderedJson>& o) {
        reply(Outcome<SubscriberAuthSession>::of([&] { return SubscriberAuthSession::fromJson(o.value()); }));
    };
}

OrderedJson VoucherApi::decodeReply(const HttpExchange::Result& result, const Handler& handler) {
    if (!result.response) {
        if (result.failure == HttpExchange::Failure::tls) {
            throw VoucherOfflineException::serverIdentity(result.errorText);
        }
        throw VoucherOfflineException(result.errorText);
    }
    const HttpResponse& response = *result.response;
    const QString text = httpResponseUtf8Text(response);
    // An empty body stays an empty object, so the handler can still judge the status. A 401 with
    // no body on login, for example, has no "ok", gets the code "server_error" from replyCode and
    // ends as "invalid_credentials" because of its status.
    OrderedJson reply = OrderedJson::object();
    if (!text.trimmed().isEmpty()) {
        // Tested before the JSON decoding so that a web page sent in place of an answer is
        // reported with its status in the detail, as in "html body (status 502)".
        if (httpResponseLooksLikeHtml(text)) {
            throw VoucherApiException(QStringLiteral("invalid_response"),
                                      QStringLiteral("html body (status %1)").arg(response.statusCode));
        }
        const auto decoded = tryDecodeJsonMap(text);
        if (!decoded) {
            throw VoucherApiException(QStringLiteral("invalid_response"));
        }
        reply = *decoded;
    }
    try {
        // The order of the catch clauses matters. The handler's own refusals must pass through
        // unchanged, or the last clause would report them as an unreachable server; JSON library
        // errors become "invalid_response" before the general clause can take them.
        return handler(response.statusCode, reply);
    } catch (const VoucherApiException&) {
        throw;
    } catch (const OrderedJson::exception& e) {
        throw VoucherApiException(QStringLiteral("invalid_response"), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        // A reply value of the wrong type: the server was reached all the same.
        throw VoucherOfflineException(QString::fromUtf8(e.what()), true);
    }
}

void VoucherApi::login(QObject* owner, const QString& email, const QString& organizationId,
                       const QString& password, Reply<SubscriberAuthSession> reply) const {
    OrderedJson body = OrderedJson::object();
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    // The organization is optional: a blank one is left out of the body. Email and password are
    // sent exactly as given.
    if (const QString org = organizationId.trimmed(); !org.isEmpty()) {
        body["organizationId"] = org.toStdString();
    }
    sendJson(
        owner, "POST", QStringLiteral("/api/auth/login"),
        [](int status, const OrderedJson& r) -> OrderedJson {
            if (status == 200 && jsonOk(r)) {
                return sessionReply(SubscriberAuthSession::fromJson(r));
            }
            // The first match below wins. A 401 means bad credentials whatever its code, and a 409
            // means an ambiguous organization likewise, while the two organization codes count
            // only with their own status: "organization_required" needs 400. What matches nothing
            // keeps the server's code, so a 500 without "error" ends as "server_error".
            const QString c = replyCode(r);
            if (status == 401 || c == QLatin1String("unauthorized")) {
                throw VoucherApiException(QStringLiteral("invalid_credentials"));
            }
            if (status == 400 && c == QLatin1String("organization_required")) {
                throw VoucherApiException(c);
            }
            if (status == 403 && c == QLatin1String("organization_mismatch")) {
                throw VoucherApiException(c);
            }
            if (status == 409 || c == QLatin1String("ambiguous_organization")) {
                throw VoucherApiException(QStringLiteral("ambiguous_organization"));
            }
            // An address that does not know this path or method is reported as a wrong server
            // address, not as a refused sign-in.
            if (status == 404 || status == 405 || c == QLatin1String("not_found") ||
                c == QLatin1String("method_not_allowed")) {
                throw VoucherApiException(QStringLiteral("invalid_api_url"));
            }
            throw VoucherApiException(c);
        },
        {}, &body, asSession(std::move(reply)));
}

namespace {

// Returns the whole reply on success. Otherwise only the status decides: 401 gives "unauthorized"
// and the rest "server_error", whatever code the reply carries.
OrderedJson handleMe(int status, const OrderedJson& r) {
    if (status == 200 && VoucherApi::jsonOk(r)) {
        return r;
    }
    if (status == 401) {
        throw VoucherApiException(QStringLiteral("unauthorized"));
    }
    throw VoucherApiException(QStringLiteral("server_error"));
}

} // namespace

void VoucherApi::me(QObject* owner, const QString& token, Reply<OrderedJson> reply) const {
    sendJson(owner, "GET", QStringLiteral("/api/auth/me"), handleMe, token, nullptr, std::move(reply));
}

void VoucherApi::registerAccount(QObject* owner, const Registration& a, Reply<SubscriberAuthSession> reply) const {
    OrderedJson body = OrderedJson::object();
    body["organizationId"] = a.organizationId.toStdString();
    body["email"] = a.email.toStdString();
    body["password"] = a.password.toStdString();
    body["fullName"] = a.fullName.toStdString();
    body["phone"] = a.phone.toStdString();
    body["dialCode"] = a.dialCode.toStdString();
    if (const QString id = a.installationId.trimmed(); !id.isEmpty()) {
        body["installationId"] = id.toStdString();
    }
    sendJson(
        owner, "POST", QStringLiteral("/api/auth/register"),
        [](int status, const OrderedJson& r) -> OrderedJson {
            if (status == 200 && jsonOk(r)) {
                return sessionReply(SubscriberAuthSession::fromJson(r));
            }
            // Unlike login, registration passes the server's code on unchanged, whatever the
            // status.
            throw VoucherApiException(replyCode(r));
        },
        {}, &body, asSession(std::move(reply)));
}

void VoucherApi::requestPasswordReset(QObject* owner, const QString& email, const QString& organizationId,
                                      Reply<bool> reply) const {
    OrderedJson body = OrderedJson::object();
    body["email"] = email.trimmed().toLower().toStdString();
    if (const QString org = organizationId.trimmed(); !org.isEmpty()) {
        body["organizationId"] = org.toStdString();
    }
    sendJson(
        owner, "POST", QStringLiteral("/api/auth/forgot-password"),
        [](int status, const OrderedJson& r) -> OrderedJson {
            if (status == 200 && jsonOk(r)) {
                const auto m = r.find("mailSent");
                // Only a JSON boolean in "mailSent" is believed. A reply of {"ok":1} gives true,
                // and {"ok":1,"mailSent":false} gives false although the request itself succeeded.
                return OrderedJson(m != r.end() && m->is_boolean() ? m->get<bool>() : true);
            }
            throw VoucherApiException(replyCode(r));
        },
        {}, &body, [reply = std::move(reply)](const Outcome<OrderedJson>& o) {
            reply(Outcome<bool>::of([&] { return o.value().get<bool>(); }));
        });
}

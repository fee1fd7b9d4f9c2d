/*
 * Checks whether the account server can be reached and creates accounts on it, reporting both
 * through asynchronous replies. submitSignup validates the credentials, then calls sendSignup
 * either directly or from the reply to healthCheck. Server answers become exceptions carried in an
 * Outcome, with errorCodeFor turning status and error text into one code. A VoucherApiException
 * thrown while a request is being started is answered as offline, just like a request that got no
 * response.
 */
#include "cloud/remote_signup_api.h"

#include "cloud/account_request.h"
#include "cloud/voucher_api_exception.h"
#include "foundation/ordered_json.h"
#include "net/http_response_text.h"

RemoteSignupApi::RemoteSignupApi(QString baseUrl, QString sharedSecret, AccountTimeLimits limits)
    : _baseUrl(std::move(baseUrl)), _secret(std::move(sharedSecret)), _limits(limits) {}

// Builds the headers for a request; sendSignup passes true because it sends JSON. A secret that is
// blank after trimming adds no header at all, rather than an empty one.
HttpExchange::Headers RemoteSignupApi::headers(bool jsonBody) const {
    HttpExchange::Headers h{{"Accept", "application/json"}, {"User-Agent", "RuziDov/1.0"}};
    if (jsonBody) {
        h.emplaceBack(QByteArray("Content-Type"), "application/json; charset=utf-8");
    }
    const QString secret = _secret.trimmed();
    if (!secret.isEmpty()) {
        h.emplaceBack(QByteArray("X-Installation-Secret"), secret.toUtf8());
    }
    return h;
}

void RemoteSignupApi::healthCheck(QObject* owner, int timeoutMs, Reply<Done> reply) const {
    HttpExchange::Request request;
    request.timeoutMs = timeoutMs;
    try {
        // The callback captures a copy of reply, so the catch branch below still holds a usable
        // one when send throws.
        AccountRequest::send(owner, _baseUrl, QStringLiteral("/api/health"), std::move(request),
                             [reply](const HttpExchange::Result& result) {
                                 // Redirects count as reachable, but an error status does not: 302
                                 // succeeds, while 404 or 500 is reported as offline although a
                                 // response came back.
                                 if (!result.response || result.response->statusCode < 200 ||
                                     result.response->statusCode > 399) {
                                     reply(Outcome<Done>::failure(std::make_exception_ptr(RemoteSignupOfflineException())));
                                 } else {
                                     reply(Outcome<Done>::success({}));
                                 }
                             });
    } catch (const VoucherApiException&) {
        answerLater(owner, std::move(reply), Outcome<Done>::failure(std::make_exception_ptr(RemoteSignupOfflineException())));
    }
}

// The tests run in order and the first match wins. A 403 is forbidden whatever the text says,
// while 409 needs the text "email_taken" as well: 409 with an empty text falls through to
// "auth_err_remote_server". The texts "forbidden" and "validation" decide on their own, under
// other statuses too.
QString RemoteSignupApi::errorCodeFor(int status, const QString& replyError) {
    if (status == 403 || replyError == QLatin1String("forbidden")) {
        return QStringLiteral("auth_err_remote_forbidden");
    }
    if (status == 409 && replyError == QLatin1String("email_taken")) {
        return QStringLiteral("auth_err_email_taken");
    }
    if (status == 400 || replyError == QLatin1String("validation")) {
        return QStringLiteral("auth_err_remote_validation");
    }
    return QStringLiteral("auth_err_remote_server");
}

void RemoteSignupApi::submitSignup(QObject* owner, const Signup& s, Reply<Done> reply) const {
    const QString hash = s.passwordBcryptHash.trimmed();
    const bool hashUsable = hash.startsWith(QLatin1String("$2a$")) || hash.startsWith(QLatin1String("$2b$")) ||
                            hash.startsWith(QLatin1String("$2y$"));
    // Either credential is enough: a three-character password passes if the hash has a bcrypt
    // prefix. Only the prefix of the hash is checked, not its length or content.
    if (s.password.size() < 4 && !hashUsable) {
        answerLater(owner, std::move(reply),
                    Outcome<Done>::failure(std::make_exception_ptr(std::invalid_argument(
                        "submitSignup requires password (>=4 chars) or a bcrypt passwordBcryptHash."))));
        return;
    }
    if (s.skipHealthCheck) {
        sendSignup(owner, s, std::move(reply));
        return;
    }
    // The probe answers after this call has returned, so the callback works on copies of this
    // object, the signup and the reply. Capturing this or a reference to s could leave it with
    // something already destroyed.
    const RemoteSignupApi self = *this;
    healthCheck(owner, _limits.healthDefaultMs, [self, owner, s, reply](const Outcome<Done>& health) {
        if (!health.ok()) {
            reply(health);
            return;
        }
        self.sendSignup(owner, s, reply);
    });
}

void RemoteSignupApi::sendSignup(QObject* owner, const Signup& s, Reply<Done> reply) const {
    const QString hash = s.passwordBcryptHash.trimmed();
    const bool hashUsable = hash.startsWith(QLatin1String("$2a$")) || hash.startsWith(QLatin1String("$2b$")) ||
                            hash.startsWith(QLatin1String("$2y$"));
    OrderedJson body = OrderedJson::object();
    body["organizationId"] = s.organizationId.toStdString();
    body["fullName"] = s.fullName.toStdString();
    body["email"] = s.email.toStdString();
    body["dialCode"] = s.dialCode.toStdString();
    body["phone"] = s.phone.toStdString();
    body["signupSource"] = "windows";
    body["devicePlatform"] = "windows";
    if (!s.installationId.trimmed().isEmpty()) {
        body["installationId"] = s.installationId.trimmed().toStdString();
    }
    // A usable hash wins over a password, so exactly one of the two fields is sent. The password
    // branch relies on submitSignup having checked the length.
    if (hashUsable) {
        body["passwordHash"] = hash.toStdString();
    } else {
        body["password"] = s.password.toStdString();
    }
    HttpExchange::Request request;
    request.method = "POST";
    request.headers = headers(true);
    request.body = JsonText::dumpCompact(body);
    request.timeoutMs = _limits.requestMs;
    auto offline = [] { return Outcome<Done>::failure(std::make_exception_ptr(RemoteSignupOfflineException())); };
    try {
        AccountRequest::send(owner, _baseUrl, QStringLiteral("/api/signup"), std::move(request),
                             [reply, offline](const HttpExchange::Result& result) {
                                 if (!result.response) {
                                     reply(offline());
                                     return;
                                 }
                                 // Only 200 means the account was created. Another status, even
                                 // 201, goes on to the error mapping.
                                 if (result.response->statusCode == 200) {
                                     reply(Outcome<Done>::success({}));
                                     return;
                                 }
                                 // Stays empty when the body is not a JSON map or its "error" is
                                 // not a text; the status alone then picks the code.
                                 QString replyError;
                                 if (const auto json = tryDecodeJsonMapFromResponse(*result.response)) {
                                     if (const auto e = json->find("error"); e != json->end() && e->is_string()) {
                                         replyError = QString::fromStdString(e->get<std::string>());
                                     }
                                 }
                                 reply(Outcome<Done>::failure(std::make_exception_ptr(
                                     RemoteSignupApiException(errorCodeFor(result.response->statusCode, replyError)))));
                             });
    } catch (const VoucherApiException&) {
        answerLater(owner, std::move(reply), offline());
    }
}

#pragma once

#include "cloud/account_time_limits.h"
#include "cloud/subscriber_auth_session.h"
#include "foundation/ordered_json.h"
#include "foundation/outcome.h"
#include "net/http_exchange.h"

#include <QString>
#include <functional>

class QObject;

// The client of the account server's sign-in endpoints. Every call is one
// JSON request; every failure is a VoucherApiException (a refusal or an
// unusable answer, with its code) or a VoucherOfflineException (the server
// could not be reached). The client keeps nothing between calls and never
// logs. Every call is asynchronous: it answers through its reply, and
// never once its owner has gone (see AccountRequest).
class VoucherApi {
public:
    VoucherApi(QString baseUrl, QString sharedSecret, AccountTimeLimits limits = {});

    void login(QObject* owner, const QString& email, const QString& organizationId, const QString& password,
               Reply<SubscriberAuthSession> reply) const;
    void me(QObject* owner, const QString& token, Reply<OrderedJson> reply) const;
    struct Registration {
        QString dialCode, email, fullName, installationId, organizationId, password, phone;
    };
    void registerAccount(QObject* owner, const Registration& r, Reply<SubscriberAuthSession> reply) const;
    // Whether the server says that it sent the mail.
    void requestPasswordReset(QObject* owner, const QString& email, const QString& organizationId,
                              Reply<bool> reply) const;

    // The "ok" flag of a reply: true, 1, "1" or "true".
    static bool jsonOk(const OrderedJson& reply);
    HttpExchange::Headers headers(const QString& token, bool jsonBody) const;

private:
    static OrderedJson decodeReply(const HttpExchange::Result& result, const std::function<OrderedJson(int, const OrderedJson&)>& handler);
    using Handler = std::function<OrderedJson(int status, const OrderedJson& reply)>;
    void sendJson(QObject* owner, const QByteArray& method, const QString& path, Handler handler,
                  const QString& token, const OrderedJson* body, Reply<OrderedJson> reply) const;
    static Reply<OrderedJson> asSession(Reply<SubscriberAuthSession> reply);

    QString _baseUrl;
    QString _secret;
    AccountTimeLimits _limits;
};

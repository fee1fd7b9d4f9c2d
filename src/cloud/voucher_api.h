#pragma once

#include "cloud/account_time_limits.h"
#include "cloud/subscriber_auth_session.h"
#include "foundation/ordered_json.h"
#include "net/http_exchange.h"

#include <QString>
#include <functional>

// The client of the account server's sign-in endpoints. Every call is one
// JSON request; every failure is a VoucherApiException (a refusal or an
// unusable answer, with its code) or a VoucherOfflineException (the server
// could not be reached). The client keeps nothing between calls and never
// logs.
class VoucherApi {
public:
    VoucherApi(QString baseUrl, QString sharedSecret, AccountTimeLimits limits = {});

    SubscriberAuthSession login(const QString& email, const QString& organizationId, const QString& password) const;
    OrderedJson me(const QString& token) const;
    struct Registration {
        QString dialCode, email, fullName, installationId, organizationId, password, phone;
    };
    SubscriberAuthSession registerAccount(const Registration& r) const;
    // Whether the server says that it sent the mail.
    bool requestPasswordReset(const QString& email, const QString& organizationId) const;

    // The profile request, for a caller that waits without blocking; the
    // answer goes through meReply.
    QUrl meUrl() const;
    static OrderedJson meReply(const HttpExchange::Result& result);
    int requestMs() const { return _limits.requestMs; }

    // The "ok" flag of a reply: true, 1, "1" or "true".
    static bool jsonOk(const OrderedJson& reply);
    HttpExchange::Headers headers(const QString& token, bool jsonBody) const;

private:
    static OrderedJson decodeReply(const HttpExchange::Result& result, const std::function<OrderedJson(int, const OrderedJson&)>& handler);
    using Handler = std::function<OrderedJson(int status, const OrderedJson& reply)>;
    OrderedJson sendJson(const QByteArray& method, const QString& path, const Handler& handler,
                         const QString& token = {}, const OrderedJson* body = nullptr) const;

    QString _baseUrl;
    QString _secret;
    AccountTimeLimits _limits;
};

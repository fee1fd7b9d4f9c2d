#pragma once

#include "foundation/outcome.h"
#include "net/http_exchange.h"

#include <QObject>
#include <QString>
#include <QTimer>

// The one road from the program to the cloud account's server. The address
// is always made by AccountServerAddress::resolve from the configured base
// and the endpoint's path (https, or plain http to this machine only), so
// no token, password or figure of the shop ever leaves in clear text.
// Every request is asynchronous and belongs to an owner: when the owner
// goes (its screen closed, its work cancelled), the request is aborted and
// its answer dropped.
class AccountRequest {
public:
    // Throws VoucherApiException ("activation_server_disabled",
    // "invalid_api_url") for an address that may not be used; then nothing
    // is sent. request.url is replaced by the resolved address.
    static HttpExchange* send(QObject* owner, const QString& baseUrl, const QString& path,
                              HttpExchange::Request request, HttpExchange::Done done);
};

// Hands an outcome to its reply once the current event has been handled,
// and only while owner lives: an operation that fails before it sends
// anything answers as late as one that waited for the server.
template <class T>
void answerLater(QObject* owner, Reply<T> reply, Outcome<T> outcome) {
    QTimer::singleShot(0, owner, [reply = std::move(reply), outcome = std::move(outcome)]() { reply(outcome); });
}

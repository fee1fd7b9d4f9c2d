/*
 * Resolves the address before HttpExchange is involved, so an exception from resolve() leaves no
 * exchange started.
 */
#include "cloud/account_request.h"

#include "cloud/account_server_address.h"

HttpExchange* AccountRequest::send(QObject* owner, const QString& baseUrl, const QString& path,
                                   HttpExchange::Request request, HttpExchange::Done done) {
    request.url = AccountServerAddress::resolve(baseUrl, path);
    return HttpExchange::send(owner, std::move(request), std::move(done));
}

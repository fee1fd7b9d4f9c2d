#pragma once

#include <QString>
#include <QUrl>

// Joins the account server's base address and an endpoint path, and decides
// whether the result may be used. Throws VoucherApiException:
// "activation_server_disabled" when the base is empty, "invalid_api_url"
// when the two do not form an absolute address with a host, or when the
// address is not https and its host is not this machine (passwords, tokens
// and the installation secret never travel in clear text).
class AccountServerAddress {
public:
    static QUrl resolve(const QString& baseUrl, const QString& path);
};

/*
 * Builds one URL from a base and a path and tests it in stages: a base that is not blank, a valid
 * absolute URL, then a permitted scheme. A failed stage throws, so a returned URL has passed them
 * all.
 */
#include "cloud/account_server_address.h"

#include "cloud/remote_signup_config.h"
#include "cloud/voucher_api_exception.h"
#include "net/http_transport_policy.h"

QUrl AccountServerAddress::resolve(const QString& baseUrl, const QString& path) {
    const QString base = RemoteSignupConfig::trimTrailingSlashes(baseUrl.trimmed());
    if (base.isEmpty()) {
        throw VoucherApiException(QStringLiteral("activation_server_disabled"));
    }
    // A path without a leading slash gets one: "login" becomes "/login", which keeps it apart from
    // the host name.
    const QString p = path.startsWith(QLatin1Char('/')) ? path : QStringLiteral("/") + path;
    const QUrl url(base + p, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        throw VoucherApiException(QStringLiteral("invalid_api_url"));
    }
    const QString scheme = url.scheme().toLower();
    const bool allowed = scheme == QLatin1String("https") ||
                         (scheme == QLatin1String("http") && HttpTransportPolicy::isLoopbackHost(url.host()));
    if (!allowed) {
        throw VoucherApiException(QStringLiteral("invalid_api_url"), QStringLiteral("https required"));
    }
    return url;
}

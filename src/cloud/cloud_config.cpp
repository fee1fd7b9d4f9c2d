/*
 * Settles which base address a CloudConfig carries and computes its hash. forAppRuntime() offers
 * the build's address to production(), which falls back to defaultBaseUrl() when it is given none
 * or a blank one.
 */
#include "cloud/cloud_config.h"

#include <QHash>

// A build may name its cloud address (-DRUZIDOV_CLOUD_BASE_URL=...); the
// standard build has none and uses the vendor's cloud server.
#ifndef RUZIDOV_CLOUD_BASE_URL
#define RUZIDOV_CLOUD_BASE_URL ""
#endif
#ifndef RUZIDOV_VENDOR_DOMAIN
#define RUZIDOV_VENDOR_DOMAIN "ruzidov.com"
#endif

QString cloudEnvironmentText(CloudEnvironment environment) {
    switch (environment) {
    case CloudEnvironment::production:
        return QStringLiteral("CloudEnvironment.production");
    }
    // Reached only by a value outside the enumerators, such as a cast integer. The switch has no
    // default, so compilers can warn when a new enumerator lacks its case.
    return QStringLiteral("CloudEnvironment.production");
}

QString CloudConfig::defaultBaseUrl() {
    return QStringLiteral("https://cloud.") + QString::fromUtf8(RUZIDOV_VENDOR_DOMAIN);
}

CloudConfig CloudConfig::forAppRuntime() {
    const QString built = QString::fromUtf8(RUZIDOV_CLOUD_BASE_URL).trimmed();
    return built.isEmpty() ? production() : production(built);
}

CloudConfig CloudConfig::production(const std::optional<QString>& baseUrl) {
    CloudConfig config;
    const QString given = baseUrl ? baseUrl->trimmed() : QString();
    config._baseUrl = given.isEmpty() ? defaultBaseUrl() : given;
    return config;
}

size_t CloudConfig::hashCode() const {
    // Lists the same fields that the defaulted operator== compares. Equality picks up a new field
    // by itself, while this list has to be extended by hand.
    return qHashMulti(0, _baseUrl, _apiVersion, qint64(_connectTimeout.count()), qint64(_receiveTimeout.count()),
                      _maxRetries, qint64(_retryDelay.count()), _userAgent, _enableLogging, _enableCompression,
                      _enableRetry, _validateCertificates, _enableOfflineQueue, int(_environment));
}

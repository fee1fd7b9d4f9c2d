/*
 * Decides whether a URL may be contacted: https passes for any host, http only when the host is
 * this machine.
 */
#include "net/http_transport_policy.h"

#include <QHostAddress>

bool HttpTransportPolicy::isLoopbackHost(const QString& host) {
    const QString h = host.trimmed().toLower();
    if (h.isEmpty()) {
        return false;
    }
    if (h == QLatin1String("localhost")) {
        return true;
    }
    QHostAddress address;
    // This parses a literal address and makes no DNS lookup, so a name other than localhost is
    // refused.
    if (!address.setAddress(h)) {
        return false;
    }
    return address.isLoopback();
}

bool HttpTransportPolicy::isAllowed(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) {
        return true;
    }
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

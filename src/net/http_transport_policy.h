#pragma once

#include <QUrl>

// Which addresses the update check and the installer download may use:
// HTTPS to any host, plain HTTP only to this machine (127.0.0.0/8, ::1,
// "localhost"). There is no fall-back from HTTPS to HTTP: a manifest or a
// setup program that could be swapped on the way is never used.
class HttpTransportPolicy {
public:
    static bool isAllowed(const QUrl& url);
    static bool isLoopbackHost(const QString& host);
};

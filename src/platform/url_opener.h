#pragma once

#include <QUrl>

// Asks the system to open an address (browser, messaging app, file manager).
// The program uses DesktopUrlOpener; tests record the addresses instead.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the system accepted the address.
    virtual bool openUrl(const QUrl& url) = 0;
};

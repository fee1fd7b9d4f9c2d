/*
 * Passes a URL to the desktop's default handler after refusing invalid ones and those without a
 * scheme.
 */
#include "platform/desktop_url_opener.h"

#include <QDesktopServices>

bool DesktopUrlOpener::openUrl(const QUrl& url) {
    if (!url.isValid() || url.scheme().isEmpty()) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}

DesktopUrlOpener& DesktopUrlOpener::instance() {
    static DesktopUrlOpener opener;
    return opener;
}

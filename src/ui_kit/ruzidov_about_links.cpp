/*
 * Checks an address, passes it to the given opener and turns a failure, whether returned or
 * thrown, into false.
 */
#include "ui_kit/ruzidov_about_links.h"

#include <QDesktopServices>

RuziDovAboutLinks::Opener RuziDovAboutLinks::systemOpener() {
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool RuziDovAboutLinks::openDownload(const QString& address, const Opener& opener) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // A bare host name without a scheme parses as a relative path, so it is refused here.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        return false;
    }
    try {
        return opener(url);
    } catch (...) {
        return false;
    }
}

bool RuziDovAboutLinks::openSocial(const QString& address, const Opener& opener) {
    const QUrl url(address.trimmed());
    if (!url.isValid()) {
        return false;
    }
    try {
        return opener(url);
    } catch (...) {
        return false;
    }
}

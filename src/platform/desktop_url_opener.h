#pragma once

#include "platform/url_opener.h"

// Opens addresses through QDesktopServices (the desktop's default handler).
class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
    static DesktopUrlOpener& instance();
};

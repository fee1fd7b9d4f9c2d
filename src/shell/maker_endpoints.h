#pragma once

#include <QString>

// Addresses of the program's maker that the update check, the download page,
// the support chat and the developer feedback use. They are settings: the
// program starts with the defaults below and a caller (or a test) may replace
// them for the whole run.
struct MakerEndpoints {
    // Host of the maker's web site; the update manifest and the download page
    // live there over HTTPS.
    QString webHost = QStringLiteral("ruzidov.com");
    // Host of the messaging service's click-to-chat links.
    QString chatHost = QStringLiteral("wa.me");
    // The support phone number in international form, digits only.
    QString supportPhoneDigits = QStringLiteral("970599000000");
    // The one recipient of developer feedback mail.
    QString feedbackMailbox = QStringLiteral("feedback@ruzidov.com");

    // https://<webHost>/download/update-manifest.json
    QString defaultManifestUrl() const;
    // https://<webHost>/download
    QString downloadPageUrl() const;
    // https://<webHost>/account.html: the cloud account's web page, where
    // the owner reads the uploaded store reports.
    QString accountPageUrl() const;
    // https://<chatHost>/<supportPhoneDigits>
    QString supportChatUrl() const;
    // "+" and the digits, for a person to read and type.
    QString supportNumberForReading() const;

    static MakerEndpoints current();
    static void setCurrent(const MakerEndpoints& endpoints);
    static void resetToDefaults();
};

#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// The product's outward addresses, and how the about dialog opens them.
struct RuziDovAboutLinks {
    QString windowsInstaller = QStringLiteral("https://ruzidov.com/download/windows");
    QString androidPackage = QStringLiteral("https://ruzidov.com/download/android");
    QString website = QStringLiteral("https://ruzidov.com");
    QString facebook = QStringLiteral("https://www.facebook.com/ruzidov");
    QString instagram = QStringLiteral("https://www.instagram.com/ruzidov");
    QString tiktok = QStringLiteral("https://www.tiktok.com/@ruzidov");
    QString youtube = QStringLiteral("https://www.youtube.com/@ruzidov");

    // Asks the system to open an address; true when it did.
    using Opener = std::function<bool(const QUrl&)>;
    static Opener systemOpener();
    // A download address is trimmed and must carry a scheme and a host; a
    // refused address is never handed to the system.
    static bool openDownload(const QString& address, const Opener& opener);
    static bool openSocial(const QString& address, const Opener& opener);
};

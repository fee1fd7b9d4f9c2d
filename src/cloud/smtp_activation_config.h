#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The mail settings file "smtp_config.json" (also accepted under the
// mistyped names "smtp_config.jso" and "smtp_config.json.txt"), searched in
// the application-data folder, the working folder, the executable's folder
// and the database engine's default databases folder, in that order. The
// first file that yields settings wins. The password is never logged.
struct SmtpActivationConfig {
    bool enabled = true;
    QString smtpHost;
    int smtpPort = 587;
    bool smtpSsl = false;
    QString smtpUsername;
    QString smtpPassword;
    QString fromAddress;
    QString fromName = QStringLiteral("RuziDov");

    // The settings, or none; never throws.
    static std::optional<SmtpActivationConfig> tryLoad();
    // One file; none when it is missing, unreadable, malformed or incomplete.
    static std::optional<SmtpActivationConfig> tryLoadFile(const QString& path);

    static QStringList candidateFolders();
    // The first usable file in these folders, in order.
    static std::optional<SmtpActivationConfig> tryLoadFrom(const QStringList& folders);
    // The folders a file that decides where a password goes is read from:
    // the per-user application-data folder and the installation folder,
    // never the working folder (a file planted there could send the owner's
    // temporary password to someone else's server).
    static QStringList trustedFolders();
    static QStringList fileNames();
    // The placeholders the shipped template holds instead of a password.
    static QStringList passwordPlaceholders();
};

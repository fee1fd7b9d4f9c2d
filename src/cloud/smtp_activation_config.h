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
    static QStringList fileNames();
    // The placeholders the shipped template holds instead of a password.
    static QStringList passwordPlaceholders();
};

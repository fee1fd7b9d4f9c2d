#pragma once

#include "cloud/password_reset_mailer.h"
#include "cloud/smtp_activation_config.h"

#include <QString>
#include <QStringList>
#include <optional>

// The owner's temporary password by mail, through the SMTP server named in
// smtp_config.json (read from the application-data folder and the
// installation folder only). No settings, or "enabled": false, is
// SettingsMissing; an address without "@" or any failure to send is
// SendFailed. Nothing throws, and the temporary password is never written
// to the console.
class SmtpPasswordResetMailer : public PasswordResetMailer {
public:
    static constexpr int kSendTimeoutMs = 45000;

    // Folders to read the settings from; none: the trusted folders.
    explicit SmtpPasswordResetMailer(std::optional<QStringList> folders = std::nullopt, int timeoutMs = kSendTimeoutMs);

    Outcome sendTemporaryPassword(const QString& email, const QString& displayName,
                                  const QString& temporaryPassword) override;

    static QString subject();
    static QString textBody(const QString& name, const QString& temporaryPassword);
    static QString htmlBody(const QString& name, const QString& temporaryPassword);

private:
    std::optional<QStringList> _folders;
    int _timeoutMs;
};

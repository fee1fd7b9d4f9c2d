#pragma once

#include <QString>

// Sends the owner's temporary password by mail. The mail subsystem provides
// the real sender (SMTP settings from smtp_config.json); until it is
// installed the service uses UnconfiguredPasswordResetMailer.
class PasswordResetMailer {
public:
    enum class Outcome { SettingsMissing, SendFailed, Sent };
    virtual ~PasswordResetMailer() = default;
    virtual Outcome sendTemporaryPassword(const QString& email, const QString& displayName,
                                          const QString& temporaryPassword) = 0;
};

// No mail settings: nothing is sent.
class UnconfiguredPasswordResetMailer : public PasswordResetMailer {
public:
    Outcome sendTemporaryPassword(const QString&, const QString&, const QString&) override {
        return Outcome::SettingsMissing;
    }
};

/*
 * Mails a temporary password using the settings file found by SmtpActivationConfig.
 * sendTemporaryPassword loads the settings, checks the recipient, builds a plain and an HTML
 * version of the same message and hands both to SmtpMailSender. The result is reduced to an
 * Outcome, so std::exception failures of the transport do not reach the caller.
 */
#include "cloud/smtp_password_reset_mailer.h"

#include "l10n/app_localizations.h"
#include "net/smtp_mail_sender.h"

#include <QDebug>

using L = AppLocalizations;

// Folders given here replace the standard search; without them the trusted folders are used at
// each send.
SmtpPasswordResetMailer::SmtpPasswordResetMailer(std::optional<QStringList> folders, int timeoutMs)
    : _folders(std::move(folders)), _timeoutMs(timeoutMs) {}

QString SmtpPasswordResetMailer::subject() { return L::passwordResetMailSubject(); }

QString SmtpPasswordResetMailer::textBody(const QString& name, const QString& temporaryPassword) {
    return L::passwordResetMailHello() + QLatin1Char(' ') + name + QStringLiteral("،\n\n") + L::passwordResetMailCreated() +
           QStringLiteral(" RuziDov:\n") + temporaryPassword + QStringLiteral("\n\n") + L::passwordResetMailChangeNow() +
           QStringLiteral("\n\n") + L::passwordResetMailNotYou();
}

QString SmtpPasswordResetMailer::htmlBody(const QString& name, const QString& temporaryPassword) {
    // Every translated text, the name and the password pass through this before entering the
    // markup. A name such as "<A>" then shows as typed instead of being taken for a tag.
    const auto e = [](const QString& t) { return t.toHtmlEscaped(); };
    return QStringLiteral("<div dir=\"rtl\" style=\"font-family:Segoe UI,Tahoma,sans-serif;font-size:15px;"
                          "line-height:1.7;color:#0f172a\">") +
           QStringLiteral("<p>") + e(L::passwordResetMailHello()) + QStringLiteral(" <b>") + e(name) +
           QStringLiteral("</b>،</p>") + QStringLiteral("<p>") + e(L::passwordResetMailCreated()) +
           QStringLiteral(" <b>RuziDov</b>:</p>") +
           QStringLiteral("<div dir=\"ltr\" style=\"text-align:center;font-family:Consolas,'Courier New',monospace;"
                          "font-size:18px;font-weight:bold;border:1px dashed #94a3b8;border-radius:10px;"
                          "background:#f8fafc;padding:12px 14px;margin:14px 0\">") +
           e(temporaryPassword) + QStringLiteral("</div>") +
           QStringLiteral("<p style=\"font-weight:bold;color:#b91c1c\">") + e(L::passwordResetMailChangeNow()) +
           QStringLiteral("</p>") + QStringLiteral("<p style=\"color:#475569\">") + e(L::passwordResetMailNotYou()) +
           QStringLiteral("</p></div>");
}

PasswordResetMailer::Outcome SmtpPasswordResetMailer::sendTemporaryPassword(const QString& email,
                                                                           const QString& displayName,
                                                                           const QString& temporaryPassword) {
    // Read again for every mail, so a corrected settings file takes effect without a restart.
    const auto settings = SmtpActivationConfig::tryLoadFrom(_folders.value_or(SmtpActivationConfig::trustedFolders()));
    // Mail switched off in the file is reported the same way as no file. This comes before the
    // address check, so a bad address without settings still gives SettingsMissing.
    if (!settings || !settings->enabled) {
        return Outcome::SettingsMissing;
    }
    const QString to = email.trimmed();
    if (to.isEmpty() || !to.contains(QLatin1Char('@'))) {
        return Outcome::SendFailed;
    }
    // A blank display name is replaced by the address, so the greeting is never left without a
    // name.
    const QString name = displayName.trimmed().isEmpty() ? to : displayName.trimmed();
    const QString password = temporaryPassword.trimmed();
    SmtpServer server;
    server.host = settings->smtpHost;
    server.port = settings->smtpPort;
    server.ssl = settings->smtpSsl;
    server.username = settings->smtpUsername;
    server.password = settings->smtpPassword;
    OutgoingMail mail;
    mail.fromAddress = settings->fromAddress.trimmed().isEmpty() ? settings->smtpUsername : settings->fromAddress.trimmed();
    mail.fromName = settings->fromName;
    mail.to = to;
    mail.subject = subject();
    mail.textBody = textBody(name, password);
    mail.htmlBody = htmlBody(name, password);
    try {
        // A normal return is the only sign of success; the sender reports failure by throwing.
        SmtpMailSender::send(server, mail, _timeoutMs);
        return Outcome::Sent;
    } catch (const std::exception& e) {
        // The transport's reason only: the mail (and its password) stays off the console.
        qDebug().noquote() << QStringLiteral("sendPasswordResetTemporaryPasswordEmailViaSmtp: ") + QString::fromUtf8(e.what());
        return Outcome::SendFailed;
    }
}

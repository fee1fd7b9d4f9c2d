#pragma once

#include <QString>

// The refusal texts of the mail sender and the secure connections, in the
// interface language: a sentence for the shop user, never the library's or
// the server's words (those go to the log).
class NetMessages {
public:
    static QString smtpHostEmpty();
    static QString invalidRecipient();
    static QString mailClientStartFailed();
    static QString smtpLoginDenied();
    static QString smtpNoSecureConnection();
    static QString smtpUnreachable();
    static QString smtpTimedOut();
    static QString smtpCertificate();
    static QString smtpFailed();
    // A server whose certificate was refused, mail or account server alike.
    static QString serverIdentityUnverified();
};

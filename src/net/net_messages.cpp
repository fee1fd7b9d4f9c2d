/*
 * Forwards each refusal to its AppLocalizations text. Nothing is cached here, so a caller gets
 * what AppLocalizations returns at the moment of the call, and a changed wording belongs there and
 * not in these methods.
 */
#include "net/net_messages.h"

#include "l10n/app_localizations.h"

using L = AppLocalizations;

QString NetMessages::smtpHostEmpty() { return L::netSmtpHostEmpty(); }

QString NetMessages::invalidRecipient() { return L::netSmtpInvalidRecipient(); }

QString NetMessages::mailClientStartFailed() { return L::netSmtpClientStartFailed(); }

QString NetMessages::smtpLoginDenied() { return L::netSmtpLoginDenied(); }

QString NetMessages::smtpNoSecureConnection() { return L::netSmtpNoSecureConnection(); }

QString NetMessages::smtpUnreachable() { return L::netSmtpUnreachable(); }

QString NetMessages::smtpTimedOut() { return L::netSmtpTimedOut(); }

QString NetMessages::smtpCertificate() { return L::netSmtpCertificate(); }

QString NetMessages::smtpFailed() { return L::netSmtpFailed(); }

QString NetMessages::serverIdentityUnverified() { return L::netServerIdentityUnverified(); }

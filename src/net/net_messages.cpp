#include "net/net_messages.h"

QString NetMessages::smtpHostEmpty() { return QStringLiteral("SMTP host is empty"); }

QString NetMessages::invalidRecipient() { return QStringLiteral("Invalid recipient address"); }

QString NetMessages::mailClientStartFailed() { return QStringLiteral("Could not start the mail client"); }

QString NetMessages::smtpFailed(const QString& detail) { return QStringLiteral("SMTP: ") + detail; }

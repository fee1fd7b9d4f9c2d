#pragma once

#include <QString>

// The refusal texts of the mail sender. They read the same in both
// interface languages; the mail server's own text is inserted as given.
class NetMessages {
public:
    static QString smtpHostEmpty();
    static QString invalidRecipient();
    static QString mailClientStartFailed();
    static QString smtpFailed(const QString& detail);
};
